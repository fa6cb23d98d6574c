// The constant tables of the court players that hold addresses: where the
// four players start, the shadow images by size, the pointers to the
// in-game player records, the referee's attribute record, the sounds after
// a dunk; and the move library.
#include <stdexcept>

#include "tools/contentgen/gen.h"
#include "tools/contentgen/moves/move_assembler.h"

namespace {

void player_start_table(ImageBuilder& img) {
    struct Start {
        u32 id, facing;
        s32 x;
        u32 depth, frame;
    };
    const Start starts[4] = {{0x1000, 0x30, 120, 1094, 1766},
                             {0x1100, 0x20, 180, 1139, 1762},
                             {0x1200, 0x70, 235, 1149, 1770},
                             {0x1300, 0x70, 280, 1189, 1770}};
    img.align(4);
    img.begin_table("PlayerStartTable");
    for (const Start& s : starts) {
        img.put_u32(s.id);
        img.put_u32(s.facing);
        img.put_u32(static_cast<u32>(s.x));
        img.put_u32(s.depth);
        img.put_record_ref("PlayerFrameTable", s.frame);
    }
    img.end_table("PlayerStartTable");
}

// ShadowList: 27 shadows from small to large for the normal players, then
// 27 for small players, each the ShadowImageTable image of that size.
void shadow_list(Gen& g) {
    ImageBuilder& img = g.img;
    static const int normal[27][2] = {
        {25, 5}, {25, 5}, {25, 5}, {25, 5}, {25, 5}, {25, 5}, {25, 5}, {25, 5}, {25, 5},
        {27, 5}, {29, 5}, {31, 5}, {35, 5}, {37, 5}, {39, 5}, {43, 5}, {43, 6}, {45, 7},
        {47, 7}, {49, 7}, {51, 7}, {55, 7}, {59, 9}, {59, 9}, {59, 9}, {59, 9}, {59, 9}};
    static const int small[27][2] = {
        {11, 3}, {11, 3}, {11, 3}, {11, 3}, {11, 3}, {11, 3}, {11, 3}, {11, 3}, {11, 3},
        {14, 4}, {15, 5}, {17, 5}, {19, 5}, {19, 5}, {21, 5}, {21, 5}, {23, 5}, {23, 5},
        {25, 5}, {25, 5}, {27, 5}, {27, 5}, {29, 5}, {29, 5}, {31, 5}, {31, 5}, {35, 5}};
    const u32 images = img.record_count("ShadowImageTable");
    auto image_of = [&](int w, int h) {
        for (u32 k = 0; k < images; ++k) {
            const Addr a = img.record_addr("ShadowImageTable", k);
            if (img.read_u16(a) == w && img.read_u16(a + 2) == h) return k;
        }
        throw std::runtime_error("ShadowImageTable has no " + std::to_string(w) + "x" + std::to_string(h) + " shadow");
    };
    img.align(4);
    img.begin_table("ShadowList");
    for (const auto* set : {normal, small})
        for (int i = 0; i < 27; ++i) img.put_record_ref("ShadowImageTable", image_of(set[i][0], set[i][1]));
    img.end_table("ShadowList");
    img.align(4);
    img.begin_table("RefereeShadowImage");
    img.put_record_ref("ShadowImageTable", image_of(43, 6));
    img.end_table("RefereeShadowImage");
}

void record_pointers(ImageBuilder& img) {
    img.align(4);
    img.begin_table("player_record_ptrs");
    for (int p = 0; p < 4; ++p) img.put_game_var("player_records", 120 * p);
    img.end_table("player_record_ptrs");
}

// Only its first word is read: the referee's body ScaleTable.
void referee_attributes(ImageBuilder& img) {
    img.align(4);
    img.begin_table("RefereeAttributes");
    img.put_record_ref("ScaleTableList", 58);
    for (int i = 4; i < 62; ++i) img.put_u8(0);
    img.end_table("RefereeAttributes");
}

// The referee's tip-off script: frames {ticks, RefereeFrameTable record},
// commands {-1, routine}, then 0. The whistle comes 81 ticks in, the toss
// 86 after it, the jumpers 7 later; he walks off toward the far side.
void referee_script(ImageBuilder& img) {
    auto frame = [&](int n, int ticks) {
        img.put_s16(static_cast<s16>(ticks));
        img.put_record_ref("RefereeFrameTable", static_cast<u32>(n));
    };
    auto frames = [&](int first, int last, int ticks) {
        for (int n = first; first <= last ? n <= last : n >= last; n += first <= last ? 1 : -1) frame(n, ticks);
    };
    auto command = [&](const char* routine) {
        img.put_s16(-1);
        img.put_code_ref(routine, CodeKind::Routine);
    };
    img.align(4);
    img.begin_table("RefereeScript");
    frame(0, 53);
    frames(1, 7, 4);
    command("ref_hook_whistle");
    frame(8, 15);
    frames(7, 0, 4);
    frames(9, 21, 3);
    command("ref_hook_toss_ball");
    frame(22, 3);
    frame(23, 4);
    command("ref_hook_start_jumpers");
    frames(24, 27, 3);
    command("ref_hook_rise");
    frames(28, 38, 3);
    frames(28, 38, 3);
    command("ref_hook_release_players");
    command("ref_hook_tipoff_speech");
    frame(28, 3);
    frames(28, 38, 3);
    frames(28, 32, 3);
    frame(33, 2);
    command("ref_hook_stop");
    frames(39, 41, 4);
    img.put_s16(0);
    img.end_table("RefereeScript");
}

void dunk_sound_list(ImageBuilder& img) {
    const int calls[9][2] = {{102, -1}, {101, -1}, {102, -1}, {104, -1}, {101, 102},
                             {102, -1}, {102, 104}, {103, 101}, {102, -1}};
    const bool sounds = img.record_count("SoundCallTable") > 0;
    img.align(4);
    img.begin_table("DunkSoundList");
    for (const auto& c : calls)
        for (int n : c) {
            if (n >= 0 && sounds) img.put_record_ref("SoundCallTable", n);
            else img.put_u32(0);
        }
    img.end_table("DunkSoundList");
}

// The airball sounds, one drawn when a shot touches nothing.
void airball_sound_list(ImageBuilder& img) {
    const bool sounds = img.record_count("SoundCallTable") > 0;
    img.align(4);
    img.begin_table("AirballSoundList");
    for (int n : {450, 456, 454, 451, 453}) {
        if (sounds) img.put_record_ref("SoundCallTable", n);
        else img.put_u32(0);
    }
    img.end_table("AirballSoundList");
}

}  // namespace

void build_player_tables(Gen& g) {
    player_start_table(g.img);
    shadow_list(g);
    record_pointers(g.img);
    referee_attributes(g.img);
    referee_script(g.img);
    dunk_sound_list(g.img);
    build_bump_tables(g.img);
    airball_sound_list(g.img);
    moves::Library lib;
    author_standing_and_jumps(lib);
    author_shots_and_dunks(lib);
    author_second_library(lib);
    lib.lay_out(g);
    build_dunk_choice_table(g);  // reads the laid-out move headers
}
