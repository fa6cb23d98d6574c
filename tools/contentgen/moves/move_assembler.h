// The move-script assembler: the move library is written as sequences of
// scripts (frames by number, commands by routine name with their argument
// bytes, labels) and laid out as SequenceTable, the MoveSequence headers,
// the scripts and the command routines' own tables. Layout refuses what
// the interpreter could not run safely: an unknown command or argument
// form, a frame that no body picture has, a missing label, octants 5-7
// that do not repeat 3, 2, 1 where the move is mirrored, octant scripts of
// a running move whose layouts differ.
#pragma once
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "runtime/types.h"

class Gen;
class ImageBuilder;

namespace moves {

// One argument in its byte form.
struct Arg {
    enum Kind { S16, U16, U32, Frame, Sound, Script } kind;
    s32 value = 0;
    std::string label;  // Script: the label it names
};
inline Arg s16v(s32 v) { return {Arg::S16, v, {}}; }
inline Arg u16v(s32 v) { return {Arg::U16, v, {}}; }
inline Arg frame(s32 n) { return {Arg::Frame, n, {}}; }
inline Arg sound(s32 n) { return {Arg::Sound, n, {}}; }
inline Arg script(const std::string& label) { return {Arg::Script, 0, label}; }
inline Arg no_script() { return {Arg::U32, 0, {}}; }

inline constexpr u16 PLAIN = 0x0002, FLIPPED = 0x0012, NO_BALL = 0x8002;

class Script {
public:
    // Frame n shown for ticks.
    Script& f(int n, int ticks, u16 draw = PLAIN);
    // Frames first..last (either order) for ticks each.
    Script& run(int first, int last, int ticks, u16 draw = PLAIN);
    // A command: the routine by name, its arguments in their byte forms.
    Script& cmd(const std::string& routine, std::vector<Arg> args = {});
    // Names the position of the next entry.
    Script& label(const std::string& name);
    // An end word here (every script also ends with one).
    Script& end();

    struct Entry {
        enum Kind { Frame, Command, End, Label } kind = Frame;
        int n = 0, ticks = 0;
        u16 draw = 0;
        std::string name;
        std::vector<Arg> args;
    };
    const std::vector<Entry>& entries() const { return entries_; }
    const std::string& name() const { return name_; }
    explicit Script(std::string name) : name_(std::move(name)) {}

private:
    std::string name_;
    std::vector<Entry> entries_;
};

class Sequence {
public:
    // The script of these octants. Unless the move has scripts of its own
    // for 5-7, their pointers repeat those of 3, 2, 1 when not given.
    Script& octants(std::vector<int> list);
    // Another sequence's script for these octants (one script, two headers).
    Sequence& use(std::vector<int> list, Script& shared);
    // A script of its own for every octant given: octants 5-7 may differ.
    Sequence& own_mirror() { own_mirror_ = true; return *this; }
    // Every octant's script must have one layout (a running move carries
    // its position across a turn).
    Sequence& same_layout() { same_layout_ = true; return *this; }

    std::vector<int> numbers;
    s16 flags = 0;
    std::string routine;  // empty: none
    Script* slot[8] = {};
    bool own_mirror_ = false, same_layout_ = false;
    std::vector<std::unique_ptr<Script>> scripts;
};

class Library {
public:
    // A header for these move numbers (several numbers can share one).
    Sequence& sequence(std::vector<int> numbers, u16 flags, std::string routine = {});
    // A script that belongs to no octant: a branch target, named by label.
    Script& piece(const std::string& name);
    // A command's own table of script addresses (0 for an empty label) or
    // of SoundCallTable records (-1 for none), laid out under its name.
    void script_table(const std::string& name, std::vector<std::string> labels);
    void sound_table(const std::string& name, std::vector<int> records);

    // Fills the mirrored octants and checks the sequences: each move once,
    // known routines, 5-7 repeating 3, 2, 1 unless the move has its own,
    // one layout where the move asks for it. Throws on the first fault.
    void resolve();
    // Resolves, checks the entries against the image and lays them out.
    void lay_out(Gen& g);

private:
    std::vector<std::unique_ptr<Sequence>> sequences_;
    std::vector<std::unique_ptr<Script>> pieces_;
    std::vector<std::pair<std::string, std::vector<std::string>>> script_tables_;
    std::vector<std::pair<std::string, std::vector<int>>> sound_tables_;
    const Sequence* by_number_[153] = {};
};

// The argument forms of every command routine the scripts may name.
const std::map<std::string, std::vector<Arg::Kind>>& command_signatures();
// Sequence routines the headers may name.
bool is_sequence_routine(const std::string& name);

}  // namespace moves

// The whole move library, as written in library_*.cpp.
void author_standing_and_jumps(moves::Library& lib);
void author_shots_and_dunks(moves::Library& lib);
void author_second_library(moves::Library& lib);

// The knock-down and block chance tables of the player bump (bump_tables.cpp).
void build_bump_tables(ImageBuilder& img);
// After the library is laid out: the dunk lists by rating, distance and approach.
void build_dunk_choice_table(Gen& g);
