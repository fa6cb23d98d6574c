// The arena's plan, shared by its pictures and its tables: which
// GlobImageTable records are nets, rims, supports and crowd sections, how
// the nets swing and the crowd cheers, and where the crowd sits.
#pragma once
#include <string>
#include <vector>

#include "tools/contentgen/glob_plan.h"

class Gen;

namespace arena {

inline constexpr int NET_ENTRIES = 21;
inline constexpr int ROOFTOP_PALETTE_IMAGES = 3331;  // twelve 5x7 palette carriers
inline constexpr int FIRST_ROOFTOP_PALETTE = 413;

// --- Nets -----------------------------------------------------------------------
struct NetStep {
    int pause = 0;       // ticks, or 0 for an image pair
    int net = 0, rim = 0;
};
using NetSequence = std::vector<NetStep>;
NetSequence net_sequence(bool rooftop, int entry);
int rest_net(bool rooftop);
int rest_rim(bool rooftop);

// How a net or rim picture is drawn: its swing through the sequence it
// belongs to. Kind of motion, and the phase 0-1 within it.
enum class Swing { Rest, Drop, Sway, Snap, Flip, Bounce, Yank, Hang, Twist };
struct NetPose {
    bool rooftop = false;
    bool is_rim = false;
    Swing swing = Swing::Rest;
    double phase = 0;  // 0 at the start of the motion, 1 at its end
    int direction = 1; // sideways sense of the swing
};
// The pose of a net or rim record, false when the record is neither.
bool net_pose(int record, NetPose& pose);

// --- Hoop supports -------------------------------------------------------------------
std::vector<int> support_frames(bool rooftop);  // 13 records by view distance

// --- Crowd -------------------------------------------------------------------------------
struct CrowdPlace {
    int record;  // resting image
    short x;
    bool mirrored;
    bool cheers;  // stored as a crowd object
};
struct CrowdRow {
    short y, z, dz;
    std::vector<CrowdPlace> places;
};
const std::vector<CrowdRow>& crowd_rows();  // front row first

struct CheerPlan {
    int resting;      // resting image
    int first_frame;  // its cheer frames follow
    int frames;
    int steps;        // entries of the sequence, the resting one included
    bool rooftop;
};
const std::vector<CheerPlan>& cheer_plans();
struct CheerStep {
    int record, ticks;
};
using CheerSequence = std::vector<CheerStep>;
CheerSequence cheer_sequence(const CheerPlan& c);
// The plan a crowd record belongs to (resting or frame), null for others.
const CheerPlan* cheer_plan_of(int record);

// --- Palettes ------------------------------------------------------------------------------
int court_palette_of_team(int team);  // PaletteTable entry
int team_palette_of_team(int team);
// The teams' 16-colour palettes and the courts' palettes, set once.
void arena_palettes(Gen& g);
void court_palettes(Gen& g);

}  // namespace arena

// Fills record n when it is one of the arena's pictures; false leaves it
// to the other families.
bool arena_glob_picture(Gen& g, int n, GlobRecord& r);
