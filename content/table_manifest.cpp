/*
 * Turns tab-separated manifest text into typed rows. manifest_load reads the whole file and hands
 * it to manifest_parse, which splits each line into columns, trims them and converts them through
 * range and to_long. An empty cell in an optional column leaves that field unset, so callers can
 * tell "no check" from a check against 0. Malformed input throws, and no partial list is returned.
 */
#include "content/table_manifest.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

namespace {

// Empty pieces are kept, since columns are found by position: "a", two tabs and "b" give three
// pieces. Empty input gives one empty piece.
std::vector<std::string> split(const std::string& s, char sep) {
    std::vector<std::string> out;
    std::string cur;
    for (char c : s) {
        if (c == sep) {
            out.push_back(cur);
            cur.clear();
        } else {
            cur += c;
        }
    }
    out.push_back(cur);
    return out;
}

std::string trim(const std::string& s) {
    auto b = s.find_first_not_of(" \t\r");
    if (b == std::string::npos) return "";
    auto e = s.find_last_not_of(" \t\r");
    return s.substr(b, e - b + 1);
}

// The whole string must be used up, so "12x" is refused, and an overflow in stol ends in the same
// error. Only a 0x prefix selects hex: "0x10" is 16, "010" is 10.
long to_long(const std::string& s, int line) {
    try {
        std::size_t used = 0;
        const bool hex = s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X');
        long v = std::stol(s, &used, hex ? 16 : 10);
        if (used == s.size()) return v;
    } catch (const std::exception&) {
    }
    throw std::runtime_error("manifest line " + std::to_string(line) + ": not a number: " + s);
}

// "5", "14-20" (a range), "-3" (a negative number).
ValueRange range(const std::string& s, int line) {
    // The search starts at the second character so that a leading minus stays a sign: "-3" is one
    // number and "-3--1" runs from -3 to -1.
    auto dash = s.find('-', 1);
    if (dash == std::string::npos) {
        long v = to_long(s, line);
        return {v, v};
    }
    ValueRange r{to_long(s.substr(0, dash), line), to_long(s.substr(dash + 1), line)};
    if (r.lo > r.hi) std::swap(r.lo, r.hi);
    return r;
}

}  // namespace

std::vector<long> manifest_numbers(const std::string& s) {
    std::vector<long> out;
    for (const auto& p : split(s, ',')) out.push_back(to_long(trim(p), 0));
    return out;
}

std::vector<ManifestRow> manifest_parse(const std::string& text) {
    std::vector<ManifestRow> rows;
    std::istringstream in(text);
    std::string line;
    int n = 0;
    bool header = true;
    while (std::getline(in, line)) {
        ++n;
        // Skipped lines still count in n, so errors give the real line in the text. The first line
        // left after blanks and comments is taken as the column names.
        if (line.empty() || line[0] == '#') continue;
        if (header) {  // the column names
            header = false;
            continue;
        }
        auto f = split(line, '\t');
        if (f.size() < 9) throw std::runtime_error("manifest line " + std::to_string(n) + ": too few columns");
        for (auto& s : f) s = trim(s);
        ManifestRow r;
        r.line = n;
        r.table = f[0];
        if (f[1] != "unnumbered") {
            for (const auto& p : split(f[1], ',')) {
                ValueRange v = range(trim(p), n);
                // Ranges are expanded in the order written: "3,5-7" gives 3, 5, 6, 7. An empty
                // cell is an error, so a table without numbers must say "unnumbered".
                for (long k = v.lo; k <= v.hi; ++k) r.records.push_back(static_cast<int>(k));
            }
        }
        if (!f[2].empty()) r.width = range(f[2], n);
        if (!f[3].empty()) r.height = range(f[3], n);
        if (!f[4].empty()) r.colours = range(f[4], n);
        if (!f[5].empty()) {
            auto xy = split(f[5], ',');
            if (xy.size() != 2) throw std::runtime_error("manifest line " + std::to_string(n) + ": bad anchor");
            r.anchor = {static_cast<int>(to_long(trim(xy[0]), n)), static_cast<int>(to_long(trim(xy[1]), n))};
        }
        if (!f[6].empty()) r.control = static_cast<unsigned>(to_long(f[6], n));
        for (const auto& kv : split(f[7], ' ')) {
            // Repeated spaces produce empty pieces, which are not errors.
            if (kv.empty()) continue;
            auto eq = kv.find('=');
            if (eq == std::string::npos) throw std::runtime_error("manifest line " + std::to_string(n) + ": bad check " + kv);
            // Splits at the first '=', so a value may contain more of them. A repeated key keeps
            // its last value.
            r.extra[kv.substr(0, eq)] = kv.substr(eq + 1);
        }
        r.role = f[8];
        rows.push_back(std::move(r));
    }
    return rows;
}

std::vector<ManifestRow> manifest_load(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    if (!f) throw std::runtime_error("cannot open the manifest " + path);
    std::ostringstream ss;
    ss << f.rdbuf();
    return manifest_parse(ss.str());
}
