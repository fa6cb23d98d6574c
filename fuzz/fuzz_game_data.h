#pragma once
// Shared by the fuzz targets of the game's own loaders: the headless
// platform, quiet, and a private current folder with a "GameData" in it
// (in memory where the machine has /dev/shm, since the loaders flush what
// they save) whose files each input writes afresh.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/headless/headless_platform.h"

class FuzzGameData {
public:
    FuzzGameData() {
        namespace fs = std::filesystem;
        fs::path base = fs::is_directory("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
        std::string tmpl = (base / "sb_fuzz_XXXXXX").string();
        if (!::mkdtemp(tmpl.data())) std::abort();
        root_ = tmpl;
        fs::create_directories(root_ / "GameData");
        if (::chdir(root_.c_str()) != 0) std::abort();
        platform_ = &headless_install();
        platform_->message_boxes_on_stderr = false;
        std::atexit([] { std::filesystem::remove_all(std::filesystem::current_path()); });
    }

    HeadlessPlatform& platform() { return *platform_; }

    // Empties "GameData" (keeping the folders named) and the platform's
    // record of message boxes.
    void clear(std::initializer_list<const char*> keep_folders = {}) {
        namespace fs = std::filesystem;
        fs::remove_all(root_ / "GameData");
        fs::create_directories(root_ / "GameData");
        for (const char* f : keep_folders) fs::create_directories(root_ / "GameData" / f);
        platform_->message_boxes.clear();
    }
    // A file of GameData (name with '/' between folders).
    std::string path(const std::string& name) const { return (root_ / "GameData" / name).string(); }
    void write(const std::string& name, const std::uint8_t* data, std::size_t size) const {
        std::ofstream f(path(name), std::ios::binary);
        f.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    std::vector<std::uint8_t> read(const std::string& name) const {
        std::ifstream f(path(name), std::ios::binary);
        return {std::istreambuf_iterator<char>(f), {}};
    }
    std::vector<std::string> names() const {
        std::vector<std::string> out;
        for (const auto& e : std::filesystem::directory_iterator(root_ / "GameData"))
            out.push_back(e.path().filename().string());
        return out;
    }

private:
    std::filesystem::path root_;
    HeadlessPlatform* platform_ = nullptr;
};

// The input read field by field; past its end every field is 0.
class FuzzInput {
public:
    FuzzInput(const std::uint8_t* data, std::size_t size) : p_(data), left_(size) {}
    template <class T>
    T take() {
        T v{};
        for (std::size_t i = 0; i < sizeof(T) && left_ > 0; ++i, ++p_, --left_)
            v = static_cast<T>(v | static_cast<T>(static_cast<T>(*p_) << (8 * i)));
        return v;
    }
    // The next n bytes, or as many as are left.
    std::vector<std::uint8_t> bytes(std::size_t n) {
        n = std::min(n, left_);
        std::vector<std::uint8_t> v(p_, p_ + n);
        p_ += n;
        left_ -= n;
        return v;
    }
    std::vector<std::uint8_t> rest() { return bytes(left_); }

private:
    const std::uint8_t* p_;
    std::size_t left_;
};
