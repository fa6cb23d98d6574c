// Planted faults for the unity check's own test (never compiled): a
// file-local digit() that a second file of the target defines as well, and
// a using-directive at namespace scope.
#include <string>

using namespace std;

namespace {

int digit(unsigned v) { return static_cast<int>(v % 10); }

// Neither of these is a fault: a member function, and a function of one
// name in another namespace.
struct Clock {
    int digit(int v) { return v; }
};

}  // namespace

namespace other {
int tens(int v) { return v / 10; }
}  // namespace other

int countdown_digit(unsigned v) {
    using namespace std::string_literals;  // inside a function: no fault
    return digit(v);
}
