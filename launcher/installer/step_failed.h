// How a step of the install that did not go through is told.
#pragma once

#include <filesystem>
#include <string>
#include <system_error>

// A step that did not go through, for a person: "PATH: why."
struct StepFailed {
    std::string text;
};

StepFailed refused(const std::filesystem::path& path, const std::string& why);
StepFailed failed(const std::filesystem::path& path, std::error_code error);
// "Copying A to B: reason." and the like.
StepFailed failed(const char* doing, const std::filesystem::path& from, const std::filesystem::path& to,
                  std::error_code error);
// errno as an error code.
std::error_code last_error();
