/*
 * Saves a game file and words what happens to the old one. game_file_save replaces the file,
 * keeping the old one first if asked, and on failure builds one message from the refusal, the
 * system's error and the fate of the old file. kept_aside_words describes in advance what such a
 * save would do, and shares the name and refusal helpers with it.
 */
#include "shell/file_save.h"

#include <cstring>

#include "platform/file_replace.h"
#include "platform/message_text.h"
#include "platform/platform.h"
#include "shell/paths.h"
#include "shell/session.h"

// Without a slash, find_last_of gives npos, and adding 1 wraps to 0, so the whole path is shown.
std::string shown_file_name(const std::string& path) { return shown_text(path.substr(path.find_last_of('/') + 1)); }

std::string shown_kept_name(const std::string& path, const std::string& kept) {
    const std::size_t slash = kept.find_last_of('/');
    // Folders are compared as text, slash included; two bare names both have an empty folder and
    // count as beside each other.
    const bool beside = path.substr(0, path.find_last_of('/') + 1) == kept.substr(0, slash + 1);
    return beside ? shown_file_name(kept) : shown_text(kept);
}

namespace {

// Why a save was refused before it touched anything.
std::string refusal_words(FileSave::Refused refused, int error) {
    return refused == FileSave::Refused::link_to_other ? "it is a link to something other than a regular file"
                                                       : std::strerror(error);
}

}  // namespace

std::string kept_aside_words(const std::string& path, const std::string& when) {
    const FileKeeping keeping = file_keeping(path);
    const SaveTarget& target = keeping.target;
    // Tested first, because the kept names mean nothing for a target that cannot be saved over.
    if (target.error) return "is not saved over: " + refusal_words(target.refused, target.error);
    if (keeping.kept.kind == KeptName::Kind::free)
        return "is kept as " + shown_kept_name(path, keeping.kept.name) + " (or the next free name) " + when;
    // Names the first and last candidates, indexes 0 and FILE_KEPT_NAMES - 1; both remaining cases
    // use it.
    const std::string every = "every name from " + shown_kept_name(path, file_kept_name(target.path, 0)) + " to " +
                              shown_kept_name(path, file_kept_name(target.path, FILE_KEPT_NAMES - 1)) + " is taken";
    if (keeping.kept.kind == KeptName::Kind::oldest)
        return "is kept in place of the oldest kept copy (" + every + ") " + when;
    return "is not kept (" + every + " by a folder) " + when;
}

bool game_file_save(const std::string& path, std::span<const u8> data, mode_t mode, bool& keep_old,
                    const SavedFileWords& words) {
    if (players_files_unkept()) return false;  // told as the game started
    const FileSave s = keep_old ? file_replace_keeping_old(path, data, mode) : file_replace(path, data, mode);
    if (s.saved()) {
        // Cleared only on success, so after a failed save the next attempt still asks to keep the
        // old file.
        keep_old = false;
        return true;
    }
    std::string text = std::string("Unable to save ") + words.contents + " to " + shown_file_name(path);
    if (s.refused == FileSave::Refused::link_to_other)
        text += ", as " + refusal_words(s.refused, s.error) + ".";
    else if (s.refused == FileSave::Refused::not_kept)
        text += std::string(", as no copy of the ") + words.old_file + " could be kept: " + std::strerror(s.error) +
                ".";
    else
        text += std::string(": ") + std::strerror(s.error) + ".";
    // A save can fail after the old file was kept. That case comes first, so the message tells
    // where the old file went instead of calling the file unchanged.
    if (!s.kept_as.empty())
        text += std::string(" The ") + words.old_file + " has been kept as " + shown_kept_name(path, s.kept_as) +
                ", and " + words.next_time + ".";
    else if (path_exists(path))  // a failed save leaves the file as it was
        text += std::string(" The ") + words.file + " on disk has not been changed.";
    platform().message_box(text, SHELL_CAPTION, MsgBoxButtons::ok);
    return false;
}
