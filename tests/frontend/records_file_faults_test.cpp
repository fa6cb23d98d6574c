// "RECORD.bin" under faults: saves killed half-way, and a damaged file on a
// disk that is full.
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <random>
#include <sys/resource.h>
#include <vector>

#include "runtime/memory.h"
#include "shell/records_file.h"
#include "tests/frontend/random_bytes.h"
#include "tests/shell/temp_data_folder.h"

namespace fs = std::filesystem;

namespace {


// Writes beyond `bytes` fail while it lives, as they do on a full disk.
struct FullDisk {
    rlimit saved{};
    explicit FullDisk(rlim_t bytes) {
        std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &saved);
        rlimit small = saved;
        small.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &small);
    }
    ~FullDisk() { setrlimit(RLIMIT_FSIZE, &saved); }
};

struct RecordsFileFaults : TempDataFolder {
    fs::path records() const { return data("RECORD.bin"); }
    void SetUp() override {
        TempDataFolder::SetUp();
        game_ram_clear();
    }
};

TEST_F(RecordsFileFaults, TheLoadRemovesTemporariesOfKilledSaves) {
    const auto good = random_bytes(RECORD_BLOCK_SIZE, 1);
    write_file(records(), good);
    // What a save killed before its rename leaves, twice; and names that
    // are not such temporaries.
    write_file(data("RECORD.bin.skybrawl-save-x7Kq2Z"), random_bytes(RECORD_BLOCK_SIZE, 2));
    write_file(data("RECORD.bin.skybrawl-save-a1b2c3"), {1, 2});
    write_file(data("RECORD.bin.bad"), {3});
    write_file(data("RECORD.bin.a1b2c3"), {4});
    write_file(data("RECORD.bin.skybrawl-save-a1b2c3d"), {5});
    write_file(data("RECORD.bin.skybrawl-save-a1-2c3"), {6});
    fs::create_directory(data("RECORD.bin.skybrawl-save-folder"));
    records_load();
    EXPECT_EQ(other_files({"RECORD.bin", "RECORD.bin.bad", "RECORD.bin.a1b2c3", "RECORD.bin.skybrawl-save-a1b2c3d",
                           "RECORD.bin.skybrawl-save-a1-2c3", "RECORD.bin.skybrawl-save-folder"}),
              std::vector<std::string>{});
    EXPECT_EQ(read_file(records()), good);
    EXPECT_TRUE(pf->message_boxes.empty());
}

TEST_F(RecordsFileFaults, ADamagedFileOnAFullDiskStaysWhereItIs) {
    const auto damaged = random_bytes(1000, 3);
    write_file(records(), damaged);
    records_load();
    ASSERT_EQ(pf->message_boxes.size(), 1u);  // the damage is told

    bool saved;
    {
        FullDisk full(4096);
        saved = records_save();
    }
    EXPECT_FALSE(saved);
    // Nothing moved: the damaged file keeps its name, with nothing beside it.
    EXPECT_EQ(read_file(records()), damaged);
    EXPECT_EQ(other_files({"RECORD.bin"}), std::vector<std::string>{});
    ASSERT_EQ(pf->message_boxes.size(), 2u);
    EXPECT_EQ(pf->message_boxes[1].text,
              "Unable to save the player records to RECORD.bin: File too large. The records file on disk has not "
              "been changed.");

    // With room again the new file goes in and the damaged one is kept.
    EXPECT_TRUE(records_save());
    EXPECT_EQ(fs::file_size(records()), RECORD_BLOCK_SIZE);
    EXPECT_EQ(read_file(data("RECORD.bin.bad")), damaged);
    EXPECT_EQ(other_files({"RECORD.bin", "RECORD.bin.bad"}), std::vector<std::string>{});
    EXPECT_EQ(pf->message_boxes.size(), 2u);

    // The next start finds the saved records, not the defaults.
    game_ram_clear();
    records_load();
    EXPECT_EQ(pf->message_boxes.size(), 2u);
    EXPECT_EQ(fs::file_size(records()), RECORD_BLOCK_SIZE);
}

}  // namespace
