// Where the data files are: the "GameData" folder under the current
// directory, else on the first CD-ROM drive that holds it.
//
// Data names are written as the game spells them ("PlyrFrms\\PFramOFS.mrg",
// "Music"): backslashes separate folders, and each component is matched on
// the disk without regard to case, so one data folder works whatever case
// its files have. A path longer than path_max characters is refused (the
// result is empty), never cut short into another file's name.
#pragma once
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

inline constexpr std::size_t path_max = 259;
inline constexpr const char* data_folder = "GameData";

// The chosen CD-ROM drive's root, ending in '/', or empty when none.
extern std::string cd_root;

// The mounted CD-ROM file systems (iso9660 and udf) in mount-table order,
// or nullopt when the mount table cannot be read. Tests replace the source.
using CdRootSource = std::function<std::optional<std::vector<std::string>>()>;
void cd_set_root_source(CdRootSource source);  // an empty function restores the mount table
std::optional<std::vector<std::string>> cd_roots_from_mounts(const char* mount_table_path);
// The mount points of iso9660/udf lines of a mount table's text (octal
// escapes such as \040 undone).
std::vector<std::string> cd_roots_in_mount_text(std::string_view text);

// Chooses the first CD-ROM root under which `relative` exists (any CD-ROM
// root when relative is null); sets and returns cd_root, or null when the
// drives cannot be listed.
const std::string* cd_find_drive(const char* relative);

// "GameData/" + name under the current directory, without an existence test.
std::string path_disk_data(std::string_view name);
// The disk path when it exists, else the CD path when that exists, else "".
std::string path_find_data(std::string_view name);
// cd_root + "GameData/" + name, without a test.
std::string path_cd_data(std::string_view name);

// A path exists when the file system reports attributes for it (folders too).
bool path_exists(const std::string& path);
