#include "launcher/installer/clear_out.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <optional>
#include <tuple>

#include "launcher/installer/mounts.h"
#include "launcher/installer/players_files.h"
#include "launcher/installer/step_failed.h"
#include "launcher/installer/tree_walk.h"
#include "launcher/launcher.h"
#include "platform/data_folder.h"
#include "platform/install_file.h"
#include "platform/message_text.h"
#include "platform/small_file.h"

namespace fs = std::filesystem;

namespace {
constexpr const char* kData = "GameData";
// The folder of the data folder that takes what else an earlier install
// held; "earlier-install-2" and on when it is there already.
constexpr std::string_view kOthers = "earlier-install";
bool others_folder_name(std::string_view name) {
    if (name == kOthers) return true;
    if (!name.starts_with(kOthers) || !name.substr(kOthers.size()).starts_with('-')) return false;
    const std::string_view number = name.substr(kOthers.size() + 1);
    return !number.empty() && number.front() != '0' &&
           std::all_of(number.begin(), number.end(), [](char c) { return c >= '0' && c <= '9'; });
}
// The file at the top of a folder being cleared out that names the folder
// its other files go to, written before the first goes there, so that a
// clear-out stopped part-way goes on into the same folder and says where.
constexpr const char* kOthersNamed = "skybrawl.others";
constexpr std::size_t kOthersNamedMax = 8192;
// The installer's own files at the top of an install, which no list names,
// removed in this order, last of all.
constexpr const char* kOwnFiles[] = {install_file_name, install_list_name, kOthersNamed};

std::string link_kept(const fs::path& p) {
    return shown_text(p.string()) + " is left where it is: a symbolic link, which the installer neither follows nor "
                                    "removes.";
}
std::string mount_kept(const fs::path& p) {
    return shown_text(p.string()) + " is left where it is: a mount point, which the installer neither enters nor "
                                    "removes.";
}

class ClearOut {
public:
    ClearOut(const fs::path& folder, const fs::path& cd, ClearedOut& done, ReadFrom read_from)
        : folder_(folder), cd_(cd), list_(list_in(folder)), mounts_(folder), read_from_(read_from), done_(done) {}

    void run() {
        if (mount_point(folder_))
            throw refused(folder_, "a mount point, which the installer neither enters nor clears out");
        const Folder top(folder_);
        top_ = &top;
        device_ = top.status().st_dev;
        done_.list_damaged = list_.state == ListRead::damaged;
        done_.list_unended = list_.state == ListRead::unended;
        if (const auto named = others_named(top)) done_.others = *named;
        clear(top, {});
        if (::rmdir(folder_.c_str()) != 0 && errno != ENOTEMPTY && errno != EEXIST)
            done_.left.push_back(failed(folder_, last_error()).text);
    }

    // The player's files of the folder's sub (its GameData), or of the
    // folder itself (another data folder), into the data folder, the first
    // that cannot be moved thrown.
    void move_players_files(const fs::path& sub) {
        std::error_code ec;
        if (!fs::is_directory(fs::symlink_status(folder_ / sub, ec)) || (!sub.empty() && mounts_.at(sub))) return;
        const Folder from(folder_ / sub);
        for (const auto& [name, players] : players_files_in(from))
            if (sub.empty() || !stray_beside(players))  // a stray goes with the rest, as the install is cleared out
                move_players_file(from, name, sub.empty() ? from.path() / name : sub / name, players);
    }

private:
    // The player's files among the entries of dir, in the order they are
    // moved: each file's kept copies first, so that the files themselves
    // keep their names where the data folder has free ones; a name as the
    // game spells it before its other spellings, as the game reads it.
    static std::vector<std::pair<std::string, PlayersName>> players_files_in(const Folder& dir) {
        std::vector<std::pair<std::string, PlayersName>> found;
        for (const std::string& name : dir.names())
            if (const auto players = players_name_of(name)) found.emplace_back(name, *players);
        auto order = [](const std::pair<std::string, PlayersName>& e) {
            const int file = std::string_view(e.second.file) == kPlayersFiles[0] ? 0 : 1;
            return std::tuple(file, e.second.kept < 0 ? FILE_KEPT_NAMES : e.second.kept,
                              e.first != e.second.spelled(), e.first);
        };
        std::sort(found.begin(), found.end(), [&](const auto& a, const auto& b) { return order(a) < order(b); });
        return found;
    }

    // Whether the install laid down what is at rel, as it is now: by its
    // line in the list, or, for what a list that is not whole lacks, by the
    // CD's file whose bytes it holds, all of them (the CD's folder of its
    // name, for a folder, which is then walked): removed, it loses nothing
    // the CD does not hold. A shorter file is the player's: the installer's
    // copies have no name until whole.
    bool laid_down(const Folder& dir, const std::string& name, const fs::path& rel, const struct stat& st) const {
        if (players_file_of(name)) return false;
        const auto at = list_.list.find(rel);
        if (at != list_.list.end() && still_laid(at->second, dir.fd(), name, st)) return true;
        if (list_.state == ListRead::whole || cd_.empty()) return false;
        const bool ours = *rel.begin() == kData ||
                          std::any_of(std::begin(launcher_installed_programs), std::end(launcher_installed_programs),
                                      [&](const char* program) { return rel == program; });
        if (!ours) return false;
        if (!S_ISDIR(st.st_mode)) return holds_bytes_of(AT_FDCWD, cd_ / rel, dir.fd(), name);
        std::error_code ec;
        return fs::is_directory(fs::status(cd_ / rel, ec));
    }

    // Clears out the folder at rel, held open as dir; the folder itself is
    // removed by the caller, when empty.
    void clear(const Folder& dir, const fs::path& rel) {
        for (const std::string& name : dir.names()) {
            if (rel == kData && players_file_of(name)) continue;
            if (rel.empty() && std::find(std::begin(kOwnFiles), std::end(kOwnFiles), name) != std::end(kOwnFiles))
                continue;
            keep_going(dir.path() / name, [&] { clear_entry(dir, name, rel / name); });
        }
        if (rel == kData)
            for (const auto& found : players_files_in(dir)) {
                // Named, not bound: clang 14's lambdas take no structured binding.
                const std::string& name = found.first;
                const PlayersName players = found.second;
                keep_going(dir.path() / name, [&] {
                    if (const auto beside = stray_beside(players)) move_stray(dir, name, rel / name, *beside);
                    else move_players_file(dir, name, rel / name, players);
                });
            }
        // The installer's own files last, so that a clear-out stopped
        // before them goes on by its list, into the same folder; so does
        // the next clear-out of what this one left where it is, which they
        // stay with. Anything but a file of their names is the player's.
        if (rel.empty()) {
            const std::vector<std::string> names = dir.names();
            const bool rest_left = std::any_of(names.begin(), names.end(), [](const std::string& name) {
                return std::find(std::begin(kOwnFiles), std::end(kOwnFiles), name) == std::end(kOwnFiles);
            });
            for (const char* own : kOwnFiles) {
                struct stat st {};
                if (::fstatat(dir.fd(), own, &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
                if (!S_ISREG(st.st_mode)) keep_going(dir.path() / own, [&] { move_other(dir, own, own); });
                else if (!rest_left && ::unlinkat(dir.fd(), own, 0) != 0)
                    done_.left.push_back(failed(dir.path() / own, last_error()).text);
            }
        }
    }

    void clear_entry(const Folder& dir, const std::string& name, const fs::path& rel) {
        const fs::path p = dir.path() / name;
        const struct stat st = dir.status(name);
        if (S_ISLNK(st.st_mode)) {
            done_.left.push_back(link_kept(p));
        } else if (S_ISDIR(st.st_mode) && (st.st_dev != device_ || mounts_.at(rel))) {
            done_.left.push_back(mount_kept(p));
        } else if (!laid_down(dir, name, rel, st)) {
            move_other(dir, name, rel);
        } else if (!S_ISDIR(st.st_mode)) {
            dir.remove(name);
        } else {
            clear(Folder(dir, name), rel);
            if (::unlinkat(dir.fd(), name.c_str(), AT_REMOVEDIR) != 0 && errno != ENOTEMPTY && errno != EEXIST)
                done_.left.push_back(failed(p, last_error()).text);
        }
    }

    // A step that fails leaves its file where it is, and says so; the rest
    // go on.
    template <class Step>
    void keep_going(const fs::path& p, Step step) {
        try {
            step();
        } catch (const StepFailed& e) {
            done_.left.push_back(shown_text(p.string()) + " is left where it is. " + e.text);
        }
    }

    const fs::path& data() {
        if (data_.empty()) {
            data_ = user_data_folder();
            if (const std::string problem = data_folder_problem(data_); !problem.empty()) throw StepFailed{problem};
        }
        return data_;
    }

    void move_players_file(const Folder& dir, const std::string& name, const fs::path& rel,
                           const PlayersName& players) {
        if (S_ISLNK(dir.status(name).st_mode)) {
            done_.left.push_back(link_kept(dir.path() / name));
            return;
        }
        std::vector<std::string> names{players.spelled()};
        for (int n = 0; n < FILE_KEPT_NAMES; ++n) names.push_back(file_kept_name(players.file, n));
        if (const auto moved = move_into(dir, name, data(), names))
            done_.players_files.push_back({rel, *moved, moved->filename() != players.spelled()});
        else move_other(dir, name, rel);  // every kept name taken
    }

    // Where a player's file of the install's GameData is a stray (its game
    // read its files from a data folder, which holds one of its name), that
    // name, in whatever case; nullopt for a file its game read.
    std::optional<std::string> stray_beside(const PlayersName& players) {
        if (read_from_ != ReadFrom::data_folder || players.kept >= 0) return std::nullopt;
        for (const std::string& name : destination_names(data()))
            if (const auto held = players_name_of(name); held && held->file == players.file && held->kept < 0)
                return name;
        return std::nullopt;
    }

    // A stray goes with the rest, and the data folder's file `beside` stays
    // the player's; a stray of its very bytes is the copy a stopped move
    // left, and goes.
    void move_stray(const Folder& dir, const std::string& name, const fs::path& rel, const std::string& beside) {
        if (holds_bytes_of(AT_FDCWD, fs::path(data()) / beside, dir.fd(), name)) dir.remove(name);
        else move_other(dir, name, rel);
    }

    // The folder for the rest that an earlier clear-out of this folder
    // named: an earlier-install folder of the data folder that is still
    // there, and no other.
    std::optional<fs::path> others_named(const Folder& top) {
        const SmallFile file = small_file_read(top.fd(), kOthersNamed, kOthersNamedMax);
        if (file.read != SmallFile::Read::whole || !file.text.ends_with('\n')) return std::nullopt;
        const auto named = path_read(std::string_view(file.text).substr(0, file.text.size() - 1));
        if (!named) return std::nullopt;
        const fs::path others = fs::path(*named).lexically_normal();
        std::error_code ec;
        if (!others_folder_name(others.filename().string()) ||
            others.parent_path() != fs::path(data()).lexically_normal() ||
            !fs::is_directory(fs::symlink_status(others, ec)))
            return std::nullopt;
        return others;
    }

    // Into the data folder's folder for the rest, at the path it had in
    // the install, in folders of the modes the install's had.
    void move_other(const Folder& dir, const std::string& name, const fs::path& rel) {
        if (done_.others.empty()) {
            for (int n = 1; done_.others.empty(); ++n) {
                const fs::path others = data() / (std::string(kOthers) + (n == 1 ? "" : "-" + std::to_string(n)));
                if (::mkdir(others.c_str(), 0700) == 0) done_.others = others;
                else if (errno != EEXIST) throw failed(others, last_error());
            }
            name_others();
        }
        fs::path there = done_.others, here = folder_;
        for (const fs::path& step : rel.parent_path()) {
            there /= step;
            here /= step;
            if (::mkdir(there.c_str(), 0700) == 0) {
                if (::chmod(there.c_str(), status_of(here).st_mode & 07777) != 0) throw failed(there, last_error());
            } else if (errno != EEXIST) {
                throw failed(there, last_error());
            }
        }
        if (!move_into(dir, name, there, {name}))
            throw failed("Moving", dir.path() / name, there / name, error_of(EEXIST));
    }

    // Names the folder for the rest at the top of the folder cleared out,
    // flushed before anything goes there, in place of one that named
    // another (gone, or none of the data folder's); where it cannot, the
    // clear-out goes on.
    void name_others() const {
        if (!top_) return;
        struct stat st {};
        if (::fstatat(top_->fd(), kOthersNamed, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode))
            ::unlinkat(top_->fd(), kOthersNamed, 0);
        const std::string text = path_written(done_.others.string()) + "\n";
        bool written = false;
        {
            const ClosingFd fd(
                ::openat(top_->fd(), kOthersNamed, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
            if (fd.fd < 0) return;
            written = ::write(fd.fd, text.data(), text.size()) == static_cast<ssize_t>(text.size()) &&
                      ::fsync(fd.fd) == 0;
        }
        if (!written) ::unlinkat(top_->fd(), kOthersNamed, 0);
    }

    const fs::path folder_, cd_;
    const ListRead list_;
    const Mounts mounts_;
    const Folder* top_ = nullptr;  // the folder cleared out, held open while it is
    dev_t device_ = 0;
    const ReadFrom read_from_;
    fs::path data_;
    ClearedOut& done_;
};

}  // namespace

void move_players_files(const fs::path& folder, ClearedOut& done, ReadFrom read_from) {
    ClearOut(folder, {}, done, read_from).move_players_files(kData);
}

void move_players_files_from(const fs::path& data, ClearedOut& done) {
    ClearOut(data, {}, done, ReadFrom::data_folder).move_players_files({});
}

void put_players_files_back(const fs::path& folder, std::vector<MovedFile>& moved, bool from_install) {
    for (auto m = moved.begin(); m != moved.end();) {
        const fs::path back_to = m->from.is_relative() ? folder / m->from.parent_path() : m->from.parent_path();
        bool back = false;
        try {
            back = (from_install || m->from.is_absolute()) &&
                   move_into(Folder(m->to.parent_path()), m->to.filename(), back_to, {m->from.filename().string()})
                       .has_value();
        } catch (const StepFailed&) {
        }  // it stays where it went, and the box names it there
        m = back ? moved.erase(m) : m + 1;
    }
}

ClearedOut clear_out(const fs::path& folder, const fs::path& cd, ReadFrom read_from) {
    ClearedOut done;
    try {
        ClearOut(folder, cd, done, read_from).run();
    } catch (const StepFailed& e) {
        done.left.push_back(shown_text(folder.string()) + " is left where it is. " + e.text);
    }
    return done;
}
