/*
 * Writes small game data files into a temporary folder, runs the shell's loaders on them and
 * checks the return value, error_text, standard error and the globals the data lands in, such as
 * glob_data, snd_data, frame_chunks and court_bitmap. Helpers make LZ streams and frame chunks;
 * the DataFilesTest fixture lays down a good set of files, and a test case then damages one and
 * loads again. The loaders compare files with sizes held in globals such as glob_size and
 * snd_size, so these must be set before a load. Palette conversion and the court picture have
 * fixtures of their own. Results stay in globals, so the fixtures reset them between tests.
 */
#include <functional>
#include <cstring>
#include <random>
#include <sys/stat.h>

#include "codec/lz.h"
#include "codec/p8b.h"
#include "runtime/memory.h"
#include "shell/data_files.h"
#include "shell/data_store.h"
#include "shell/display.h"
#include "shell/session_state.h"
#include "shell/sound_output.h"
#include "tests/shell/temp_data_folder.h"

namespace {

// The buffer starts at the encoder's worst-case size, because the packed length is known only
// after encoding; the encoder's return value then trims it to the stream itself.
std::vector<u8> lz_encoded(const std::vector<u8>& raw) {
    std::vector<u8> out(lz_encode_bound(raw.size()));
    out.resize(lz_encode_search(raw.data(), raw.size(), out.data()));
    return out;
}

// Runs of repeated bytes, so the streams have matches as well as literals.
std::vector<u8> pattern(std::size_t n, unsigned seed) {
    std::mt19937 rng(seed);
    // Run lengths go from 1 to 9, so the last run can overshoot n by up to 8 bytes; the resize
    // after the loop cuts that off and the result has exactly n bytes.
    std::vector<u8> v;
    while (v.size() < n) v.insert(v.end(), 1 + rng() % 9, static_cast<u8>(rng()));
    v.resize(n);
    return v;
}

// Overwrites four bytes in place in the machine's byte order. The vector is not grown, so at + 4
// must not pass its end.
void put_u32(std::vector<u8>& v, std::size_t at, u32 x) { std::memcpy(&v[at], &x, 4); }

// A frame chunk: the 12-byte header, then the LZ stream of stride x height bytes.
std::vector<u8> frame_chunk(u16 stride, u16 height, unsigned seed) {
    // The seed is the caller's frame number, so chunks differ in content and not just in size.
    std::vector<u8> stream = lz_encoded(pattern(std::size_t(stride) * height, seed));
    std::vector<u8> c(12);
    // The size counts the header as well as the stream, so a chunk's offset plus its size is the
    // offset of the next chunk. The tests on damaged chunks rely on this layout: size at 0, stride
    // at 4 and again at 6, height at 8.
    put_u32(c, 0, static_cast<u32>(12 + stream.size()));
    std::memcpy(&c[4], &stride, 2);
    std::memcpy(&c[6], &stride, 2);
    std::memcpy(&c[8], &height, 2);
    c[10] = 0xF8;
    c[11] = 1;
    c.insert(c.end(), stream.begin(), stream.end());
    return c;
}

// Keeps a good set of files on disk and the loader globals in a known state. A test changes a file
// or a global, loads, and compares with glob or chunk_offsets, which hold what was written.
struct DataFilesTest : TempDataFolder {
    std::vector<u8> glob = pattern(3000, 1);
    // Start of each chunk in the file last built by write_frames, taken before any change is
    // applied to it.
    std::vector<std::size_t> chunk_offsets;

    void SetUp() override {
        TempDataFolder::SetUp();
        // The loader wants a block of exactly this size, so glob_size has to follow the 3000 bytes
        // of glob; one byte more or less is a failure in the tests below.
        glob_size = static_cast<u32>(glob.size());
        snd_size = 500;
        sound_ready = 0;
        error_text.clear();
        write_file(data("Glob.bin"), glob);
        // Filled with 0xEE rather than zeros so that a test can tell which record bytes still come
        // from this file and which the loader has overwritten.
        write_file(data("PlyrFrms/PFramOFS.mrg"), std::vector<u8>(PLAYER_FRAME_COUNT * 32, 0xEE));
        write_frames({});
    }
    // The loaded blocks are globals and would otherwise still be there when the next test checks
    // that something was not loaded.
    void TearDown() override {
        data_free_all();
        sound_ready = 0;
        TempDataFolder::TearDown();
    }
    // 1,844 small chunks; `change` may alter the file before it is written.
    void write_frames(const std::function<void(std::vector<u8>&)>& change) {
        std::vector<u8> file;
        chunk_offsets.clear();
        for (u32 k = 0; k < PLAYER_FRAME_COUNT; ++k) {
            chunk_offsets.push_back(file.size());
            // Strides run from 4 to 8 and heights from 1 to 3, so chunk sizes vary and offsets
            // can't be guessed from a fixed step. Frame 7, for example, has stride 4 + 7 % 5 = 6
            // and height 1 + 7 % 3 = 2, which is 12 bytes before packing.
            auto c = frame_chunk(static_cast<u16>(4 + k % 5), static_cast<u16>(1 + k % 3), k);
            file.insert(file.end(), c.begin(), c.end());
        }
        // Called when chunk_offsets is already complete, so a change may use the offsets to find
        // the chunk it wants to damage. An empty function leaves the file as built.
        if (change) change(file);
        write_file(data("PlyrFrms/PFramP8B.mrg"), file);
    }
    // A failed load must leave nothing behind: whichever file was bad, the blocks read from the
    // good ones have to be empty too.
    void expect_failed(const std::string& text) {
        EXPECT_EQ(data_load_all(), 0);
        EXPECT_EQ(error_text, text);
        EXPECT_TRUE(glob_data.empty() && snd_data.empty() && frame_chunks.empty());
    }
};

TEST_F(DataFilesTest, LoadsEveryFileAndNotesEveryChunk) {
    ASSERT_EQ(data_load_all(), 1) << error_text;
    EXPECT_EQ(error_text, "");
    // The block in memory is 20 bytes longer than the file, 3020 here, so the comparison that
    // follows covers just the first 3000.
    ASSERT_EQ(glob_data.size(), glob.size() + 20);
    EXPECT_TRUE(std::equal(glob.begin(), glob.end(), glob_data.begin()));
    // The chunks stay packed in memory, byte for byte as in the file.
    EXPECT_EQ(frame_chunks, read_file(data("PlyrFrms/PFramP8B.mrg")));
    ASSERT_EQ(frame_records.size(), PLAYER_FRAME_COUNT);
    // The offsets file holds 0xEE throughout, so a right offset here must have been worked out
    // from the chunk sizes and written over the record.
    for (u32 k = 0; k < PLAYER_FRAME_COUNT; ++k) EXPECT_EQ(frame_records[k].chunk, chunk_offsets[k]);
    EXPECT_EQ(frame_records[7].unused[0], 0xEE);
    EXPECT_TRUE(snd_data.empty());  // sound was not ready
    data_free_all();
    EXPECT_TRUE(glob_data.empty() && frame_chunks.empty());
}

TEST_F(DataFilesTest, CompressedGlobIsPreferredAndDecodesToTheBlock) {
    // Same size as glob but another seed: both files would pass the size check, and the content
    // shows which of them was used.
    std::vector<u8> other = pattern(glob.size(), 2);
    write_file(data("Glob.SLZ"), lz_encoded(other));
    ASSERT_EQ(data_load_all(), 1) << error_text;
    EXPECT_TRUE(std::equal(other.begin(), other.end(), glob_data.begin()));

    // The generator's own output decodes to exactly "Glob.bin".
    write_file(data("Glob.SLZ"), lz_encoded(glob));
    // There is no data_free_all between the two loads, so the second load must replace the block
    // of the first.
    ASSERT_EQ(data_load_all(), 1);
    EXPECT_TRUE(std::equal(glob.begin(), glob.end(), glob_data.begin()));
}

TEST_F(DataFilesTest, BadGlobFilesFailWithTheGlobText) {
    const std::string text = "ERROR: Unable to read datafile - GLOB.BIN";
    struct Case {
        const char* what;
        std::function<void()> make;
    } cases[] = {
        {"both missing", [&] { std::filesystem::remove(data("Glob.bin")); }},
        {"short Glob.bin", [&] { write_file(data("Glob.bin"), std::vector<u8>(glob.begin(), glob.end() - 1)); }},
        {"long Glob.bin", [&] {
             auto longer = glob;
             longer.push_back(7);
             write_file(data("Glob.bin"), longer);
         }},
        {"SLZ one byte short", [&] { write_file(data("Glob.SLZ"), lz_encoded({glob.begin(), glob.end() - 1})); }},
        {"SLZ one byte long", [&] {
             auto longer = glob;
             longer.push_back(7);
             write_file(data("Glob.SLZ"), lz_encoded(longer));
         }},
        {"SLZ cut off", [&] {
             // Half the stream ends before the 3000 bytes are complete, which must count as a
             // failure and not as a shorter block.
             auto s = lz_encoded(glob);
             s.resize(s.size() / 2);
             write_file(data("Glob.SLZ"), s);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Every case starts from a good plain file and no packed one. In the SLZ cases the good
        // Glob.bin is therefore present, and the expected failure shows that the loader does not
        // fall back to it.
        write_file(data("Glob.bin"), glob);
        std::filesystem::remove(data("Glob.SLZ"));
        c.make();
        error_text.clear();
        expect_failed(text);
    }
}

// Sound is optional, so the load succeeds in all of these cases. A missing file gives snd_size
// zero bytes, while a file of the wrong length, or sound that is not ready, leaves snd_data empty.
TEST_F(DataFilesTest, SoundSamplesOnlyWhileSoundIsReady) {
    std::vector<u8> samples = pattern(snd_size, 3);
    struct Case {
        const char* what;
        int ready;
        std::vector<u8> file;  // empty: no file
        std::vector<u8> loaded;
    } cases[] = {
        {"loaded", 1, samples, samples},
        {"missing: silence", 1, {}, std::vector<u8>(snd_size, 0)},
        {"short: not used", 1, {samples.begin(), samples.end() - 1}, {}},
        {"long: not used", 1, [&] {
             auto longer = samples;
             longer.push_back(1);
             return longer;
         }(), {}},
        {"sound not ready", 0, samples, {}},
    };
    for (const Case& c : cases) {
        // The file of the case before is still there, and the missing case depends on its being
        // gone.
        std::filesystem::remove(data("SND.bin"));
        if (!c.file.empty()) write_file(data("SND.bin"), c.file);
        sound_ready = c.ready;
        ASSERT_EQ(data_load_all(), 1) << c.what;
        EXPECT_EQ(snd_data, c.loaded) << c.what;
        data_free_all();
    }
}

TEST_F(DataFilesTest, BadFrameFilesFail) {
    const std::string ofs = "ERROR: Unable to read datafile - PFRAMOFS.MRG";
    const std::string p8b = "ERROR: Unable to read datafile - PFRAMP8B.MRG";
    struct Case {
        const char* what;
        std::function<void()> make;
        std::string text;
        // Set for files that are odd but still load; text is not looked at then.
        bool ok = false;
    } cases[] = {
        {"no offsets file", [&] { std::filesystem::remove(data("PlyrFrms/PFramOFS.mrg")); }, ofs},
        {"short offsets file",
         [&] { write_file(data("PlyrFrms/PFramOFS.mrg"), std::vector<u8>(PLAYER_FRAME_COUNT * 32 - 100)); }, "", true},
        {"empty offsets file", [&] { write_file(data("PlyrFrms/PFramOFS.mrg"), {}); }, "", true},
        {"long offsets file",
         [&] { write_file(data("PlyrFrms/PFramOFS.mrg"), std::vector<u8>(PLAYER_FRAME_COUNT * 32 + 1)); }, ofs},
        {"no chunks file", [&] { std::filesystem::remove(data("PlyrFrms/PFramP8B.mrg")); }, p8b},
        {"a chunk missing", [&] { write_frames([&](auto& f) { f.resize(chunk_offsets.back()); }); }, p8b},
        {"last chunk cut short", [&] { write_frames([](auto& f) { f.pop_back(); }); }, p8b},
        {"size past the end", [&] { write_frames([&](auto& f) { put_u32(f, chunk_offsets[1843], 1u << 31); }); }, p8b},
        {"size below a header", [&] { write_frames([&](auto& f) { put_u32(f, chunk_offsets[5], 4); }); }, p8b},
        {"stream does not fill the frame",
         [&] { write_frames([&](auto& f) { f[chunk_offsets[9] + 8] = 2 + f[chunk_offsets[9] + 8]; }); }, p8b},
        {"larger than a frame slot",
         [&] {
             // Chunk 3 really packs 7 bytes (stride 7, height 1), while its header now claims 200
             // x 200 = 40000. The stream would not fill that either, yet no text is expected, so
             // the slot size has to be judged before the stream is.
             write_frames([&](auto& f) {
                 u16 big = 200;
                 std::memcpy(&f[chunk_offsets[3] + 4], &big, 2);
                 std::memcpy(&f[chunk_offsets[3] + 8], &big, 2);
             });
         },
         ""},  // no text of its own: the session reports the graphics message
        {"trailing bytes after the last chunk", [&] { write_frames([](auto& f) { f.push_back(0); }); }, "", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Both files are rebuilt because the last case may have removed or damaged either one.
        // write_frames also renews chunk_offsets, which the check below compares with.
        write_file(data("PlyrFrms/PFramOFS.mrg"), std::vector<u8>(PLAYER_FRAME_COUNT * 32));
        write_frames({});
        c.make();
        error_text.clear();
        if (c.ok) {
            EXPECT_EQ(data_load_all(), 1);
            // Every frame still finds its chunk.
            for (u32 k = 0; k < PLAYER_FRAME_COUNT; ++k) ASSERT_EQ(frame_records[k].chunk, chunk_offsets[k]);
        } else
            expect_failed(c.text);
        data_free_all();
    }
}

enum class Odd { huge, folder, fifo };

// A file of the given name that no loader can take: a sparse file of
// 100 GB, a folder, or a FIFO that no one writes to (a loader that waits
// on it hangs the test).
void make_odd(const std::filesystem::path& p, Odd kind) {
    // The path may hold a folder or a FIFO from before. Writing to a leftover FIFO would block,
    // and a folder can't be overwritten by a file.
    std::filesystem::remove_all(p);
    switch (kind) {
    case Odd::huge:
        TempDataFolder::write_file(p, {1, 2, 3});
        // Growing the file this way leaves a hole instead of writing data. The cast is needed
        // because 100 << 30 does not fit an int; the result, 107374182400, is the size quoted in
        // the expected messages.
        std::filesystem::resize_file(p, std::uintmax_t{100} << 30);
        break;
    case Odd::folder: std::filesystem::create_directory(p); break;
    // A failed ASSERT returns from make_odd alone, so the calling test would carry on after it.
    case Odd::fifo: ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); break;
    }
}

// An odd file and what standard error says of it.
struct OddCase {
    Odd kind;
    // The part of the message after the path and its colon.
    const char* told;
};

// Limits in the messages follow from what the loader can use: 3000 is glob_size, and 59008 is 1844
// records of 32 bytes. A file over the limit is refused with its full size in the message, and the
// load must fail with the same player's text as for any other bad file.
TEST_F(DataFilesTest, OddFilesAreRefusedWithTheirTextAndTheirPath) {
    const std::string glob_text = "ERROR: Unable to read datafile - GLOB.BIN";
    struct Case {
        const char* name;
        Odd kind;
        std::string text, told;
    } cases[] = {
        {"Glob.SLZ", Odd::huge, glob_text, "larger than 3016 bytes (107374182400 bytes)"},
        {"Glob.SLZ", Odd::folder, glob_text, "not a regular file"},
        {"Glob.SLZ", Odd::fifo, glob_text, "not a regular file"},
        {"Glob.bin", Odd::huge, glob_text, "larger than 3000 bytes (107374182400 bytes)"},
        {"Glob.bin", Odd::folder, glob_text, "not a regular file"},
        {"Glob.bin", Odd::fifo, glob_text, "not a regular file"},
        {"PlyrFrms/PFramOFS.mrg", Odd::huge, "ERROR: Unable to read datafile - PFRAMOFS.MRG",
         "larger than 59008 bytes (107374182400 bytes)"},
        {"PlyrFrms/PFramOFS.mrg", Odd::folder, "ERROR: Unable to read datafile - PFRAMOFS.MRG", "not a regular file"},
        {"PlyrFrms/PFramOFS.mrg", Odd::fifo, "ERROR: Unable to read datafile - PFRAMOFS.MRG", "not a regular file"},
        {"PlyrFrms/PFramP8B.mrg", Odd::huge, "ERROR: Unable to read datafile - PFRAMP8B.MRG",
         "larger than 45832620 bytes (107374182400 bytes)"},
        {"PlyrFrms/PFramP8B.mrg", Odd::folder, "ERROR: Unable to read datafile - PFRAMP8B.MRG", "not a regular file"},
        {"PlyrFrms/PFramP8B.mrg", Odd::fifo, "ERROR: Unable to read datafile - PFRAMP8B.MRG", "not a regular file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + std::to_string(int(c.kind)));
        write_file(data("Glob.bin"), glob);
        std::filesystem::remove_all(data("Glob.SLZ"));
        write_file(data("PlyrFrms/PFramOFS.mrg"), std::vector<u8>(PLAYER_FRAME_COUNT * 32));
        write_frames({});
        make_odd(data(c.name), c.kind);
        error_text.clear();
        // Capture starts after the files are prepared and is compared as a whole, so one line from
        // the loader is wanted and a second one would fail the test.
        testing::internal::CaptureStderr();
        expect_failed(c.text);
        EXPECT_EQ(testing::internal::GetCapturedStderr(),
                  "skybrawl: GameData/" + std::string(c.name) + ": " + c.told + "\n");
        // The next round begins by writing good files under these names, which needs the folder or
        // FIFO out of the way first.
        std::filesystem::remove_all(data(c.name));
    }
}

// Unlike the other files, a refused sample file does not fail the load: the reason goes to
// standard error, and snd_data stays empty.
TEST_F(DataFilesTest, OddSampleFilesAreNotUsed) {
    // Without this the samples would not be loaded and there would be no message to compare. The
    // limit of 500 bytes in the first case is snd_size from SetUp.
    sound_ready = 1;
    const OddCase cases[] = {{Odd::huge, "larger than 500 bytes (107374182400 bytes)"},
                             {Odd::folder, "not a regular file"},
                             {Odd::fifo, "not a regular file"}};
    for (const OddCase& c : cases) {
        make_odd(data("SND.bin"), c.kind);
        testing::internal::CaptureStderr();
        ASSERT_EQ(data_load_all(), 1) << error_text;
        EXPECT_EQ(testing::internal::GetCapturedStderr(), std::string("skybrawl: GameData/SND.bin: ") + c.told + "\n");
        EXPECT_TRUE(snd_data.empty());
        data_free_all();
    }
}

TEST_F(DataFilesTest, AFileOrFolderClosedToThePlayerIsToldAsSuch) {
    const std::string ofs = "PlyrFrms/PFramOFS.mrg";
    const std::string denied = "skybrawl: GameData/" + ofs + ": Permission denied\n";
    // The file itself, its folder and the folder above. The message must be the same for all three
    // and name the file that was wanted, not the folder that is closed.
    const std::filesystem::path closed[] = {data(ofs), data("PlyrFrms"), dir / "GameData"};
    for (const std::filesystem::path& p : closed) {
        SCOPED_TRACE(p.string());
        std::filesystem::permissions(p, std::filesystem::perms::none);
        // Mode 000 does not stop a privileged user from reading, so the load runs as another user,
        // with the loader's return value as the exit code.
        const auto run = run_as_other_user([] { return player_frames_load(); });
        // Opened again before the skip or a failed check can leave the test; otherwise the folder
        // could not be entered for cleaning up or for the next round.
        std::filesystem::permissions(p, std::filesystem::perms::owner_all | std::filesystem::perms::group_read |
                                            std::filesystem::perms::others_read | std::filesystem::perms::group_exec |
                                            std::filesystem::perms::others_exec);
        if (!run) GTEST_SKIP() << "no user to whom a file of mode 000 is closed";
        EXPECT_EQ(run->code, 0);  // not loaded
        EXPECT_EQ(run->err, denied);
    }
}

// A good file that memory runs out reading is told as memory on its own
// line, never as a file the game cannot read; the message that follows is
// the loader's own. Each read runs in a child whose address space ends a
// little past what it holds: the pictures are large, their files small.
TEST_F(DataFilesTest, MemoryRunningOutIsToldAsSuchNotAsABadFile) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the address sanitizer reserves more address space than any limit here";
#endif
    auto write_picture = [&](const char* name, int size, std::uint8_t bits) {
        // Bytes per pixel: 1 for a picture with its own palette, 3 for 24 bits.
        const int depth = bits == p8b_bits_own_palette ? 1 : bits / 8;
        // One value throughout, so the file packs to very little while the picture it unpacks to
        // is large.
        const std::vector<u8> pixels(std::size_t(size) * size * depth, 7);
        const RgbPalette palette{};
        P8bPicture pic;
        pic.width = pic.height = size;
        pic.stride = size * depth;
        pic.bits = bits;
        pic.data = pixels;
        pic.palette = &palette;
        pic.packing = P8bPacking::lz_hashed;
        write_file(data(name), p8b_build(pic));
    };
    struct Case {
        const char* what;
        std::function<void()> prepare;
        std::function<bool()> read;  // true when it failed as it should
        // Bytes the child may still take beyond what it already holds. The court picture needs
        // 4096 x 4096 = 16 MB against 4 MB. The splash picture's 2048 x 2048 x 3 = 12 MB would fit
        // in 16 MB, but not together with 8 MB more for its 16-bit copy.
        std::size_t spare;
        std::string told;
    } cases[] = {
        {"court picture (16 MB)", [&] { write_picture("bkca.p8b", 4096, p8b_bits_own_palette); },
         [] {
             // Matches neither court setting, so the picture is read and not taken as loaded
             // already.
             court_loaded = -2;
             rooftop_court = 0;
             return court_image_load() == 0 && error_text == "ERROR: Unable to load court image";
         },
         4u << 20, "bkca.p8b"},
        {"24-bit picture with no room for its 16-bit copy", [&] { write_picture("splash.p8b", 2048, 24); },
         [] {
             Bitmap bm;
             p8b_load("splash.p8b", bm, image_read_16bit, false);
             return !bm.pixels;
         },
         16u << 20, "splash.p8b"},
        {"Glob block", [] { glob_size = 1u << 30; }, [] { return glob_load() == 0 && error_text.empty(); },
         16u << 20, "Glob.bin"},
        {"sound samples", [] {
             // Asks for a block of 1 GiB, far more than the 16 MB to spare.
             snd_size = 1u << 30;
             sound_ready = 1;
         },
         [] {
             sound_samples_load();
             return snd_data.empty();
         },
         16u << 20, "SND.bin"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.prepare();
        // The limit is set inside the child, after prepare has run, so neither the making of the
        // files nor the rest of the test program is held to it.
        const auto run = run_in_child([&] {
            memory_limit_to(c.spare);
            return c.read() ? 0 : 1;
        });
        ASSERT_TRUE(run);
        EXPECT_EQ(run->code, 0);
        EXPECT_EQ(run->err, "skybrawl: GameData/" + c.told + ": not enough memory to read it\n");
    }
}

// A palette table in the table image: flag, palettes, end word.
struct PaletteTableTest : ::testing::Test {
    // Colours in 5:5:5. The two palettes differ in length, so finding the second one depends on
    // reading the count of the first.
    std::vector<std::vector<u16>> palettes = {{0x0000, 0x7FFF, 0x001F, 0x03E0, 0x7C00, 0x0421},
                                              {0x1234, 0x0001}};
    Addr table = TABLE_BASE;
    void install() {
        // A flag that is not zero marks the table as still to be converted.
        std::vector<u16> words = {0xFFFF};
        for (const auto& p : palettes) {
            words.push_back(static_cast<u16>(p.size()));
            words.insert(words.end(), p.begin(), p.end());
        }
        words.push_back(0xFFFF);
        mem_install_tables(reinterpret_cast<const u8*>(words.data()), words.size() * 2);
        // The conversion rewrites the colours and the flag in place, so the whole table must be
        // writable: 12 words, or 24 bytes, for the two palettes here.
        mem_allow_write(table, words.size() * 2);
    }
    std::vector<u16> colours(int n) {
        // Skips the flag word, then steps over n palettes of one count word and their colours.
        // Palette 1 starts at table + 2 + 2 + 12 = table + 16, as palette 0 has six colours.
        Addr p = table + 2;
        for (int i = 0; i < n; ++i) p += 2 + 2 * mem_u16(p);
        std::vector<u16> out;
        for (u16 i = 0; i < mem_u16(p); ++i) out.push_back(mem_u16(p + 2 + 2 * i));
        return out;
    }
    // The pixel format is global; this puts back 5:6:5 for the tests that follow.
    void TearDown() override {
        red_shift = 11, green_shift = 5, blue_shift = 0;
        red_loss = 3, green_loss = 2, blue_loss = 3;
        pixel_format_kind = 0;
    }
};

TEST_F(PaletteTableTest, ConvertsOnceToTheDisplayFormat) {
    struct Format {
        const char* what;
        // Shifts and losses are in the order red, green, blue. A loss is 8 minus the bits of the
        // channel, so five bits give 3. As an example, 0x1234 has red 4, green 17 and blue 20; in
        // 5:6:5 green doubles to 34 and the word becomes 0x2000 + 0x0440 + 0x14 = 0x2454.
        int kind, shifts[3], losses[3];
        std::vector<u16> first, second;
    } formats[] = {
        {"5:5:5", 1, {10, 5, 0}, {3, 3, 3}, palettes[0], palettes[1]},
        {"5:6:5", 2, {11, 5, 0}, {3, 2, 3},
         {0x0000, 0xFFDF, 0x001F, 0x07C0, 0xF800, 0x0841}, {0x2454, 0x0001}},
        // 4:4:4 in the low 12 bits: the darkest blue would vanish, and
        // becomes the lowest blue step instead.
        {"4:4:4", 0, {8, 4, 0}, {4, 4, 4},
         {0x0000, 0x0FFF, 0x000F, 0x00F0, 0x0F00, 0x0001}, {0x028A, 0x0001}},
    };
    for (const Format& f : formats) {
        SCOPED_TRACE(f.what);
        // The last round left converted colours and a cleared flag, so the table has to be put
        // back before the next format.
        install();
        pixel_format_kind = f.kind;
        red_shift = f.shifts[0], green_shift = f.shifts[1], blue_shift = f.shifts[2];
        red_loss = f.losses[0], green_loss = f.losses[1], blue_loss = f.losses[2];
        palette_block_convert(table);
        // The cleared flag is what makes the second call below leave the colours alone.
        EXPECT_EQ(mem_u16(table), 0u);
        EXPECT_EQ(colours(0), f.first);
        EXPECT_EQ(colours(1), f.second);
        palette_block_convert(table);  // a second conversion changes nothing
        EXPECT_EQ(colours(0), f.first);
        EXPECT_EQ(colours(1), f.second);
    }
}

// Writes two tiny court pictures that differ in width, 8 for bkca.p8b and 12 for bkcb.p8b, so the
// width of court_bitmap tells which one was loaded.
struct CourtImageTest : TempDataFolder {
    void write_court(const char* name, int width) {
        std::vector<u8> pixels(std::size_t(width) * 3, 9);
        P8bPicture pic;
        pic.width = pic.stride = width;
        pic.height = 3;
        pic.bits = p8b_bits_current_palette;
        pic.data = pixels;
        write_file(data(name), p8b_build(pic));
    }
    void SetUp() override {
        TempDataFolder::SetUp();
        court_bitmap.bitmap_release();
        // Equals neither value of rooftop_court, so the first call has to read a file even if an
        // earlier test loaded the same court.
        court_loaded = -2;
        quit_game = 0;
        error_text.clear();
        write_court("bkca.p8b", 8);
        write_court("bkcb.p8b", 12);
    }
};

TEST_F(CourtImageTest, LoadsTheAskedCourtOnce) {
    rooftop_court = 0;
    EXPECT_EQ(court_image_load(), 1);
    EXPECT_EQ(court_bitmap.width, 8);
    EXPECT_EQ(court_bitmap.bits_per_pixel, 8);
    EXPECT_EQ(court_loaded, 0);

    rooftop_court = 1;
    EXPECT_EQ(court_image_load(), 1);
    EXPECT_EQ(court_bitmap.width, 12);
    // Same setting again: nothing is read (the file may even be gone).
    std::filesystem::remove(data("bkcb.p8b"));
    EXPECT_EQ(court_image_load(), 1);
    EXPECT_EQ(court_bitmap.width, 12);
    EXPECT_EQ(quit_game, 0);

    // Going back to the first court needs a new read, as the second picture has replaced it; with
    // the file gone, that read must fail.
    rooftop_court = 0;
    std::filesystem::remove(data("bkca.p8b"));
    testing::internal::CaptureStderr();
    EXPECT_EQ(court_image_load(), 0);
    // The player's message stays short; standard error says which file.
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "skybrawl: GameData/bkca.p8b: not found\n");
    EXPECT_EQ(quit_game, 1);
    EXPECT_EQ(error_text, "ERROR: Unable to load court image");
}

TEST_F(CourtImageTest, OddCourtFilesFailTheLoad) {
    const OddCase cases[] = {{Odd::huge, "larger than 67108864 bytes (107374182400 bytes)"},
                             {Odd::folder, "not a regular file"},
                             {Odd::fifo, "not a regular file"}};
    for (const OddCase& c : cases) {
        SCOPED_TRACE(c.told);
        make_odd(data("bkca.p8b"), c.kind);
        // Reset for each case so that a read is really tried; quit_game is cleared too, because
        // the case before has set it.
        court_loaded = -2;
        rooftop_court = 0;
        quit_game = 0;
        testing::internal::CaptureStderr();
        EXPECT_EQ(court_image_load(), 0);
        EXPECT_EQ(testing::internal::GetCapturedStderr(),
                  std::string("skybrawl: GameData/bkca.p8b: ") + c.told + "\n");
        EXPECT_EQ(quit_game, 1);
        EXPECT_EQ(error_text, "ERROR: Unable to load court image");
    }
}

}  // namespace
