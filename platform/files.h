// File attributes, the existence test of the data-path code.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace file_attr {
inline constexpr uint32_t read_only = 0x01, directory = 0x10, normal = 0x80;
}

// The attributes of a file or folder; nullopt when it does not exist.
std::optional<uint32_t> file_attributes(const std::string& path);
