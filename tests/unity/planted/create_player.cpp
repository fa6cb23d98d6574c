// Planted faults for the unity check's own test (never compiled): the second
// file of each namesake of countdown.cpp, and a macro left defined at the
// end of the file.
#define PLANTED_LEFT 1
#define PLANTED_UNDONE 2
#include "lib/registry.h"

static int digit(int v) { return v < 0 ? -v % 10 : v % 10; }
namespace { class Slot; }
static const int kLimit = 4;
template <typename T = long> static T pick(T v, T w = T{}) { return v + w; }
static decltype(0) width(long v) { return static_cast<int>(v); }
[[maybe_unused]] static long spare(long v) { return v; }
static constexpr int COUNTING = 2;
namespace { unsigned count[2] = {0, 0}; }
static const char* const kTitle = "player";

namespace {
int tens(int v) { return v / 10; }  // other::tens is another name
using Digits = std::basic_string<char>;
enum class Step { WAITING };  // a scoped enum keeps WAITING to itself
}  // namespace

const int kShared = 7;  // made external by the header's extern declaration

static long bounce(long v) { return v; }
namespace court {
long rebound(long v) { return bounce(v); }  // countdown.cpp's court::bounce in a unit
}  // namespace court

static Vec operator+(Vec v, long n) { return {v.x + static_cast<int>(n), v.y}; }
static bool operator==(const Vec& a, const Vec& b) { return a.x == b.x; }
static bool operator<(const Vec& a, const Vec& b) { return a.y < b.y; }
static auto operator<=>(const Vec& a, const Vec& b) { return a.y <=> b.y; }

int create_player_digit(int v) { return digit(v) + tens(v) + PLANTED_UNDONE; }

#undef PLANTED_UNDONE
