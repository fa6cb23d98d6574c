// The jointed figure the body frames are drawn from: a pose in the body's
// own frame (x to his right, y up, z forward, ground point at the origin),
// solved into joints, turned to a stored facing and projected, and drawn
// as shaded capsules in the ramps of the court player's 128-colour block.
#pragma once
#include <optional>

#include "tools/contentgen/art.h"

struct V3 {
    double x = 0, y = 0, z = 0;
};
V3 operator+(V3 a, V3 b);
V3 operator-(V3 a, V3 b);
V3 operator*(V3 a, double k);

struct Pose {
    double hip_y = 46;  // pelvis height over the floor
    double lift = 0;    // the whole body raised off the floor
    double pitch = 0;   // torso leaning forward (radians)
    double twist = 0;   // shoulders turned about the spine
    double lie = 0;     // the whole body tipped backward about the feet (falls)
    double roll = 0;    // the whole body tipped to his left about the feet
    double elbow_out = 0.8;  // how far the elbows bend out to the sides rather than back
    double turn = 0;    // extra turn of the whole body about the vertical (spins)
    V3 hand[2] = {{-13, 44, 2}, {13, 44, 2}};  // wrist targets, left and right (ball hand)
    V3 foot[2] = {{-6, 3, 0}, {6, 3, 0}};      // ankle targets
    std::optional<V3> ball;                    // where the ball sits; none = no hand point
    bool head = false;                         // a plain head drawn with the body (frames without a head image)
};
Pose lerp(const Pose& a, const Pose& b, double t);

struct Drawn {
    Canvas pic;
    int ax, ay;                 // ground point in the picture
    int neck_x, neck_y;
    int ball_x = -1, ball_y = -1;
};
// Facing d: 0 away from the viewer, 2 to the right, 4 toward the viewer.
Drawn draw_figure(const Pose& p, int facing);

// Where the neck and the ball project, in screen pixels from the ground
// point (y down), without drawing.
struct FigurePoints {
    double neck_x, neck_y, ball_x, ball_y;
    double hand_x[2], hand_y[2];
};
FigurePoints figure_points(const Pose& p, int facing);
// The pose moved so that its neck and ball project where a frame's fixed
// points want them (offsets from the ground point; no ball: hand unused).
Pose fit_pose(Pose p, int facing, double neck_x, double neck_y, std::optional<std::pair<double, double>> hand);
