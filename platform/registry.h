// A small registry: string values named by a key path and a value name.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>

class Registry {
public:
    virtual ~Registry() = default;
    virtual std::optional<std::string> get(const std::string& key, const std::string& name) = 0;
    // False, with errno saying why, when the value could not be stored.
    virtual bool set(const std::string& key, const std::string& name, const std::string& value) = 0;
    // A key exists while it holds a value.
    virtual bool key_exists(const std::string& key) = 0;
};

// Values kept only in memory (the headless backend's).
class MemoryRegistry : public Registry {
public:
    std::optional<std::string> get(const std::string& key, const std::string& name) override;
    bool set(const std::string& key, const std::string& name, const std::string& value) override;
    bool key_exists(const std::string& key) override;

private:
    std::map<std::pair<std::string, std::string>, std::string> values_;
};

// Values kept in one text file, rewritten whole on every set. A file that
// is no regular file or is larger than REGISTRY_FILE_MAX is not read, and
// no set replaces it.
inline constexpr uint64_t REGISTRY_FILE_MAX = 1 << 20;
class FileRegistry : public Registry {
public:
    explicit FileRegistry(std::string path);
    std::optional<std::string> get(const std::string& key, const std::string& name) override;
    bool set(const std::string& key, const std::string& name, const std::string& value) override;
    bool key_exists(const std::string& key) override;

private:
    std::string path_;
};

// The installer creates this key, whose value "InstallDir" is the installed
// game's folder; an installed game has it.
inline constexpr const char* launcher_registry_key = "SOFTWARE\\Marrowind Software\\ZBL Skybrawl\\1.0";

// "skybrawl/registry" under $XDG_CONFIG_HOME, else (unset, empty or not
// absolute) under ~/.config.
std::string user_registry_path();
