// The content generator: writes the "GameData" folder and the table image
// in one deterministic run.
//   contentgen --manifest FILE --data DIR --image FILE [--stamp N] [--contact-sheet DIR]
//              [--soundfont FILE] [--cache DIR] [--listen DIR]
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

#include "tools/contentgen/ball/ball_tables.h"
#include "tools/contentgen/ai/drone_tables.h"
#include "tools/contentgen/clock/clock_art.h"
#include "tools/contentgen/create/create_art.h"
#include "tools/contentgen/fx/fx_art.h"
#include "tools/contentgen/gen.h"
#include "tools/contentgen/attract/attract.h"
#include "tools/contentgen/panels/panel_art.h"
#include "tools/contentgen/players/roster_tables.h"
#include "tools/contentgen/select/select_art.h"
#include "tools/contentgen/entry/entry_tables.h"

namespace {

// The palettes that game code uses by number.
void build_fixed_palettes(Gen& g) {
    // The length 13 is repeated where the table is copied as grey to grey + 13, so a change in the
    // number of steps must be made in both places.
    static const u16 grey[13] = {0x77BD, 0x6F7B, 0x6318, 0x5AD6, 0x4E73, 0x4631, 0x39CE,
                                 0x318C, 0x2529, 0x1CE7, 0x1084, 0x0842, 0x0000};
    static const Rgb turbo[4] = {{255, 60, 40}, {60, 140, 255}, {255, 220, 40}, {60, 230, 90}};
    // Palettes 0-3 take the four turbo colours in order. The dark end of each ramp is a quarter of
    // the colour by integer division: {255, 60, 40} starts from {63, 15, 10}.
    for (int p = 0; p < 4; ++p) g.palette_set(p, ramp_palette(13, {turbo[p].r / 4, turbo[p].g / 4, turbo[p].b / 4}, turbo[p]));
    g.palette_set(4, std::vector<u16>(grey, grey + 13));
    // All 255 entries hold the same value, so a picture drawn with this palette becomes one flat
    // colour whatever its pixels' indexes are.
    g.palette_set(5, std::vector<u16>(255, 0x7FFF));  // the flash palette
}

}  // namespace

// Exit codes: 0 when everything is written, 1 when a step throws, 2 when the command line is not
// usable.
int main(int argc, char** argv) {
    std::string manifest, data, image, sheet, soundfont, cache, listen;
    // Read with base 0, so --stamp takes decimal, 0x hexadecimal or octal with a leading 0. It
    // stays 0 unless given and goes only to finish().
    u64 stamp = 0;
    // Options are name and value pairs, hence the step of two. A repeated option replaces its
    // earlier value.
    for (int i = 1; i + 1 < argc; i += 2) {
        std::string a = argv[i], v = argv[i + 1];
        if (a == "--manifest") manifest = v;
        else if (a == "--data") data = v;
        else if (a == "--image") image = v;
        else if (a == "--stamp") stamp = std::stoull(v, nullptr, 0);
        else if (a == "--contact-sheet") sheet = v;
        else if (a == "--soundfont") soundfont = v;
        else if (a == "--cache") cache = v;
        else if (a == "--listen") listen = v;
        else {
            std::fprintf(stderr, "contentgen: unknown option %s\n", a.c_str());
            return 2;
        }
    }
    if (manifest.empty() || data.empty() || image.empty()) {
        std::fprintf(stderr, "usage: contentgen --manifest FILE --data DIR --image FILE [--stamp N] [--contact-sheet DIR]\n");
        return 2;
    }
    try {
        std::filesystem::create_directories(data);
        Gen g(manifest_load(manifest), data);
        g.want_sheets = !sheet.empty();
        // Set only when given, so that Gen keeps its own soundfont setting otherwise. The cache
        // and listen folders are passed on even when empty.
        if (!soundfont.empty()) g.soundfont = soundfont;
        g.cache_dir = cache;
        g.listen_dir = listen;
        // From here on the builders all add to the same g, so a builder that reads another's
        // tables or records must come after it.
        build_fixed_palettes(g);
        build_scale_tables(g);
        define_attract_palettes(g);
        define_select_palettes(g);
        define_create_palettes(g);
        build_glob_images(g);
        build_text_tables(g);
        build_screen_layouts(g);
        build_head_views(g);
        build_roster_tables(g);
        build_player_frames(g);
        build_courts(g);
        build_splash(g);
        build_icon(g);
        build_arena_tables(g);
        build_sound(g);
        build_player_tables(g);  // after the sound tables: the move scripts name sound calls
        build_record_tables(g);
        build_clock_tables(g);
        build_drone_tables(g);
        build_fx_tables(g);
        build_ball_tables(g);
        build_attract_tables(g);
        build_wipe_tables(g);
        build_widget_tables(g);
        build_select_tables(g);
        build_entry_tables(g);
        build_create_tables(g);
        build_panel_tables(g);
        std::printf("contentgen: %d palettes free\n", g.palettes_free());
        // Palettes are laid out once every builder has run and before finish() turns the image
        // into bytes; a palette defined later would miss the image.
        g.lay_out_palettes();
        const auto bytes = g.img.finish(stamp);
        std::filesystem::path ip(image);
        // A bare file name has no parent path, and then there is no folder to create.
        if (ip.has_parent_path()) std::filesystem::create_directories(ip.parent_path());
        std::ofstream f(image, std::ios::binary | std::ios::trunc);
        f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        // A stream that failed to open also fails this test, so one check covers both the open and
        // the write.
        if (!f) throw std::runtime_error("cannot write " + image);
        if (!sheet.empty()) {
            std::filesystem::create_directories(sheet);
            write_contact_sheet(g, sheet);
        }
        text_shutdown();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "contentgen: %s\n", e.what());
        return 1;
    }
    return 0;
}
