// Planted fault for the unity check's own test (never compiled): a
// file-local type of the name of a header's type that may reach its unit.
#include <map>
#include <string>

namespace {
struct Registry {
    std::map<std::string, int> entries;
};
}  // namespace

int coderef_count() { return static_cast<int>(Registry{}.entries.size()); }
