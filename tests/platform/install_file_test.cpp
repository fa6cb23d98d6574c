// The install file's lines read as input: a path line that decodes to a
// byte no path can carry is damaged, and the file's own lines are told
// from the list beside it.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "platform/install_file.h"

namespace fs = std::filesystem;

namespace {

// Every byte but NUL comes back as it was written, on one line.
TEST(InstallFile, APathWrittenReadsBackWholeAndANulIsDamaged) {
    std::string every;
    for (int b = 1; b < 256; ++b) every += static_cast<char>(b);
    const std::string written = path_written(every);
    EXPECT_EQ(written.find_first_of(std::string(" \n\r\t\0", 5)), std::string::npos);
    EXPECT_EQ(path_read(written), every);
    for (const char* damaged : {"a%00b", "%00", "a%0", "a%zz", "a b", "a%0a"}) {
        SCOPED_TRACE(damaged);
        EXPECT_EQ(path_read(damaged), std::nullopt);
    }
    EXPECT_EQ(path_read(path_written(std::string("a\0b", 3))), std::nullopt);
}

TEST(InstallFile, ItsLinesReadAsTheyWereWrittenAndDamagedOnesReadAsNone) {
    const InstallData laid{"../../share/sky %", true, "/home/ann/.local/lib/skybrawl"};
    const auto round = install_file_data(install_file_start(laid));
    ASSERT_TRUE(round);
    EXPECT_EQ(round->path, laid.path);
    EXPECT_TRUE(round->as_named);
    EXPECT_EQ(round->laid, laid.laid);
    struct Case {
        const char* what;
        std::string text;
        std::optional<std::string> path, laid = "";  // path nullopt: damaged
        bool as_named = true;
    } cases[] = {
        {"a line as named", "Skybrawl install\ndata-as-named ../share/sky\n", "../share/sky"},
        {"a line of an install from before", "Skybrawl install\ndata ../share/sky\n", "../share/sky", "", false},
        {"its list inside, from before lists", "Skybrawl install\ndata ../share/sky\nfile 1 0 skybrawl\n",
         "../share/sky", "", false},
        {"the install as laid down", "Skybrawl install\ndata-as-named ../share/sky\nlaid-at /h/.local/lib/skybrawl\n",
         "../share/sky", "/h/.local/lib/skybrawl"},
        {"a NUL in the data line", "Skybrawl install\ndata-as-named /home/u/Documents%00/skybrawl\n", std::nullopt},
        {"a NUL in the line of the install", "Skybrawl install\ndata-as-named ../s\nlaid-at /h%00/skybrawl\n",
         std::nullopt},
        {"the install laid down relative", "Skybrawl install\ndata-as-named ../s\nlaid-at h/skybrawl\n", std::nullopt},
        {"the line of the install cut", "Skybrawl install\ndata-as-named ../s\nlaid-at /h/skybrawl", std::nullopt},
        {"the data line cut", "Skybrawl install\ndata-as-named ../s", std::nullopt},
        {"an empty data line", "Skybrawl install\ndata-as-named \n", std::nullopt},
        {"another first line", "Skybrawl instal\ndata ../s\n", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto data = install_file_data(c.text);
        ASSERT_EQ(data.has_value(), c.path.has_value());
        if (!data) continue;
        EXPECT_EQ(data->path, *c.path);
        EXPECT_EQ(data->laid, *c.laid);
        EXPECT_EQ(data->as_named, c.as_named);
    }
}

// An install file of its own lines beside a whole list is whole; a list
// line that decodes to a NUL is damaged, and names nothing.
TEST(InstallFile, TheListBesideTheLineOfTheInstallIsWholeAndANulInItIsDamaged) {
    std::string tmpl = (fs::temp_directory_path() / "sb_install_file_XXXXXX").string();
    ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
    const fs::path install = tmpl;
    std::ofstream(install / install_file_name)
        << install_file_start({"../../share/skybrawl", true, install.string()});
    const InstallList list = {{"GameData", Laid{true}}, {"skybrawl", laid_of("the game")}};
    std::ofstream(install / install_list_name) << list_written(list);
    ListRead read = list_in(install);
    EXPECT_EQ(read.state, ListRead::whole);
    EXPECT_EQ(read.list.size(), 2u);

    std::ofstream(install / install_list_name) << "file 1 0 Game%00Data\n" + list_written(list);
    read = list_in(install);
    EXPECT_EQ(read.state, ListRead::damaged);
    EXPECT_EQ(read.list.size(), 2u);
    EXPECT_FALSE(read.list.count("Game"));
    fs::remove_all(install);
}

}  // namespace
