// The starter, ~/.local/bin/skybrawl: a sh script that starts the installed
// game in its install folder. It names where it was laid and the install's
// folder as laid down, each quoted as an sh word; another starter than the
// one laid there (in a home copied or renamed since) goes by the install
// beside it, or beside the starter its links lead to.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

// A starter the installer writes is no larger than this.
inline constexpr std::size_t kStarterMax = 1 << 16;

// The starter laid at `starter` for the install at `install`.
std::string starter_text(const std::filesystem::path& starter, const std::filesystem::path& install);
// Whether text is a starter an install laid, of this install or another,
// by this installer or one from before.
bool installers_starter(std::string_view text);
