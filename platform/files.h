// File attributes, the existence test of the data-path code, and the one
// way every reader of the game's files opens them.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>

namespace file_attr {
inline constexpr uint32_t read_only = 0x01, directory = 0x10, normal = 0x80;
}

// The attributes of a file or folder; nullopt when it does not exist.
std::optional<uint32_t> file_attributes(const std::string& path);

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using FileHandle = std::unique_ptr<std::FILE, FileCloser>;

enum class FileOpen { ok, missing, unreadable, not_regular, too_large };

struct OpenedFile {
    FileOpen status = FileOpen::missing;
    FileHandle file;  // set only when ok
    uint64_t size = 0;  // bytes, known when ok or too_large
    int error = 0;      // errno when unreadable
};

// Opens a file for binary reading when it is a regular file of at most
// max_bytes bytes. Never waits: a FIFO or a device is refused without
// being read, as are folders. An empty path is missing.
OpenedFile file_open_for_reading(const std::string& path, uint64_t max_bytes = UINT64_MAX);

// Why a file was refused, for a person: "not a regular file", "larger than
// 244 bytes", or the system's reason it could not be read.
std::string file_open_problem(const OpenedFile& opened, uint64_t max_bytes = UINT64_MAX);
