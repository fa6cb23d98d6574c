// The body frames' art and header values, shared with their contact sheet.
#pragma once
#include <vector>

#include "tools/contentgen/art.h"
#include "tools/contentgen/players/figure.h"

class Gen;

enum class FrameKind { Idle, Guard, Hold, Dribble, Run, DribbleRun, JumpShot, Layup, Dunk, Pass, AirPass, LobPass,
                       Shove, Push, Fall, GetUp, Block, Rebound, TipJump, Stance, Catch, Protect, Spin };

struct FrameArt {
    FrameKind kind;
    int dir;
    Canvas pic;
    int ax, ay, neck_x, neck_y, hand_x, hand_y, ball_depth, head_depth, view;
    u16 flags;
};

// Pose t (0-1) of a set of `count` frames.
Pose frame_pose(FrameKind k, double t, int style, int count);
std::vector<FrameArt> make_frames(const Gen& g);
// Strips per set and facing, with a head and the ball put where the
// header says, on the true-colour sheet.
void frame_contact_sheets(Gen& g, const std::vector<FrameArt>& frames);
