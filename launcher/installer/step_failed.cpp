/*
 * Builds the StepFailed texts; each ends with a full stop added here, so a reason is passed
 * without one.
 */
#include "launcher/installer/step_failed.h"

#include <cerrno>

#include "platform/message_text.h"

StepFailed refused(const std::filesystem::path& path, const std::string& why) {
    return {shown_text(path.string()) + ": " + why + "."};
}

StepFailed failed(const std::filesystem::path& path, std::error_code error) { return refused(path, error.message()); }

StepFailed failed(const char* doing, const std::filesystem::path& from, const std::filesystem::path& to,
                  std::error_code error) {
    return {std::string(doing) + " " + shown_text(from.string()) + " to " + shown_text(to.string()) + ": " +
            error.message() + "."};
}

// Call this straight after the failed call, since a later one may change errno.
std::error_code last_error() { return {errno, std::generic_category()}; }
