// The team emblems: each team's animal or thing drawn from shapes, light
// over a disc of the team's colour ringed in its second colour.
#include "tools/contentgen/players/team_emblems.h"

#include <cmath>
#include <functional>
#include <stdexcept>
#include <string>

#include "tools/contentgen/arena/paint.h"

namespace {

// The logo palette's ramps (multi_ramp_palette with 60 colours each):
// the first colour from dark through itself to white, the second colour
// from dark to itself, then black to white.
constexpr int LOGO_FIRST = 1, LOGO_SECOND = 121, LOGO_GREY = 181;

// A figure in the box -1..1 (y down), painted with roles.
enum Role { Light, Accent, Dark };

// Holds a drawing as role numbers instead of colours: shapes given in box units are scaled to
// pixels and painted into role_, and draw_team_emblem later reads each pixel back with at() and
// picks a palette index for it. Light and shade are therefore worked out once, over the finished
// figure, and a drawing never touches the palette. The drawings count on a later shape covering an
// earlier one, so the order of calls inside each drawing matters.
class Figure {
public:
    // The centre and r are in pixels, and r is the length of one box unit, so box x of -1 lands at
    // cx - r and 1 at cx + r.
    explicit Figure(int w, int h, double cx, double cy, double r) : role_(w, h, 0, 0), cx_(cx), cy_(cy), r_(r) {}
    // The centre is moved and scaled, but the radii are only scaled, since they are lengths and
    // not positions.
    void ellipse(double x, double y, double rx, double ry, Role k) { role_.ellipse(X(x), Y(y), rx * r_, ry * r_, ix(k)); }
    // The points are taken by value because the loop overwrites them with pixel positions; the
    // caller's list stays in box units.
    void poly(std::vector<arena::Pt> p, Role k) {
        for (arena::Pt& q : p) q = {X(q.x), Y(q.y)};
        role_.poly(p, ix(k));
    }
    // The width is held to at least one pixel so that thin details survive on small pictures: a
    // whisker of 0.03 at 21 pixels to the unit would be 0.63 wide and is drawn at 1.
    void line(double x0, double y0, double x1, double y1, double width, Role k) {
        role_.line(X(x0), Y(y0), X(x1), Y(y1), ix(k), std::max(1.0, width * r_));
    }
    // A thick stroke through the points.
    void stroke(const std::vector<arena::Pt>& p, double width, Role k) {
        // Each point is joined to the one before it, starting from the second, so an empty list or
        // a single point draws nothing and the stroke is not closed.
        for (std::size_t i = 1; i < p.size(); ++i) line(p[i - 1].x, p[i - 1].y, p[i].x, p[i].y, width, k);
    }
    // The role painted at a pixel, -1 where the figure leaves the disc.
    int at(int x, int y) const { return role_.clear_at(x, y) ? -1 : role_.c.at(x, y).r; }

private:
    // The role travels in the red channel, where at() finds it again. Light is 0, the same value
    // as plain black, so the value alone can't tell a Light pixel from an unpainted one; at() has
    // to ask clear_at first.
    static Rgb ix(Role k) { return {static_cast<int>(k), 0, 0}; }
    double X(double x) const { return cx_ + x * r_; }
    double Y(double y) const { return cy_ + y * r_; }
    arena::Sprite role_;
    // Centre in pixels, and pixels per box unit.
    double cx_, cy_, r_;
};

using Draw = std::function<void(Figure&)>;

arena::Pt P(double x, double y) { return {x, y}; }

// One drawing per team, in team-number order.
const std::vector<std::pair<const char*, Draw>>& drawings() {
    // Built on the first call and kept, so the returned reference stays good. The position in the
    // list is the team number, so inserting or moving an entry shifts the teams after it, and
    // draw_team_emblem then throws on the nickname mismatch.
    static const std::vector<std::pair<const char*, Draw>> d = {
        {"Prowlers", [](Figure& f) {  // a panther's head
             f.poly({P(-0.75, -0.2), P(-0.6, -0.85), P(-0.2, -0.55)}, Light);
             f.poly({P(0.75, -0.2), P(0.6, -0.85), P(0.2, -0.55)}, Light);
             f.ellipse(0, 0.05, 0.7, 0.62, Light);
             f.poly({P(-0.45, -0.05), P(-0.12, 0.02), P(-0.4, 0.1)}, Accent);
             f.poly({P(0.45, -0.05), P(0.12, 0.02), P(0.4, 0.1)}, Accent);
             f.poly({P(-0.14, 0.28), P(0.14, 0.28), P(0, 0.42)}, Dark);
             // Starts at the nose's lower point, (0, 0.42), so the two dark shapes join.
             f.line(0, 0.42, 0, 0.55, 0.06, Dark);
         }},
        {"Herons", [](Figure& f) {  // a heron standing on one leg
             f.ellipse(0.1, 0.05, 0.42, 0.24, Light);
             f.stroke({P(-0.15, -0.05), P(-0.3, -0.35), P(-0.15, -0.6), P(-0.25, -0.75)}, 0.14, Light);
             // Sits over the end of the neck stroke at (-0.25, -0.75), hiding where it stops.
             f.ellipse(-0.27, -0.78, 0.11, 0.09, Light);
             f.poly({P(-0.35, -0.82), P(-0.95, -0.7), P(-0.35, -0.72)}, Accent);
             f.line(0.1, 0.25, 0.1, 0.9, 0.06, Accent);
             // The raised leg branches off the standing leg, which runs down x = 0.1 from 0.25 to
             // 0.9.
             f.stroke({P(0.1, 0.55), P(0.3, 0.45), P(0.25, 0.7)}, 0.05, Accent);
             f.poly({P(0.45, -0.05), P(0.9, 0.25), P(0.45, 0.15)}, Light);
         }},
        {"Orcas", [](Figure& f) {  // a leaping orca
             // Here the body takes the accent colour and the markings are Light, so the markings
             // must come after it.
             f.poly({P(-0.9, 0.35), P(-0.4, -0.05), P(0.3, -0.2), P(0.85, 0.05), P(0.4, 0.35), P(-0.5, 0.45)}, Accent);
             f.poly({P(-0.05, -0.15), P(0.1, -0.85), P(0.3, -0.18)}, Accent);
             f.poly({P(-0.85, 0.35), P(-1.0, 0.05), P(-0.95, 0.4), P(-1.0, 0.7)}, Accent);
             f.ellipse(0.45, -0.02, 0.14, 0.07, Light);
             f.poly({P(-0.45, 0.4), P(0.1, 0.22), P(0.6, 0.25), P(0.4, 0.35), P(-0.3, 0.45)}, Light);
         }},
        {"Foxes", [](Figure& f) {  // a fox's face
             f.poly({P(-0.7, -0.25), P(-0.55, -0.9), P(-0.15, -0.4)}, Light);
             f.poly({P(0.7, -0.25), P(0.55, -0.9), P(0.15, -0.4)}, Light);
             f.poly({P(-0.85, -0.3), P(0.85, -0.3), P(0, 0.75)}, Light);
             // The two accent cheeks cover the sides of the face and meet at its tip, (0, 0.75),
             // leaving a light blaze that narrows from the brow to the nose.
             f.poly({P(-0.85, -0.3), P(-0.2, 0.05), P(0, 0.75)}, Accent);
             f.poly({P(0.85, -0.3), P(0.2, 0.05), P(0, 0.75)}, Accent);
             f.ellipse(-0.28, -0.12, 0.08, 0.06, Dark), f.ellipse(0.28, -0.12, 0.08, 0.06, Dark);
             f.ellipse(0, 0.68, 0.1, 0.08, Dark);
         }},
        {"Miners", [](Figure& f) {  // two crossed picks under a lamp
             f.line(-0.65, 0.75, 0.5, -0.45, 0.13, Accent), f.line(0.65, 0.75, -0.5, -0.45, 0.13, Accent);
             // The heads come after the handles and cover their upper ends.
             f.poly({P(0.05, -0.55), P(0.5, -0.75), P(0.95, -0.3), P(0.55, -0.5)}, Light);
             f.poly({P(-0.05, -0.55), P(-0.5, -0.75), P(-0.95, -0.3), P(-0.55, -0.5)}, Light);
             // The handles cross at about (0, 0.07), so the lamp covers the crossing.
             f.ellipse(0, 0.05, 0.22, 0.22, Light);
             f.ellipse(0, 0.05, 0.11, 0.11, Accent);
         }},
        {"Badgers", [](Figure& f) {  // a badger's striped face
             f.ellipse(0, 0, 0.72, 0.8, Light);
             f.poly({P(-0.5, -0.75), P(-0.2, -0.8), P(-0.08, 0.6), P(-0.3, 0.55)}, Dark);
             f.poly({P(0.5, -0.75), P(0.2, -0.8), P(0.08, 0.6), P(0.3, 0.55)}, Dark);
             // The eyes are Light because they lie inside the dark stripes; they would vanish in
             // Dark, or if drawn before the stripes.
             f.ellipse(-0.28, -0.05, 0.07, 0.07, Light), f.ellipse(0.28, -0.05, 0.07, 0.07, Light);
             f.ellipse(0, 0.68, 0.12, 0.09, Dark);
         }},
        {"Gales", [](Figure& f) {  // gusts of wind
             f.stroke({P(-0.85, -0.45), P(0.3, -0.45), P(0.55, -0.6), P(0.45, -0.8), P(0.25, -0.72)}, 0.14, Light);
             f.stroke({P(-0.9, 0.0), P(0.55, 0.0), P(0.8, -0.15), P(0.72, -0.35), P(0.5, -0.3)}, 0.14, Light);
             f.stroke({P(-0.75, 0.45), P(0.2, 0.45), P(0.45, 0.6), P(0.35, 0.8), P(0.15, 0.72)}, 0.14, Accent);
         }},
        {"Owls", [](Figure& f) {  // an owl's face
             f.poly({P(-0.7, -0.55), P(-0.5, -0.95), P(-0.3, -0.6)}, Light);
             f.poly({P(0.7, -0.55), P(0.5, -0.95), P(0.3, -0.6)}, Light);
             f.ellipse(0, 0.1, 0.72, 0.8, Light);
             f.ellipse(-0.32, -0.15, 0.27, 0.27, Accent), f.ellipse(0.32, -0.15, 0.27, 0.27, Accent);
             // The pupils share the centres of the accent discs and are smaller, so a ring of
             // accent stays visible around each.
             f.ellipse(-0.32, -0.15, 0.11, 0.11, Dark), f.ellipse(0.32, -0.15, 0.11, 0.11, Dark);
             f.poly({P(-0.1, 0.12), P(0.1, 0.12), P(0, 0.4)}, Dark);
         }},
        {"Yetis", [](Figure& f) {  // a shaggy yeti's face
             std::vector<arena::Pt> fur;
             for (int k = 0; k < 18; ++k) {
                 // Eighteen points at steps of 20 degrees go once round the circle. Even ones lie
                 // at 0.95 and odd ones at 0.82, which gives nine tufts; an odd number of points
                 // would put two long ones side by side at the seam.
                 const double a = k * M_PI / 9, r = k % 2 ? 0.82 : 0.95;
                 fur.push_back(P(r * std::cos(a), r * std::sin(a)));
             }
             f.poly(fur, Light);
             f.ellipse(0, 0.12, 0.5, 0.45, Accent);
             f.ellipse(-0.2, 0.0, 0.08, 0.08, Dark), f.ellipse(0.2, 0.0, 0.08, 0.08, Dark);
             f.poly({P(-0.3, 0.3), P(0.3, 0.3), P(0, 0.48)}, Dark);
             // The fangs hang from the mouth's upper edge at y = 0.3 and must follow the dark
             // mouth to show.
             f.poly({P(-0.2, 0.3), P(-0.12, 0.3), P(-0.16, 0.4)}, Light), f.poly({P(0.2, 0.3), P(0.12, 0.3), P(0.16, 0.4)}, Light);
         }},
        {"Boulders", [](Figure& f) {  // a cracked boulder
             f.poly({P(-0.85, 0.55), P(-0.7, -0.2), P(-0.25, -0.7), P(0.4, -0.6), P(0.85, -0.05), P(0.75, 0.55)}, Light);
             f.poly({P(-0.85, 0.55), P(0.75, 0.55), P(0.7, 0.7), P(-0.8, 0.7)}, Accent);
             f.stroke({P(-0.2, -0.6), P(-0.05, -0.2), P(-0.25, 0.1), P(-0.05, 0.45)}, 0.06, Dark);
             f.stroke({P(0.4, -0.3), P(0.25, 0.05)}, 0.05, Dark);
         }},
        {"Hammers", [](Figure& f) {  // a sledgehammer
             f.line(-0.6, 0.8, 0.25, -0.25, 0.16, Accent);
             f.poly({P(-0.15, -0.55), P(0.4, -0.95), P(0.85, -0.35), P(0.3, 0.05)}, Light);
             f.poly({P(0.12, -0.45), P(0.5, -0.7), P(0.6, -0.55), P(0.22, -0.3)}, Dark);
         }},
        {"Ridgebacks", [](Figure& f) {  // a hound's head with its ridge of fur
             f.poly({P(-0.8, 0.1), P(-0.55, -0.35), P(0.1, -0.55), P(0.55, -0.3), P(0.6, 0.3), P(0.2, 0.65), P(-0.75, 0.35)}, Light);
             // Each tuft's base is 0.18 wide, the same as the step, so the five stand side by side
             // from x = -0.35 to 0.55. Their tips go from (-0.25, -0.82) to (0.47, -0.62), lower
             // towards the back.
             for (int k = 0; k < 5; ++k) f.poly({P(-0.35 + 0.18 * k, -0.42 - 0.02 * k), P(-0.25 + 0.18 * k, -0.82 + 0.05 * k), P(-0.17 + 0.18 * k, -0.45)}, Accent);
             f.poly({P(0.25, -0.35), P(0.7, -0.05), P(0.45, 0.4)}, Accent);
             f.ellipse(-0.2, -0.1, 0.08, 0.08, Dark);
             f.ellipse(-0.8, 0.18, 0.1, 0.09, Dark);
         }},
        {"Barracudas", [](Figure& f) {  // a barracuda with its jaw open
             f.poly({P(-0.95, -0.05), P(-0.4, -0.25), P(0.5, -0.15), P(0.75, 0.0), P(0.5, 0.15), P(-0.4, 0.22), P(-0.95, 0.1)}, Light);
             f.poly({P(-0.98, -0.05), P(-0.55, 0.03), P(-0.98, 0.12)}, Dark);
             // Four teeth, each 0.1 wide and 0.1 apart, fill the upper edge of the dark mouth from
             // x = -0.9 to -0.5 with their points down.
             for (int k = 0; k < 4; ++k) f.poly({P(-0.9 + 0.1 * k, 0.02), P(-0.85 + 0.1 * k, 0.1), P(-0.8 + 0.1 * k, 0.02)}, Light);
             f.poly({P(0.7, 0.0), P(0.98, -0.4), P(0.88, 0.0), P(0.98, 0.4)}, Light);
             f.poly({P(0.0, -0.2), P(0.2, -0.45), P(0.3, -0.17)}, Accent);
             f.ellipse(-0.55, -0.1, 0.06, 0.06, Dark);
             f.line(-0.35, 0.05, 0.45, 0.0, 0.04, Accent);
         }},
        {"Crowns", [](Figure& f) {  // a crown
             f.poly({P(-0.8, 0.5), P(-0.85, -0.45), P(-0.45, -0.05), P(0, -0.7), P(0.45, -0.05), P(0.85, -0.45), P(0.8, 0.5)}, Light);
             f.poly({P(-0.8, 0.3), P(0.8, 0.3), P(0.8, 0.55), P(-0.8, 0.55)}, Accent);
             // The balls are centred 0.05 above the crown's three points, so they cap them.
             f.ellipse(-0.85, -0.5, 0.1, 0.1, Accent), f.ellipse(0, -0.75, 0.11, 0.11, Accent), f.ellipse(0.85, -0.5, 0.1, 0.1, Accent);
             f.ellipse(-0.4, 0.42, 0.08, 0.08, Dark), f.ellipse(0, 0.42, 0.08, 0.08, Dark), f.ellipse(0.4, 0.42, 0.08, 0.08, Dark);
         }},
        {"Otters", [](Figure& f) {  // an otter's round face with whiskers
             f.ellipse(-0.55, -0.5, 0.15, 0.14, Light), f.ellipse(0.55, -0.5, 0.15, 0.14, Light);
             f.ellipse(0, 0.0, 0.72, 0.62, Light);
             f.ellipse(0, 0.25, 0.4, 0.28, Accent);
             f.ellipse(-0.27, -0.12, 0.08, 0.09, Dark), f.ellipse(0.27, -0.12, 0.08, 0.09, Dark);
             f.ellipse(0, 0.12, 0.12, 0.08, Dark);
             // s mirrors the whiskers to both sides. They fan out: the first climbs from y = 0.25
             // to 0.15, while the third sinks from 0.37 to 0.39.
             for (int s : {-1, 1})
                 for (int k = 0; k < 3; ++k) f.line(s * 0.2, 0.25 + 0.06 * k, s * 0.85, 0.15 + 0.12 * k, 0.03, Dark);
         }},
        {"Bison", [](Figure& f) {  // a bison's head and horns
             f.ellipse(0, -0.1, 0.75, 0.5, Light);
             f.poly({P(-0.35, 0.0), P(0.35, 0.0), P(0.25, 0.75), P(-0.25, 0.75)}, Light);
             f.poly({P(-0.2, 0.6), P(0.2, 0.6), P(0, 0.95)}, Accent);
             f.stroke({P(-0.6, -0.3), P(-0.95, -0.45), P(-0.9, -0.8)}, 0.12, Accent);
             f.stroke({P(0.6, -0.3), P(0.95, -0.45), P(0.9, -0.8)}, 0.12, Accent);
             f.ellipse(-0.25, 0.05, 0.07, 0.07, Dark), f.ellipse(0.25, 0.05, 0.07, 0.07, Dark);
             f.ellipse(-0.1, 0.6, 0.05, 0.04, Dark), f.ellipse(0.1, 0.6, 0.05, 0.04, Dark);
         }},
        {"Howlers", [](Figure& f) {  // a wolf howling at the moon
             f.ellipse(0.5, -0.55, 0.3, 0.3, Accent);
             f.poly({P(-0.65, 0.9), P(-0.6, 0.1), P(-0.35, -0.35), P(-0.3, -0.7), P(-0.15, -0.4), P(0.25, -0.75), P(0.1, -0.3),
                     P(-0.05, 0.1), P(0.2, 0.9)}, Light);
             f.ellipse(-0.2, -0.3, 0.05, 0.05, Dark);
         }},
        {"Stags", [](Figure& f) {  // a stag's head and antlers
             f.poly({P(-0.35, -0.2), P(0.35, -0.2), P(0.15, 0.8), P(-0.15, 0.8)}, Light);
             f.poly({P(-0.35, -0.2), P(-0.7, -0.05), P(-0.3, 0.05)}, Light), f.poly({P(0.35, -0.2), P(0.7, -0.05), P(0.3, 0.05)}, Light);
             // s mirrors the antler. Both side tines start on the main beam, at about 0.38 and
             // 0.52 across, so moving the beam means moving their first points too.
             for (int s : {-1, 1}) {
                 f.stroke({P(s * 0.2, -0.25), P(s * 0.5, -0.6), P(s * 0.6, -0.95)}, 0.08, Accent);
                 f.line(s * 0.38, -0.45, s * 0.8, -0.55, 0.07, Accent);
                 f.line(s * 0.52, -0.68, s * 0.35, -0.95, 0.07, Accent);
             }
             f.ellipse(-0.17, 0.05, 0.06, 0.06, Dark), f.ellipse(0.17, 0.05, 0.06, 0.06, Dark);
             f.ellipse(0, 0.75, 0.1, 0.07, Dark);
         }},
        {"Vipers", [](Figure& f) {  // a coiled viper
             f.stroke({P(-0.6, 0.75), P(0.45, 0.6), P(0.5, 0.25), P(-0.45, 0.1), P(-0.5, -0.25), P(0.2, -0.4)}, 0.22, Light);
             f.poly({P(0.1, -0.55), P(0.55, -0.6), P(0.7, -0.4), P(0.5, -0.25), P(0.1, -0.25)}, Light);
             f.ellipse(0.4, -0.48, 0.05, 0.05, Dark);
             f.stroke({P(0.7, -0.42), P(0.9, -0.42)}, 0.04, Accent);
             // Both prongs start where the tongue's stroke ends, at (0.9, -0.42).
             f.line(0.9, -0.42, 0.98, -0.5, 0.03, Accent), f.line(0.9, -0.42, 0.98, -0.34, 0.03, Accent);
         }},
        {"Pumas", [](Figure& f) {  // a puma's face
             f.ellipse(-0.5, -0.55, 0.2, 0.2, Light), f.ellipse(0.5, -0.55, 0.2, 0.2, Light);
             f.ellipse(-0.5, -0.55, 0.09, 0.09, Accent), f.ellipse(0.5, -0.55, 0.09, 0.09, Accent);
             // The face comes after the ears and covers their lower parts, so they seem to grow
             // from behind it.
             f.ellipse(0, 0.0, 0.7, 0.65, Light);
             f.ellipse(0, 0.32, 0.32, 0.25, Accent);
             f.ellipse(-0.27, -0.12, 0.1, 0.06, Dark), f.ellipse(0.27, -0.12, 0.1, 0.06, Dark);
             f.poly({P(-0.12, 0.15), P(0.12, 0.15), P(0, 0.28)}, Dark);
         }},
        {"Blaze", [](Figure& f) {  // a flame
             f.poly({P(-0.5, 0.85), P(-0.75, 0.2), P(-0.45, -0.3), P(-0.3, 0.05), P(-0.1, -0.9), P(0.25, -0.25), P(0.4, -0.55),
                     P(0.72, 0.15), P(0.5, 0.85)}, Light);
             f.poly({P(-0.28, 0.85), P(-0.4, 0.35), P(-0.1, -0.2), P(0.05, 0.2), P(0.25, -0.05), P(0.38, 0.4), P(0.25, 0.85)}, Accent);
         }},
        {"Gulls", [](Figure& f) {  // a gull gliding
             f.poly({P(-0.95, -0.25), P(-0.45, -0.45), P(0, 0.05), P(0.45, -0.45), P(0.95, -0.25), P(0.45, -0.2), P(0, 0.35),
                     P(-0.45, -0.2)}, Light);
             f.ellipse(0, 0.1, 0.13, 0.18, Light);
             // Each dark wing tip shares its outer point with the wing, (0.95, -0.25) on either
             // side, and lies over it.
             f.poly({P(-0.95, -0.25), P(-0.7, -0.36), P(-0.68, -0.24)}, Dark), f.poly({P(0.95, -0.25), P(0.7, -0.36), P(0.68, -0.24)}, Dark);
             f.poly({P(-0.06, 0.25), P(0.06, 0.25), P(0, 0.45)}, Accent);
         }},
        {"Stingers", [](Figure& f) {  // a hornet
             f.ellipse(-0.35, -0.45, 0.35, 0.2, Light), f.ellipse(0.35, -0.45, 0.35, 0.2, Light);
             f.ellipse(0, 0.2, 0.32, 0.55, Accent);
             // Bands 0.1 high every 0.22, at y = 0, 0.22 and 0.44, leave 0.12 of the accent body
             // showing between them.
             for (int k = 0; k < 3; ++k) f.poly({P(-0.33, 0.0 + 0.22 * k), P(0.33, 0.0 + 0.22 * k), P(0.3, 0.1 + 0.22 * k), P(-0.3, 0.1 + 0.22 * k)}, Dark);
             f.ellipse(0, -0.5, 0.22, 0.2, Dark);
             f.poly({P(-0.1, 0.7), P(0.1, 0.7), P(0, 0.98)}, Dark);
         }},
        {"Mammoths", [](Figure& f) {  // a mammoth's head, trunk and tusks
             f.ellipse(-0.55, -0.05, 0.35, 0.45, Light), f.ellipse(0.55, -0.05, 0.35, 0.45, Light);
             f.ellipse(0, -0.25, 0.5, 0.5, Light);
             // The trunk has the head's role, so the two merge into one shape without an outline
             // between them; the accent tusks then stand out over both.
             f.stroke({P(0, 0.0), P(0.0, 0.5), P(0.15, 0.8), P(0.35, 0.75)}, 0.22, Light);
             f.stroke({P(-0.2, 0.15), P(-0.45, 0.6), P(-0.25, 0.9)}, 0.09, Accent);
             f.stroke({P(0.2, 0.15), P(0.45, 0.6), P(0.6, 0.5)}, 0.09, Accent);
             f.ellipse(-0.2, -0.25, 0.06, 0.06, Dark), f.ellipse(0.2, -0.25, 0.06, 0.06, Dark);
         }},
        {"Moose", [](Figure& f) {  // a moose's head with its broad antlers
             f.poly({P(-0.25, -0.3), P(0.25, -0.3), P(0.3, 0.55), P(0.15, 0.85), P(-0.15, 0.85), P(-0.3, 0.55)}, Light);
             for (int s : {-1, 1}) {
                 f.poly({P(s * 0.2, -0.3), P(s * 0.55, -0.2), P(s * 0.95, -0.55), P(s * 0.85, -0.7), P(s * 0.75, -0.6),
                         P(s * 0.7, -0.9), P(s * 0.55, -0.7), P(s * 0.45, -0.95), P(s * 0.3, -0.55)}, Accent);
                 f.poly({P(s * 0.25, -0.15), P(s * 0.5, -0.05), P(s * 0.3, 0.05)}, Light);
             }
             f.ellipse(-0.15, -0.05, 0.05, 0.05, Dark), f.ellipse(0.15, -0.05, 0.05, 0.05, Dark);
             f.ellipse(-0.1, 0.75, 0.05, 0.04, Dark), f.ellipse(0.1, 0.75, 0.05, 0.04, Dark);
         }},
        {"Condors", [](Figure& f) {  // a condor with its wings spread
             std::vector<arena::Pt> w = {P(0, -0.1)};
             // The outline starts at the neck and goes out along the left wing, alternating
             // feather tip and notch: from (-0.35, -0.5) and (-0.4, -0.3) at k = 0 to (-0.87,
             // -0.3) and (-0.92, -0.02) at k = 4.
             for (int k = 0; k < 5; ++k) w.push_back(P(-0.35 - 0.13 * k, -0.5 + 0.05 * k)), w.push_back(P(-0.4 - 0.13 * k, -0.3 + 0.07 * k));
             w.push_back(P(-0.9, 0.25)), w.push_back(P(0, 0.35));
             // The right wing is walked inwards, so k counts down and the notch comes before the
             // tip. With the left wing's order the outline would cross itself.
             for (int k = 4; k >= 0; --k) w.push_back(P(0.4 + 0.13 * k, -0.3 + 0.07 * k)), w.push_back(P(0.35 + 0.13 * k, -0.5 + 0.05 * k));
             f.poly(w, Light);
             f.ellipse(0, 0.3, 0.15, 0.35, Light);
             f.ellipse(0, -0.3, 0.13, 0.13, Accent);
             f.poly({P(-0.05, -0.25), P(0.05, -0.25), P(0, -0.1)}, Dark);
         }},
        {"Voltage", [](Figure& f) {  // a lightning bolt
             f.poly({P(0.2, -0.95), P(-0.55, 0.1), P(-0.05, 0.1), P(-0.3, 0.95), P(0.55, -0.15), P(0.05, -0.15), P(0.4, -0.95)}, Light);
             f.poly({P(0.22, -0.75), P(-0.35, 0.02), P(0.02, 0.02)}, Accent);
         }},
        {"Jackals", [](Figure& f) {  // a jackal's tall-eared head
             f.poly({P(-0.45, -0.2), P(-0.5, -0.95), P(-0.1, -0.35)}, Light), f.poly({P(0.45, -0.2), P(0.5, -0.95), P(0.1, -0.35)}, Light);
             f.poly({P(-0.38, -0.25), P(-0.48, -0.8), P(-0.2, -0.35)}, Accent), f.poly({P(0.38, -0.25), P(0.48, -0.8), P(0.2, -0.35)}, Accent);
             // The head follows the ears and hides the lower ends of their accent linings, which
             // reach down to y = -0.25, below its top edge at -0.3.
             f.poly({P(-0.6, -0.3), P(0.6, -0.3), P(0.45, 0.2), P(0.1, 0.85), P(-0.1, 0.85), P(-0.45, 0.2)}, Light);
             f.poly({P(-0.4, -0.1), P(-0.12, -0.02), P(-0.35, 0.05)}, Dark), f.poly({P(0.4, -0.1), P(0.12, -0.02), P(0.35, 0.05)}, Dark);
             f.ellipse(0, 0.78, 0.09, 0.07, Dark);
         }},
        {"Cyclones", [](Figure& f) {  // a twister
             for (int k = 0; k < 6; ++k) {
                 // Six flat rings go down from y = -0.75 to 0.75 while their half-width shrinks
                 // from 0.85 to 0.15. The sine shifts each by up to 0.12 sideways, which bends the
                 // funnel.
                 const double y = -0.75 + 0.3 * k, rx = 0.85 - 0.14 * k, dx = 0.12 * std::sin(k * 1.3);
                 f.ellipse(dx, y, rx, 0.13, k % 2 ? Accent : Light);
             }
             f.poly({P(-0.12, 0.75), P(0.12, 0.75), P(0.02, 0.98)}, Light);
         }},
    };
    return d;
}

}  // namespace

// Paints the figure into its own role layer first, then goes over the picture once, choosing ring,
// disc, outline or figure for each pixel. The figure has to be complete before that pass, because
// the outline looks at neighbouring pixels on every side.
void draw_team_emblem(Canvas& p, int team, const char* nickname, int colours) {
    const auto& d = drawings();
    // The range is tested first, so d[team] is only read for a team that has a drawing. Both
    // failures throw before the picture is touched.
    if (team < 0 || team >= static_cast<int>(d.size()) || std::string(d[team].first) != nickname)
        throw std::runtime_error(std::string("no emblem drawn for the ") + nickname);
    // R is half the shorter side less one pixel, so the disc fits with a small margin: a 64 by 64
    // picture gives a centre of 32 and R = 31.
    const double cx = p.w / 2.0, cy = p.h / 2.0, R = std::min(p.w, p.h) / 2.0 - 1;
    // At 0.68 of R, the ring's inner edge lies 0.86 / 0.68, or about 1.26, box units from the
    // centre. Anything a drawing puts farther out, near the corners of the box, is hidden by the
    // ring.
    Figure f(p.w, p.h, cx, cy, R * 0.68);
    d[team].second(f);
    // Light is the only role that reaches high indices, at most 181 + 30 + 28 = 239, so this cap
    // takes effect only for palettes of fewer than 240 colours. The other indices go up to 185 and
    // are not capped, so the palette must hold at least 186.
    const int white = std::min(colours - 1, 240);
    for (int y = 0; y < p.h; ++y)
        for (int x = 0; x < p.w; ++x) {
            // The half pixel measures from pixel centres, which keeps the disc symmetric: with a
            // centre of 32, columns 31 and 32 lie equally far from it. dx, dy and dist are in
            // units of R, so the limits below hold for any picture size.
            const double dx = (x + 0.5 - cx) / R, dy = (y + 0.5 - cy) / R, dist = std::sqrt(dx * dx + dy * dy);
            // Pixels outside the disc keep whatever the canvas held before.
            if (dist > 1.0) continue;
            // The disc, lit from the top left, ringed in the second colour.
            if (dist > 0.86) {
                // The ring's shade depends on height alone: 58 steps up the ramp near the top,
                // about 47 at mid-height and 17 at the bottom. The clamp keeps the index within
                // 121 to 179, inside the second colour's ramp.
                p.set(x, y, static_cast<u8>(LOGO_SECOND + std::clamp(int((0.8 - 0.5 * dy) * 59), 0, 58)));
                continue;
            }
            // The shade is about 55 at the centre, 59 at the upper left by the ring and 15 at the
            // lower right. These stay inside the clamp, which matters only if the factors change.
            // The pixel is set before the figure is looked up, so it remains where there is
            // neither figure nor outline.
            p.set(x, y, static_cast<u8>(LOGO_FIRST + std::clamp(int((0.55 - 0.18 * (dx + dy) - dist * 0.2) * 100), 8, 70)));
            // The figure over it, outlined in black so it reads on any colour.
            const int k = f.at(x, y);
            // Only pixels outside the figure can become outline, so it grows outwards by one
            // pixel, diagonals included, and takes nothing from thin details. Two roles that touch
            // inside the figure get no line between them.
            bool edge = false;
            if (k < 0)
                for (int j = -1; j <= 1 && !edge; ++j)
                    for (int i = -1; i <= 1 && !edge; ++i) edge = x + i >= 0 && y + j >= 0 && x + i < p.w && y + j < p.h && f.at(x + i, y + j) >= 0;
            // Brighter towards the top and slightly towards the left. Inside the ring it runs from
            // about 0.66 to 1, or 18 to 28 steps, so Light uses 229 to 239 and Accent 169 to 179.
            const double lit = std::clamp(0.85 - 0.2 * dy - 0.1 * dx, 0.0, 1.0);
            // An edge pixel has k below 0, so it can't match a role as well. Outline and Dark are
            // fixed near-black entries that ignore the light, Dark two steps brighter.
            if (edge) p.set(x, y, static_cast<u8>(LOGO_GREY + 2));
            else if (k == Light) p.set(x, y, static_cast<u8>(std::min(white, LOGO_GREY + 30 + static_cast<int>(lit * 28))));
            else if (k == Accent) p.set(x, y, static_cast<u8>(LOGO_SECOND + 30 + static_cast<int>(lit * 28)));
            else if (k == Dark) p.set(x, y, static_cast<u8>(LOGO_GREY + 4));
        }
}
