// "RECORD.bin" through the shell's loader and saver, with the front end's
// default records behind them.
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <functional>
#include <iterator>
#include <random>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "content/table_image.h"
#include "frontend/records/player_record.h"
#include "frontend/records/record_store.h"
#include "runtime/memory.h"
#include "shell/records_file.h"
#include "tests/frontend/random_bytes.h"
#include "tests/shell/temp_data_folder.h"

namespace fs = std::filesystem;

namespace {

std::vector<u8> block_bytes() {
    const u8* p = mem_read_span(record_block, RECORD_BLOCK_SIZE);
    return {p, p + RECORD_BLOCK_SIZE};
}

struct RecordsFileTest : TempDataFolder {
    static void SetUpTestSuite() {
        table_image_reset_for_tests();
        table_image_install_embedded();
    }
    fs::path records() const { return data("RECORD.bin"); }
    void SetUp() override {
        TempDataFolder::SetUp();
        game_ram_clear();
    }
};

TEST_F(RecordsFileTest, MissingFileIsCreatedWithDefaultsOwnerOnly) {
    records_load();
    ASSERT_TRUE(fs::exists(records()));
    EXPECT_EQ(fs::file_size(records()), 49602u);
    EXPECT_EQ(fs::status(records()).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(read_file(records()), block_bytes());
    EXPECT_TRUE(pf->message_boxes.empty());

    // Every part valid: the default records, then empty player slots,
    // fresh team records, the world table.
    for (u32 s = 0; s < PLAYER_RECORD_SLOTS; ++s) {
        Addr r = slot_addr(s);
        if (s < 8) {
            EXPECT_GT(mem_s32(r), 0);
        } else {
            EXPECT_EQ(mem_u32(r + offsetof(PlayerRecord, check)), 1u);
            EXPECT_EQ(mem_s32(r), 0);
        }
    }
    for (u32 t = 0; t < TEAM_COUNT; ++t) {
        Addr r = team_record_addr(t);
        EXPECT_EQ(mem_u16(r + 6), 1 ^ mem_u16(r) ^ mem_u16(r + 2) ^ mem_u16(r + 4));
        EXPECT_EQ(mem_s32(record_block + TEAM_PLAY_COUNTS_OFFSET + 4 * t), 0);
    }
    EXPECT_EQ(mem_u16(world_records_addr() + offsetof(WorldRecordTable, check)), 1u);
    EXPECT_EQ(other_files({"RECORD.bin"}), std::vector<std::string>{});
}

TEST_F(RecordsFileTest, AnEmptyFileIsAMissingOne) {
    records_load();
    const auto defaults = block_bytes();
    write_file(records(), {});
    game_ram_clear();
    records_load();
    EXPECT_EQ(block_bytes(), defaults);
    EXPECT_EQ(read_file(records()), defaults);  // written at once
    EXPECT_TRUE(pf->message_boxes.empty());
    EXPECT_EQ(other_files({"RECORD.bin"}), std::vector<std::string>{});
}

TEST_F(RecordsFileTest, ADamagedRecordIsResetAndTheFileKeptAsItWasOnce) {
    records_load();  // the defaults
    auto file = read_file(records());
    const std::size_t flipped = 3 * sizeof(PlayerRecord) + offsetof(PlayerRecord, name);  // a used record's
    file[flipped] ^= 0x04;
    write_file(records(), file);
    write_file(data("RECORD.bin.bad"), {7});  // an earlier run's

    game_ram_clear();
    records_load();
    EXPECT_EQ(block_bytes(), file);  // loaded as it is
    testing::internal::CaptureStderr();
    EXPECT_EQ(record_load_slot(3).games, 0);  // reset when used
    EXPECT_EQ(record_load_slot(3).games, 0);
    EXPECT_GT(record_load_slot(2).games, 0);
    const Addr name5 = slot_addr(5) + offsetof(PlayerRecord, name);
    set_u8(name5, static_cast<u8>(mem_u8(name5) ^ 0x04));
    EXPECT_EQ(record_load_slot(5).games, 0);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "skybrawl: GameData/RECORD.bin: a damaged record was reset; the file as it was is kept as "
              "RECORD.bin.bad1\n");
    EXPECT_EQ(read_file(data("RECORD.bin.bad1")), file);
    EXPECT_EQ(read_file(data("RECORD.bin.bad")), std::vector<u8>{7});

    EXPECT_TRUE(records_save());
    EXPECT_EQ(read_file(records()), block_bytes());
    EXPECT_EQ(read_file(data("RECORD.bin.bad1")), file);
    EXPECT_TRUE(pf->message_boxes.empty());
    EXPECT_EQ(other_files({"RECORD.bin", "RECORD.bin.bad", "RECORD.bin.bad1"}), std::vector<std::string>{});
}

TEST_F(RecordsFileTest, GoodFileLoadsAsItIsAndSavesBack) {
    auto bytes = random_bytes(RECORD_BLOCK_SIZE, 1);
    write_file(records(), bytes);
    records_load();
    EXPECT_EQ(block_bytes(), bytes);
    EXPECT_TRUE(pf->message_boxes.empty());

    set_u8(record_block + 5, static_cast<u8>(bytes[5] + 1));
    EXPECT_TRUE(records_save());
    bytes[5] = static_cast<u8>(bytes[5] + 1);
    EXPECT_EQ(read_file(records()), bytes);
    EXPECT_EQ(other_files({"RECORD.bin"}), std::vector<std::string>{});
}

// From an update's start the block is saved only once the update commits.
// One that ends without its commit keeps every save off the file until the
// next load, another update's commit too: what it changed is half made.
TEST_F(RecordsFileTest, OnlyACommittedUpdateIsSaved) {
    const auto old = random_bytes(RECORD_BLOCK_SIZE, 4);
    write_file(records(), old);
    records_load();
    {
        RecordsUpdate left_half_way;
        set_u8(record_block + 5, static_cast<u8>(old[5] + 1));
    }
    testing::internal::CaptureStderr();
    EXPECT_FALSE(records_save());
    RecordsUpdate later;
    set_u8(record_block + 6, static_cast<u8>(old[6] + 1));
    EXPECT_FALSE(later.commit());
    const std::string refused = "skybrawl: GameData/RECORD.bin: not saved, as an error came while the records were "
                                "being loaded or changed; the file on disk has not been changed\n";
    EXPECT_EQ(testing::internal::GetCapturedStderr(), refused + refused);
    EXPECT_EQ(read_file(records()), old);

    records_load();
    RecordsUpdate update;
    set_u8(record_block + 5, static_cast<u8>(old[5] + 1));
    EXPECT_FALSE(records_save());  // begun, not yet committed
    EXPECT_TRUE(update.commit());
    auto changed = old;
    changed[5] = static_cast<u8>(old[5] + 1);
    EXPECT_EQ(read_file(records()), changed);
    EXPECT_TRUE(pf->message_boxes.empty());
}

// A load makes the block whole whatever was open before it: the commit of
// an update begun before the load saves, and an update begun after it
// still holds the saves off until its own commit. Game memory about to be
// cleared keeps every save off until the next load.
TEST_F(RecordsFileTest, ALoadMakesTheBlockWholeWhateverWasOpenBeforeIt) {
    const auto old = random_bytes(RECORD_BLOCK_SIZE, 5);
    write_file(records(), old);
    records_load();
    RecordsUpdate before_the_load;
    records_load();
    EXPECT_TRUE(before_the_load.commit());
    RecordsUpdate after_the_load;
    testing::internal::CaptureStderr();
    EXPECT_FALSE(records_save());
    EXPECT_TRUE(after_the_load.commit());

    records_unsaved_until_load();
    EXPECT_FALSE(records_save());
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "skybrawl: GameData/RECORD.bin: not saved, as an error came while the records were being loaded or "
              "changed; the file on disk has not been changed\n"
              "skybrawl: GameData/RECORD.bin: not saved, as an error came while the records were being loaded or "
              "changed; the file on disk has not been changed\n");
    EXPECT_EQ(read_file(records()), old);
    records_load();
    EXPECT_TRUE(records_save());
    EXPECT_TRUE(pf->message_boxes.empty());
}

TEST_F(RecordsFileTest, BadFileIsLeftUntouchedThenSetAsideBeforeTheNextSave) {
    struct Case {
        const char* what;
        std::size_t size;  // 0: a folder in the file's place, which cannot be read
    } cases[] = {{"truncated", 1000}, {"one byte", 1}, {"too long", RECORD_BLOCK_SIZE + 7}, {"unreadable", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(dir / "GameData");
        fs::create_directory(dir / "GameData");
        game_ram_clear();
        pf->message_boxes.clear();
        std::vector<u8> old = random_bytes(c.size, 2);
        if (c.size)
            write_file(records(), old);
        else
            fs::create_directory(records());

        records_load();
        ASSERT_EQ(pf->message_boxes.size(), 1u);
        EXPECT_EQ(pf->message_boxes[0].caption, "ZBL SKYBRAWL");
        if (c.size) {
            EXPECT_EQ(read_file(records()), old);
            // What could be read is in the block; the rest stays clear.
            auto block = block_bytes();
            std::size_t n = std::min(c.size, RECORD_BLOCK_SIZE);
            EXPECT_TRUE(std::equal(old.begin(), old.begin() + n, block.begin()));
            EXPECT_TRUE(std::all_of(block.begin() + n, block.end(), [](u8 b) { return b == 0; }));
        } else {
            EXPECT_TRUE(fs::is_directory(records()));
            EXPECT_EQ(mem_u16(world_records_addr() + offsetof(WorldRecordTable, check)), 1u);  // defaults installed
        }

        EXPECT_TRUE(records_save());
        EXPECT_EQ(fs::file_size(records()), 49602u);
        EXPECT_EQ(read_file(records()), block_bytes());
        fs::path aside = dir / "GameData" / "RECORD.bin.bad";
        if (c.size)
            EXPECT_EQ(read_file(aside), old);
        else
            EXPECT_TRUE(fs::is_directory(aside));
        EXPECT_EQ(pf->message_boxes.size(), 1u);  // said once
        EXPECT_EQ(other_files({"RECORD.bin", "RECORD.bin.bad"}), std::vector<std::string>{});
    }
}

TEST_F(RecordsFileTest, AFileLargerThanTheBlockIsToldAndOnlyItsBlockRead) {
    // One the game did not write, and a sparse 100 GB one, which is never
    // read past the block.
    for (const std::uintmax_t size : {std::uintmax_t{RECORD_BLOCK_SIZE} + 7, std::uintmax_t{100} << 30}) {
        SCOPED_TRACE(size);
        fs::remove_all(dir / "GameData");
        fs::create_directory(dir / "GameData");
        game_ram_clear();
        pf->message_boxes.clear();
        const std::vector<u8> head = random_bytes(RECORD_BLOCK_SIZE, 4);
        write_file(records(), head);
        fs::resize_file(records(), size);

        testing::internal::CaptureStderr();
        records_load();
        const std::string err = testing::internal::GetCapturedStderr();  // and the box's text
        EXPECT_EQ(err.rfind("skybrawl: GameData/RECORD.bin: larger than 49602 bytes (" + std::to_string(size) +
                                " bytes)\n",
                            0),
                  0u)
            << err;
        EXPECT_EQ(block_bytes(), head);
        ASSERT_EQ(pf->message_boxes.size(), 1u);
        EXPECT_TRUE(records_save());
        EXPECT_EQ(read_file(records()), head);
        EXPECT_EQ(fs::file_size(dir / "GameData" / "RECORD.bin.bad"), size);  // kept aside, whole
    }
}

TEST_F(RecordsFileTest, AnEarlierBadFileIsNeverOverwritten) {
    write_file(dir / "GameData" / "RECORD.bin.bad", {1, 2, 3});
    write_file(records(), {4, 5});
    records_load();
    EXPECT_TRUE(records_save());
    EXPECT_EQ(read_file(dir / "GameData" / "RECORD.bin.bad"), (std::vector<u8>{1, 2, 3}));
    EXPECT_EQ(read_file(dir / "GameData" / "RECORD.bin.bad1"), (std::vector<u8>{4, 5}));
    EXPECT_EQ(fs::file_size(records()), 49602u);
}

// A RECORD.bin that is a link: a damaged file where it leads is kept beside
// that file, and the messages name the kept file there; a link to anything
// but a regular file is never saved through, and nothing is touched.
TEST_F(RecordsFileTest, ARecordsFileThatIsALinkIsKeptWhereItLeadsOrNotSavedThrough) {
    const std::string told =
        "The player records file RECORD.bin is damaged or cannot be read. It is left as it is, and ";
    struct Case {
        const char* what;
        const char* target;  // in "elsewhere"
        std::function<void(const fs::path&)> make;
        std::string kept;  // what start-up says of the file
    } cases[] = {
        {"a damaged file", "mine.bin", [](const fs::path& p) { write_file(p, random_bytes(1000, 5)); },
         "is kept as GameData/../elsewhere/mine.bin.bad (or the next free name) before new records are saved."},
        {"a folder", "folder", [](const fs::path& p) { fs::create_directory(p); },
         "is not saved over: it is a link to something other than a regular file."},
        {"a FIFO", "fifo", [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); },
         "is not saved over: it is a link to something other than a regular file."},
    };
    const fs::path elsewhere = dir / "elsewhere";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(elsewhere);
        fs::remove(records());
        fs::create_directory(elsewhere);
        game_ram_clear();
        pf->message_boxes.clear();
        const fs::path target = elsewhere / c.target;
        c.make(target);
        fs::create_symlink(fs::path("../elsewhere") / c.target, records());
        const fs::file_type type = fs::symlink_status(target).type();
        const std::vector<u8> damaged = type == fs::file_type::regular ? read_file(target) : std::vector<u8>{};

        testing::internal::CaptureStderr();
        records_load();
        testing::internal::GetCapturedStderr();
        ASSERT_EQ(pf->message_boxes.size(), 1u);
        EXPECT_EQ(pf->message_boxes[0].text, told + c.kept);
        const bool saved = records_save();
        EXPECT_EQ(fs::read_symlink(records()), fs::path("../elsewhere") / c.target);
        EXPECT_EQ(other_files({"RECORD.bin"}), std::vector<std::string>{});
        if (type == fs::file_type::regular) {
            EXPECT_TRUE(saved);
            EXPECT_EQ(read_file(target), block_bytes());
            EXPECT_EQ(read_file(elsewhere / "mine.bin.bad"), damaged);
            EXPECT_EQ(pf->message_boxes.size(), 1u);
            continue;
        }
        EXPECT_FALSE(saved);
        ASSERT_EQ(pf->message_boxes.size(), 2u);
        EXPECT_EQ(pf->message_boxes[1].text,
                  "Unable to save the player records to RECORD.bin, as it is a link to something other than a regular "
                  "file. The records file on disk has not been changed.");
        EXPECT_EQ(fs::symlink_status(target).type(), type);
        EXPECT_EQ(std::distance(fs::directory_iterator(elsewhere), fs::directory_iterator()), 1);
    }
}

// A file kept for a damaged record of a RECORD.bin that is a link lies
// beside the file it leads to, and the message says where.
TEST_F(RecordsFileTest, AFileKeptForADamagedRecordIsNamedWhereItLies) {
    records_load();  // the defaults
    auto file = read_file(records());
    file[3 * sizeof(PlayerRecord) + offsetof(PlayerRecord, name)] ^= 0x04;
    const fs::path mine = dir / "elsewhere" / "mine.bin";
    write_file(mine, file);
    fs::remove(records());
    fs::create_symlink("../elsewhere/mine.bin", records());

    game_ram_clear();
    records_load();
    testing::internal::CaptureStderr();
    EXPECT_EQ(record_load_slot(3).games, 0);  // reset when used
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "skybrawl: GameData/RECORD.bin: a damaged record was reset; the file as it was is kept as "
              "GameData/../elsewhere/mine.bin.bad\n");
    EXPECT_EQ(read_file(dir / "elsewhere" / "mine.bin.bad"), file);
    EXPECT_EQ(other_files({"RECORD.bin"}), std::vector<std::string>{});
}

// With every kept name taken by a folder, which is never removed, no copy of
// a damaged file can be kept: start-up says so, and the save goes ahead.
TEST_F(RecordsFileTest, WithEveryKeptNameAFolderTheDamagedFileIsSavedOverAsStartUpSays) {
    write_file(records(), random_bytes(1000, 6));
    for (int n = 0; n < 1000; ++n) fs::create_directory(data("RECORD.bin.bad" + (n ? std::to_string(n) : "")));
    records_load();
    ASSERT_EQ(pf->message_boxes.size(), 1u);
    EXPECT_EQ(pf->message_boxes[0].text,
              "The player records file RECORD.bin is damaged or cannot be read. It is left as it is, and is not kept "
              "(every name from RECORD.bin.bad to RECORD.bin.bad999 is taken by a folder) before new records are "
              "saved.");
    EXPECT_TRUE(records_save());
    EXPECT_EQ(read_file(records()), block_bytes());
    EXPECT_EQ(pf->message_boxes.size(), 1u);
    EXPECT_TRUE(fs::is_empty(data("RECORD.bin.bad")));
    EXPECT_TRUE(fs::is_empty(data("RECORD.bin.bad999")));
}

TEST_F(RecordsFileTest, SaveInterruptedBeforeTheRenameKeepsTheOldFile) {
    auto old = random_bytes(RECORD_BLOCK_SIZE, 3);
    write_file(records(), old);
    records_load();
    set_u32(record_block, 0xDEADBEEF);

    // Writes beyond 4 KiB fail: the save stops while writing its temporary.
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit saved;
    getrlimit(RLIMIT_FSIZE, &saved);
    rlimit small = saved;
    small.rlim_cur = 4096;
    setrlimit(RLIMIT_FSIZE, &small);
    bool ok = records_save();
    setrlimit(RLIMIT_FSIZE, &saved);

    EXPECT_FALSE(ok);
    EXPECT_EQ(read_file(records()), old);
    EXPECT_EQ(other_files({"RECORD.bin"}), std::vector<std::string>{});
    ASSERT_EQ(pf->message_boxes.size(), 1u);  // reported, not silent
    EXPECT_TRUE(records_save());
    EXPECT_EQ(read_file(records()), block_bytes());
}

TEST_F(RecordsFileTest, SaveWithoutADataFolderIsReported) {
    fs::remove_all(dir / "GameData");
    records_load();  // defaults built; the save cannot create the file
    ASSERT_EQ(pf->message_boxes.size(), 1u);
    // The reason, and no word of a file on disk: there is none.
    EXPECT_EQ(pf->message_boxes[0].text, "Unable to save the player records to RECORD.bin: No such file or directory.");
    EXPECT_FALSE(fs::exists(records()));
}

}  // namespace
