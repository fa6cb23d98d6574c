// The generator's shared state: the image under construction, the
// manifest, the palette plan, the data files and the pictures for the
// contact sheet. One family file per table family works on it.
#pragma once
#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "content/table_manifest.h"
#include "tools/contentgen/art.h"
#include "tools/contentgen/image_builder.h"

// A size the manifest may fix: the default, clamped into the manifest's
// range where it gives one.
inline int size_within(const std::optional<ValueRange>& r, int dflt) {
    if (!r) return dflt;
    return static_cast<int>(std::clamp<long>(dflt, r->lo, r->hi));
}

// A small deterministic generator (fixed seeds give the same art).
struct Rng {
    u64 s;
    explicit Rng(u64 seed) : s(seed * 0x9E3779B97F4A7C15ull + 1) {}
    u32 next() {
        s ^= s << 13;
        s ^= s >> 7;
        s ^= s << 17;
        return static_cast<u32>(s >> 16);
    }
    int range(int lo, int hi) { return lo + static_cast<int>(next() % static_cast<u32>(hi - lo + 1)); }
};

struct SheetPicture {
    std::string name;
    int w, h;
    std::vector<u8> px;
    std::vector<u16> colours;
    std::vector<Rgb> rgb;  // a true-colour picture instead of px and colours
};

class Gen {
public:
    Gen(std::vector<ManifestRow> manifest, std::string out_dir);
    ImageBuilder img;
    const std::vector<ManifestRow> manifest;
    const std::string out_dir;

    // Manifest rows of one table, and the checks that apply to record n.
    std::vector<const ManifestRow*> rows_of(const std::string& table) const;
    struct RecordSpec {
        std::optional<ValueRange> width, height, colours;
        std::optional<std::pair<int, int>> anchor;
        std::optional<unsigned> control;
        std::map<std::string, std::string> extra;
    };
    RecordSpec spec_of(const std::string& table, int n) const;

    // Palettes: numbers named in the manifest are reserved for their role;
    // new palettes take the lowest free number.
    static constexpr int PALETTES = 1502;
    int palette_new(std::vector<u16> colours);
    // Numbers palette_new can still hand out.
    int palettes_free() const;
    void palette_set(int n, std::vector<u16> colours);
    // New colours for a palette defined already (a family's pool palette
    // taken over by real art).
    void palette_replace(int n, std::vector<u16> colours);
    bool palette_defined(int n) const { return !palettes_[n].empty(); }
    int palette_count(int n) const { return static_cast<int>(palettes_[n].size()); }
    const std::vector<u16>& palette(int n) const { return palettes_[n]; }
    // The colour count the manifest asks of palette n, 0 when none.
    int palette_wanted(int n) const;
    // Lays out PaletteTable; palettes nobody defined get a ramp of the count
    // the manifest asks, or 16 colours.
    void lay_out_palettes();

    void write_file(const std::string& rel, const std::vector<u8>& bytes) const;
    void sheet(const std::string& name, int w, int h, const u8* px, const std::vector<u16>& colours);
    void sheet(const std::string& name, const RgbCanvas& pic);
    std::vector<SheetPicture> sheets;
    bool want_sheets = false;
    // Sound: the General MIDI soundfont the songs are rendered with, where
    // rendered songs are kept between runs, and where to write WAV files
    // for listening (none when empty).
    std::string soundfont = "/usr/share/sounds/sf2/FluidR3_GM.sf2";
    std::string cache_dir, listen_dir;

private:
    std::vector<std::vector<u16>> palettes_;
    std::set<int> reserved_;
    int next_free_ = 0;
};

// The families, in the order they are laid out.
void build_scale_tables(Gen& g);
void build_glob_images(Gen& g);
void build_head_views(Gen& g);
void build_player_frames(Gen& g);
void build_courts(Gen& g);  // arena/: the two court images
void build_splash(Gen& g);
void build_icon(Gen& g);
void build_arena_tables(Gen& g);  // arena/: scripts, nets, crowd, team palettes
void build_player_tables(Gen& g);  // moves/: the court players' tables and the move library
void write_contact_sheet(const Gen& g, const std::string& dir);
void build_screen_layouts(Gen& g);
void build_sound(Gen& g);
// An 8-bit picture with its palette as a .p8b file.
std::vector<u8> p8b_picture(const Canvas& c, const std::vector<u16>& palette, bool scramble);
// Lays out the named screen layout here, for the tables that keep it with
// them; build_screen_layouts leaves out those laid out already.
void put_screen_layout(Gen& g, const std::string& name);
// The fonts and the between-games and create-player screen tables (text/).
void build_text_tables(Gen& g);
void build_record_tables(Gen& g);
bool glob_slz_in_place(const std::vector<u8>& slz, std::size_t glob_size);
