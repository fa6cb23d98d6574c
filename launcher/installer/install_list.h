// The installer's list of what it laid down (platform/install_file.h has
// the list's format).
#pragma once

#include <filesystem>

#include "platform/install_file.h"

// Every file and folder under install, as it is now.
InstallList list_of(const std::filesystem::path& install);
