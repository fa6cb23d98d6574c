// Help panels for new players: before the first tip-off every person who
// has played fewer than 5 games gets a few pages in his corner of the
// screen, and a few game situations show him a one-page hint while play
// stands still for everybody. The pictures carry the words.
#include "content/table_image.h"
#include "game/court_calls.h"
#include "game/court_state.h"
#include "game/fx/fx_objects.h"
#include "game/player_record.h"
#include "game/players/attributes.h"
#include "runtime/coderef.h"
#include "runtime/game_globals.h"
#include "runtime/objects.h"
#include "runtime/registers.h"
#include "shell/input.h"

namespace {

const TableName panel_images("PanelImageList");
const TableName label_images("PlayerLabelImageList");
const TableName tag_images("PregameTagImageList");
const TableName icon_images("PregameIconImageList");
const TableName message_images("MessageImageList");

u32& message_busy_mask = game_var<u32>("message_busy_mask");
// The message process that holds each player's bit: a bit whose process
// has gone (killed while it showed) no longer counts as busy.
u32 (&message_panel_procs)[4] = game_var<u32[4]>("message_panel_procs");

// PanelImageList entries.
enum PanelPiece : u32 {
    PREGAME_BACK, MESSAGE_BACK, PAGE1_TOP, PAGE1_MIDDLE, PAGE2, PAGE3_A, PAGE3_B, PAGE4_A, PAGE4_B,
};

constexpr s32 PregamePanelXList[4] = {7, 100, 195, 288}, PregamePanelYList[4] = {40, 126, 40, 126};
constexpr s32 MessagePanelXList[4] = {7, 77, 224, 272}, MessagePanelYList[4] = {48, 118, 48, 118};

constexpr s32 PANEL_DEPTH = 19990;
constexpr u32 PANEL_FLAGS = CreationFlags::SCREEN_LAYOUT, PANEL_ID = 0x2000;
constexpr u32 PREGAME_PANEL_ID = 0x463, MESSAGE_KEEPER_ID = 0x464, PANEL_NAME_GLYPH_ID = 0x70E;
constexpr u32 BACK_PALETTE = 602, LABEL_PALETTE_A = 599, LABEL_PALETTE_B = 600;
constexpr u32 LEAVE_SOUND = 132;
constexpr s32 NEW_PLAYER_GAMES = 5;
constexpr s32 MESSAGE_HALT = 300;     // play_halted while a message shows
constexpr s32 PREGAME_HOLD = 2100;    // panel_hold_timer while the pages show
constexpr u32 FLASH_FILL = 0x101;

bool new_player(int p) { return player_record(p).games < NEW_PLAYER_GAMES; }

// Entry k of a list of pictures.
Addr picture(const TableName& list, u32 k) { return mem_u32(table_record(list.name(), k)); }
Addr piece(u32 k) { return picture(panel_images, k); }

Addr make(Addr image, s32 x, s32 y, Addr pal = 0) {
    return create_object({fx_make(x), fx_make(y), image, PANEL_DEPTH, PANEL_FLAGS, PANEL_ID, pal});
}

u32 held_buttons(int p) {
    const u32 r0 = R[0];
    R[0] = static_cast<u32>(p);
    input_held_buttons();
    const u32 b = R[0];
    R[0] = r0;
    return b;
}
u32 pressed_buttons_of_people() {
    const u32 r0 = R[0];
    input_pressed_buttons_active();
    const u32 b = R[0];
    R[0] = r0;
    return b;
}

void delete_if(u32& obj) {
    delete_object(obj);
    obj = 0;
}

}  // namespace

// --- What the panels share ------------------------------------------------------------

Flow panel_flash_on();
Flow panel_flash_off();

// r13 = the object; r25 = flashes left.
STRETCH(panel_flash_process) {
    R[25] = 3;
    return proc_sleep(2, panel_flash_on);
}
ROUTINE(panel_draw_flash) {
    ObjectRecord& o = obj_record(R[13]);
    o.spare = FLASH_FILL;
    o.draw_control = (o.draw_control & ~DrawControl::MODE_MASK) | DrawControl::MODE_FLASH;
}
ROUTINE(panel_draw_normal) {
    ObjectRecord& o = obj_record(R[13]);
    o.draw_control = (o.draw_control & ~DrawControl::MODE_MASK) | DrawControl::MODE_PALETTE;
}
STRETCH(panel_flash_on) {
    panel_draw_flash();
    return proc_sleep(3, panel_flash_off);
}
STRETCH(panel_flash_off) {
    panel_draw_normal();
    if (--R[25] == 0) return proc_kill_self();
    return proc_sleep(3, panel_flash_on);
}

Flow panel_label_cycle_first();
Flow panel_label_cycle_a();
Flow panel_label_cycle_b();

// r13 = the label; runs until the panel kills it.
STRETCH(panel_label_cycle_process) { return proc_sleep(15, panel_label_cycle_first); }
STRETCH(panel_label_cycle_first) { return proc_sleep(5, panel_label_cycle_a); }
STRETCH(panel_label_cycle_a) {
    obj_record(R[13]).palette = palette_record(LABEL_PALETTE_A) + 2;
    return proc_sleep(4, panel_label_cycle_b);
}
STRETCH(panel_label_cycle_b) {
    obj_record(R[13]).palette = palette_record(LABEL_PALETTE_B) + 2;
    return proc_sleep(7, panel_label_cycle_a);
}

namespace {

struct PanelData {
    u32 back;        // ObjectRecord of the back panel
    u32 pieces[2];   // the page's pictures
    u32 label;
    u32 tag, icon, head, plate;  // the rest of the first page
    u32 cycler;      // ProcessRecord of the label cycler
    s16 player;
};

PanelData& panel() { return proc_data<PanelData>(R[28]); }

void start_panel_flash(Addr obj) {
    if (obj) spawn_process(0, panel_flash_process, obj);
}
void start_cycler(PanelData& d) {
    d.cycler = d.label ? spawn_process(0, panel_label_cycle_process, d.label) : 0;
}
void stop_cycler(PanelData& d) {
    if (process_alive(d.cycler, 0, {panel_label_cycle_first, panel_label_cycle_a, panel_label_cycle_b})) {
        const u32 r0 = R[0];
        R[0] = d.cycler;
        proc_kill();
        R[0] = r0;
    }
    d.cycler = 0;
}

}  // namespace

// --- The pre-tip-off panel: r26 = the player; r25 = ticks left to wait ------------------

Flow player_panel_first_page();
Flow player_panel_wait_1();
Flow player_panel_second_page();
Flow player_panel_wait_2();
Flow player_panel_third_page();
Flow player_panel_wait_3();
Flow player_panel_fourth_page();
Flow player_panel_wait_4();
Flow player_panel_slide();

namespace {
int panel_player() { return panel().player & 3; }
s32 px() { return PregamePanelXList[panel_player()]; }
s32 py() { return PregamePanelYList[panel_player()]; }

// Waits r25 ticks at most for a held button of the panel's player, then
// goes on at next.
Flow wait_for_button(StretchFn self, StretchFn next) {
    if (held_buttons(panel_player()) != 0 || R[25] == 0) return jump(next);
    R[25] -= 1;
    return proc_sleep(1, self);
}
Flow page_shown(u32 wait_ticks, StretchFn wait) {
    R[25] = wait_ticks;
    return proc_sleep(12, wait);
}
void page_pieces(PanelPiece a, PanelPiece b, s32 dy) {
    PanelData& d = panel();
    d.pieces[0] = make(piece(a), px(), py() + dy);
    d.pieces[1] = make(piece(b), px(), py() + dy);
}
void leave_page() {
    PanelData& d = panel();
    play_sound_call(LEAVE_SOUND);
    delete_if(d.pieces[0]);
    delete_if(d.pieces[1]);
}
}  // namespace

STRETCH(player_panel_process) {
    PanelData& d = panel();
    d = PanelData{};
    d.player = static_cast<s16>(R[26] & 3);
    return proc_sleep(1, player_panel_first_page);
}

STRETCH(player_panel_first_page) {
    const int p = panel_player();
    if (!new_player(p)) return proc_kill_self();
    panel_hold_timer = PREGAME_HOLD;
    PanelData& d = panel();
    const s32 x = px(), y = py();
    d.back = make(piece(PREGAME_BACK), x, y, palette_record(BACK_PALETTE));
    start_panel_flash(d.back);
    d.label = make(picture(label_images, static_cast<u32>(p)), x, y);
    start_cycler(d);
    d.pieces[0] = make(piece(PAGE1_TOP), x, y + 2);
    d.pieces[1] = make(piece(PAGE1_MIDDLE), x, y + 1);
    d.tag = make(picture(tag_images, static_cast<u32>(p)), x, y + 1);
    d.icon = make(picture(icon_images, static_cast<u32>(p)), x + 12, y + 79);
    const u32 r13 = R[13];
    R[13] = static_cast<u32>(p);
    player_head_images();
    R[13] = r13;
    d.head = make(R[0], x + 78, y + 99);
    d.plate = court_player_ids[p] ? make(court_player_ids[p], x + 50, y + 35) : 0;
    if (player_record(p).created == 1 && d.plate) {
        R[0] = PANEL_NAME_GLYPH_ID + static_cast<u32>(p);
        R[1] = static_cast<u32>(p);
        R[2] = d.plate;
        call_routine("panel_print_name_centred"_routine);
    }
    return page_shown(600, player_panel_wait_1);
}
STRETCH(player_panel_wait_1) { return wait_for_button(player_panel_wait_1, player_panel_second_page); }

STRETCH(player_panel_second_page) {
    PanelData& d = panel();
    const int p = panel_player();
    stop_cycler(d);
    leave_page();
    for (u32* o : {&d.label, &d.tag, &d.icon, &d.head, &d.plate}) delete_if(*o);
    delete_objects_of(PANEL_NAME_GLYPH_ID + static_cast<u32>(p));
    if (human_player(p ^ 1)) return jump(player_panel_third_page);
    d.pieces[0] = make(piece(PAGE2), px(), py() + 4);
    d.label = make(picture(label_images, static_cast<u32>(p)), px(), py());
    start_cycler(d);
    return page_shown(660, player_panel_wait_2);
}
STRETCH(player_panel_wait_2) { return wait_for_button(player_panel_wait_2, player_panel_third_page); }

STRETCH(player_panel_third_page) {
    PanelData& d = panel();
    if (d.label) {  // the second page's
        stop_cycler(d);
        leave_page();
        delete_if(d.label);
    }
    page_pieces(PAGE3_A, PAGE3_B, 1);
    return page_shown(660, player_panel_wait_3);
}
STRETCH(player_panel_wait_3) { return wait_for_button(player_panel_wait_3, player_panel_fourth_page); }

STRETCH(player_panel_fourth_page) {
    leave_page();
    page_pieces(PAGE4_A, PAGE4_B, 2);
    return page_shown(600, player_panel_wait_4);
}
STRETCH(player_panel_wait_4) {
    if (held_buttons(panel_player()) != 0 || R[25] == 0) {
        play_sound_call(LEAVE_SOUND);
        R[25] = 30;
        return jump(player_panel_slide);
    }
    R[25] -= 1;
    return proc_sleep(1, player_panel_wait_4);
}

// The back panel and the last page slide down off the screen.
STRETCH(player_panel_slide) {
    PanelData& d = panel();
    if (R[25] == 0) {
        delete_if(d.back);
        delete_if(d.pieces[0]);
        delete_if(d.pieces[1]);
        return proc_kill_self();
    }
    R[25] -= 1;
    for (u32 o : {d.back, d.pieces[0], d.pieces[1]})
        if (o) obj_record(o).y += fx_make(8);
    return proc_sleep(1, player_panel_slide);
}

// The match intro's wait for the pre-tip-off panels of the people playing
// (a subroutine on the process stack).
Flow pregame_player_panels_wait();

STRETCH(pregame_player_panels) {
    for (int p = 0; p < 4; ++p)
        if (human_player(p)) spawn_process(PREGAME_PANEL_ID, player_panel_process, R[13], R[15], R[25], static_cast<u32>(p));
    return jump(pregame_player_panels_wait);
}
STRETCH(pregame_player_panels_wait) {
    R[0] = PREGAME_PANEL_ID;
    R[1] = 0xFFFFFFFFu;
    proc_find_class();
    if (R[0]) return proc_sleep(1, pregame_player_panels_wait);
    return proc_return();
}

// --- Messages: r26 = the player, r15 = the message; r25 = ticks left --------------------

Flow message_panel_wait_turn();
Flow message_panel_shown();
Flow message_panel_wait_press();
Flow message_panel_slide();
Flow message_keeper_process();

namespace {

bool message_process_alive(Addr rec) {
    return process_alive(rec, 0, {message_panel_wait_turn, message_panel_shown, message_panel_wait_press, message_panel_slide});
}

// Drops the bits of panels whose process is gone: a panel that was killed
// while it showed has no way to clear its own.
void drop_vanished_panels() {
    for (int p = 0; p < 4; ++p) {
        const u32 bit = 1u << p;
        if ((message_busy_mask & bit) && !message_process_alive(message_panel_procs[p])) {
            message_busy_mask &= ~bit;
            message_panel_procs[p] = 0;
        }
    }
}

void resume_play_when_no_panel() {
    if (message_busy_mask == 0 && human_mask != 0) {
        play_halted = 0;
        panel_hold_timer = 0;
    }
}

// The message's pictures: back panel, label, picture.
struct MessageData {
    u32 objects[3];
    u32 cycler;
};
MessageData& message() { return proc_data<MessageData>(R[28]); }
int message_player() { return static_cast<int>(R[26] & 3); }

}  // namespace

ROUTINE(show_player_message) {
    const u32 n = R[0] & 7;
    const int p = static_cast<int>(R[1] & 3);
    if (game_clock < CLOCK_0_09_0) return;
    if (n != 0 && (!new_player(p) || !human_player(p))) return;
    spawn_process(0, message_panel_wait_turn, 0, n, 0, static_cast<u32>(p));
}

STRETCH(message_panel_wait_turn) {
    const int p = message_player();
    drop_vanished_panels();
    if (message_busy_mask & (1u << p)) return proc_sleep(1, message_panel_wait_turn);
    if (inbound_team >= 0) return proc_kill_self();

    message_busy_mask |= 1u << p;
    message_panel_procs[p] = R[28];
    play_halted = MESSAGE_HALT;
    panel_hold_timer = MESSAGE_HALT;
    // Play resumes even when this process is killed before it can resume it.
    R[0] = MESSAGE_KEEPER_ID;
    R[1] = 0xFFFFFFFFu;
    proc_find_class();
    if (!R[0]) spawn_process(MESSAGE_KEEPER_ID, message_keeper_process, 0);

    MessageData& m = message();
    m = MessageData{};
    const s32 x = MessagePanelXList[p], y = MessagePanelYList[p];
    m.objects[0] = make(piece(MESSAGE_BACK), x, y, palette_record(BACK_PALETTE));
    start_panel_flash(m.objects[0]);
    m.objects[1] = make(picture(label_images, static_cast<u32>(p)), x, y);
    m.cycler = m.objects[1] ? spawn_process(0, panel_label_cycle_process, m.objects[1]) : 0;
    m.objects[2] = make(picture(message_images, R[15] & 7), x, y);
    return proc_sleep(53, message_panel_shown);
}
STRETCH(message_panel_shown) {
    R[25] = 240;
    return jump(message_panel_wait_press);
}
STRETCH(message_panel_wait_press) {
    if (pressed_buttons_of_people() == 0 && R[25] != 0) {
        R[25] -= 1;
        return proc_sleep(1, message_panel_wait_press);
    }
    MessageData& m = message();
    if (process_alive(m.cycler, 0, {panel_label_cycle_first, panel_label_cycle_a, panel_label_cycle_b})) {
        R[0] = m.cycler;
        proc_kill();
    }
    m.cycler = 0;
    play_sound_call(LEAVE_SOUND);
    R[25] = 30;
    return jump(message_panel_slide);
}
// Players 0-1 slide out to the left, 2-3 to the right.
STRETCH(message_panel_slide) {
    MessageData& m = message();
    const int p = message_player();
    if (R[25] != 0) {
        R[25] -= 1;
        for (u32 o : m.objects)
            if (o) obj_record(o).x += fx_make(p < 2 ? -8 : 8);
        return proc_sleep(1, message_panel_slide);
    }
    for (u32& o : m.objects) delete_if(o);
    message_busy_mask &= ~(1u << p);
    message_panel_procs[p] = 0;
    resume_play_when_no_panel();
    return proc_kill_self();
}

// Watches the shown messages while any is up; resumes play when the last
// one has gone without doing so, unless another part of the game has
// halted play for its own reason since.
STRETCH(message_keeper_process) {
    drop_vanished_panels();
    if (message_busy_mask != 0) return proc_sleep(1, message_keeper_process);
    if (play_halted == MESSAGE_HALT) resume_play_when_no_panel();
    return proc_kill_self();
}
