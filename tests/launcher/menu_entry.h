#pragma once
// A menu entry run as a desktop runs it: by gio launch, which ends once it
// has started the entry's command and leaves that to whoever takes in its
// orphans; here the test, for as long as it runs gio.
#include <sys/prctl.h>
#include <sys/types.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <string>

// The processes whose parent is this one.
inline std::set<pid_t> children_of_this_process() {
    std::set<pid_t> found;
    for (const auto& e : std::filesystem::directory_iterator("/proc")) {
        const std::string name = e.path().filename().string();
        if (name.find_first_not_of("0123456789") != std::string::npos) continue;
        std::string stat;
        std::getline(std::ifstream(e.path() / "stat"), stat);
        const std::size_t end = stat.rfind(')');
        pid_t parent = 0;
        if (end != std::string::npos && std::sscanf(stat.c_str() + end + 1, " %*c %d", &parent) == 1 &&
            parent == ::getpid())
            found.insert(std::stoi(name));
    }
    return found;
}

// Runs `launch`, which runs gio launch to its end and says whether it
// ended with 0; then the process the entry started, now a child of this
// one (-1 when there is none).
inline pid_t menu_entry_started(const std::function<bool()>& launch) {
    const std::set<pid_t> before = children_of_this_process();
    ::prctl(PR_SET_CHILD_SUBREAPER, 1);
    const bool launched = launch();
    ::prctl(PR_SET_CHILD_SUBREAPER, 0);
    if (!launched) return -1;
    for (const pid_t child : children_of_this_process())
        if (!before.count(child)) return child;
    return -1;
}
