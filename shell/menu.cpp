#include "shell/menu.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "codec/bitmap.h"
#include "content/image_headers.h"
#include "content/sound_records.h"
#include "content/table_image.h"
#include "platform/audio/audio_mixer.h"
#include "platform/vkeys.h"
#include "runtime/game_globals.h"
#include "runtime/objects.h"
#include "shell/blitter.h"
#include "shell/clock.h"
#include "shell/court.h"
#include "shell/data_store.h"
#include "shell/display.h"
#include "shell/display_list.h"
#include "shell/input.h"
#include "shell/main_loop.h"
#include "shell/session.h"
#include "shell/sound_calls.h"
#include "shell/sound_output.h"

namespace {

// The still of the game at half brightness, while the menu is open.
std::unique_ptr<u16[]> menu_background;
bool menu_open = false;

struct SavedSwitches {
    u32 words[4], previous[4], held[4], released[4], pressed[4];
} saved_switches;

constexpr int kSpaceAdvance = 5;  // a space without glyph, at gap 0
constexpr int kSpareVolume = 100;

Addr glyph_table(int font) { return table_record("FontTableList", static_cast<u32>(font)) - 0x80; }
Addr glyph_of(Addr table, u8 c) { return c >= 0x20 && c <= 0x9A ? mem_u32(table + 4u * c) : 0; }
const u16* palette_of(int n) { return palette_host(palette_colours(table_record("PaletteTable", static_cast<u32>(n)))); }

s32 item_width(Addr table, s32 gap, const std::string& text) {
    s32 w = 0;
    for (char ch : text) {
        if (Addr g = glyph_of(table, static_cast<u8>(ch))) w += mem_cref<ImageHeaderNoPalette>(g).width;
        else if (ch == ' ' && gap == 0) w += kSpaceAdvance;
        w += gap;
    }
    return w;
}

s32 item_left(Addr table, s32 gap, const MenuItem& item) {
    const s32 width = item_width(table, gap, item.text);
    return item.justify == MenuJustify::centre ? item.x - width / 2
         : item.justify == MenuJustify::right  ? item.x - width
                                               : item.x;
}

// The rectangle the item's glyphs cover (empty for an empty text).
struct TextBox {
    s32 left, top, right, bottom;
};
TextBox item_box(Addr table, s32 gap, const MenuItem& item) {
    s32 x = item_left(table, gap, item);
    TextBox box{1 << 20, 1 << 20, -(1 << 20), -(1 << 20)};
    for (char ch : item.text) {
        if (Addr g = glyph_of(table, static_cast<u8>(ch))) {
            const auto& h = mem_cref<ImageHeaderNoPalette>(g);
            box.left = std::min(box.left, x - h.anchor_x);
            box.right = std::max(box.right, x - h.anchor_x + h.width);
            box.top = std::min(box.top, item.y - h.anchor_y);
            box.bottom = std::max(box.bottom, item.y - h.anchor_y + h.height);
            x += h.width;
        } else if (ch == ' ' && gap == 0) {
            x += kSpaceAdvance;
        }
        x += gap;
    }
    return box;
}

void draw_item(Addr table, s32 gap, const u16* palette, const MenuItem& item) {
    s32 x = item_left(table, gap, item);
    for (char ch : item.text) {
        if (Addr g = glyph_of(table, static_cast<u8>(ch))) {
            const auto& h = mem_cref<ImageHeaderNoPalette>(g);
            SpriteRecord r;
            r.mode = BLIT_PALETTE;
            r.clip = 1;
            r.pixels = glob_pixels(h.pixels, u64(h.width) * h.height);
            r.stride = h.width;
            r.width = h.width;
            r.height = h.height;
            r.x = x - h.anchor_x;
            r.y = item.y - h.anchor_y;
            r.palette = palette;
            if (r.pixels && palette) blit_sprite(r);
            x += h.width;
        } else if (ch == ' ' && gap == 0) {
            x += kSpaceAdvance;
        }
        x += gap;
    }
}

// Every text of a page stands on an opaque plate, so that whatever the
// still shows behind it (portraits, names, large titles) never runs into
// its letters: a dark body with a lighter rim, a few pixels round the
// glyphs, more at the sides so that the widest line (the main menu's
// items, the player names) keeps clear of the rim. Texts within a few lines
// of each other (a page's title, its items and its help lines) share one
// plate, so nothing of the still shows between them.
constexpr s32 kPlateMarginX = 8, kPlateMarginY = 3, kPlateJoin = 40;

void fill_game_rect(s32 left, s32 top, s32 right, s32 bottom, u16 colour) {
    left = std::max(left, 0), top = std::max(top, 0);
    right = std::min(right, GAME_AREA_WIDTH), bottom = std::min(bottom, GAME_AREA_HEIGHT);
    for (s32 y = top; y < bottom; ++y) {
        u8* row = blit_origin + static_cast<std::ptrdiff_t>(y) * blit_stride;
        for (s32 x = left; x < right; ++x) std::memcpy(row + 2 * x, &colour, 2);
    }
}

// In the display's pixel layout, as the mode in use has it.
void draw_plate(const TextBox& b) {
    const s32 mx = kPlateMarginX, my = kPlateMarginY;
    fill_game_rect(b.left - mx, b.top - my, b.right + mx, b.bottom + my, display_colour(60, 70, 110));
    fill_game_rect(b.left - mx + 1, b.top - my + 1, b.right + mx - 1, b.bottom + my - 1, display_colour(10, 12, 28));
}

// The texts' boxes joined while any two come within kPlateJoin of each
// other's plates: the plates left stand apart and never overlap.
std::vector<TextBox> plates_of(const MenuPage& page) {
    std::vector<TextBox> plates;
    for (const MenuEntry& e : page)
        for (const MenuItem& item : e.items)
            if (const TextBox b = item_box(glyph_table(e.font), e.gap, item); b.right > b.left) plates.push_back(b);
    const s32 near_x = 2 * kPlateMarginX + kPlateJoin, near_y = 2 * kPlateMarginY + kPlateJoin;
    for (bool joined = true; joined;) {
        joined = false;
        for (std::size_t i = 0; i < plates.size() && !joined; ++i)
            for (std::size_t j = i + 1; j < plates.size() && !joined; ++j) {
                TextBox& a = plates[i];
                const TextBox& b = plates[j];
                if (a.left - near_x >= b.right || b.left - near_x >= a.right || a.top - near_y >= b.bottom || b.top - near_y >= a.bottom)
                    continue;
                a = {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right), std::max(a.bottom, b.bottom)};
                plates.erase(plates.begin() + static_cast<std::ptrdiff_t>(j));
                joined = true;
            }
    }
    return plates;
}

MenuPage main_page(int selected) {
    static const char* const items[] = {"Return to Game", "Configure Controls", "Reset / Restart Game",
                                        "Change Screen Resolution", "Quit Game"};
    MenuPage page;
    menu_add_frame(page, "Skybrawl Menu", "Use cursor keys to move.", "Press RETURN to select.", menu_palette::help);
    MenuEntry e{menu_palette::item, MENU_ITEM_FONT, MENU_GAP, {}};
    for (int i = 0; i < 5; ++i)
        e.items.push_back({60 + 25 * i, 200, MenuJustify::centre, i == selected ? menu_palette::highlight : -1, items[i]});
    page.push_back(e);
    return page;
}

// The still: the court and the sprites of the last built frame, then the
// game area copied at half brightness.
void take_still() {
    dd_fill_game_area(0);
    if (!drawing_surface_lock_for_blit()) return;
    if (display_enabled && !display_hold) {
        if (court_shown) court_draw();
        for (int i = sprite_count - 1; i >= 0; --i) blit_sprite(sprite_records[i]);
    }
    if (menu_background) menu_darken_screen(menu_background.get());
    drawing_surface_unlock();
}

void main_menu() {
    int selected = 0;
    while (!quit_received && !menu_requested) {
        menu_show(main_page(selected));
        const s32 key = menu_next_key(true);
        if (key == vk::up || key == vk::down) {
            selected = (selected + (key == vk::up ? 4 : 1)) % 5;
            menu_play_sound(MENU_MOVE);
        } else if (key == vk::escape) {
            menu_play_sound(MENU_LEAVE);
        } else if (key == vk::return_) {
            switch (selected) {
            case 0:
                menu_requested = 1;
                menu_play_sound(MENU_LEAVE);
                break;
            case 1:
                menu_play_sound(MENU_SELECT);
                controls_select_player();
                selected = 0;
                break;
            case 2:  // the main loop plays the quit sound after the restart
                restart_requested = 1;
                menu_requested = 1;
                break;
            case 3:  // the pump inside this loop changes the mode
                menu_play_sound(MENU_SELECT);
                mode_change_requested = 1;
                break;
            case 4:
                quit_game = 1;
                menu_requested = 1;
                menu_play_sound(MENU_QUIT);
                break;
            }
        }
    }
}

}  // namespace

void menu_add_frame(MenuPage& page, const char* title, const char* help1, const char* help2, int help_palette) {
    page.push_back({menu_palette::title, MENU_TITLE_FONT, MENU_GAP, {{10, 200, MenuJustify::centre, -1, title}}});
    page.push_back({help_palette, MENU_ITEM_FONT, MENU_GAP,
                    {{210, 200, MenuJustify::centre, -1, help1}, {230, 200, MenuJustify::centre, -1, help2}}});
}

void menu_draw_texts(const MenuPage& page) {
    // The plates first, all of them: a plate never covers another text.
    if (drawing_surface_lock_for_blit()) {
        for (const TextBox& b : plates_of(page)) draw_plate(b);
        drawing_surface_unlock();
    }
    for (const MenuEntry& e : page) {
        if (!drawing_surface_lock_for_blit()) continue;
        const Addr table = glyph_table(e.font);
        for (const MenuItem& item : e.items)
            draw_item(table, e.gap, palette_of(item.palette >= 0 ? item.palette : e.palette), item);
        drawing_surface_unlock();
    }
}

void menu_show_background() {
    if (!menu_background) {
        dd_fill_game_area(0);
        return;
    }
    if (!drawing_surface_lock_for_blit()) return;
    SpriteRecord r;
    r.mode = BLIT_COPY16;
    r.clip = 0;
    r.pixels = reinterpret_cast<const u8*>(menu_background.get());
    r.stride = GAME_AREA_WIDTH * 2;
    r.width = GAME_AREA_WIDTH;
    r.height = GAME_AREA_HEIGHT;
    blit_sprite(r);
    drawing_surface_unlock();
}

// The game area of the locked drawing surface at half brightness.
void menu_darken_screen(u16* destination) {
    for (s32 y = 0; y < GAME_AREA_HEIGHT; ++y) {
        const u8* row = blit_origin + static_cast<std::ptrdiff_t>(y) * blit_stride;
        for (s32 x = 0; x < GAME_AREA_WIDTH; ++x) {
            u16 p;
            std::memcpy(&p, row + 2 * x, 2);
            destination[y * GAME_AREA_WIDTH + x] = static_cast<u16>((p & half_colour_mask) >> 1);
        }
    }
}

void menu_save_switches() {
    for (int p = 0; p < 4; ++p)
        saved_switches.words[p] = switch_words[p], saved_switches.previous[p] = switch_previous[p],
        saved_switches.held[p] = switch_held[p], saved_switches.released[p] = switch_released[p],
        saved_switches.pressed[p] = switch_pressed[p];
}

void menu_restore_switches() {
    for (int p = 0; p < 4; ++p)
        switch_words[p] = saved_switches.words[p], switch_previous[p] = saved_switches.previous[p],
        switch_held[p] = saved_switches.held[p], switch_released[p] = saved_switches.released[p],
        switch_pressed[p] = saved_switches.pressed[p];
}

void menu_show(const MenuPage& page) {
    menu_show_background();
    menu_draw_texts(page);
    dd_present();
}

s32 menu_next_key(bool wait) {
    if (wait) platform().wait_message();
    shell_pump();
    return keyq_take_last();
}

// The script's first play step goes straight to the spare buffer; its
// set-volume steps set that buffer's volume on the way.
void menu_play_sound(MenuSound sound) {
    if (!table_known("MenuSoundList")) return;  // no menu sounds in this build
    const Addr script = mem_u32(table_addr("MenuSoundList") + 4u * sound);
    const SoundBuffer b = effect_buffers[kSpareEffectBuffer];
    if (!script || !b || !sound_device || snd_data.empty()) return;
    AudioMixer& mixer = sound_device->mixer();
    mixer.stop(b);
    mixer.set_volume(b, volume_levels[kSpareVolume]);
    for (Addr p = script + sizeof(SoundScript);;) {
        switch (mem_u32(p)) {
        case kStepNothing: p += sizeof(SoundStepNothing); break;
        case kStepSetVolume:
            mixer.set_volume(b, volume_levels[std::clamp<s32>(mem_cref<SoundStepSetVolume>(p).volume, 0, kVolumeSteps - 1)]);
            p += sizeof(SoundStepSetVolume);
            break;
        case kStepFadeOut: p += sizeof(SoundStepFadeOut); break;
        case kStepRamp: p += sizeof(SoundStepRamp); break;
        case kStepPlay: {
            const auto& play = mem_cref<SoundStepPlay>(p);
            const u32 size = static_cast<u32>(snd_data.size());
            const u32 offset = std::min(play.offset, size);
            snd_play_effect(kSpareEffectBuffer, snd_data.data() + offset, std::min(play.length, size - offset));
            return;
        }
        default: return;  // stop, jump or end before any play step
        }
    }
}

bool menu_is_open() { return menu_background != nullptr || menu_open; }

void menu_run() {
    if (glob_data.empty() || !dd_object) return;
    key_names_build();
    menu_play_sound(MENU_OPEN);
    menu_save_switches();
    menu_background.reset(new (std::nothrow) u16[GAME_AREA_WIDTH * GAME_AREA_HEIGHT]);
    take_still();
    keyq_take_last();
    menu_open = true;
    main_menu();
    menu_open = false;

    menu_show_background();
    dd_present();
    menu_requested = 0;
    tick_take_due();  // the time in the menu is not caught up
    tick_take_due();
    menu_background.reset();
    menu_restore_switches();
}
