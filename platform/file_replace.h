// Saving a file so that it is never lost: the new contents go to a temporary
// file beside it ("NAME.skybrawl-save-XXXXXX", a name no one else gives a
// file), are flushed to disk, and only then take the old file's place by a
// rename. A save killed half-way leaves the old file whole and a temporary
// behind, which file_remove_stale_temporaries removes on the next load (the
// game's files) or save (the registry).
//
// A temporary is locked (flock) from its creation until it has taken its
// file's place, and the clean-up removes only those it can lock: another
// copy of the program saving into the same folder keeps its temporary.
//
// A file that is a symbolic link is saved where the link leads (the
// temporary beside that file), so that the link keeps working; but only to
// a regular file or to a name nothing has yet: a save through a link to a
// folder, a device, a FIFO or a socket is refused, and nothing is touched.
// The temporary is always a new file, so nothing lying beside the file (a
// FIFO, a link) is ever waited on or written through.
#pragma once
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <sys/types.h>

// What became of a save.
struct FileSave {
    // Why a save went no further, the file there left as it is: a link to
    // something other than a regular file (error ENOTSUP), a file of which
    // no copy could be kept (error: why), or a kept copy for which every
    // kept name is a folder (error EEXIST).
    enum class Refused { no, link_to_other, not_kept, no_kept_name };
    explicit FileSave(int failed_with = 0, Refused why = Refused::no) : error(failed_with), refused(why) {}
    int error;  // the errno of the step that failed; 0 when saved
    Refused refused;
    // Where the file that was there has been kept, by the calls that keep
    // it; empty when nothing was kept, or when what was moved has been put
    // back after a failed save.
    std::string kept_as;
    bool saved() const { return error == 0; }
};

// Replaces the file with data, with the given permissions. When the save
// fails the old file is untouched and no temporary remains.
FileSave file_replace(const std::string& path, std::span<const std::uint8_t> data, mode_t mode);
// The same, but a symbolic link of that name is itself replaced: for a file
// that is the program's own, where a link's target is someone else's.
FileSave file_replace_itself(const std::string& path, std::span<const std::uint8_t> data, mode_t mode);
// The same as file_replace, and the file that was there is first kept under
// a kept name (kept_as), so that it is never lost: a second name for it (a
// copy where the file system has no hard links), the file staying in its
// place until the new one takes it, so that there is no moment without the
// file. When no copy of a regular file can be made (a full disk), the save
// is refused and the file stays as it is. Only what cannot be copied (a
// FIFO, a folder, a file this user may not read) is moved there instead;
// when the save then fails it is put back, and should that fail too, it
// stays as kept_as and the file is missing. With every kept name a folder
// the save goes on, and nothing is kept.
FileSave file_replace_keeping_old(const std::string& path, std::span<const std::uint8_t> data, mode_t mode);
// Writes data, as a save does, to a kept name (kept_as); the file itself is
// untouched. With every kept name a folder, nothing is written.
FileSave file_keep_copy(const std::string& path, std::span<const std::uint8_t> data, mode_t mode);

// The kept names of a file: "PATH.bad", "PATH.bad1"... "PATH.bad999". A
// copy takes the first free one; when every one is taken, that of the copy
// kept longest ago, whose bytes go only once the new copy is whole in its
// place (renamed over it); a folder is never replaced. A free name is taken
// only while it is free: when another copy of the program takes it first,
// the next is tried, so that no kept copy is ever written over.
inline constexpr int FILE_KEPT_NAMES = 1000;
std::string file_kept_name(const std::string& path, int n);
// Which kept name of file (file_kept_name(file, n)) name is, letters
// matched without regard to case, as the game matches its files' names;
// nullopt for any other name.
std::optional<int> file_kept_number(std::string_view name, std::string_view file);
// Whether two names are the same without regard to ASCII case.
bool same_ignoring_case(std::string_view a, std::string_view b);
// The kept name a copy of the file at target takes now, by those rules.
struct KeptName {
    enum class Kind {
        free,    // the first free one
        oldest,  // every one taken: that of the copy kept longest ago
        none,    // every one a folder: nothing can be kept
    } kind = Kind::none;
    std::string name;  // empty with none
};
// Where a save of a file goes: the file its symbolic links lead to, unless
// the save cannot go there (error).
struct SaveTarget {
    std::string path;
    // 0; or ENOTSUP for a link to something other than a regular file,
    // refused as link_to_other; or why the links cannot be followed.
    int error = 0;
    FileSave::Refused refused = FileSave::Refused::no;
};
// What a save keeping the file at path (file_replace_keeping_old) does with
// it, decided as that save decides it, so that what is said before the
// save is what it does: refused (target.error), or the file kept under a
// kept name of where path's links lead (a free name may be taken by
// another program first: the next free one is).
struct FileKeeping {
    SaveTarget target;
    KeptName kept;
};
FileKeeping file_keeping(const std::string& path);
// Copies what the file open as `from` holds, from where it is read on, to
// the file open as `to`: 0, or the errno (ENOSPC for a full disk).
int file_copy_contents(int from, int to);
// Removes the temporaries of the file that an interrupted save left, and
// nothing else: no file of another name, none another save is writing.
void file_remove_stale_temporaries(const std::string& path);
// The same for a file saved by file_replace_itself: beside the name itself,
// a link not followed.
void file_remove_stale_temporaries_itself(const std::string& path);
