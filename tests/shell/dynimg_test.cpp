/*
 * Checks the store of head view pixels, which are read on demand from GameData/gHD.bin. The
 * fixture builds a table of image headers in game memory and a matching pixel file in a temporary
 * folder, which becomes the working directory. Opening turns each header's pixels field from a
 * file offset into a not-loaded mark, loading replaces the mark with the view's number in the
 * upper 16 bits, and unloading or closing puts the mark back. The tests follow that field and the
 * bytes dynimg_pixels returns, with whole, cut, overlong and absent files.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <sys/stat.h>
#include <filesystem>
#include <fstream>
#include <vector>

#include "content/image_headers.h"
#include "runtime/fatal.h"
#include "runtime/memory.h"
#include "shell/dynimg.h"
#include "shell/paths.h"

namespace fs = std::filesystem;

namespace {

// A small HeadViewTable (views of the given sizes, pixels chained back from
// the end of "gHD.bin" as the generator lays them out), then one
// HeadImageList of views 0, 1..16 (view 0 doubling as entry 0).
class HeadViews : public ::testing::Test {
protected:
    static constexpr int views = 18;

    void SetUp() override {
        char tmpl[] = "/tmp/sb_dynimg_XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir_ = tmpl;
        old_ = fs::current_path();
        fs::current_path(dir_);
        fs::create_directories("GameData");
        cd_root.clear();

        // Offsets are stored relative to the end of the file, so the sum of the sizes is needed
        // before the first header is written. The 18 views come to 104 bytes: view 0 gets 0 - 104
        // and view 3, after 1 + 4 + 9 bytes, gets 14 - 104, both wrapped to u32.
        u32 total = 0;
        for (int i = 0; i < views; ++i) total += w(i) * h(i);
        std::vector<u8> image(views * sizeof(ImageHeader) + 4 + 17 * 4);
        u32 offset = 0;
        for (int i = 0; i < views; ++i) {
            ImageHeader hd{};
            hd.width = u16(w(i));
            hd.height = u16(h(i));
            hd.pixels = offset - total;
            hd.control = 0x6000;
            std::memcpy(&image[i * sizeof hd], &hd, sizeof hd);
            offset += w(i) * h(i);
            // A view's bytes count up from 16 times its number, so view 3 holds 48 to 51. The
            // largest view has 15 bytes, which keeps the values of views 0 to 15 apart; views 16
            // and 17 wrap round to 0 and 16 but differ in length from views 0 and 1.
            for (u32 k = 0; k < w(i) * h(i); ++k) file_.push_back(u8(i * 16 + k));
        }
        // The total fills one 4-byte word between the headers and the list, which is why list_
        // starts 4 bytes past the last header.
        std::memcpy(&image[views * sizeof(ImageHeader)], &total, 4);
        for (u32 k = 0; k <= 16; ++k) {
            const u32 a = header(k);
            std::memcpy(&image[views * sizeof(ImageHeader) + 4 + 4 * k], &a, 4);
        }
        mem_install_tables(image.data(), image.size());
        // Copied while the pixels fields still hold offsets; after an open it is the source
        // table_restore needs.
        table_.assign(image.begin(), image.begin() + views * sizeof(ImageHeader));
        mem_allow_write(TABLE_BASE, views * sizeof(ImageHeader));
        head_view_table = TABLE_BASE;
        head_view_table_extent = views * sizeof(ImageHeader);
        list_ = TABLE_BASE + views * sizeof(ImageHeader) + 4;
        write_file(file_.size());
    }
    void TearDown() override {
        dynimg_close();
        // Step out of the temporary folder before deleting it, so that the process is not left in
        // a directory that is gone.
        fs::current_path(old_);
        fs::remove_all(dir_);
    }

    static u32 w(int i) { return 1 + i % 5; }
    static u32 h(int i) { return 1 + i % 3; }
    static Addr header(u32 i) { return TABLE_BASE + i * sizeof(ImageHeader); }
    static u32 field(u32 i) { return mem_cref<ImageHeader>(header(i)).pixels; }
    void write_file(std::size_t n) {
        std::ofstream("GameData/gHD.bin", std::ios::binary | std::ios::trunc)
            .write(reinterpret_cast<const char*>(file_.data()), std::streamsize(n));
    }
    // Finds view i by summing the sizes before it, as SetUp laid the file out, and so does not
    // depend on the header fields that opening overwrites.
    std::vector<u8> expected(u32 i) const {
        u32 offset = 0;
        for (u32 k = 0; k < i; ++k) offset += w(int(k)) * h(int(k));
        return {file_.begin() + offset, file_.begin() + offset + w(int(i)) * h(int(i))};
    }

    // Opening rewrites the headers' pixels fields: a second open needs them
    // back as the image holds them.
    void table_restore() { std::memcpy(mem_write_span(TABLE_BASE, table_.size()), table_.data(), table_.size()); }

    fs::path dir_, old_;
    std::vector<u8> file_, table_;
    Addr list_ = 0;
};

TEST_F(HeadViews, OpenMarksEveryViewNotLoaded) {
    const u32 first = field(0);
    ASSERT_EQ(dynimg_open(), 1);
    EXPECT_EQ(head_view_count, u32(views));
    EXPECT_EQ(first, 0u - u32(file_.size()));
    for (u32 i = 0; i < views; ++i) EXPECT_EQ(field(i), GRAPHICS_NOT_LOADED) << i;
}

TEST_F(HeadViews, OpenFailsWithoutTheFileAndSaysWhichIt) {
    // Missing, a folder, a FIFO no one writes to (never waited on).
    struct Case {
        const char* what;
        void (*make)();
        const char* told;
    } cases[] = {
        {"missing", [] {}, "skybrawl: GameData/gHD.bin: not found\n"},
        {"folder", [] { fs::create_directory("GameData/gHD.bin"); },
         "skybrawl: GameData/gHD.bin: not a regular file\n"},
        {"fifo", [] { ASSERT_EQ(::mkfifo("GameData/gHD.bin", 0600), 0); },
         "skybrawl: GameData/gHD.bin: not a regular file\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Clears what SetUp or the previous case left at this path; create_directory and mkfifo
        // would fail on an existing file.
        fs::remove_all("GameData/gHD.bin");
        c.make();
        const u32 first = field(1);
        testing::internal::CaptureStderr();
        EXPECT_EQ(dynimg_open(), 0);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.told);
        EXPECT_EQ(field(1), first);  // nothing kept, nothing changed
        dynimg_load(1);
        EXPECT_TRUE(dynimg_pixels(1).empty());
    }
}

TEST_F(HeadViews, HeadLoadedTwiceKeepsOneBufferPerView) {
    ASSERT_EQ(dynimg_open(), 1);
    dynimg_load_set16(list_);
    std::vector<const u8*> buffers;
    for (u32 i = 1; i <= 16; ++i) {
        EXPECT_EQ(field(i), i << 16);
        const auto px = dynimg_pixels(i);
        EXPECT_EQ(std::vector<u8>(px.begin(), px.end()), expected(i)) << i;
        buffers.push_back(px.data());
    }
    EXPECT_EQ(field(0), GRAPHICS_NOT_LOADED);  // entry 0 is never loaded
    EXPECT_EQ(field(17), GRAPHICS_NOT_LOADED);
    // The second load compares buffer addresses and not just bytes: a fresh buffer would hold
    // equal pixels and slip past a check of contents.
    dynimg_load_set16(list_);
    dynimg_load_header(header(3));
    for (u32 i = 1; i <= 16; ++i) EXPECT_EQ(dynimg_pixels(i).data(), buffers[i - 1]);

    dynimg_load(0);
    dynimg_load_header(header(0));
    EXPECT_EQ(field(0), GRAPHICS_NOT_LOADED);

    dynimg_unload_header(header(2));
    EXPECT_EQ(field(2), GRAPHICS_NOT_LOADED);
    EXPECT_TRUE(dynimg_pixels(2).empty());
    dynimg_unload_all();
    for (u32 i = 0; i < views; ++i) {
        EXPECT_EQ(field(i), GRAPHICS_NOT_LOADED);
        EXPECT_TRUE(dynimg_pixels(i).empty());
    }
    // Unloaded views load again from their noted offsets.
    dynimg_load(16);
    // View 16 lies at bytes 91 to 94 of the file, which its field, now holding the mark, can no
    // longer tell.
    const auto px = dynimg_pixels(16);
    EXPECT_EQ(std::vector<u8>(px.begin(), px.end()), expected(16));
}

TEST_F(HeadViews, AFileOfAnotherSizeThanTheTableGivesOpensAndIsToldOnce) {
    // The offsets come from the table: a cut file keeps the views before the
    // cut, a longer one (a sparse 100 GB one too) reads as a whole one.
    const std::string table = "the table's " + std::to_string(file_.size()) + " bytes";
    const std::string shorter = "shorter than " + table + ": head views past that point are not drawn";
    const std::string longer = "longer than " + table;
    // The first three views take 1 + 4 + 9 = 14 bytes, so cut is 15 and view 3, at bytes 14 to 17,
    // keeps one of its four.
    const u32 cut = w(0) * h(0) + w(1) * h(1) + w(2) * h(2) + 1;  // one byte into view 3
    struct Case {
        const char* what;
        std::size_t bytes;
        std::string told;
        u32 views_loaded;  // the views before this one load
    } cases[] = {
        {"empty", 0, shorter, 0},
        {"cut inside view 3", cut, shorter, 3},
        {"one byte short", file_.size() - 1, shorter, views - 1},
        {"one byte long", file_.size() + 1, longer, views},
        {"sparse 100 GB", std::size_t{100} << 30, longer, views},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Close comes before the restore: closing marks loaded views in the table and would
        // overwrite the offsets just put back.
        dynimg_close();
        table_restore();
        // At most the table's 104 bytes are written, then resize_file extends the file where the
        // case asks for more. The extension is a hole, so the 100 GB case needs hardly any disk
        // space while its size exceeds 32 bits.
        write_file(std::min(c.bytes, file_.size()));
        fs::resize_file("GameData/gHD.bin", c.bytes);
        testing::internal::CaptureStderr();
        ASSERT_EQ(dynimg_open(), 1);
        // The loads run while stderr is captured, so the exact match below proves one message for
        // the open and all 17 loads together, however many views fail.
        for (u32 i = 1; i < views; ++i) dynimg_load(i);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "skybrawl: GameData/gHD.bin: " + c.told + "\n");
        for (u32 i = 1; i < views; ++i) {
            const auto px = dynimg_pixels(i);
            if (i < c.views_loaded) {
                EXPECT_EQ(field(i), i << 16) << i;
                EXPECT_EQ(std::vector<u8>(px.begin(), px.end()), expected(i)) << i;
            } else {
                EXPECT_EQ(field(i), GRAPHICS_NOT_LOADED) << i;
                EXPECT_TRUE(px.empty()) << i;
            }
        }
    }
    // The file of the table's size is told nothing.
    dynimg_close();
    table_restore();
    write_file(file_.size());
    testing::internal::CaptureStderr();
    EXPECT_EQ(dynimg_open(), 1);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

TEST_F(HeadViews, HeaderAddressesMustBeTableEntries) {
    ASSERT_EQ(dynimg_open(), 1);
    // In turn: inside entry 1, before the table, just past the last entry, and null. Load and
    // unload must each refuse all four.
    for (Addr bad : {header(1) + 1, header(0) - 18, header(views), Addr(0)}) {
        EXPECT_THROW(dynimg_load_header(bad), FatalError) << std::hex << bad;
        EXPECT_THROW(dynimg_unload_header(bad), FatalError) << std::hex << bad;
    }
}

TEST_F(HeadViews, CloseMarksLoadedViewsNotLoaded) {
    ASSERT_EQ(dynimg_open(), 1);
    dynimg_load(5);
    dynimg_load(6);
    ASSERT_EQ(field(5), 5u << 16);
    // Closing with views 5 and 6 still loaded must reset their fields too, or the headers would go
    // on naming pixels that are gone.
    dynimg_close();
    EXPECT_EQ(field(5), GRAPHICS_NOT_LOADED);
    EXPECT_EQ(field(6), GRAPHICS_NOT_LOADED);
    EXPECT_TRUE(dynimg_pixels(5).empty());
    dynimg_load(5);  // closed: nothing happens
    EXPECT_EQ(field(5), GRAPHICS_NOT_LOADED);
}

}  // namespace
