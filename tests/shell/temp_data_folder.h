// A fresh current directory with an empty "GameData" folder, on the
// headless platform; removed again after the test.
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdlib.h>
#include <vector>

#include "platform/headless/headless_platform.h"
#include "runtime/types.h"

struct TempDataFolder : ::testing::Test {
    std::filesystem::path old_cwd, dir;
    HeadlessPlatform* pf = nullptr;

    std::filesystem::path data(const std::string& name) const { return dir / "GameData" / name; }

    void SetUp() override {
        old_cwd = std::filesystem::current_path();
        std::string tmpl = (std::filesystem::temp_directory_path() / "sb_data_XXXXXX").string();
        dir = ::mkdtemp(tmpl.data());
        std::filesystem::create_directory(dir / "GameData");
        std::filesystem::current_path(dir);
        pf = &headless_install();
    }
    void TearDown() override {
        std::filesystem::current_path(old_cwd);
        std::filesystem::remove_all(dir);
    }

    static std::vector<u8> read_file(const std::filesystem::path& p) {
        std::ifstream f(p, std::ios::binary);
        return {std::istreambuf_iterator<char>(f), {}};
    }
    static void write_file(const std::filesystem::path& p, const std::vector<u8>& bytes) {
        std::filesystem::create_directories(p.parent_path());
        std::ofstream f(p, std::ios::binary);
        f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    // Names in the data folder other than those given.
    std::vector<std::string> other_files(std::initializer_list<std::string> expected) const {
        std::vector<std::string> extra;
        for (const auto& e : std::filesystem::directory_iterator(dir / "GameData")) {
            std::string n = e.path().filename().string();
            if (std::find(expected.begin(), expected.end(), n) == expected.end()) extra.push_back(n);
        }
        return extra;
    }
};
