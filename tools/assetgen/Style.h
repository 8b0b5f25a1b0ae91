// The pack's one drawing style: soft pastel colours, round shapes, darker outlines of the same hue,
// a round font, and per-item hues and patterns so that neighbouring numbered items never look alike.
#pragma once

#include <cairo.h>

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "tools/assetgen/Manifest.h"

namespace assetgen {

struct Rgb {
    double r = 0, g = 0, b = 0, a = 1;
    Rgb mix(const Rgb& o, double t) const;
    Rgb darker(double f = 0.25) const {
        return mix({0.25 * r, 0.2 * g, 0.3 * b, a}, f * 2.2 > 1 ? 1 : f * 2.2);
    }
    Rgb lighter(double f = 0.3) const { return mix({1, 1, 1, a}, f); }
    Rgb withAlpha(double alpha) const { return {r, g, b, alpha}; }
};

Rgb hsv(double h, double s, double v, double a = 1);
constexpr Rgb hex(std::uint32_t rgb, double a = 1) {
    return {((rgb >> 16) & 255) / 255.0, ((rgb >> 8) & 255) / 255.0, (rgb & 255) / 255.0, a};
}
void setColor(cairo_t* cr, const Rgb& c);

// Named colours of the pack.
namespace pal {
inline constexpr Rgb white = hex(0xffffff), ink = hex(0x5a3a66), pink = hex(0xff8fc8), rose = hex(0xff5fa2),
                     lilac = hex(0xc9a4ff), violet = hex(0x9a6cf0), mint = hex(0x8ce8c8),
                     teal = hex(0x3cc4b0), sky = hex(0x8fd0ff), blue = hex(0x4d9cf0), lemon = hex(0xffe47a),
                     gold = hex(0xffc23d), peach = hex(0xffc09a), coral = hex(0xff8a80),
                     cream = hex(0xfff6e6), leaf = hex(0x7ccf6a), brown = hex(0xa86f4c), grey = hex(0xb8b0c4);
}

// A per-series item colour: the golden-angle walk makes neighbours far apart in hue.
Rgb itemColor(int n, int series, double s = 0.55, double v = 0.96);
Rgb inkFor(const Rgb& base);  // a darker outline or pattern ink of the same hue

enum class Pattern { Plain, Stripes, Dots, Checks, Stars, Hearts, Zigzag, Flowers, Waves, Diagonal, Count };
Pattern patternFor(int n, int series);

// Deterministic random numbers (seeded from a file name).
struct Rng {
    std::uint64_t s;
    explicit Rng(std::string_view seed);
    explicit Rng(std::uint64_t seed) : s(seed ? seed : 0x9e3779b97f4a7c15ull) {}
    std::uint64_t next();
    double uniform();  // [0, 1)
    double range(double a, double b) { return a + (b - a) * uniform(); }
    int irange(int a, int b) { return a + static_cast<int>(next() % static_cast<std::uint64_t>(b - a + 1)); }
};

// Paths.
void roundRect(cairo_t* cr, double x, double y, double w, double h, double r);
void ellipse(cairo_t* cr, double cx, double cy, double rx, double ry);
void star(cairo_t* cr, double cx, double cy, double ro, double ri, int points = 5, double rotDeg = 0);
void heart(cairo_t* cr, double cx, double cy, double size);
// True inside a y-up world window; stars, hearts and text keep pointing up there.
bool isYUp(cairo_t* cr);
void flower(cairo_t* cr, double cx, double cy, double r, int petals = 5);

// Stroke the current path with round caps and joins (the path is consumed).
void line(cairo_t* cr, double w, const Rgb& c);
// Stroke path() `w` wide in a colour over the same stroke a little wider in ink: a band with an
// outline (a strap, a handle, a cord).
void band(cairo_t* cr, const std::function<void()>& path, double w, const Rgb& c, const Rgb& ink,
          double outline = 3);
// Fill the current path with a colour, then stroke it with a darker outline (the path is consumed).
void fillStroke(cairo_t* cr, const Rgb& fill, double lineWidth = 3, const Rgb* stroke = nullptr);
// Fill the current path with a patterned fabric (consumes the path). Scale sets the pattern size.
void fillPattern(cairo_t* cr, Pattern p, const Rgb& base, const Rgb& ink, double scale = 1);

// Shapes made of sub-paths that add up (all turn the same way), filled over an outline lw wide that is
// stroked under the fill: the sub-paths read as one shape with one outline.
using PathFn = std::function<void()>;
void solid(cairo_t* cr, const PathFn& path, const Rgb& fill, const Rgb& ink, double lw);
// The same in a patterned fabric, softly shaded towards its left and right edges.
void fabric(cairo_t* cr, const PathFn& path, Pattern p, const Rgb& base, const Rgb& patternInk,
            const Rgb& ink, double lw, double scale = 1);
// A limb or a sleeve: round joints (x, y, radius) joined by tapering bands, as adding sub-paths.
struct Joint {
    double x, y, r;
};
void limbPath(cairo_t* cr, std::initializer_list<Joint> joints);
// A closed polygon as an adding sub-path, whichever way its points are listed.
void polygon(cairo_t* cr, std::initializer_list<std::pair<double, double>> pts);
// A soft glossy highlight over the current path's extents (path kept).
void gloss(cairo_t* cr, double alpha = 0.35);
// A vertical linear gradient fill of the current path (consumes it).
void fillVGradient(cairo_t* cr, double y0, const Rgb& c0, double y1, const Rgb& c1);
void fillRadial(cairo_t* cr, double cx, double cy, double r, const Rgb& inner, const Rgb& outer);

// Text in the round font. align: 0 left, 0.5 centre, 1 right; (x, y) is the anchor on the text's
// vertical centre (upright also inside a y-up world window). A non-zero outline draws a soft outline under
// the letters. Returns the width.
struct TextStyle {
    double size = 24;
    Rgb color = {1, 1, 1, 1};
    double align = 0.5;
    double outline = 0;
    Rgb outlineColor = {0.35, 0.2, 0.4, 1};
    double maxWidth = 0;  // shrink to fit when > 0
    bool bold = true;
};
double text(cairo_t* cr, const std::string& s, double x, double y, const TextStyle& st);

// Map a y-up world (the game's lower-left coordinates) onto an image of height h whose lower-left
// corner lies at (llx, lly) in that world.
void worldWindow(cairo_t* cr, double llx, double lly, int h);

// A round icon button: a soft drop shadow, a coloured disc with a white rim and a gloss.
void buttonDisc(cairo_t* cr, double cx, double cy, double r, const Rgb& base);
// A rounded panel with a border, for dialogs and benches.
void panel(cairo_t* cr, double x, double y, double w, double h, double r, const Rgb& base, const Rgb& border);
// A soft shadow ellipse.
void dropShadow(cairo_t* cr, double cx, double cy, double rx, double ry, double alpha = 0.25);

// The table of image drawers, filled by the Draw*.cpp files.
using ImageDrawer = std::function<void(cairo_t*, const Asset&)>;
using DrawerTable = std::map<std::string, ImageDrawer>;
void addPeopleDrawers(DrawerTable& t);
void addItemDrawers(DrawerTable& t);
void addSceneDrawers(DrawerTable& t);
void addUiDrawers(DrawerTable& t);
void addToolDrawers(DrawerTable& t);
const DrawerTable& imageDrawers();

}  // namespace assetgen
