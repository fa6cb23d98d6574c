// The installer's one move of a file or a folder to a new name, never over
// anything there, nor seen half-made under that name, on every file system
// a home lives on. Where the file system takes RENAME_NOREPLACE it is that
// one rename. Where it refuses the flag (EINVAL: NFS, FUSE such as bindfs
// or sshfs), each kind goes by another way, which keeps these guarantees:
// - a file: a second name for it (a hard link, which never replaces),
//   then its first name removed. A stop in between leaves it under both
//   names, whole under each.
// - a file where there are no hard links either: the new name claimed
//   (made empty, O_EXCL, which never replaces), then the file renamed
//   over that claim. Only the claim is replaced; for that instant an empty
//   file is under the new name, and a stop then leaves it there beside the
//   file, whole under its old name.
// - a folder: a rename once no entry has the new name. A folder's rename
//   replaces nothing that holds anything (no file, no link, no folder with
//   entries): at most an empty folder made in the instant since the look,
//   which no one but the player makes in the installer's places, under the
//   install's lock. It is seen only whole.
#pragma once

// Moves `from` (relative to the folder open as from_dir, or AT_FDCWD) to
// `to` (relative to to_dir): 0, or the errno (EEXIST: `to` is taken; EXDEV:
// another file system).
int move_no_replace(int from_dir, const char* from, int to_dir, const char* to) noexcept;
