#include "tools/contentgen/players/colours.h"

#include <array>
#include <cmath>
#include <stdexcept>
#include <string>

#include "tools/contentgen/gen.h"
#include "tools/contentgen/league/league.h"

namespace {

void ramp(std::vector<u16>& p, int first, int n, Rgb dark, Rgb light) {
    for (int i = 0; i < n; ++i) p[first + i] = rgb15(mix(dark, light, n > 1 ? double(i) / (n - 1) : 1.0));
}
Rgb clamped_scale(Rgb c, double k) { return {std::min(255, int(c.r * k)), std::min(255, int(c.g * k)), std::min(255, int(c.b * k))}; }
std::vector<u16> shaded(int count, Rgb base) {
    std::vector<u16> p(count, 0);
    ramp(p, 1, count - 1, clamped_scale(base, 0.35), mix(base, {255, 255, 255}, 0.35));
    return p;
}

}  // namespace

Rgb skin_tone(int skin) {
    static const Rgb tones[SKIN_TONES] = {{245, 210, 180}, {225, 180, 140}, {195, 140, 95}, {160, 105, 70}, {120, 78, 50}, {85, 55, 38}};
    return tones[std::clamp(skin, 0, SKIN_TONES - 1)];
}

double delta_e76(Rgb a, Rgb b) {
    auto lab = [](Rgb c) {
        auto lin = [](int v) {
            const double u = v / 255.0;
            return u <= 0.04045 ? u / 12.92 : std::pow((u + 0.055) / 1.055, 2.4);
        };
        const double r = lin(c.r), g = lin(c.g), bl = lin(c.b);
        const double x = (0.4124 * r + 0.3576 * g + 0.1805 * bl) / 0.95047, y = 0.2126 * r + 0.7152 * g + 0.0722 * bl,
                     z = (0.0193 * r + 0.1192 * g + 0.9505 * bl) / 1.08883;
        auto f = [](double t) { return t > 0.008856 ? std::cbrt(t) : 7.787 * t + 16.0 / 116; };
        return std::array<double, 3>{116 * f(y) - 16, 500 * (f(x) - f(y)), 200 * (f(y) - f(z))};
    };
    const auto p = lab(a), q = lab(b);
    return std::sqrt((p[0] - q[0]) * (p[0] - q[0]) + (p[1] - q[1]) * (p[1] - q[1]) + (p[2] - q[2]) * (p[2] - q[2]));
}

std::vector<u16> head_palette_colours(const Face& f) {
    std::vector<u16> p(53, 0);
    const Rgb s = skin_tone(f.skin);
    ramp(p, HEAD_SKIN, HEAD_SKIN_N, clamped_scale(s, 0.35), mix(s, {255, 245, 235}, 0.3));
    ramp(p, HEAD_HAIR, HEAD_HAIR_N, clamped_scale(f.hair_colour, 0.3), mix(f.hair_colour, {255, 255, 255}, 0.25));
    p[HEAD_EYE_WHITE] = rgb15({235, 235, 230});
    p[HEAD_IRIS] = rgb15(f.seed % 4 == 0 && f.skin < 2 ? Rgb{60, 110, 160} : Rgb{70, 45, 25});
    p[HEAD_PUPIL] = rgb15({10, 8, 8});
    p[HEAD_BROW] = rgb15(clamped_scale(f.hair_colour, 0.7));
    ramp(p, HEAD_MOUTH, HEAD_MOUTH_N, clamped_scale(s, 0.3), mix(clamped_scale(s, 0.6), {170, 60, 60}, 0.4));
    p[HEAD_TEETH] = rgb15({245, 245, 240});
    ramp(p, HEAD_ACCENT, HEAD_ACCENT_N, clamped_scale(f.accent, 0.35), mix(f.accent, {255, 255, 255}, 0.3));
    return p;
}

Uniform uniform_colours(Rgb jersey, Rgb shorts, Rgb trim, Rgb trim2) {
    return {shaded(25, jersey), shaded(17, shorts), shaded(12, trim), shaded(12, trim2)};
}

const std::vector<UniformPair>& uniforms() {
    static const std::vector<UniformPair> u = [] {
        std::vector<UniformPair> out;
        const Rgb white{238, 238, 232};
        // Home: the first colour with trim in the second, shoes a light
        // shade of it. Away: white touched with the first colour, trim in
        // it. No two sets share a palette.
        // Home: the jersey in the first colour, shorts a shade darker (in
        // the second colour when the first is nearly white), trim in the
        // second. Away: a white jersey, and the first colour on the shorts
        // and the trim, so that a team reads by its colour in either set.
        auto pair = [&](Rgb first, Rgb second) {
            const bool pale = first.r + first.g + first.b > 600;
            return UniformPair{uniform_colours(first, pale ? second : clamped_scale(first, 0.88), second, mix(second, white, 0.45)),
                               uniform_colours(away_jersey(first), first, first, mix(second, white, 0.3))};
        };
        for (const LeagueTeam& t : league_teams()) out.push_back(pair(t.primary, t.secondary));
        // Ten more for created players: colours no team wears.
        static const Rgb extra[10][2] = {{{255, 120, 180}, {40, 40, 40}}, {{120, 60, 20}, {250, 140, 0}},
                                         {{0, 140, 110}, {250, 250, 250}}, {{60, 0, 90}, {0, 220, 120}},
                                         {{250, 80, 0}, {0, 60, 140}},     {{150, 150, 20}, {60, 20, 80}},
                                         {{0, 0, 0}, {250, 60, 160}},      {{120, 200, 255}, {250, 250, 0}},
                                         {{200, 0, 90}, {30, 30, 30}},     {{90, 90, 200}, {255, 170, 70}}};
        for (const auto& e : extra) out.push_back(pair(e[0], e[1]));
        return out;
    }();
    return u;
}

// A cool white: a warm one comes too near the lightest skin.
Rgb away_jersey(Rgb) { return {236, 242, 250}; }

// Jerseys a player could be taken for bare in, or two teams for one
// another in, are refused.
void check_team_colours() {
    const auto& teams = league_teams();
    auto shown = [](Rgb c) { return rgb_of15(rgb15(c)); };  // as the palette holds it
    for (std::size_t t = 0; t < teams.size(); ++t) {
        for (int k = 0; k < SKIN_TONES; ++k)
            for (Rgb jersey : {teams[t].primary, away_jersey(teams[t].primary)})
                if (delta_e76(shown(jersey), skin_tone(k)) < JERSEY_SKIN_DELTA_E)
                    throw std::runtime_error(std::string("the ") + teams[t].nickname + "' jersey is within " +
                                             std::to_string(JERSEY_SKIN_DELTA_E) + " (CIE76) of skin tone " + std::to_string(k));
        for (std::size_t u = t + 1; u < teams.size(); ++u)
            if (delta_e76(shown(teams[t].primary), shown(teams[u].primary)) < JERSEY_TEAM_DELTA_E)
                throw std::runtime_error(std::string("the ") + teams[t].nickname + " and the " + teams[u].nickname +
                                         " wear jerseys within " + std::to_string(JERSEY_TEAM_DELTA_E) + " (CIE76) of each other");
    }
}

Face special_variant(const Face& f, int v) {
    static const Rgb hair[8] = {{0, 0, 0}, {230, 40, 40}, {40, 110, 240}, {250, 210, 40}, {40, 200, 80}, {200, 60, 220}, {250, 250, 250}, {250, 130, 20}};
    Face g = f;
    if (v > 0) g.hair_colour = hair[v], g.accent = hair[(v + 3) % 8];
    return g;
}

const PlayerPalettes& player_palettes(Gen& g) {
    static PlayerPalettes p;
    static bool made = false;
    if (made) return p;
    made = true;
    check_team_colours();
    const Cast& c = cast();
    for (int n = 0; n < CAST_HEAD_LISTS; ++n) {
        if (n == c.special_list) {
            for (int v = 0; v < 8; ++v) g.palette_set(SPECIAL_HEAD_VARIANTS[v], head_palette_colours(special_variant(c.list_face[n], v)));
            p.head.push_back(SPECIAL_HEAD_VARIANTS[0]);
        } else {
            p.head.push_back(g.palette_new(head_palette_colours(c.list_face[n])));
        }
    }
    // Every set has four palettes of its own: a1 b1 a2 b2 a3 b3 a4 b4.
    for (const UniformPair& u : uniforms())
        p.uniform.push_back({g.palette_new(u.a.jersey), g.palette_new(u.b.jersey), g.palette_new(u.a.shorts), g.palette_new(u.b.shorts),
                             g.palette_new(u.a.trim), g.palette_new(u.b.trim), g.palette_new(u.a.trim2), g.palette_new(u.b.trim2)});
    return p;
}

std::vector<u16> body_block(Gen& g, int list, int u, bool away) {
    const PlayerPalettes& pp = player_palettes(g);
    std::vector<u16> b = g.palette(pp.head[list]);
    b.resize(53);
    const auto& set = pp.uniform[u];
    auto add = [&](int pal) {
        const auto& c = g.palette(pal);
        b.insert(b.end(), c.begin() + 1, c.end());
    };
    add(set[away ? 3 : 2]);  // shorts (part 2)
    add(set[away ? 1 : 0]);  // jersey (part 1)
    const auto& grey = g.palette(4);
    b.insert(b.end(), grey.begin(), grey.end());
    add(set[away ? 5 : 4]);
    add(set[away ? 7 : 6]);
    return b;
}
