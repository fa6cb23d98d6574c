/*
 * Reduces each line to the address of a sound record, 0 meaning nothing to say, and plays it alone
 * or joined to others in a chain. List entries are picked at random or by index; team names and
 * numbers are looked up by value. Routines report through the carry, clear when something was
 * said, and speech_run_table turns that back into a bool. Name calls share last_named and
 * play_tick_counter, which hold back quick repeats.
 */
#include "game/announcer/speech.h"

#include "content/table_image.h"
#include "game/court_calls.h"
#include "runtime/coderef.h"
#include "runtime/fatal.h"
#include "runtime/registers.h"
#include "shell/sound_calls.h"

namespace {

const TableName choice_lists("SpeechChoiceList");
const TableName sound_call_table("SoundCallTable");
const TableName team_name_speech("TeamNameSpeechTable");
const TableName number_speech("NumberSpeechTable");

constexpr int TEAM_SLOTS = 31;
constexpr u32 CHAIN_BYTES = 3 * sizeof(SoundChainEntry);

// A second buffer: a chain still queued in the first is never rebuilt
// under the sound call's feet.
const Addr spare_sequence = game_block("announcer_spare_sequence", CHAIN_BYTES);

struct ListSpan {
    Addr first;
    u32 count;
};
// A list has no stored length: it ends where the next one starts, and the last at the end of the
// table. With 4-byte entries, starts 24 bytes apart give a count of 6.
ListSpan list_span(SpeechList list) {
    const Addr first = table_record(choice_lists.name(), list);
    const Addr end = list + 1 < SPEECH_LIST_COUNT ? table_record(choice_lists.name(), list + 1)
                                                 : choice_lists.addr() + table_size(choice_lists.name());
    return {first, (end - first) / 4};
}

Addr chain_buffer() {
    const Addr own = announcer_state + offsetof(AnnouncerState, sequence);
    return sound_chain_next >= own && sound_chain_next < own + CHAIN_BYTES ? spare_sequence : own;
}

}  // namespace

Addr speech_entry(SpeechList list, u32 n) {
    const ListSpan s = list_span(list);
    if (n >= s.count) fatalf("Speech list %d has no entry %u", list, n);
    return mem_u32(s.first + 4 * n);
}

// random_upto includes its bound, hence count - 1; the list must have at least one entry or the
// unsigned count wraps. The picked entry may be 0, for silence.
Addr speech_pick(SpeechList list) { return speech_entry(list, random_upto(list_span(list).count - 1)); }

bool speech_play(Addr record) {
    if (!record) return false;
    play_sound_record(record);
    return true;
}

bool speech_play_pick(SpeechList list) { return speech_play(speech_pick(list)); }

Addr sound_record(u32 n) { return table_record(sound_call_table.name(), n); }
bool speech_play_record(u32 n) { return speech_play(sound_record(n)); }

void speech_chain(std::initializer_list<ChainStep> steps) {
    if (steps.size() > 3) fatalf("A speech chain of %zu steps", steps.size());
    const Addr buffer = chain_buffer();
    Addr at = buffer;
    for (const ChainStep& s : steps) {
        if (!s.call) continue;  // an empty call is left out
        set_u32(at, s.call);
        set_s16(at + 4, static_cast<s16>(mem_cref<SoundCallRecord>(s.call).length + s.extra));
        at += sizeof(SoundChainEntry);
    }
    if (at == buffer) return;
    // Marks the last entry written as the end, replacing its length. This waits until after the
    // loop because trailing steps may have been left out.
    set_s16(at - sizeof(SoundChainEntry) + 4, -1);
    const u32 r0 = R[0];
    R[0] = buffer;
    snd_call_chain();
    R[0] = r0;
}

void speech_name_player(int p) {
    announcer().last_named = p;
    play_tick_counter = 0;
}

bool speech_say_player_number(int p) {
    AnnouncerState& a = announcer();
    p &= 3;
    // The same player is refused at tick 105 and allowed at 106; another player can be named at
    // once.
    if (play_tick_counter < 106 && p == a.last_named) return false;
    speech_play(a.name_calls[p][0]);
    speech_name_player(p);
    return true;
}

// Sets follow one another in blocks of 31, so set 2, team 5 is record 67.
Addr team_name_call(int set, int team) {
    if (team < 0 || team >= TEAM_SLOTS) return 0;
    return table_record(team_name_speech.name(), static_cast<u32>(set * TEAM_SLOTS + team));
}

Addr number_call(int n) { return n < 0 || n > 59 ? 0 : table_record(number_speech.name(), static_cast<u32>(n)); }

void speech_answer(bool spoke) { cond_set(!spoke, false, false); }

bool speech_chance(u32 per_mille) { return chance_permille(per_mille); }
bool speech_coin() { return random_upto(1) != 0; }

bool speech_run_table(SpeechList table, s32 index) {
    const ListSpan s = list_span(table);
    if (index < 0 || static_cast<u32>(index) >= s.count) return false;
    const CodeRef routine = mem_u32(s.first + 4 * static_cast<u32>(index));
    if (!routine) return false;
    call_routine(routine);
    // Reads the carry left by speech_answer, so a routine in these tables must finish with it.
    return !cond_below();
}

// The name rule: a player is not named twice within 106 ticks of play.
ROUTINE(speech_say_player) { speech_answer(speech_say_player_number(static_cast<int>(R[0]))); }
