// Planted faults for the unity check's own test (never compiled): a second
// file-local digit(), and a macro left defined at the end of the file.
#define PLANTED_LEFT 1
#define PLANTED_UNDONE 2

static int digit(int v) { return v < 0 ? -v % 10 : v % 10; }

namespace {
int tens(int v) { return v / 10; }  // other::tens is another name
}  // namespace

int create_player_digit(int v) { return digit(v) + tens(v) + PLANTED_UNDONE; }

#undef PLANTED_UNDONE
