// The sound content: "SND.bin", the songs of the MUSIC folder, and the
// tables that reach them: SoundCallTable, MenuSoundList, the greeting
// SpeechSequence, SoundScriptTable and the sample file's size, then the
// announcer's speech tables.
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <numeric>
#include <set>
#include <stdexcept>

#include "codec/adpcm.h"
#include "tools/contentgen/announcer/routine_tables.h"
#include "tools/contentgen/gen.h"
#include "tools/contentgen/league/league.h"
#include "tools/contentgen/sound/effects.h"
#include "tools/contentgen/sound/music.h"
#include "tools/contentgen/sound/song_likeness.h"
#include "tools/contentgen/sound/sound_layout.h"
#include "tools/contentgen/sound/speech.h"
#include "tools/contentgen/sound/speech_lines.h"

namespace snd {
namespace {

constexpr int CALLS = 608;
constexpr int SCRIPTS = 1183;
constexpr int SPEECH_SCRIPTS = 1023;
const std::map<std::string, int> SHAPE_COUNTS = {{"empty", 3}, {"usual1", 724}, {"usual2", 419}, {"usual3", 27}, {"special", 10}};
constexpr int SPEECH_BUFFER = 4;
constexpr int SPEECH_VOLUME = 112;
constexpr int PLAYERS = 145, HIDDEN = 57, TEAM_SLOTS = 31;
// Effects: the tail below -40 dB of the peak is cut; each is stored at an
// RMS of -17 dBFS unless its peak would pass 0.9 first. The families
// (court, clock, screens, crowd) must then sit within 6 dB of each other
// at the volumes their scripts set.
constexpr double EFFECT_TAIL_FLOOR = 0.01, EFFECT_RMS_DB = -17, EFFECT_PEAK = 0.9, FAMILY_SPREAD_DB = 6;

u32 control(u32 channel, s32 priority, bool hold = false) {
    return static_cast<u32>(priority) << 4 | (hold ? kSoundHoldBit : 0) | channel;
}

struct Call {
    u32 control = 0;
    u32 music = 0;    // a music number when script < 0
    int script = -1;  // index into the script table
    bool set = false;
};

struct EffectCall {
    int record;
    u32 channel;
    s32 priority;
    std::vector<std::string> parts;
    int volume = 110;
};

// What one sound becomes on its way into the tables, for the listening
// folder.
struct Heard {
    std::string name;
    SampleRange range;
};

class SoundContent {
public:
    // The table opens with three empty scripts; calls that play nothing
    // use the first.
    // The songs render on their own threads while the effects and the
    // speech are made.
    explicit SoundContent(Gen& g) : g_(g), songs_(g.soundfont, g.cache_dir), scripts_(3, empty_script()) {
        script_index_[empty_script()] = 0;
    }
    void build();

private:
    Gen& g_;
    SongRenders songs_;
    SampleBank bank_;
    std::vector<ScriptSpec> scripts_;
    std::map<ScriptSpec, int> script_index_;
    std::vector<Call> calls_ = std::vector<Call>(CALLS);
    std::vector<Heard> heard_;
    std::map<std::string, SampleRange> spoken_;

    // Tables of records built here, by name.
    struct RecordTable {
        std::string name;
        std::vector<Call> calls;
    };
    std::vector<RecordTable> speech_tables_;

    int script(const ScriptSpec& s) {
        auto [it, fresh] = script_index_.emplace(s, static_cast<int>(scripts_.size()));
        if (fresh) scripts_.push_back(s);
        return it->second;
    }
    SampleRange sample(const std::string& name, const Signal& s, double level) {
        const SampleRange r = bank_.add(to_pcm(s, level));
        heard_.push_back({name, r});
        return r;
    }
    // An effect without its silent tail, at the loudness every effect
    // shares where its peak allows.
    SampleRange effect_range(const std::string& name) {
        auto it = spoken_.find("fx:" + name);
        if (it != spoken_.end()) return it->second;
        Signal s = effect(name);
        trim(s, EFFECT_TAIL_FLOOR, 0.01);
        attack_release(s, 0, 0.008);
        const double level = std::min(EFFECT_PEAK, std::pow(10.0, EFFECT_RMS_DB / 20) * peak(s) / std::max(rms(s), 1e-9));
        const SampleRange r = spoken_["fx:" + name] = sample("effect_" + name, s, level);
        effect_db_[name] = played_rms_db(r);
        return r;
    }
    // The RMS of a range as the effect buffers play it: decoded and
    // doubled in rate, which takes some of a noisy sound's top away.
    double played_rms_db(const SampleRange& r) const {
        std::vector<int16_t> out(r.length * 4);
        AdpcmState d;
        adpcm_decode_upsample(bank_.bytes().data() + r.offset, out.data(), r.length, d);
        double e = 0;
        for (int16_t v : out) e += double(v) * v;
        return 10 * std::log10(std::max(e / out.size(), 1e-9) / (32768.0 * 32768.0));
    }
    std::map<std::string, double> effect_db_;  // RMS of each effect as played, dBFS
    void check_effect_balance(const std::vector<EffectCall>& calls) const;
    SampleRange spoken(const std::string& text, const Voice& v = ANNOUNCER) {
        const std::string key = std::string(v.variant) + ":" + text;
        auto it = spoken_.find(key);
        if (it != spoken_.end()) return it->second;
        return spoken_[key] = sample("speech_" + text, speak(text, v), 0.92);
    }
    int speech_script(const std::vector<SampleRange>& parts) { return script(usual_script(SPEECH_BUFFER, SPEECH_VOLUME, parts)); }
    void set_call(int n, u32 ctl, int script_n) {
        if (calls_.at(n).set) throw std::runtime_error("sound call " + std::to_string(n) + " is made twice");
        calls_[n] = {ctl, 0, script_n, true};
    }

    void build_music_calls();
    void build_effect_calls();
    void build_speech_calls();
    void build_name_tables();
    void fill_unused_calls();
    void add_spare_scripts();
    void lay_out();
    void write_files();

    // Addresses known once laid out.
    std::vector<Addr> script_addr_;
    std::map<std::string, std::vector<Addr>> record_addr_;
    std::vector<int> list_records_;  // choice list entries: SoundCallTable numbers, -1 none
    std::vector<Pick> list_picks_;
    std::map<std::string, int> line_record_;
    int empty_ = -1;
    std::vector<int> menu_scripts_;
};

// The music records: the song numbers as game code asks for them.
void SoundContent::build_music_calls() {
    static const u32 numbers[20] = {0, 3, 5, 5, 5, 7, 11, 13, 14, 14, 18, 19, 24, 25, 39, 51, 51, 51, 51, 53};
    for (int n = 0; n < 20; ++n) calls_[n] = {0x100, numbers[n], -1, true};
}

std::vector<EffectCall> effect_calls() {
    std::vector<EffectCall> v = {
        {21, 3, 1074, {"swish_1"}}, {23, 3, 1074, {"swish_2"}}, {22, 3, 1074, {"swish_3"}}, {20, 3, 1074, {"swish_4"}},
        {24, 3, 48, {"bounce_wood"}, 100}, {25, 3, 48, {"bounce_street"}, 100},
        {26, 3, 1030, {"backboard_wood"}}, {31, 3, 1030, {"backboard_street"}},
        {27, 3, 1040, {"rim_1"}}, {30, 3, 1040, {"rim_2"}}, {28, 3, 1040, {"rim_3"}}, {29, 3, 1040, {"rim_4"}},
        {32, 3, 1073, {"swish_rim_1"}}, {33, 3, 1073, {"swish_rim_2"}}, {34, 3, 1073, {"swish_rim_3"}},
        {41, 3, 300, {"touch"}}, {42, 3, 1100, {"ball_slap"}}, {43, 3, 400, {"pass_tip"}}, {44, 3, 300, {"touch"}, 90},
        {45, 3, 1074, {"swish_chain_1"}}, {46, 3, 1040, {"rim_street"}},
        {47, 3, 1073, {"swish_chain_1"}}, {48, 3, 1073, {"swish_chain_2"}}, {49, 3, 1073, {"swish_chain_3"}},
        {50, 3, 1040, {"rim_1"}, 96}, {51, 3, 1040, {"rim_2"}, 96}, {52, 3, 1074, {"swish_1"}, 96}, {53, 3, 1074, {"swish_2"}, 96},
        {54, 3, 200, {"pass"}, 96}, {56, 3, 400, {"fire_pass"}}, {57, 3, 1075, {"swish_fire"}},
        {61, 4, 300, {"spin"}, 96}, {62, 4, 300, {"spin"}}, {63, 3, 1100, {"rim_reject"}, 120}, {64, 4, 200, {"hop"}},
        {65, 4, 200, {"hop"}, 96}, {66, 4, 300, {"land"}, 96}, {67, 4, 300, {"land"}},
        {76, 1, 700, {"boo"}, 100}, {77, 3, 400, {"pass_tip"}}, {78, 3, 1100, {"block"}, 120}, {79, 1, 900, {"tone_6", "tone_8", "fanfare"}},
        {80, 1, 600, {"cheer_1"}, 100}, {81, 1, 600, {"cheer_2"}, 100}, {82, 1, 600, {"cheer_3"}, 100},
        {83, 1, 600, {"cheer_1"}, 90}, {84, 1, 600, {"cheer_2"}, 90}, {85, 1, 600, {"cheer_3"}, 90},
        {86, 4, 400, {"shove"}, 115}, {87, 4, 400, {"fall"}, 115}, {88, 4, 400, {"shove"}, 100},
        {89, 1, 500, {"organ_1", "organ_1", "organ_2"}, 100}, {90, 1, 500, {"organ_2"}, 100}, {91, 1, 500, {"charge"}, 105},
        {92, 1, 500, {"stomp", "stomp", "clap"}, 110}, {93, 1, 500, {"stomp", "clap", "clap"}, 110}, {94, 1, 500, {"stomp", "stomp", "clap_roar"}, 110},
        {95, 1, 100, {"menu_up"}, 96}, {96, 1, 100, {"menu_blocked"}, 96}, {97, 1, 100, {"menu_down"}, 96},
        {98, 1, 100, {"menu_up"}, 90}, {99, 1, 100, {"menu_down"}, 90},
        {101, 1, 600, {"ooh"}, 100}, {102, 1, 600, {"clap", "clap", "applause"}, 100}, {103, 1, 600, {"clap", "clap", "applause"}, 90},
        {104, 1, 600, {"cheer_3"}, 95}, {105, 1, 600, {"aww"}, 100}, {106, 1, 600, {"boo"}, 90},
        {107, 1, 500, {"boo_chant"}, 105}, {108, 1, 500, {"air_horn"}, 110}, {109, 1, 600, {"aww"}, 105},
        {110, 1, 500, {"defense", "stomp", "clap"}, 110}, {111, 1, 150, {"pop"}, 96},
        {116, 4, 800, {"beep_final"}, 100}, {117, 4, 850, {"beep_shot"}, 100}, {118, 1, 200, {"tick"}, 100},
        {119, 1, 200, {"tick"}, 90}, {120, 4, 900, {"beep_final", "beep_final", "beep_shot"}, 105},
        {121, 4, 800, {"beep_final"}, 90}, {122, 4, 850, {"beep_shot"}, 90},
        {123, 4, 900, {"beep_final", "beep_final", "beep_shot"}, 95}, {124, 4, 2000, {"buzzer"}, 100},
        {129, 1, 150, {"icon_1"}, 90}, {130, 1, 150, {"page"}, 100}, {131, 1, 150, {"page_exit"}, 100},
        {132, 1, 150, {"page_away"}, 100}, {133, 1, 150, {"pop", "tone_8", "tone_10"}, 100}, {138, 1, 150, {"toggle"}, 90},
        {139, 1, 150, {"toggle"}, 100}, {140, 1, 150, {"page"}, 90}, {141, 1, 150, {"page_exit"}, 90},
        {142, 1, 150, {"page_away"}, 90}, {143, 1, 150, {"pop", "tone_8", "tone_10"}, 90},
        {144, 3, 500, {"alley_pass"}}, {145, 4, 500, {"fire_shot"}}, {146, 4, 1500, {"whistle"}, 115},
        {147, 4, 1500, {"whistle_short"}, 115}, {148, 4, 2000, {"buzzer"}, 120},
        {161, 1, 100, {"menu_down"}, 96}, {162, 1, 100, {"list_down"}, 96}, {163, 1, 100, {"chooser_left"}, 96},
        {164, 1, 100, {"chooser_left"}, 90}, {165, 1, 100, {"chooser_right"}, 96}, {166, 1, 100, {"chooser_right"}, 90},
        {167, 1, 100, {"menu_up"}, 96}, {168, 1, 100, {"list_up"}, 96},
        {181, 1, 200, {"tone_5", "tone_7", "tone_9"}, 100}, {183, 1, 200, {"privilege_clear"}, 100},
        {185, 1, 2128, {"coin"}, 115}, {188, 1, 120, {"menu_press"}, 100}, {189, 1, 100, {"menu_soft"}, 96},
        {212, 1, 300, {"tone_4", "tone_6", "choice_taken"}, 105},
        {598, 3, 832, {"ball_magic"}, 110}, {599, 1, 832, {"ball_magic", "tone_8", "tone_10"}, 110}, {600, 1, 832, {"cheer_big"}, 105},
    };
    // The screens, one sound family per player or side, on the player's own
    // channel so that four people can move at once.
    const int close_rows[4] = {68, 72, 74, 70}, open_rows[4] = {69, 73, 75, 71}, land_rows[4] = {186, 187, 190, 191};
    const int banner_land[4] = {192, 194, 196, 197}, watchers[4] = {179, 180, 182, 184}, code_close[4] = {211, 214, 216, 217};
    const int confirm_move[4] = {170, 172, 173, 174};
    for (int k = 0; k < 4; ++k) {
        const std::string n = std::to_string(k + 1);
        const u32 ch = static_cast<u32>(k + 1);
        // The wipe's rows and the banners fall one after another: they
        // share one channel and, row by row, two sounds.
        const std::string row = std::to_string(k % 2 + 1);
        v.push_back({close_rows[k], 1, 200, {"wipe_close_" + row}, 100});
        v.push_back({open_rows[k], 1, 200, {"wipe_open_" + row}, 100});
        v.push_back({land_rows[k], 1, 210, {"wipe_land_1"}, 105});
        v.push_back({112 + k, 1, 300, {"banner_drop_1"}, 100});
        v.push_back({banner_land[k], 1, 310, {"banner_land_1", "badge"}, 105});
        v.push_back({125 + k, ch, 150, {"icon_" + n}, 100});
        v.push_back({134 + k, ch, 200, {"tone_" + std::to_string(3 + k), "tone_" + std::to_string(5 + k), "tone_" + std::to_string(7 + k)}, 100});
        v.push_back({149 + k, ch, 100, {"cursor_" + n}, 96});
        v.push_back({153 + k, ch, 120, {"button_" + n}, 100});
        v.push_back({175 + k, ch, 150, {"cursor_" + n, "button_" + n, "confirm_move_" + n}, 100});
        v.push_back({watchers[k], ch, 180, {"watcher_" + n, "tone_" + std::to_string(6 + k)}, 100});
        v.push_back({code_close[k], 1, 180, {"code_close_1"}, 100});
        v.push_back({confirm_move[k], ch, 120, {"confirm_move_" + n}, 96});
    }
    for (int side = 0; side < 2; ++side) {
        const std::string n = std::to_string(side + 1);
        const u32 ch = side ? 3 : 1;
        v.push_back({157 + 2 * side, ch, 150, {"lineup_prev_" + n}, 100});
        v.push_back({158 + 2 * side, ch, 150, {"lineup_next_" + n}, 100});
        v.push_back({169 + 2 * side, ch, 120, {"wheel_" + n}, 96});
        v.push_back({213 + 2 * side, ch, 400, {"lock_in_" + n, "cheer_" + std::to_string(side + 1)}, 110});
        v.push_back({209 + side, ch, 300, {"turn_start_" + n, "wheel_" + n, "wheel_" + n}, 100});
        v.push_back({193 + 2 * side, ch, 300, {"wheel_" + n, "wheel_" + n, "turn_stop_" + n}, 100});
    }
    // Sneakers on the floor: turns use the first four.
    for (int k = 0; k < 6; ++k) v.push_back({35 + k, 4, 24, {"squeak_" + std::to_string(k + 1)}, 92});
    // The attribute tones of player creation: values 0 and 1 share one.
    for (int value = 1; value <= 10; ++value) v.push_back({198 + value, 1, 150, {"tone_" + std::to_string(value)}, 100});
    return v;
}

// The family of an effect by its first sound's name.
std::string effect_family(const std::string& part) {
    static const std::pair<const char*, const char*> prefixes[] = {
        {"beep", "clock"}, {"buzzer", "clock"}, {"whistle", "clock"}, {"tick", "clock"},
        {"cheer", "crowd"}, {"boo", "crowd"}, {"ooh", "crowd"}, {"aww", "crowd"}, {"clap", "crowd"}, {"applause", "crowd"},
        {"organ", "crowd"}, {"charge", "crowd"}, {"stomp", "crowd"}, {"defense", "crowd"}, {"air_horn", "crowd"},
        {"swish", "court"}, {"bounce", "court"}, {"backboard", "court"}, {"rim", "court"}, {"touch", "court"},
        {"ball_", "court"}, {"pass", "court"}, {"fire_", "court"}, {"spin", "court"}, {"hop", "court"}, {"land", "court"},
        {"block", "court"}, {"shove", "court"}, {"fall", "court"}, {"squeak", "court"}, {"alley", "court"}, {"dribble", "court"}};
    for (const auto& [p, f] : prefixes)
        if (part.rfind(p, 0) == 0) return f;
    return "screens";
}

// The level of a call as heard: its sounds' RMS and its script's volume
// (the player's attenuation, 15 dB over the volume scale).
void SoundContent::check_effect_balance(const std::vector<EffectCall>& calls) const {
    std::map<std::string, std::vector<double>> by_family;
    for (const EffectCall& e : calls) {
        double energy = 0;
        for (const std::string& p : e.parts) energy += std::pow(10.0, effect_db_.at(p) / 10);
        const double heard = 10 * std::log10(energy / e.parts.size()) + (std::floor(1500.0 * e.volume / 128) - 1500) / 100;
        by_family[effect_family(e.parts.front())].push_back(heard);
    }
    double lo = 1e9, hi = -1e9;
    std::string line;
    for (auto& [f, v] : by_family) {
        std::sort(v.begin(), v.end());
        const double mean = std::accumulate(v.begin(), v.end(), 0.0) / v.size();
        lo = std::min(lo, mean), hi = std::max(hi, mean);
        char b[96];
        std::snprintf(b, sizeof b, " %s %.1f (%.1f to %.1f)", f.c_str(), mean, v.front(), v.back());
        line += b;
    }
    std::printf("contentgen: effect families in dBFS RMS at their volumes:%s\n", line.c_str());
    if (hi - lo > FAMILY_SPREAD_DB)
        throw std::runtime_error("the effect families lie more than " + std::to_string(FAMILY_SPREAD_DB) + " dB apart:" + line);
}

void SoundContent::build_effect_calls() {
    // One sound on one channel is one script, at the level of its first call.
    std::map<std::pair<std::vector<std::string>, u32>, int> made;
    for (const EffectCall& e : effect_calls()) {
        auto [it, fresh] = made.emplace(std::make_pair(e.parts, e.channel), -1);
        if (fresh) {
            std::vector<SampleRange> parts;
            for (const std::string& p : e.parts) parts.push_back(effect_range(p));
            it->second = script(usual_script(channel_buffer(e.channel), e.volume, parts));
        }
        set_call(e.record, control(e.channel, e.priority), it->second);
    }
    check_effect_balance(effect_calls());
    // The crowd: the arena bed plays an opening stretch, then two stretches
    // by turns for ever; each play starts a tick before the last one ends,
    // so the bed never falls silent.
    const CrowdBed& bed = arena_crowd();
    const SampleRange intro = sample("crowd_arena_intro", bed.intro, 0.8), a = sample("crowd_arena_a", bed.a, 0.8),
                      b = sample("crowd_arena_b", bed.b, 0.8);
    auto loop_delay = [](const SampleRange& r) { return play_delay(r) - 3; };
    ScriptSpec arena;
    arena.kind = 2;
    arena.steps.push_back({kStepSetVolume, 1, 90, 0, {}, 0});
    arena.steps.push_back({kStepPlay, 1, 0, 0, intro, loop_delay(intro)});
    arena.steps.push_back({kStepNothing, 0, 0, 0, {}, 0});
    for (int k = 0; k < 9; ++k) arena.steps.push_back({kStepPlay, 1, 0, 0, k % 2 ? b : a, loop_delay(k % 2 ? b : a)});
    arena.steps.push_back({kStepJump, 0, 2, 0, {}, 0});
    set_call(60, 0x7002, script(arena));
    // The roof-top: quiet, rising a little, one stretch again and again.
    const SampleRange roof = sample("crowd_rooftop", rooftop_bed(), 0.8);
    const u32 half = play_delay(roof) / 2;
    ScriptSpec rooftop;
    rooftop.kind = 2;
    rooftop.steps.push_back({kStepSetVolume, 1, 20, 0, {}, 0});
    rooftop.steps.push_back({kStepPlay, 1, 0, 0, roof, half});
    rooftop.steps.push_back({kStepRamp, 1, 48, static_cast<s32>(loop_delay(roof) - half), {}, loop_delay(roof) - half});
    rooftop.steps.push_back({kStepNothing, 0, 0, 0, {}, 0});
    rooftop.steps.push_back({kStepPlay, 1, 0, 0, roof, loop_delay(roof)});
    rooftop.steps.push_back({kStepJump, 0, 3, 0, {}, 0});
    set_call(58, 0x7002, script(rooftop));
    ScriptSpec stop;
    stop.kind = 2;
    stop.steps = {{kStepStop, 1, 0, 0, {}, 1}, {}};
    set_call(59, 0x7102, script(stop));
    // A ball bouncing to rest: one bounce, closer and closer together.
    const SampleRange hop = effect_range("dribble");
    ScriptSpec rest;
    rest.kind = 3;
    rest.steps.push_back({kStepSetVolume, 2, 96, 0, {}, 0});
    for (int k = 0; k < 13; ++k) {
        const u32 d = k == 12 ? 19 : static_cast<u32>(std::lround(14 + 42 * std::pow(0.7, k)));
        rest.steps.push_back({kStepPlay, 2, 0, 0, hop, d});
        if (k < 12) rest.steps.push_back({kStepFadeOut, 2, 13 - k, 0, {}, 0});
    }
    rest.steps.push_back({});
    set_call(55, control(3, 60), script(rest));
    // The big cheer comes a moment after what set it off.
    ScriptSpec late;
    late.kind = 1;
    late.steps = {{kStepSetVolume, 0, 105, 0, {}, 0}, {kStepFadeOut, -1, 127, 0, {}, 12},
                  {kStepPlay, 0, 0, 0, effect_range("cheer_big"), play_delay(effect_range("cheer_big"))},
                  {kStepRamp, -1, 127, 60, {}, 0}, {}};
    set_call(100, control(1, 600), script(late));
    // The overtime call is spoken, on the announcer's other channel.
    set_call(198, control(5, 300), speech_script({spoken("Overtime!")}));
    // The shell's menu sounds, each a range of the exact size the menus
    // expect.
    static const char* menu[5] = {"shell_select", "shell_quit", "shell_move", "shell_leave", "shell_open"};
    static const u32 bytes[5] = {2460, 4346, 2124, 4426, 4183};
    for (int k = 0; k < 5; ++k) {
        Signal s = effect(menu[k]);
        s.resize(2 * bytes[k], 0.0f);
        fade_edges(s, 0.003);
        menu_scripts_.push_back(script(usual_script(0, 100, {sample(std::string("menu_") + menu[k], s, 0.9)})));
    }
}

void SoundContent::build_speech_calls() {
    for (const FixedLine& f : fixed_lines()) {
        const Voice& v = f.shout ? PLAYER_SHOUT : ANNOUNCER;
        set_call(f.record, control(f.record == 218 ? 5 : 0, f.priority), speech_script({spoken(f.text, v)}));
        line_record_[f.text] = f.record;
    }
    // Created players' nicknames: a call of the name, and one for a pass to
    // him, in the records the create-player list names.
    static const int first_call[35] = {225, 351, 219, 237, 249, 221, 223, 355, 361, 259, 345, 227,
                                       359, 347, 229, 265, 231, 233, 235, 267, 269, 239, 349, 353,
                                       357, 241, 243, 245, 247, 251, 253, 255, 257, 261, 263};
    const auto& nick = created_player_nicknames();
    for (int n = 0; n < 35; ++n) {
        const SampleRange name = spoken(nick[n] + "!");
        set_call(first_call[n], control(0, 16), speech_script({name}));
        set_call(first_call[n] + 1, control(0, 16), speech_script({spoken("to"), name}));
    }
    // The choice lists' lines take the free speech records in order.
    int next = 218;
    auto free_record = [&] {
        while (next <= 597 && calls_[next].set) ++next;
        if (next > 597) throw std::runtime_error("the speech lines need more records than the call table has");
        return next;
    };
    for (std::size_t li = 0; li < choice_lists().size(); ++li) {
        const ChoiceList& l = choice_lists()[li];
        if (static_cast<int>(l.picks.size()) != l.entries) throw std::runtime_error(std::string("choice list ") + l.role + " has a wrong size");
        // The second half of a two-part dunk comment waits for the first
        // to be said.
        const bool second_part = std::string(l.role) == "dunk script second";
        for (const Pick& p : l.picks) {
            if (!p.text || line_record_.count(p.text)) continue;
            const int r = free_record();
            if (second_part) {
                ScriptSpec s;
                s.kind = 5;
                const SampleRange w = spoken(p.text);
                s.steps = {{kStepSetVolume, 4, SPEECH_VOLUME, 0, {}, 0}, {kStepFadeOut, -1, 127, 0, {}, 75},
                           {kStepPlay, 4, 0, 0, w, play_delay(w)}, {kStepRamp, -1, 127, 40 + 15 * (r % 5), {}, 0}, {}};
                set_call(r, control(0, 20), script(s));
            } else {
                set_call(r, control(0, 16), speech_script({spoken(p.text)}));
            }
            line_record_[p.text] = r;
        }
    }
    // The score comment's phrases.
    for (const auto* list : {&score_phrases_leading(), &score_phrases_trailing()})
        for (const ScorePhrase& p : *list)
            if (!line_record_.count(p.text)) {
                const int r = free_record();
                set_call(r, control(0, 16), speech_script({spoken(p.text)}));
                line_record_[p.text] = r;
            }
}

// The names: players, hidden characters, teams, numbers.
void SoundContent::build_name_tables() {
    const auto& players = league_players();
    const auto& hidden = league_hidden();
    const auto& teams = league_teams();
    if (players.size() != PLAYERS || hidden.size() != HIDDEN || teams.size() != 29)
        throw std::runtime_error("the league does not have 145 players, 57 hidden characters and 29 teams");
    const SampleRange to = spoken("to");
    empty_ = 0;

    // Three ways to call a roster player: his surname (most calls), his
    // whole name, and a pass to him.
    std::vector<int> sets[3];
    for (int r = 0; r < PLAYERS; ++r) {
        const SampleRange last = spoken(std::string(players[r].last) + "!");
        const SampleRange first = spoken(players[r].first);
        sets[0].push_back(speech_script({first, last}));
        sets[1].push_back(speech_script({to, last}));
        sets[2].push_back(speech_script({last}));
    }
    RecordTable names{"PlayerNameSpeechTable", {}};
    for (int s = 0; s < 3; ++s)
        for (int r = 0; r < PLAYERS; ++r) names.calls.push_back({control(0, 16, true), 0, sets[s][r], true});

    // Hidden characters: those with a name of their own are called by it;
    // a roster player entering under his own code keeps his own calls; a
    // second code calls the first's. A few are never named on court.
    static const std::set<int> unnamed = {1, 5, 6, 11, 13, 14, 16, 21, 23, 24, 26, 29, 30, 44};
    std::vector<int> hset[2], hname(HIDDEN);
    for (int h = 0; h < HIDDEN; ++h) {
        const HiddenCharacter& c = hidden[h];
        const int base = c.same_as >= 0 ? c.same_as : h;
        const HiddenCharacter& b = hidden[base];
        if (b.roster_row >= 0) {
            hset[0].push_back(sets[2][b.roster_row]);
            hset[1].push_back(sets[1][b.roster_row]);
            hname[h] = sets[0][b.roster_row];
            continue;
        }
        std::string shown = b.shown;
        for (std::size_t i = 1; i < shown.size(); ++i)
            if (std::isalpha(static_cast<unsigned char>(shown[i])) && std::isalpha(static_cast<unsigned char>(shown[i - 1])))
                shown[i] = static_cast<char>(std::tolower(static_cast<unsigned char>(shown[i])));
        if (unnamed.count(base)) {
            hset[0].push_back(empty_), hset[1].push_back(empty_);
            hname[h] = speech_script({spoken("Look who it is... " + shown + "!")});
            continue;
        }
        const SampleRange called = spoken(shown + "!");
        hset[0].push_back(speech_script({called}));
        hset[1].push_back(speech_script({to, called}));
        hname[h] = speech_script({called});
    }
    RecordTable hidden_calls{"HiddenPlayerSpeechTable", {}};
    for (int s = 0; s < 2; ++s)
        for (int h = 0; h < HIDDEN; ++h) {
            const bool quiet = hset[s][h] == empty_;
            hidden_calls.calls.push_back({control(quiet ? 5 : 0, 16, !quiet), 0, hset[s][h], true});
        }
    RecordTable entry_calls{"HiddenNameSpeechTable", {}};
    for (int h = 0; h < HIDDEN; ++h) {
        const bool roster = hidden[h].roster_row >= 0 || h == 44;
        entry_calls.calls.push_back({roster ? control(5, 256, true) : control(5, 848), 0, hname[h], true});
    }

    // Teams: the nickname, the city, and both for the match-up.
    RecordTable team_calls{"TeamNameSpeechTable", {}};
    std::vector<int> tsets[3];
    for (const LeagueTeam& t : teams) {
        const SampleRange nick = spoken(std::string("the ") + t.nickname + "!"), city = spoken(t.city);
        tsets[0].push_back(speech_script({nick}));
        tsets[1].push_back(speech_script({city}));
        tsets[2].push_back(speech_script({city, spoken(std::string(t.nickname) + "!")}));
    }
    for (int s = 0; s < 3; ++s)
        for (int t = 0; t < TEAM_SLOTS; ++t)
            team_calls.calls.push_back({control(5, 256, true), 0, t < 29 ? tsets[s][t] : empty_, true});

    // Numbers 0-59: the tens and the units said one after the other.
    static const char* small[20] = {"zero", "one", "two", "three", "four", "five", "six", "seven", "eight", "nine",
                                    "ten", "eleven", "twelve", "thirteen", "fourteen", "fifteen", "sixteen",
                                    "seventeen", "eighteen", "nineteen"};
    static const char* tens[6] = {"", "", "twenty", "thirty", "forty", "fifty"};
    RecordTable number_calls{"NumberSpeechTable", {}};
    for (int n = 0; n < 60; ++n) {
        std::vector<SampleRange> parts;
        if (n < 20) parts.push_back(spoken(small[n]));
        else {
            parts.push_back(spoken(tens[n / 10]));
            if (n % 10) parts.push_back(spoken(small[n % 10]));
        }
        number_calls.calls.push_back({control(5, 272, true), 0, speech_script(parts), true});
    }
    speech_tables_ = {entry_calls, {"NicknameSpeechList", {}}, names, hidden_calls, team_calls, number_calls};
}

// Records that nothing plays still carry a sound of their family.
void SoundContent::fill_unused_calls() {
    // The silent calls hold a channel for a tick; their lengths are pauses.
    static const struct { int record; u32 channel; s32 priority; } silent[7] = {
        {601, 1, 1024}, {602, 0, 9}, {603, 0, 12}, {604, 0, 17}, {605, 0, 14}, {606, 0, 10}, {607, 0, 15}};
    for (const auto& s : silent) set_call(s.record, control(s.channel, s.priority), empty_);
    // Speech records nothing names say a line of the lists again.
    std::vector<int> lines;
    for (const auto& [text, r] : line_record_) lines.push_back(calls_[r].script);
    std::size_t spare = 0;
    for (int n = 20; n < CALLS; ++n) {
        if (calls_[n].set) continue;
        if (n < 218 || n > 597) throw std::runtime_error("effect record " + std::to_string(n) + " has no sound");
        set_call(n, control(0, 8), lines[spare++ * 7 % lines.size()]);
    }
}

// The table holds a fixed number of scripts of each shape; the ones no
// call plays are alternate takes at another level.
void SoundContent::add_spare_scripts() {
    std::map<std::string, int> have;
    int speech = 0;
    for (const ScriptSpec& s : scripts_) {
        ++have[s.shape()];
        speech += s.kind == 5;
    }
    for (const auto& [shape, want] : SHAPE_COUNTS)
        if (have[shape] > want) {
            std::string all;
            for (const auto& [k, n] : have) all += " " + k + " " + std::to_string(n);
            throw std::runtime_error("the sound content has more scripts of shape " + shape + " than the table's " +
                                     std::to_string(want) + ":" + all + ", speech " + std::to_string(speech));
        }
    if (speech > SPEECH_SCRIPTS) throw std::runtime_error("the speech needs more scripts than the table holds");
    // Takes are made from scripts already there, at a softer level.
    std::vector<int> sources[4];
    for (std::size_t i = 0; i < scripts_.size(); ++i) {
        const std::string sh = scripts_[i].shape();
        if (sh.rfind("usual", 0) == 0) sources[sh.back() - '0'].push_back(static_cast<int>(i));
    }
    for (int plays = 1; plays <= 3; ++plays) {
        const std::string shape = "usual" + std::to_string(plays);
        std::size_t k = 0;
        while (have[shape] < SHAPE_COUNTS.at(shape)) {
            const std::vector<int>& from = sources[plays];
            // Speech first, until the speech buffer has its count.
            const bool want_speech = speech < SPEECH_SCRIPTS &&
                std::any_of(from.begin(), from.end(), [&](int i) { return scripts_[i].kind == 5; });
            int pick = -1;
            for (std::size_t tries = 0; tries < from.size() && pick < 0; ++tries, ++k) {
                const ScriptSpec& s = scripts_[from[k % from.size()]];
                if ((s.kind == 5) == want_speech) pick = from[k % from.size()];
            }
            if (pick < 0) throw std::runtime_error("no script to take a spare " + shape + " from");
            ScriptSpec take = scripts_[pick];
            take.steps[0].a -= 12 + static_cast<int>(k / from.size());
            const std::size_t before = scripts_.size();
            script(take);
            if (scripts_.size() == before) continue;
            ++have[shape];
            speech += take.kind == 5;
        }
    }
    if (speech != SPEECH_SCRIPTS) throw std::runtime_error("the speech scripts do not come to the table's count");
    if (static_cast<int>(scripts_.size()) != SCRIPTS) throw std::runtime_error("the script table has the wrong count");
}

u32 length_of(const ScriptSpec& s) {
    double units = 0;
    for (const ScriptStep& st : s.steps) units += st.delay;
    if (!s.steps.empty() && s.steps.back().code == kStepJump) return 799;  // a loop lasts
    const double ticks = std::ceil(units / 2.6875);
    return static_cast<u32>(std::max(1.0, std::ceil(ticks * 0.96875)));
}

void SoundContent::lay_out() {
    ImageBuilder& img = g_.img;
    img.align(4);
    // Record targets are patched once the scripts have their addresses.
    std::vector<std::pair<Addr, int>> pending;
    auto put_call = [&](const std::string& table, const Call& c) {
        img.add_record(table, img.here());
        img.put_u32(c.control);
        img.put_u32(c.script < 0 ? 100 : length_of(scripts_[c.script]));
        if (c.script < 0) img.put_u32(c.music);
        else pending.push_back({img.here(), c.script}), img.put_u32(0);
    };
    img.begin_table("SoundCallTable");
    for (const Call& c : calls_) put_call("SoundCallTable", c);
    img.end_table("SoundCallTable");

    img.begin_table("MenuSoundList");
    for (int s : menu_scripts_) img.add_record("MenuSoundList", img.here()), pending.push_back({img.here(), s}), img.put_u32(0);
    img.end_table("MenuSoundList");

    // The greeting before a game: one line, then the other.
    img.begin_table("pregame_speech_chain");
    img.put_u32(img.record_addr("SoundCallTable", 558)), img.put_s16(67);
    img.put_u32(img.record_addr("SoundCallTable", 559)), img.put_s16(-1);
    img.end_table("pregame_speech_chain");

    img.begin_table("SoundScriptTable");
    for (const ScriptSpec& s : scripts_) {
        script_addr_.push_back(img.here());
        img.add_record("SoundScriptTable", img.here());
        put_script(img, s);
    }
    img.end_table("SoundScriptTable");
    const Addr scripts_end = img.here();
    img.add_symbol("snd_size", img.here(), 4);
    img.put_u32(static_cast<u32>(bank_.bytes().size()));

    // The announcer's tables follow.
    for (const RecordTable& t : speech_tables_) {
        if (t.name == "NicknameSpeechList") {
            img.begin_table(t.name);
            static const int first_call[35] = {225, 351, 219, 237, 249, 221, 223, 355, 361, 259, 345, 227,
                                               359, 347, 229, 265, 231, 233, 235, 267, 269, 239, 349, 353,
                                               357, 241, 243, 245, 247, 251, 253, 255, 257, 261, 263};
            // Numbers 35 and 36 are never read; they repeat the first two.
            for (int n = 0; n < 37; ++n) {
                const int r = first_call[n % 35];
                img.add_record(t.name, img.here());
                img.put_u32(img.record_addr("SoundCallTable", static_cast<u32>(r)));
                img.put_u32(img.record_addr("SoundCallTable", static_cast<u32>(r + 1)));
            }
            img.end_table(t.name);
            continue;
        }
        img.begin_table(t.name);
        for (const Call& c : t.calls) put_call(t.name, c);
        img.end_table(t.name);
    }
    for (auto [slot, s] : pending) img.patch_u32(slot, script_addr_.at(static_cast<std::size_t>(s)));

    // SpeechChoiceList: the choice lists with the routine and sequence
    // tables between them, in the announcer's reading order.
    img.begin_table("SpeechChoiceList");
    auto list_of_calls = [&](const ChoiceList& l) {
        img.add_record("SpeechChoiceList", img.here());
        for (const Pick& p : l.picks) {
            if (p.text) img.put_u32(img.record_addr("SoundCallTable", static_cast<u32>(line_record_.at(p.text))));
            else if (p.record >= 0) img.put_u32(img.record_addr("SoundCallTable", static_cast<u32>(p.record)));
            else img.put_u32(0);
        }
    };
    // The routine tables name the announcer's routines.
    auto routines = [&](const char* name, const auto& names) {
        img.add_record("SpeechChoiceList", img.here());
        img.add_symbol(name, img.here(), static_cast<u32>(4 * names.size()));
        for (const char* r : names) {
            img.add_record(name, img.here());
            if (*r) img.put_code_ref(r, CodeKind::Routine);
            else img.put_u32(0);
        }
    };
    auto sequences = [&](std::initializer_list<int> seq) {
        img.add_record("SpeechChoiceList", img.here());
        for (int s : seq) img.put_record_ref("SpeechSequenceList", static_cast<u32>(s - 1));
    };
    const auto& L = choice_lists();
    for (std::size_t i = 0; i < L.size(); ++i) {
        if (i == 3) routines("ShotSpeechRoutineTable", announcer::SHOT_ROUTINES);
        if (i == 13) routines("BasketSpeechRoutineTable", announcer::BASKET_ROUTINES);
        if (i == 20) routines("DunkCommentRoutineTable", announcer::DUNK_ROUTINES);
        if (i == 47) sequences({1, 2, 1, 2}), sequences({3, 4, 4, 3}), sequences({3, 4, 5, 3});
        list_of_calls(L[i]);
    }
    img.end_table("SpeechChoiceList");

    img.begin_table("ScoreSpeechTable");
    for (const auto* list : {&score_phrases_leading(), &score_phrases_trailing()})
        for (const ScorePhrase& p : *list) {
            img.add_record("ScoreSpeechTable", img.here());
            img.put_s16(static_cast<s16>(p.team_set));
            img.put_u32(img.record_addr("SoundCallTable", static_cast<u32>(line_record_.at(p.text))));
            img.put_s16(p.number ? 0 : -1);
        }
    img.end_table("ScoreSpeechTable");

    // The crowd's chants between plays.
    img.begin_table("SpeechSequenceList");
    const std::vector<std::vector<std::pair<int, s16>>> seqs = {
        {{89, 75}, {90, 60}, {91, -1}}, {{92, 135}, {93, 98}, {94, -1}}, {{108, -1}}, {{110, 102}, {110, -1}}, {{107, 102}, {107, -1}}};
    for (const auto& s : seqs) {
        img.add_record("SpeechSequenceList", img.here());
        for (auto [r, gap] : s) img.put_u32(img.record_addr("SoundCallTable", static_cast<u32>(r))), img.put_s16(gap);
    }
    img.end_table("SpeechSequenceList");

    // Every script is checked where it lies, every call against its
    // channel's buffer.
    const u32 size = static_cast<u32>(bank_.bytes().size());
    std::map<Addr, Addr> end_of;
    for (std::size_t i = 0; i < script_addr_.size(); ++i)
        end_of[script_addr_[i]] = i + 1 < script_addr_.size() ? script_addr_[i + 1] : scripts_end;
    for (auto [start, end] : end_of) check_script(img, start, end, size);
    for (const std::string t : {"SoundCallTable", "PlayerNameSpeechTable", "HiddenPlayerSpeechTable", "HiddenNameSpeechTable",
                                "TeamNameSpeechTable", "NumberSpeechTable"})
        for (u32 n = 0; n < img.record_count(t); ++n) {
            const Addr rec = img.record_addr(t, n);
            const u32 target = img.read_u32(rec + 8);
            if (target >= kMusicNumberLimit) {
                if (!end_of.count(target)) throw std::runtime_error(t + " record " + std::to_string(n) + " names no script");
                check_call_buffers(img, rec, end_of[target]);
            }
        }
}

void SoundContent::write_files() {
    g_.write_file("SND.bin", bank_.bytes());
    const auto& rendered = songs_.all();
    // Each song as the game decodes it, to be heard and compared.
    std::vector<std::vector<int16_t>> played;
    std::vector<std::string> titles;
    for (std::size_t i = 0; i < songs().size(); ++i) {
        const SongInfo& s = songs()[i];
        const std::vector<int16_t>& pcm = rendered[i];
        std::vector<u8> bytes((pcm.size() + 1) / 2);
        AdpcmState st;
        adpcm_encode(pcm.data(), bytes.data(), pcm.size(), st);
        char name[32];
        std::snprintf(name, sizeof name, "MUSIC/SONG_%03d.PCM", s.number);
        g_.write_file(name, bytes);
        std::vector<int16_t>& out = played.emplace_back(bytes.size() * 2);
        AdpcmState d;
        adpcm_decode_music(bytes.data(), out.data(), bytes.size(), d);
        titles.push_back(std::to_string(s.number));
        if (!g_.listen_dir.empty()) {
            char wav[64];
            std::snprintf(wav, sizeof wav, "/song_%02d.wav", s.number);
            write_wav(g_.listen_dir + wav, out, MUSIC_RATE);
        }
    }
    check_songs_apart(played, titles, MUSIC_RATE);
    if (g_.listen_dir.empty()) return;
    // What the game plays: each range decoded and doubled in rate as the
    // effect buffers do. Every effect, and one speech line in twenty.
    int said = 0;
    for (const Heard& h : heard_) {
        const bool speech = h.name.rfind("speech_", 0) == 0;
        if (speech && said++ % 20 != 0) continue;
        std::vector<int16_t> out(h.range.length * 4);
        AdpcmState d;
        adpcm_decode_upsample(bank_.bytes().data() + h.range.offset, out.data(), h.range.length, d);
        std::string file;
        for (char c : h.name) file += std::isalnum(static_cast<unsigned char>(c)) || c == '_' ? c : '_';
        write_wav(g_.listen_dir + "/" + file.substr(0, 60) + ".wav", out, MUSIC_RATE);
    }
}

void SoundContent::build() {
    build_music_calls();
    build_effect_calls();
    build_speech_calls();
    build_name_tables();
    fill_unused_calls();
    add_spare_scripts();
    lay_out();
    write_files();
}

}  // namespace
}  // namespace snd

void build_sound(Gen& g) {
    if (!g.listen_dir.empty()) std::filesystem::create_directories(g.listen_dir);
    snd::SoundContent(g).build();
}
