/*
 * Opens files for reading and reports refusals on standard error. Data files are first looked up
 * by name and then take the same checked path as the others. A missing file passes through
 * silently, leaving the caller to decide whether that matters.
 */
#include "shell/file_open.h"

#include <cstdio>
#include <mutex>
#include <set>

#include "platform/message_text.h"
#include "shell/paths.h"

void file_problem_tell(const std::string& path, const std::string& why) {
    std::fprintf(stderr, "skybrawl: %s: %s\n", shown_text(path).c_str(), why.c_str());
}

OpenedFile file_open_checked(const std::string& path, std::uint64_t max_bytes, Tell tell) {
    OpenedFile f = file_open_for_reading(path, max_bytes);
    if (f.status == FileOpen::ok || f.status == FileOpen::missing) return f;
    if (tell == Tell::once) {
        // The songs are opened on the music thread.
        static std::mutex told_lock;
        static std::set<std::string> told;
        std::lock_guard<std::mutex> hold(told_lock);
        // insert reports false for a path already in the set, so later refusals of it return
        // without a message.
        if (!told.insert(path).second) return f;
    }
    file_problem_tell(path, file_open_problem(f, max_bytes));
    return f;
}

OpenedFile data_file_open(std::string_view name, std::uint64_t max_bytes) {
    return file_open_checked(path_find_data(name), max_bytes);
}

void data_file_memory_tell(std::string_view name) {
    const std::string found = path_find_data(name);
    // An empty lookup result falls back to the local path, so the message still names a file.
    file_problem_tell(found.empty() ? path_local_data(name) : found, "not enough memory to read it");
}

void data_file_missing_tell(std::string_view name) {
    std::string tried = path_local_data(name);
    if (!cd_root.empty()) tried += ", nor " + path_cd_data(name);
    file_problem_tell(tried, "not found");
}
