// The manifest of numbered table records (content/manifest.tsv): every
// record that game code or other tables name by number, with the checks
// it must pass. Read by the content generator (which sizes the records
// from it) and by the test that checks the built tables against it.
#pragma once
#include <map>
#include <optional>
#include <string>
#include <vector>

struct ValueRange {
    long lo = 0, hi = 0;
    bool contains(long v) const { return v >= lo && v <= hi; }
    bool exact() const { return lo == hi; }
};

struct ManifestRow {
    int line = 0;
    std::string table;
    std::vector<int> records;             // empty: unnumbered
    std::optional<ValueRange> width, height, colours;
    std::optional<std::pair<int, int>> anchor;
    std::optional<unsigned> control;
    std::map<std::string, std::string> extra;
    std::string role;
};

// Throws std::runtime_error naming the line for a malformed row.
std::vector<ManifestRow> manifest_parse(const std::string& text);
std::vector<ManifestRow> manifest_load(const std::string& path);

// "3,-4" -> {3, -4}; throws for anything else.
std::vector<long> manifest_numbers(const std::string& s);
