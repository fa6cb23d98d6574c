#include "shell/file_save.h"

#include <cstring>

#include "platform/file_replace.h"
#include "platform/message_text.h"
#include "platform/platform.h"
#include "shell/paths.h"
#include "shell/session.h"

std::string shown_file_name(const std::string& path) { return shown_text(path.substr(path.find_last_of('/') + 1)); }

std::string kept_aside_words(const std::string& path) {
    if (!file_kept_names_taken(path)) return "as " + shown_file_name(file_kept_name(path, 0)) + " (or the next free name)";
    return "in place of the oldest kept copy (every name from " + shown_file_name(file_kept_name(path, 0)) + " to " +
           shown_file_name(file_kept_name(path, FILE_KEPT_NAMES - 1)) + " is taken)";
}

bool game_file_save(const std::string& path, std::span<const u8> data, mode_t mode, bool& keep_old,
                    const SavedFileWords& words) {
    const FileSave s = keep_old ? file_replace_keeping_old(path, data, mode) : file_replace(path, data, mode);
    if (s.saved()) {
        keep_old = false;
        return true;
    }
    std::string text = std::string("Unable to save ") + words.contents + " to " + shown_file_name(path) + ": " +
                       std::strerror(s.error) + ".";
    if (!s.kept_as.empty())
        text += std::string(" The ") + words.old_file + " has been kept as " + shown_file_name(s.kept_as) +
                ", and " + words.next_time + ".";
    else if (path_exists(path))  // a failed save leaves the file as it was
        text += std::string(" The ") + words.file + " on disk has not been changed.";
    platform().message_box(text, SHELL_CAPTION, MsgBoxButtons::ok);
    return false;
}
