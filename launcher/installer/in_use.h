// Whether a program (the game, a shell) works in an install, which would go
// on saving into it once it is replaced and lose what it saves.
#pragma once

#include <filesystem>

#include "platform/programs.h"

// Throws StepFailed naming the program that has a folder of the install as
// its current folder, or a link or a mount point in the install, which an
// install replaced whole can neither leave in place nor remove.
void refuse_if_in_use(const std::filesystem::path& install);
