// Planted faults for the unity check's own test (never compiled): a header
// that may reach the units, with a using-directive at namespace scope, and
// a type the files' operators take.
#pragma once
#include <string>

namespace lib {
using namespace std::string_literals;
}  // namespace lib

class Registry {
public:
    virtual ~Registry() = default;
};
extern const int kShared;
struct Vec { int x, y; };
