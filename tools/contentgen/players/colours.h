// The players' colours: head palettes (indexes 0-52 of a court player's
// 128-colour block, so the body's skin matches his head), the uniform
// palettes that fill the rest of the block, and the palette numbers each
// owner gets. Body frames, heads, portraits and the roster records share
// this layout.
#pragma once
#include <vector>

#include "tools/contentgen/art.h"
#include "tools/contentgen/players/cast.h"

class Gen;

// Head palette (53 colours): 0 clear, skin 1-20, hair 21-32, eyes and
// mouth 33-40, accent 41-52. Each ramp runs dark to light.
inline constexpr int HEAD_SKIN = 1, HEAD_SKIN_N = 20;
inline constexpr int HEAD_HAIR = 21, HEAD_HAIR_N = 12;
inline constexpr int HEAD_EYE_WHITE = 33, HEAD_IRIS = 34, HEAD_PUPIL = 35, HEAD_BROW = 36;
inline constexpr int HEAD_MOUTH = 37, HEAD_MOUTH_N = 3, HEAD_TEETH = 40;
inline constexpr int HEAD_ACCENT = 41, HEAD_ACCENT_N = 12;

// The court player's block: where each uniform palette lands.
inline constexpr int BODY_SHORTS = 53, BODY_SHORTS_N = 16;  // uniform part 2 (17 colours)
inline constexpr int BODY_JERSEY = 69, BODY_JERSEY_N = 24;  // part 1 (25)
inline constexpr int BODY_GREY = 93, BODY_GREY_N = 13;      // fixed greys: shoes and socks
inline constexpr int BODY_TRIM = 106, BODY_TRIM_N = 11;     // part 3 (12)
inline constexpr int BODY_TRIM2 = 117, BODY_TRIM2_N = 11;   // part 4 (12)

inline constexpr int SKIN_TONES = 6;
Rgb skin_tone(int skin);
// Colour difference in CIE L*a*b* (CIE76), sRGB under D65.
double delta_e76(Rgb a, Rgb b);
// How far every team's jersey stays from every skin tone, and from every
// other team's jersey; check_team_colours refuses a league that comes closer.
inline constexpr double JERSEY_SKIN_DELTA_E = 20, JERSEY_TEAM_DELTA_E = 15;
void check_team_colours();
Rgb away_jersey(Rgb team);
std::vector<u16> head_palette_colours(const Face& f);

// One uniform: the four palettes of one set.
struct Uniform {
    std::vector<u16> jersey, shorts, trim, trim2;  // 25, 17, 12, 12 colours
};
Uniform uniform_colours(Rgb jersey, Rgb shorts, Rgb trim, Rgb trim2);

// A team's two sets (A home, B away) and the ten extra created-player sets.
struct UniformPair {
    Uniform a, b;
};
const std::vector<UniformPair>& uniforms();  // 29 teams, then 10 extra

struct PlayerPalettes {
    std::vector<int> head;                    // per head list
    std::vector<std::array<int, 8>> uniform;  // per uniform pair: a1 b1 a2 b2 a3 b3 a4 b4 palette numbers
};
// Allocated on first use, in one fixed order.
const PlayerPalettes& player_palettes(Gen& g);

// A full 128-colour block for pictures drawn outside the game (contact
// sheets): head list's palette, uniform pair u, set A or B.
std::vector<u16> body_block(Gen& g, int list, int u, bool away);

// The palette numbers the special head's colour variants take.
inline constexpr int SPECIAL_HEAD_VARIANTS[8] = {758, 759, 761, 762, 763, 764, 765, 760};
inline constexpr int SPECIAL_PORTRAIT_VARIANTS[8] = {181, 204, 205, 206, 207, 208, 209, 203};
Face special_variant(const Face& f, int v);
