/*
 * Collects move scripts as lists of frames, commands, labels and end words, checks them, and
 * writes them to the image with the headers and tables that point at them. Authoring code fills a
 * Library first, and its calls mostly just append. lay_out comes last: it has resolve map move
 * numbers to sequences and fill the mirrored octants, then gives each script and label an address
 * in one pass and writes the bytes in a second. Names are looked up during that second pass, so a
 * script may refer to a piece made later. A broken rule throws and ends the layout.
 */
#include "tools/contentgen/moves/move_assembler.h"

#include <algorithm>
#include <set>
#include <stdexcept>

#include "content/image_headers.h"
#include "tools/contentgen/gen.h"

namespace moves {

namespace {

[[noreturn]] void library_fail(const std::string& what) { throw std::runtime_error("move library: " + what); }

// One more than the highest move number: moves run from 1 to 152, and entry 0 of the table is a
// zero pointer. resolve insists that each of the 152 is defined.
constexpr int SEQUENCES = 153;
// Frames that keep their numbers but show nothing a script may name.
bool frame_never_shown(int n) {
    // Both ends of the ranges count. A run that crosses a gap stops the build: thirteen poses from
    // 1024 would reach 1036.
    return (n >= 633 && n <= 639) || (n >= 836 && n <= 854) || n == 1036 || n == 1784;
}

int arg_bytes(Arg::Kind k) { return k == Arg::S16 || k == Arg::U16 ? 2 : 4; }

// Must agree with what lay_out writes. A frame is a tick word, a 4-byte reference and a draw word,
// 8 in all. A command is a marker word and a 4-byte reference plus its arguments, so
// hook_shift_once with three words takes 12. A label takes no room.
int entry_bytes(const Script::Entry& e) {
    switch (e.kind) {
        case Script::Entry::Frame: return 8;
        case Script::Entry::End: return 2;
        case Script::Entry::Label: return 0;
        case Script::Entry::Command: {
            int n = 6;
            for (const Arg& a : e.args) n += arg_bytes(a.kind);
            return n;
        }
    }
    return 0;
}

int script_bytes(const Script& s) {
    int n = 2;  // the closing end word
    for (const auto& e : s.entries()) n += entry_bytes(e);
    return n;
}

// What the interpreter sees at each offset, for comparing layouts.
std::string layout_of(const Script& s) {
    // Leaves out frame numbers, ticks and argument values, which may differ between octants. A
    // running loop begins "hook_turbo_branch/6;F;hook_skip_frame/6;F;", and two scripts with equal
    // strings have their entries at equal offsets.
    std::string out;
    for (const auto& e : s.entries()) {
        if (e.kind == Script::Entry::Frame) out += "F;";
        else if (e.kind == Script::Entry::End) out += "E;";
        else if (e.kind == Script::Entry::Command) out += e.name + "/" + std::to_string(entry_bytes(e)) + ";";
    }
    return out;
}

}  // namespace

// The list of commands a script may use, with the argument kinds in order, built on the first
// call. lay_out rejects a name that is missing here or a wrong argument count, so a new command
// must be entered first.
const std::map<std::string, std::vector<Arg::Kind>>& command_signatures() {
    using K = Arg::Kind;
    static const std::map<std::string, std::vector<Arg::Kind>> m = [] {
        std::map<std::string, std::vector<Arg::Kind>> s;
        for (const char* n : {"hook_choose_idle_move", "hook_choose_idle_unless_pass", "hook_turbo_branch",
                              "hook_turbo_branch_alt", "hook_skip_frame", "hook_repeat_while_airborne",
                              "hook_count_stat_13", "hook_clear_flag_bit5", "hook_leap_or_pump_fake", "hook_leap_up",
                              "hook_shove", "hook_bump_nearby", "anim_loop_back", "anim_set_contact_lockout",
                              "anim_damp_velocity", "anim_layup_event", "anim_wait_action_lock",
                              "anim_branch_by_depth", "anim_keep_quarter_velocity", "anim_keep_eighth_velocity",
                              "anim_restore_kept_velocity", "anim_nudge_depth_m10", "anim_nudge_depth_m14",
                              "anim_nudge_depth_p14", "anim_nudge_depth_p10", "anim_branch_by_octant",
                              "anim_branch_by_octant_2", "anim_sound_pick_a", "anim_sound_pick_b",
                              "anim_sound_pick_c", "anim_keep_velocity", "anim_set_velocity_a",
                              "anim_set_velocity_b", "anim_set_velocity_c", "anim_push_toward_side",
                              "anim_halve_rise_and_push", "anim_add_gravity", "anim_branch_long_pass",
                              "anim_branch_pass_octant_a", "anim_branch_pass_octant_b", "anim_branch_pass_octant_c",
                              "anim_clear_shift_once", "anim_spin_sound", "anim_spin_fumble",
                              "anim_random_branch_7a", "anim_random_branch_7b", "shot_release", "pass_release",
                              "pass_alley_oop_release", "catch_jump_unlock", "hook_speech_dunk_call",
                              "hook_dunk_sound_call"})
            s[n] = {};
        for (int i = 0; i < 12; ++i) s["anim_spin_step_" + std::to_string(i)] = {};
        s["hook_shift_at_hoop_depth"] = {K::S16, K::S16, K::S16};
        s["hook_shift_once"] = {K::S16, K::S16, K::S16};
        s["hook_set_facing"] = {K::U16};
        s["hook_play_sound"] = {K::Sound};
        s["hook_leap_to_block"] = {K::Frame};
        s["hook_leap_to_loose_ball"] = {K::Frame};
        s["hook_dunk_leap"] = {K::Frame, K::S16};
        s["hook_dunk_release"] = {K::S16};
        s["hook_set_dunk_comment"] = {K::S16};
        s["anim_goto"] = {K::Script};
        s["anim_random_goto"] = {K::Script};
        s["anim_random_goto_2"] = {K::Script};
        s["anim_loop_set"] = {K::S16};
        s["anim_jump_shot_fade"] = {K::Script, K::Script};
        s["anim_jump_shot_drift"] = {K::Script, K::Script};
        return s;
    }();
    return m;
}

// Routines allowed in a sequence header, a list apart from the script commands.
// hook_idle_or_restart and anim_start_run_sequence are accepted here but not inside a script.
bool is_sequence_routine(const std::string& name) {
    return name == "hook_choose_idle_move" || name == "hook_choose_idle_unless_pass" ||
           name == "hook_idle_or_restart" || name == "anim_start_run_sequence";
}

Script& Script::f(int n, int ticks, u16 draw) {
    Entry e;
    e.kind = Entry::Frame;
    e.n = n;
    e.ticks = ticks;
    e.draw = draw;
    entries_.push_back(e);
    return *this;
}

// Both ends are shown, and a first above last counts down. The test comes after the frame is
// added, so equal ends give one frame.
Script& Script::run(int first, int last, int ticks, u16 draw) {
    const int step = first <= last ? 1 : -1;
    for (int n = first;; n += step) {
        f(n, ticks, draw);
        if (n == last) break;
    }
    return *this;
}

Script& Script::cmd(const std::string& routine, std::vector<Arg> args) {
    Entry e;
    e.kind = Entry::Command;
    e.name = routine;
    e.args = std::move(args);
    entries_.push_back(std::move(e));
    return *this;
}

Script& Script::label(const std::string& name) {
    Entry e;
    e.kind = Entry::Label;
    e.name = name;
    entries_.push_back(e);
    return *this;
}

// Puts an end word inside a script. The closing one is added by lay_out and needs no call.
Script& Script::end() {
    Entry e;
    e.kind = Entry::End;
    entries_.push_back(e);
    return *this;
}

// Makes one script for the listed octants, named after the first move number, such as seq21.oct23,
// and labelled with that name. numbers must not be empty. The script is held by unique_ptr, so the
// pointers in slot stay good when scripts grows.
Script& Sequence::octants(std::vector<int> list) {
    std::string name = "seq" + std::to_string(numbers.front()) + ".oct";
    for (int o : list) name += std::to_string(o);
    scripts.push_back(std::make_unique<Script>(name));
    Script* s = scripts.back().get();
    for (int o : list) {
        if (o < 0 || o > 7) library_fail(name + ": no octant " + std::to_string(o));
        if (slot[o]) library_fail(name + ": octant " + std::to_string(o) + " given twice");
        slot[o] = s;
    }
    s->label(name);
    return *s;
}

// Stores a pointer without taking ownership. The shared script is laid out through its owner, so
// it gets one address however many sequences use it.
Sequence& Sequence::use(std::vector<int> list, Script& shared) {
    for (int o : list) {
        if (o < 0 || o > 7 || slot[o]) library_fail(shared.name() + ": octant " + std::to_string(o) + " cannot take it");
        slot[o] = &shared;
    }
    return *this;
}

// The returned reference stays valid while more sequences are added, because the vector holds
// pointers. Move numbers and the routine are not checked until resolve.
Sequence& Library::sequence(std::vector<int> numbers, u16 flags, std::string routine) {
    auto s = std::make_unique<Sequence>();
    s->numbers = std::move(numbers);
    s->flags = static_cast<s16>(flags);
    s->routine = std::move(routine);
    sequences_.push_back(std::move(s));
    return *sequences_.back();
}

Script& Library::piece(const std::string& name) {
    pieces_.push_back(std::make_unique<Script>(name));
    pieces_.back()->label(name);
    return *pieces_.back();
}

void Library::script_table(const std::string& name, std::vector<std::string> labels) {
    script_tables_.emplace_back(name, std::move(labels));
}

void Library::sound_table(const std::string& name, std::vector<int> records) {
    sound_tables_.emplace_back(name, std::move(records));
}

// Starts from a cleared map and fails on a number out of range, defined twice or left out. Filling
// the mirrors a second time changes nothing, as the slots then already match.
void Library::resolve() {
    std::fill(std::begin(by_number_), std::end(by_number_), nullptr);
    for (const auto& sp : sequences_) {
        Sequence& s = *sp;
        const std::string who = "sequence " + std::to_string(s.numbers.front());
        for (int n : s.numbers) {
            if (n < 1 || n >= SEQUENCES) library_fail(who + ": no move number " + std::to_string(n));
            if (by_number_[n]) library_fail("move " + std::to_string(n) + " defined twice");
            by_number_[n] = &s;
        }
        if (!s.routine.empty() && !is_sequence_routine(s.routine)) library_fail(who + ": no sequence routine " + s.routine);
        // Octant 5 takes the script of 3, 6 that of 2 and 7 that of 1. own_mirror_ excuses a
        // different script but does not stop an empty slot from being filled.
        for (int o = 5; o < 8; ++o) {
            Script*& mirrored = s.slot[o];
            if (!mirrored) mirrored = s.slot[8 - o];
            else if (!s.own_mirror_ && mirrored != s.slot[8 - o])
                library_fail(who + ": octant " + std::to_string(o) + " must repeat octant " + std::to_string(8 - o));
        }
        // Runs after the mirrors are filled. Empty slots are passed over, and a set with more than
        // one string means that some octant differs.
        if (s.same_layout_) {
            std::set<std::string> layouts;
            for (Script* sc : s.slot)
                if (sc) layouts.insert(layout_of(*sc));
            if (layouts.size() > 1) library_fail(who + ": its octant scripts differ in layout");
        }
    }
    for (int n = 1; n < SEQUENCES; ++n)
        if (!by_number_[n]) library_fail("move " + std::to_string(n) + " is missing");
}

// Needs the player frames in the image beforehand, since frame numbers are checked against their
// count and references are made to them.
void Library::lay_out(Gen& g) {
    resolve();
    ImageBuilder& img = g.img;
    const auto& sigs = command_signatures();
    // Sound arguments take four bytes with or without the sound tables, so this does not change
    // the script addresses.
    const bool sounds = img.record_count("SoundCallTable") > 0;
    const int frames = static_cast<int>(img.record_count("PlayerFrameTable"));
    const Sequence* const* by_number = by_number_;

    // Pass 1: addresses of every script and label.
    std::vector<const Script*> all;
    for (const auto& sp : sequences_)
        for (const auto& sc : sp->scripts) all.push_back(sc.get());
    for (const auto& p : pieces_) all.push_back(p.get());
    img.align(4);
    const Addr scripts_at = img.here();
    const Addr empty_script = scripts_at;
    Addr at = empty_script + 2;
    std::map<std::string, Addr> labels;
    std::map<const Script*, Addr> script_addr;
    for (const Script* s : all) {
        script_addr[s] = at;
        for (const auto& e : s->entries()) {
            if (e.kind == Script::Entry::Label && !labels.emplace(e.name, at).second) library_fail("label " + e.name + " given twice");
            at += entry_bytes(e);
        }
        at += 2;
    }
    auto label_addr = [&](const std::string& l) {
        auto it = labels.find(l);
        if (it == labels.end()) library_fail("no label " + l);
        return it->second;
    };

    // Pass 2: the scripts.
    img.begin_table("MoveScripts");
    img.put_s16(0);  // the empty script: an end word alone
    for (const Script* s : all) {
        // Catches any mismatch between entry_bytes and the bytes written below, before label
        // addresses that have gone wrong can be used further.
        if (img.here() != script_addr[s]) library_fail("script layout drifted at " + s->name());
        for (const auto& e : s->entries()) {
            switch (e.kind) {
                case Script::Entry::Label: break;
                case Script::Entry::End: img.put_s16(0); break;
                case Script::Entry::Frame:
                    if (e.n < 0 || e.n >= frames || frame_never_shown(e.n))
                        library_fail(s->name() + " shows frame " + std::to_string(e.n) + ", which no body picture has");
                    // The first word of an entry tells its kind: 0 ends the script and -1 marks a
                    // command, so ticks must stay positive and fit a signed word.
                    if (e.ticks <= 0 || e.ticks > 0x7FFF) library_fail(s->name() + ": frame ticks out of range");
                    img.put_s16(static_cast<s16>(e.ticks));
                    img.put_record_ref("PlayerFrameTable", e.n);
                    img.put_u16(e.draw);
                    break;
                case Script::Entry::Command: {
                    auto sig = sigs.find(e.name);
                    if (sig == sigs.end()) library_fail(s->name() + " names an unknown command " + e.name);
                    if (sig->second.size() != e.args.size()) library_fail(s->name() + ": " + e.name + " takes " + std::to_string(sig->second.size()) + " arguments");
                    img.put_s16(-1);
                    img.put_code_ref(e.name, CodeKind::Routine);
                    for (std::size_t i = 0; i < e.args.size(); ++i) {
                        const Arg& a = e.args[i];
                        const Arg::Kind want = sig->second[i];
                        // A zero U32 may stand in for a script, which gives a null pointer. Other
                        // kinds must match exactly.
                        if (a.kind != want && !(want == Arg::Script && a.kind == Arg::U32 && a.value == 0))
                            library_fail(s->name() + ": argument " + std::to_string(i + 1) + " of " + e.name + " has the wrong form");
                        switch (a.kind) {
                            case Arg::S16: img.put_s16(static_cast<s16>(a.value)); break;
                            case Arg::U16: img.put_u16(static_cast<u16>(a.value)); break;
                            case Arg::U32: img.put_u32(static_cast<u32>(a.value)); break;
                            case Arg::Frame:
                                if (a.value < 0 || a.value >= frames) library_fail(s->name() + ": no frame " + std::to_string(a.value));
                                img.put_record_ref("PlayerFrameTable", a.value);
                                break;
                            case Arg::Sound:
                                // Until the sound tables exist a sound call names nothing.
                                if (sounds) img.put_record_ref("SoundCallTable", a.value);
                                else img.put_u32(0);
                                break;
                            case Arg::Script: img.put_u32(label_addr(a.label)); break;
                        }
                    }
                    break;
                }
            }
        }
        img.put_s16(0);
    }
    img.end_table("MoveScripts");
    img.add_symbol("EmptyMoveScript", empty_script, 2);
    // Pieces become symbols under their own names; the octant scripts are reached through the
    // headers instead.
    for (const auto& p : pieces_) img.add_symbol(p->name(), script_addr[p.get()], script_bytes(*p));

    // The headers, then the table of them by move number.
    std::map<const Sequence*, Addr> header_addr;
    img.begin_table("MoveSequenceHeaders");
    for (const auto& sp : sequences_) {
        const Sequence& s = *sp;
        // A header is the flag word, the routine or zero, and eight script pointers by octant. A
        // slot still empty points at the empty script, so no pointer in it is null.
        header_addr[&s] = img.here();
        img.put_s16(s.flags);
        if (s.routine.empty()) img.put_u32(0);
        else img.put_code_ref(s.routine, CodeKind::Routine);
        for (Script* sc : s.slot) img.put_u32(sc ? script_addr[sc] : empty_script);
    }
    img.end_table("MoveSequenceHeaders");
    img.align(4);
    img.begin_table("SequenceTable");
    for (int n = 0; n < SEQUENCES; ++n) {
        img.add_record("SequenceTable", img.here());  // record n: the pointer of move n
        // Numbers that share a sequence get the same pointer, as moves 13 and 14 do.
        img.put_u32(n ? header_addr[by_number[n]] : 0);
    }
    img.end_table("SequenceTable");

    for (const auto& [name, list] : script_tables_) {
        img.begin_table(name);
        for (const auto& l : list) img.put_u32(l.empty() ? 0 : label_addr(l));
        img.end_table(name);
    }
    for (const auto& [name, list] : sound_tables_) {
        img.begin_table(name);
        for (int r : list) {
            if (r >= 0 && sounds) img.put_record_ref("SoundCallTable", r);
            else img.put_u32(0);
        }
        img.end_table(name);
    }
}

}  // namespace moves
