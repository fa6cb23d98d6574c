// Planted faults for the unity check's own test (never compiled): file-local
// names that create_player.cpp declares as well, one of each kind and form,
// and a using-directive and a using-declaration at namespace scope.
#include <string>

using namespace std;

namespace {

int digit(unsigned v) { return static_cast<int>(v % 10); }
struct Slot { int count; };
constexpr int kLimit = 3;
template <typename T = int> static constexpr T pick(T v) { return v; }
auto width(int v) -> decltype(v) { return v; }
__attribute__((unused)) int spare(int v) { return v; }
enum Phase { WAITING, COUNTING };

// Neither of these is a fault: a member function, and an alias of the
// type create_player.cpp's alias of this name stands for.
struct Clock {
    int digit(int v) { return v; }
};
using Digits = std::basic_string<char>;

}  // namespace

static int count = 0;
const char* const kTitle = "countdown";

namespace other {
int tens(int v) { return v / 10; }
}  // namespace other

int countdown_digit(unsigned v) {
    using namespace std::string_literals;  // inside a function: no fault
    return digit(v) + count + kLimit + pick(1) + width(2) + spare(3);
}

using std::to_string;

// A file-local name of an inner namespace: in a unit it hides
// create_player.cpp's bounce from the code in namespace court there.
namespace court {
namespace {
int bounce(int v) { return v; }
}  // namespace
}  // namespace court

// Operators meet as overloads like any function.
namespace {
Vec operator+(Vec v, int n) { return {v.x + n, v.y}; }
bool operator==(Vec a, Vec b) { return a.x == b.x && a.y == b.y; }
bool operator<(Vec a, Vec b) { return a.x < b.x; }
auto operator<=>(Vec a, Vec b) { return a.x <=> b.x; }
}  // namespace
