// Backgrounds, the map's buildings, the design studio's art, brushes and particle textures.
#include <cmath>
#include <cstdint>
#include <map>

#include "tools/assetgen/People.h"

namespace assetgen {

namespace {

// The gradient runs over exactly the same span as the rectangle, from 0 to h. A caller that passes
// less than the picture's height leaves the rest unpainted.
void sky(cairo_t* cr, double w, double h, const Rgb& top, const Rgb& bottom) {
    cairo_rectangle(cr, 0, 0, w, h);
    fillVGradient(cr, 0, top, h, bottom);
}

// Builds a cloud from four overlapping ellipses whose offsets and radii are multiples of s. With s
// = 50 it reaches 80 to the left of x (0.9 + 0.7 times s) and 82.5 to the right.
void cloud(cairo_t* cr, double x, double y, double s) {
    // Only the first element names its type; the compiler deduces the list's type from it, so the
    // bare braces after it must hold three doubles as well.
    for (auto [dx, dy, r] :
         {std::tuple{0.0, 0.0, 1.0}, {0.9, 0.2, 0.75}, {-0.9, 0.25, 0.7}, {0.35, -0.45, 0.7}})
        ellipse(cr, x + dx * s, y + dy * s, r * s, r * s * 0.8);
    // The four ellipses are filled as one path, so the slightly transparent white is laid down
    // once. Filling them one by one would show brighter patches where they overlap.
    setColor(cr, pal::white.withAlpha(0.92));
    cairo_fill(cr);
}

// Fills everything from a wavy skyline down to the bottom edge. The skyline is three equal humps
// that touch y at each third of the width. Their control points lie 0.06 h above y, which lifts a
// curve by three quarters of that, so a hump tops out 0.045 h above y.
void hills(cairo_t* cr, double w, double h, double y, const Rgb& c) {
    cairo_move_to(cr, 0, h);
    cairo_line_to(cr, 0, y);
    for (double x = 0; x < w; x += w / 3)
        cairo_curve_to(cr, x + w / 9, y - h * 0.06, x + w * 2 / 9, y - h * 0.06, x + w / 3, y);
    // The last hump ends at the right edge, so this line drops to the corner and closing the path
    // runs along the bottom.
    cairo_line_to(cr, w, h);
    cairo_close_path(cr);
    setColor(cr, c);
    cairo_fill(cr);
}

// Scatters four-pointed stars over the area from 0,0 to w,h. Callers pass a smaller h to keep them
// in the upper part of a picture, and the asset's path as the seed, which ties the pattern to that
// asset.
void sparkles(cairo_t* cr, double w, double h, int count, std::string_view seed, double alpha = 0.8) {
    Rng rng(seed);
    for (int i = 0; i < count; ++i) {
        // Separate declarators fix the order of the draws as x, y, r. Adding or removing a draw in
        // this loop shifts the position, size and strength of the stars after it.
        double x = rng.range(0, w), y = rng.range(0, h), r = rng.range(4, 12);
        star(cr, x, y, r, r * 0.4, 4, rng.range(0, 45));
        // The strength varies between half of alpha and the whole of it, so the default 0.8 gives
        // stars from 0.4 to 0.8.
        setColor(cr, pal::white.withAlpha(alpha * rng.range(0.5, 1)));
        cairo_fill(cr);
    }
}

// Paints a over the whole area first and then lays bands of b on it, 32 wide and 64 apart, so a
// shows through as the stripe between them.
void wallpaper(cairo_t* cr, double w, double h, const Rgb& a, const Rgb& b) {
    cairo_rectangle(cr, 0, 0, w, h);
    setColor(cr, a);
    cairo_fill(cr);
    for (double x = 0; x < w; x += 64) {
        cairo_rectangle(cr, x, 0, 32, h);
        setColor(cr, b);
        cairo_fill(cr);
    }
}

// Covers the area from y down to h, so it has to be drawn after the wall it cuts off and before
// anything that stands on the floor.
void floorBoards(cairo_t* cr, double w, double h, double y, const Rgb& c) {
    cairo_rectangle(cr, 0, y, w, h - y);
    fillVGradient(cr, y, c.lighter(0.2), h, c.darker(0.08));
    // The first seam lies 30 below the edge of the wall and the others follow every 46. An area 30
    // high or less gets none.
    for (double yy = y + 30; yy < h; yy += 46) {
        cairo_move_to(cr, 0, yy);
        cairo_line_to(cr, w, yy);
        line(cr, 2, c.darker(0.15).withAlpha(0.4));
    }
}

// Draws two gathered drapes and, over their tops, a scalloped border. The drapes end at 0.8 h, so
// the scene behind stays visible below them and between them.
void curtains(cairo_t* cr, double w, double h, const Rgb& c) {
    for (int side = 0; side < 2; ++side) {
        // The right drape is the left one mirrored: it starts from the right edge and every
        // horizontal distance is multiplied by -1. A change to the shape below therefore applies
        // to both sides.
        double x0 = side ? w : 0, dir = side ? -1 : 1;
        cairo_move_to(cr, x0, 0);
        cairo_line_to(cr, x0 + dir * w * 0.26, 0);
        cairo_curve_to(cr, x0 + dir * w * 0.2, h * 0.3, x0 + dir * w * 0.08, h * 0.5, x0 + dir * w * 0.1,
                       h * 0.8);
        cairo_line_to(cr, x0, h * 0.8);
        cairo_close_path(cr);
        fillPattern(cr, Pattern::Stripes, c, c.darker(0.12), 2.5);
    }
    // The ellipses are centred on the top edge, so just their lower halves show, hanging 40 deep.
    // They are 72 wide but only 60 apart, and this overlap of 12 closes the border; neighbours
    // meet about 22 below the edge.
    for (double x = 0; x < w; x += 60) {
        ellipse(cr, x + 30, 0, 36, 40);
        setColor(cr, c.darker(0.05));
        cairo_fill(cr);
    }
}

// The pillow outline of the design cloth (w x h at x, y).
void pillow(cairo_t* cr, double x, double y, double w, double h) {
    // The inset is a fixed length and doesn't grow with the cloth. Corners lie 26 inside the box,
    // and the control points at 1.8 times that (46.8) bend the middle of each side in to about
    // 41.6.
    double in = 26;
    // The function only adds the outline to the current path. The caller decides whether to fill,
    // stroke or clip it, and has to do so before starting another shape.
    cairo_new_sub_path(cr);
    cairo_move_to(cr, x + in, y + in);
    cairo_curve_to(cr, x + w * 0.35, y + in * 1.8, x + w * 0.65, y + in * 1.8, x + w - in, y + in);
    cairo_curve_to(cr, x + w - in * 1.8, y + h * 0.35, x + w - in * 1.8, y + h * 0.65, x + w - in,
                   y + h - in);
    cairo_curve_to(cr, x + w * 0.65, y + h - in * 1.8, x + w * 0.35, y + h - in * 1.8, x + in, y + h - in);
    cairo_curve_to(cr, x + in * 1.8, y + h * 0.65, x + in * 1.8, y + h * 0.35, x + in, y + in);
    cairo_close_path(cr);
}

// Pen colours of the design studio (red, green, blue by pen number).
const int kPens[12][3] = {{19, 20, 19},    {47, 255, 254}, {247, 255, 32},  {250, 25, 252},
                          {254, 175, 198}, {27, 252, 22},  {41, 29, 202},   {254, 153, 15},
                          {251, 14, 26},   {34, 149, 249}, {255, 255, 255}, {136, 12, 244}};
// Pens are numbered from 1 and wrap round after 12, so 1 and 13 both give the first row. The
// number must be at least 1: for 0 the remainder would be -1, which is no valid index.
Rgb pen(int n) {
    const int* p = kPens[(n - 1) % 12];
    return {p[0] / 255.0, p[1] / 255.0, p[2] / 255.0, 1};
}

// Chooses the house by the asset's name: an exact name for the heart, a prefix for the stage, and
// a plain house for the others, which differ in the emblem on the gable. The shadow is drawn
// before the house and the name plate after it, so the plate covers the foot of the walls.
void building(cairo_t* cr, const Asset& a) {
    double w = a.width, h = a.height;
    std::string name = a.opt("name");
    // The wall colour comes from a generator seeded with the path, and the roof colour from the
    // length of the path. Renaming an asset can therefore change both, and buildings whose paths
    // are equally long share a roof number.
    Rng rng(a.path);
    Rgb wall = itemColor(static_cast<int>(rng.next() % 12), 25, 0.35, 1.0),
        roof = itemColor(a.path.size(), 26, 0.6, 0.9);
    dropShadow(cr, w / 2, h - 16, w * 0.45, 14, 0.3);
    // The walls are centred (0.14 + 0.72 + 0.14 = 1) and reach down to 0.9 h. In a picture 200
    // high they end at 180, while the sign begins at 150 and hides their lower edge.
    double bx = w * 0.14, bw = w * 0.72, by = h * 0.38, bh = h * 0.52;
    if (name == "PARTNER") {  // a heart-shaped house
        heart(cr, w / 2, h * 0.5, w * 0.78);
        fillStroke(cr, wall, 5, &roof);
        roundRect(cr, w / 2 - 22, h * 0.52, 44, 60, 20);
        fillStroke(cr, pal::brown.lighter(0.2), 3);
        for (double x : {w * 0.3, w * 0.7}) {
            ellipse(cr, x, h * 0.36, 16, 16);
            fillStroke(cr, pal::sky.lighter(0.4), 3);
        }
    } else if (name.rfind("SHOW", 0) == 0) {  // a stage with curtains
        // Searching backwards from position 0 can match only at the very start, so the test above
        // accepts every name that begins with SHOW, whatever follows.
        roundRect(cr, bx, by - 10, bw, bh + 10, 16);
        fillStroke(cr, hex(0xffe0f0), 5);
        // One curtain is drawn for each sign of s, mirrored about the middle. Each is gathered
        // towards the centre but leaves a gap there for the star.
        for (double s : {-1.0, 1.0}) {
            cairo_move_to(cr, w / 2 + s * bw / 2, by);
            cairo_curve_to(cr, w / 2 + s * bw * 0.3, by + bh * 0.4, w / 2 + s * bw * 0.12, by + bh * 0.6,
                           w / 2 + s * bw * 0.2, by + bh);
            cairo_line_to(cr, w / 2 + s * bw / 2, by + bh);
            cairo_close_path(cr);
            fillStroke(cr, roof.lighter(0.1), 3);
        }
        star(cr, w / 2, by + bh * 0.55, 22, 9);
        fillStroke(cr, pal::lemon, 3, &pal::gold);
        // The awning comes after the curtains so that it hides their upper edge, and it overhangs
        // the walls by 10 on each side.
        cairo_move_to(cr, bx - 10, by);
        cairo_line_to(cr, w / 2, h * 0.1);
        cairo_line_to(cr, bx + bw + 10, by);
        cairo_close_path(cr);
        fillPattern(cr, Pattern::Stripes, pal::violet, pal::white.withAlpha(0.6), 1.4);
    } else {
        roundRect(cr, bx, by, bw, bh, 14);
        fillStroke(cr, wall, 5);
        cairo_move_to(cr, bx - 16, by + 6);
        cairo_line_to(cr, w / 2, h * 0.08);
        cairo_line_to(cr, bx + bw + 16, by + 6);
        cairo_close_path(cr);
        fillStroke(cr, roof, 5);
        for (double x : {bx + bw * 0.22, bx + bw * 0.78}) {
            roundRect(cr, x - 16, by + 20, 32, 34, 8);
            fillStroke(cr, pal::sky.lighter(0.4), 3);
        }
        roundRect(cr, w / 2 - 20, by + bh - 56, 40, 56, 14);
        fillStroke(cr, pal::brown.lighter(0.2), 3);
        // The emblem sits at about a quarter of the height, inside the gable, which runs from 0.08
        // h down to the top of the walls. A name that matches none of these gets the star.
        if (name == "SPA") {
            flower(cr, w / 2, h * 0.24, 18);
            fillStroke(cr, pal::white, 2);
        } else if (name == "MAKE UP") {
            roundRect(cr, w / 2 - 8, h * 0.16, 16, 30, 5);
            fillStroke(cr, pal::rose, 2);
        } else if (name == "DRESS UP") {
            heart(cr, w / 2, h * 0.25, 26);
            fillStroke(cr, pal::white, 2);
        } else {
            star(cr, w / 2, h * 0.25, 16, 7);
            fillStroke(cr, pal::lemon, 2);
        }
    }
    // the name on a sign
    double sw = w * 0.86, sh = 44;
    // A corner radius of half the height turns the sign into a pill. It spans h - 50 to h - 6, so
    // the text centred at h - 28 is in its middle.
    roundRect(cr, (w - sw) / 2, h - sh - 6, sw, sh, sh / 2);
    Rgb border = roof.darker(0.1);
    fillStroke(cr, pal::white, 4, &border);
    TextStyle st;
    st.size = 28;
    st.color = roof.darker(0.35);
    // Keeps 10 free at each end of the pill, where the rounded sides would otherwise cut into a
    // long name.
    st.maxWidth = sw - 20;
    text(cr, name, w / 2, h - sh / 2 - 6, st);
}

}  // namespace

// Registers one drawing function for each kind of asset under its key. Assigning to a key that is
// already there replaces its function, so keys must stay unique across the program's drawers. The
// functions capture nothing and take all they need from the context and the asset: its size,
// number, path and options.
void addSceneDrawers(DrawerTable& t) {
    t["bg.loading"] = [](cairo_t* cr, const Asset& a) {
        double w = a.width, h = a.height;
        bool taz = a.opt("brand") == "TAZ";
        // An asset without a brand is the neutral variant: it gets the lilac sky and no studio
        // name. Any other brand than TAZ is treated as DOV, both in colour and in the signature.
        bool resume = a.opt("brand").empty();
        sky(cr, w, h, taz ? hex(0x9fe8e0) : resume ? hex(0xd8c8ff) : hex(0xffc8e4), hex(0xfff4fa));
        // Seven rays fan out from a point below the bottom edge. Each fills the first half of a
        // slot of 180 / 7, about 25.7 degrees, so the first runs from 180 to about 192.9 degrees
        // and the sky shows between them.
        for (int i = 0; i < 7; ++i) {
            // Starting at the centre matters: cairo joins the current point to the start of an arc
            // with a straight line, and that turns the arc into a wedge.
            cairo_move_to(cr, w / 2, h * 1.1);
            cairo_arc(cr, w / 2, h * 1.1, std::max(w, h) * 1.2, M_PI + i * M_PI / 7,
                      M_PI + (i + 0.5) * M_PI / 7);
            cairo_close_path(cr);
            setColor(cr, pal::white.withAlpha(0.18));
            cairo_fill(cr);
        }
        cloud(cr, w * 0.2, h * 0.18, 50);
        cloud(cr, w * 0.8, h * 0.26, 40);
        sparkles(cr, w, h * 0.7, 24, a.path);
        TextStyle st;
        // Text sizes follow the shorter side, so that they suit portrait and landscape alike. A
        // 640 x 960 picture gets a title of 102.4 with an outline of about 14.3.
        st.size = std::min(w, h) * 0.16;
        st.color = hex(0xff5fa2);
        st.outline = st.size * 0.14;
        st.outlineColor = pal::white;
        st.maxWidth = w * 0.85;
        text(cr, "Tarvennet", w / 2, h * 0.4, st);
        // The same style is reused for the smaller lines, which keep the white outline colour and
        // the width limit. The outline must be reset here, as the title's would swamp the small
        // letters.
        st.size = std::min(w, h) * 0.06;
        st.color = pal::violet;
        st.outline = 6;
        text(cr, "Loading...", w / 2, h * 0.58, st);
        if (!resume) {
            st.size = std::min(w, h) * 0.045;
            st.color = taz ? pal::teal.darker(0.2) : pal::rose.darker(0.1);
            text(cr, std::string(taz ? "TAZ" : "DOV") + " Studio", w / 2, h * 0.9, st);
        }
    };
    t["bg.home"] = [](cairo_t* cr, const Asset& a) {
        double w = a.width, h = a.height;
        sky(cr, w, h, hex(0x9fd8ff), hex(0xfff0fa));
        const Rgb bands[6] = {hex(0xff8a9a), hex(0xffc07a), hex(0xfff07a),
                              hex(0x9fe89a), hex(0x8fc8ff), hex(0xc8a0ff)};
        // The rainbow spans the width of a tall picture and stays under the top edge of a wide one.
        const double rainbow = std::min(w, h) * 0.62;
        // Bands run from the outside in. The radius shrinks by 22, the same as the line width, so
        // neighbours touch without a gap; the two numbers must change together. With a shorter
        // side of 640 the radii go from 396.8 to 286.8.
        for (int i = 0; i < 6; ++i) {
            // Angles from pi to 2 pi give the upper half of the circle, because y grows downwards.
            cairo_arc(cr, w / 2, h * 0.62, rainbow - i * 22, M_PI, 2 * M_PI);
            line(cr, 22, bands[i].withAlpha(0.75));
        }
        cloud(cr, w * 0.15, h * 0.12, 46);
        cloud(cr, w * 0.85, h * 0.2, 38);
        cloud(cr, w * 0.55, h * 0.07, 30);
        hills(cr, w, h, h * 0.7, hex(0xa8e8a0));
        // The nearer and darker range is painted second, so it overlaps the farther one.
        hills(cr, w, h, h * 0.82, hex(0x8ed88a));
        Rng rng(a.path);
        for (int i = 0; i < 18; ++i) {
            // The upper limit of 0.74 h lies below the far skyline at 0.7 h, so flowers grow on
            // grass and not in the sky.
            double x = rng.range(10, w - 10), y = rng.range(h * 0.74, h - 10);
            flower(cr, x, y, 10);
            setColor(cr, i % 2 ? pal::pink : pal::white);
            cairo_fill(cr);
        }
        // The sparkles build their own generator from the same seed, so changing the number of
        // flowers doesn't move them.
        sparkles(cr, w, h * 0.6, 30, a.path);
    };
    t["bg.map"] = [](cairo_t* cr, const Asset& a) {
        double w = a.width, h = a.height;
        cairo_rectangle(cr, 0, 0, w, h);
        setColor(cr, hex(0xa8e6a0));
        cairo_fill(cr);
        // One generator serves the grass patches, the trees and the small flowers in turn.
        // Changing the number of patches, or the draws each takes, also moves every tree and
        // flower after them.
        Rng rng(a.path);
        for (int i = 0; i < 60; ++i) {
            ellipse(cr, rng.range(0, w), rng.range(0, h), rng.range(20, 60), rng.range(10, 30));
            setColor(cr, hex(0x96dc8e).withAlpha(0.6));
            cairo_fill(cr);
        }
        // a river and a pond
        cairo_move_to(cr, -20, h * 0.3);
        // The river, like the paths below, begins and ends 20 outside the picture, so the ends of
        // the thick line are never seen.
        cairo_curve_to(cr, w * 0.3, h * 0.36, w * 0.5, h * 0.2, w + 20, h * 0.28);
        line(cr, 46, hex(0x8fd0ff));
        ellipse(cr, w * 0.25, h * 0.8, 80, 44);
        setColor(cr, hex(0x8fd0ff));
        cairo_fill(cr);
        // winding paths
        cairo_move_to(cr, w * 0.5, h + 20);
        // Paths are stroked after the water, so where this one crosses the river it lies on top
        // like a bridge.
        cairo_curve_to(cr, w * 0.3, h * 0.7, w * 0.75, h * 0.55, w * 0.45, h * 0.35);
        cairo_curve_to(cr, w * 0.25, h * 0.2, w * 0.7, h * 0.12, w * 0.55, -20);
        line(cr, 40, hex(0xffe8b8));
        cairo_move_to(cr, -20, h * 0.6);
        cairo_curve_to(cr, w * 0.3, h * 0.55, w * 0.7, h * 0.7, w + 20, h * 0.62);
        line(cr, 34, hex(0xffe8b8));
        // trees and flowers
        for (int i = 0; i < 16; ++i) {
            double x = rng.range(20, w - 20), y = rng.range(40, h - 20);
            // The trunk goes first and the crown covers its upper part. The trunk reaches y + 30
            // and the crown y + 22, which leaves 8 of it showing.
            ellipse(cr, x, y + 18, 6, 12);
            setColor(cr, pal::brown);
            cairo_fill(cr);
            ellipse(cr, x, y, 24, 22);
            fillStroke(cr, hex(0x5cc060), 3);
        }
        for (int i = 0; i < 40; ++i) {
            flower(cr, rng.range(0, w), rng.range(0, h), 7);
            // Every third flower is pink, starting with the first: 14 of the 40.
            setColor(cr, i % 3 ? pal::white : pal::pink);
            cairo_fill(cr);
        }
    };
    t["bg.characters"] = [](cairo_t* cr, const Asset& a) {
        double w = a.width, h = a.height;
        sky(cr, w, h, hex(0xc8b0ff), hex(0xffe0f0));
        // Twelve rays of 15 degrees at steps of 30 go all the way round the centre, with equal
        // gaps between them.
        for (int i = 0; i < 12; ++i) {
            cairo_move_to(cr, w / 2, h * 0.45);
            cairo_arc(cr, w / 2, h * 0.45, h, i * M_PI / 6, i * M_PI / 6 + M_PI / 12);
            cairo_close_path(cr);
            setColor(cr, pal::white.withAlpha(0.15));
            cairo_fill(cr);
        }
        // The turntable under the carousel: its dashed track runs under the boys' feet wherever the
        // carousel turns (the feet of a boy stand 16 points above the foot of his 560-point image; the
        // carousel is 20 points lower on iPad-class). iPhone 4, iPhone 5, iPad, portrait and landscape:
        // spread, front y, back y, front scale, lowering, back scale.
        const double tracks[2][3][6] = {
            {{150, 410, 560, 1.0, 0, 0.74}, {170, 490, 650, 1.1, 0, 0.74}, {200, 470, 620, 1.1, 20, 0.74}},
            {{270, 290, 390, 0.8, 0, 0.58}, {300, 290, 390, 0.8, 0, 0.58}, {300, 350, 480, 0.95, 20, 0.68}}};
        const bool landscape = a.opt("orient") == "landscape";
        // The orientation picks the row, false being portrait, and the device class picks the
        // entry. The class must be 0, 1 or 2, in the order iPhone 4, iPhone 5, iPad.
        const double* t = tracks[landscape][a.deviceClass()];
        // Turns the carousel's positions into the height of the feet above the bottom edge. The
        // positions are image centres, and feet are 280 - 16 = 264 below the centre, times the
        // scale. For iPhone 4 in portrait the front is 410 - 264 = 146 and the back 560 - 195.36 =
        // 364.64.
        const double front = t[1] - (280 - 16) * t[3] - t[4], back = t[2] - (280 - 16) * t[5] - t[4];
        // The track's centre is midway between the front and back feet, and its vertical radius is
        // half their distance. Subtracting from h converts from heights above the bottom to
        // cairo's downward y. In the same example ry is 109.32 and cy is h - 255.32.
        const double cy = h - (front + back) / 2, ry = (back - front) / 2, rx = t[0];
        Rgb stroke = hex(0xd080c0);
        // The three ellipses share one centre and are drawn from the largest to the smallest. The
        // two discs are measured from the track's radii, so they grow with it in height.
        ellipse(cr, w / 2, cy, w * 0.48, ry + 80);
        fillStroke(cr, hex(0xffd0ec), 6, &stroke);
        ellipse(cr, w / 2, cy, rx + 70, ry + 34);
        Rgb rim = hex(0xe8a0d8);
        fillStroke(cr, hex(0xffe2f4), 5, &rim);
        const double dash[] = {18, 12};
        cairo_set_dash(cr, dash, 2, 0);
        ellipse(cr, w / 2, cy, rx, ry);
        line(cr, 5, pal::white.withAlpha(0.9));
        // The dash pattern stays in the context until it is changed, so without this reset later
        // strokes would be dashed too.
        cairo_set_dash(cr, nullptr, 0, 0);
        sparkles(cr, w, h, 30, a.path);
        TextStyle st;
        st.size = 44;
        st.color = pal::white;
        st.outline = 8;
        st.outlineColor = pal::violet;
        // Above the back boy's head, also in the short landscape frame.
        text(cr, "Choose your partner!", w / 2, h * (landscape ? 0.08 : 0.15), st);
    };
    t["bg.boutique"] = [](cairo_t* cr, const Asset& a) {
        double w = a.width, h = a.height;
        wallpaper(cr, w, h, hex(0xffe4f2), hex(0xffd4ea));
        // a mirror and a rack of clothes
        roundRect(cr, w * 0.62, h * 0.12, w * 0.3, h * 0.42, w * 0.15);
        Rgb frame = hex(0xffc23d);
        fillStroke(cr, hex(0xdff4ff), 10, &frame);
        cairo_move_to(cr, w * 0.05, h * 0.16);
        cairo_line_to(cr, w * 0.42, h * 0.16);
        line(cr, 8, hex(0xb0a0c0));
        for (int i = 0; i < 5; ++i) {
            // Garments are 0.06 w wide and 0.075 w apart, which leaves a narrow gap between them
            // on the rail.
            double x = w * 0.08 + i * w * 0.075;
            roundRect(cr, x, h * 0.17, w * 0.06, h * 0.16, 8);
            fillStroke(cr, itemColor(i, 27), 3);
        }
        // The floor starts at 0.62 h, below the foot of the mirror at 0.54 h, so it doesn't cut
        // into the things on the wall. The rug has to follow it.
        floorBoards(cr, w, h, h * 0.62, hex(0xf0c8a0));
        ellipse(cr, w / 2, h * 0.8, w * 0.42, h * 0.08);
        setColor(cr, hex(0xff9fc8).withAlpha(0.6));
        cairo_fill(cr);
        sparkles(cr, w, h * 0.6, 16, a.path, 0.9);
    };
    t["bg.spa"] = [](cairo_t* cr, const Asset& a) {
        double w = a.width, h = a.height;
        cairo_rectangle(cr, 0, 0, w, h);
        fillVGradient(cr, 0, hex(0xd8f6f0), h, hex(0xe8e0ff));
        // Tiles are 72 wide in cells of 80, which makes joints of 8. Odd rows start 40 further
        // right, as in brickwork: y = 80 is row 1 and begins at x = 40, y = 160 is row 2 and
        // begins at 0.
        for (double y = 0; y < h; y += 80)
            for (double x = (static_cast<int>(y / 80) % 2) * 40; x < w; x += 80) {
                roundRect(cr, x + 4, y + 4, 72, 72, 12);
                setColor(cr, pal::white.withAlpha(0.35));
                cairo_fill(cr);
            }
        // The towels and the candles: only on a wall wide enough to show them whole right of the
        // close-up face, below the forward button (on a narrower one, and in portrait, where the face
        // fills the width, they would peek out beside the head or under the menu bar's corner).
        if (w > h && w >= 1100) {
            // Everything in the group hangs on this corner. The towels reach w - 30 on the right
            // and the candles w - 42, so both keep clear of the edge.
            const double shelfX = w - 150, shelfY = 160;
            for (int i = 0; i < 3; ++i) {
                // Each lower towel is shifted 10 to the left, giving a slightly uneven pile. The
                // lowest ends at 160 + 56 + 26 = 242, above the candle flames, which begin at 262.
                roundRect(cr, shelfX + 10 - i * 10, shelfY + i * 28, 110, 26, 12);
                fillStroke(cr, i % 2 ? pal::pink.lighter(0.3) : pal::mint.lighter(0.3), 3);
            }
            const double candleY = shelfY + 120;
            for (int i = 0; i < 3; ++i) {
                roundRect(cr, shelfX + i * 40, candleY, 28, 50, 8);
                fillStroke(cr, pal::cream, 3);
                ellipse(cr, shelfX + i * 40 + 14, candleY - 8, 6, 10);
                setColor(cr, pal::gold);
                cairo_fill(cr);
            }
        }
        sparkles(cr, w, h, 14, a.path, 0.7);
    };
    t["bg.stage"] = [](cairo_t* cr, const Asset& a) {
        double w = a.width, h = a.height;
        // An asset that doesn't name its stage gets the first one. Numbers other than 1 and 2 take
        // the night scene in the last branch.
        int stage = static_cast<int>(a.optNum("stage", 1));
        if (stage == 1) {
            sky(cr, w, h, hex(0xff9fcf), hex(0xffe0f0));
            // Five light beams widen from a point at the top to 0.16 w at 0.75 h. They are 0.2 w
            // apart, so they never overlap and their transparent white stays even.
            for (int i = 0; i < 5; ++i) {
                cairo_move_to(cr, w * (0.1 + i * 0.2), 0);
                cairo_line_to(cr, w * (0.02 + i * 0.2), h * 0.75);
                cairo_line_to(cr, w * (0.18 + i * 0.2), h * 0.75);
                cairo_close_path(cr);
                setColor(cr, pal::white.withAlpha(0.18));
                cairo_fill(cr);
            }
            // The curtains follow the beams so that the cloth hangs in front of the light.
            curtains(cr, w, h, hex(0xe8407a));
        } else if (stage == 2) {
            sky(cr, w, h, hex(0x9fe0ff), hex(0xe8fff0));
            cloud(cr, w * 0.25, h * 0.12, 44);
            cloud(cr, w * 0.8, h * 0.1, 36);
            hills(cr, w, h, h * 0.55, hex(0xa8e8a0));
            // The flower arch: as wide as a portrait stage, also on a wide one.
            const double arch = std::min(w, h) * 0.36;
            cairo_arc(cr, w / 2, h * 0.62, arch, M_PI, 2 * M_PI);
            line(cr, 26, hex(0xffffff));
            Rng rng(a.path);
            for (int i = 0; i < 26; ++i) {
                // There are 26 flowers but 25 steps, so the first sits on the left foot of the
                // arch and the last on the right foot. The sine is negative in between, which puts
                // the flowers above the centre.
                double ang = M_PI + i * M_PI / 25;
                flower(cr, w / 2 + std::cos(ang) * arch, h * 0.62 + std::sin(ang) * arch, 14);
                setColor(cr, itemColor(i, 28));
                cairo_fill(cr);
            }
        } else {
            sky(cr, w, h, hex(0x2a2060), hex(0x8a60c0));
            sparkles(cr, w, h * 0.6, 60, a.path, 1.0);
            ellipse(cr, w * 0.8, h * 0.12, 40, 40);
            setColor(cr, pal::lemon);
            cairo_fill(cr);
            // A disc close to the colour of the sky covers part of the moon and leaves a crescent.
            // It is shifted up and to the right by about 17.9, far enough to pass the moon's rim
            // there, and leaves about 24 of yellow at the lower left.
            ellipse(cr, w * 0.8 + 16, h * 0.12 - 8, 34, 34);
            setColor(cr, hex(0x3a2a70));
            cairo_fill(cr);
        }
        // the runway
        cairo_move_to(cr, w * 0.3, h * 0.6);
        // The runway widens from 0.4 w at the back to 1.1 w at the bottom edge, running off both
        // sides to suggest depth.
        cairo_line_to(cr, w * 0.7, h * 0.6);
        cairo_line_to(cr, w * 1.05, h);
        cairo_line_to(cr, -w * 0.05, h);
        cairo_close_path(cr);
        fillVGradient(cr, h * 0.6, stage == 3 ? hex(0x6a4aa0) : hex(0xffd0e8), h,
                      stage == 3 ? hex(0x9a70d0) : hex(0xffa0c8));
        for (int i = 0; i < 8; ++i) {
            // Runs from 0 at the back to 1 at the front. The factors 0.35 and 0.4 below follow the
            // slanted edges of the runway, so a change to its corners must be repeated there. The
            // lamps sit 6 inside the edge and grow from radius 5 to 9.
            double tt = i / 7.0;
            ellipse(cr, w * (0.3 - 0.35 * tt) + 6, h * (0.6 + 0.4 * tt), 5 + 4 * tt, 5 + 4 * tt);
            ellipse(cr, w * (0.7 + 0.35 * tt) - 6, h * (0.6 + 0.4 * tt), 5 + 4 * tt, 5 + 4 * tt);
            setColor(cr, pal::lemon);
            cairo_fill(cr);
        }
    };
    t["bg.design"] = [](cairo_t* cr, const Asset& a) {
        double w = a.width, h = a.height;
        wallpaper(cr, w, h, hex(0xfff0d8), hex(0xffe6c8));
        // a craft table
        roundRect(cr, 20, h * 0.12, w - 40, h * 0.62, 40);
        Rgb border = hex(0xe0a070);
        fillStroke(cr, hex(0xffd8a8), 8, &border);
    };
    t["map.building"] = building;
    t["map.hotspot"] = [](cairo_t* cr, const Asset& a) {
        double w = a.width, h = a.height;
        // A flattened glow for the ground, strongest in the middle. The gradient's radius matches
        // the half width of the ellipse, so it has faded to its weakest at the left and right
        // ends.
        ellipse(cr, w / 2, h * 0.78, w * 0.46, h * 0.18);
        fillRadial(cr, w / 2, h * 0.78, w * 0.46, pal::white.withAlpha(0.45), pal::white.withAlpha(0.05));
    };
    // ---- design studio ----
    t["design.cloth"] = [](cairo_t* cr, const Asset& a) {
        pillow(cr, 0, 0, a.width, a.height);
        // Filling uses up the current path, so the outline is copied first and put back for the
        // border.
        cairo_path_t* p = cairo_copy_path(cr);
        fillPattern(cr, Pattern::Dots, hex(0xfffaf2), hex(0xf4eadc), 1.2);
        cairo_append_path(cr, p);
        // The copy belongs to this function and must be freed; appending it has already
        // transferred its points to the context.
        cairo_path_destroy(p);
        line(cr, 5, hex(0xe8d8c8));
    };
    t["design.shadow"] = [](cairo_t* cr, const Asset& a) {
        double w = a.width, h = a.height;
        pillow(cr, 0, 0, w, h);
        cairo_save(cr);
        // Clipping to the pillow lets the paint call below cover the whole surface without
        // colouring anything outside the cloth. Restoring the state afterwards lifts the clip
        // again.
        cairo_clip(cr);
        // The inner circle is set up and to the left of the middle, so the light seems to fall
        // from there. From it the gradient goes from faint white through nothing at 0.6 to a dark
        // rim, and leaves the cloth beneath visible.
        cairo_pattern_t* g = cairo_pattern_create_radial(w * 0.45, h * 0.4, w * 0.15, w / 2, h / 2, w * 0.62);
        cairo_pattern_add_color_stop_rgba(g, 0, 1, 1, 1, 0.18);
        cairo_pattern_add_color_stop_rgba(g, 0.6, 1, 1, 1, 0);
        cairo_pattern_add_color_stop_rgba(g, 1, 0.35, 0.2, 0.3, 0.35);
        cairo_set_source(cr, g);
        cairo_paint(cr);
        // The context holds its own reference to the pattern while it is the source, so this only
        // gives up the one obtained on creation.
        cairo_pattern_destroy(g);
        cairo_restore(cr);
    };
    t["design.frame"] = [](cairo_t* cr, const Asset& a) {
        // Around the cloth, which the game places 20 points in from the image's corner.
        double w = 480, h = 420, x = (a.width - w) / 2, y = (a.height - h) / 2;
        // The box is 8 larger than the cloth on each side. As the pillow's inset is fixed, the
        // dashed line keeps nearly that distance from the edge. The 480 x 420 must match the
        // cloth's size; an image of 520 x 460 then puts the cloth at 20, 20.
        pillow(cr, x - 8, y - 8, w + 16, h + 16);
        const double dash[] = {14, 10};
        cairo_set_dash(cr, dash, 2, 0);
        line(cr, 5, hex(0xff8fc8));
        cairo_set_dash(cr, nullptr, 0, 0);
        for (auto [cx, cy] : {std::pair{x + 20, y + 20},
                              {x + w - 20, y + 20},
                              {x + 20, y + h - 20},
                              {x + w - 20, y + h - 20}}) {
            // The dashed corners lie 18 inside the cloth's box, so hearts centred at 20 sit almost
            // on them and hide where the dashes meet.
            heart(cr, cx, cy, 22);
            setColor(cr, pal::rose);
            cairo_fill(cr);
        }
    };
    t["design.deviceframe"] = [](cairo_t* cr, const Asset& a) {
        double w = a.width, h = a.height;
        // With the even-odd rule the inner rounded rectangle becomes a hole, so only the border is
        // painted and the middle stays transparent.
        cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
        cairo_rectangle(cr, 0, 0, w, h);
        roundRect(cr, 14, 14, w - 28, h - 28, 40);
        setColor(cr, hex(0xffb0d8));
        cairo_fill(cr);
        // The fill rule is also part of the context's state, so it goes back to cairo's default
        // before the dots and whatever is drawn next.
        cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
        for (double x = 30; x < w; x += 50) {
            // Dots are centred at 7, the middle of the 14-wide border. They gather in one path and
            // are filled together after the loop.
            ellipse(cr, x, 7, 4, 4);
            ellipse(cr, x, h - 7, 4, 4);
        }
        setColor(cr, pal::white);
        cairo_fill(cr);
    };
    t["design.toolbarbg"] = [](cairo_t* cr, const Asset& a) {
        double w = a.width, h = a.height;
        // The shape sticks out 30 at the sides and 40 at the bottom, so only its upper edge shows
        // as an outline in the picture.
        roundRect(cr, -30, 0, w + 60, h + 40, 44);
        fillVGradient(cr, 0, hex(0xe8d8ff), h, hex(0xc8b0f0));
        // The path is built again because the fill has used it up. The line is centred on the top
        // edge, so only half of its 8 is visible.
        roundRect(cr, -30, 0, w + 60, h + 40, 44);
        line(cr, 8, pal::white);
    };
    t["design.toolbar"] = [](cairo_t* cr, const Asset& a) {
        double w = a.width, h = a.height;
        roundRect(cr, 10, 10, w - 20, h - 20, 30);
        Rgb border = pal::white;
        fillStroke(cr, hex(0xf4ecff), 6, &border);
        for (double x = 40; x < w - 20; x += 36) {
            ellipse(cr, x, 18, 4, 4);
            setColor(cr, pal::lilac);
            cairo_fill(cr);
        }
    };
    t["design.category"] = [](cairo_t* cr, const Asset& a) {
        double w = a.width, h = a.height, cx = w / 2, cy = h / 2 - 2, r = w / 2 - 6;
        std::string what = a.opt("what");
        bool sel = a.flag("selected");
        // Anything but pens and materials counts as the colours category, here, in the drawing and
        // in the label. A new category needs a case in all three places.
        Rgb c = what == "pens" ? pal::rose : what == "materials" ? pal::teal : pal::gold;
        if (sel) {
            // The halo is drawn under the disc and shows as a ring 6 wide, from r - 2 to r + 4. At
            // a width of 120 r is 54, so the halo's 58 still fits in the picture.
            ellipse(cr, cx, cy, r + 4, r + 4);
            setColor(cr, pal::lemon);
            cairo_fill(cr);
        }
        // An unselected button is 4 smaller in radius and greyed, so the selected one stands out
        // even without its halo.
        buttonDisc(cr, cx, cy, r - (sel ? 2 : 6), sel ? c : c.mix(pal::grey, 0.35));
        if (what == "pens") {
            cairo_move_to(cr, cx - 26, cy + 26);
            cairo_line_to(cr, cx + 22, cy - 22);
            line(cr, 16, pal::white);
            // Strokes the first stretch of the same line again in ink, which turns the lower left
            // end into the tip of the pen.
            cairo_move_to(cr, cx - 26, cy + 26);
            cairo_line_to(cr, cx - 18, cy + 18);
            line(cr, 16, pal::ink);
        } else if (what == "materials") {
            roundRect(cr, cx - 28, cy - 24, 56, 48, 8);
            fillPattern(cr, Pattern::Checks, pal::white, c.darker(0.1), 0.8);
        } else {
            cairo_move_to(cr, cx - 24, cy - 10);
            cairo_line_to(cr, cx + 16, cy - 10);
            cairo_line_to(cr, cx + 10, cy + 26);
            cairo_line_to(cr, cx - 18, cy + 26);
            cairo_close_path(cr);
            fillStroke(cr, pal::white, 3);
            ellipse(cr, cx + 20, cy + 10, 8, 12);
            setColor(cr, pal::rose);
            cairo_fill(cr);
        }
        TextStyle st;
        st.size = 18;
        st.outline = 4;
        st.outlineColor = c.darker(0.3);
        text(cr, what == "pens" ? "Pens" : what == "materials" ? "Cloth" : "Colours", cx, h - 20, st);
    };
    t["icon.pen"] = [](cairo_t* cr, const Asset& a) {
        double w = a.width, h = a.height;
        // Takes the asset's number directly, so pen icons must be numbered from 1.
        Rgb c = pen(a.number);
        roundRect(cr, 6, 6, w - 12, h - 12, 20);
        fillStroke(cr, pal::white, 3, &pal::lilac);
        cairo_save(cr);
        cairo_translate(cr, w / 2, h / 2);
        // The pen is drawn upright around the origin with its point down, and the turn makes the
        // point face the lower right. The tip at 0, 36 lands about 25 right of and 25 below the
        // centre.
        cairo_rotate(cr, -M_PI / 4);
        roundRect(cr, -12, -30, 24, 50, 6);
        fillStroke(cr, c, 3, &pal::ink);
        cairo_move_to(cr, -12, 20);
        cairo_line_to(cr, 0, 36);
        cairo_line_to(cr, 12, 20);
        cairo_close_path(cr);
        fillStroke(cr, hex(0xffe0b8), 3, &pal::ink);
        // The coloured nib covers the last 5 of the wooden cone. The cone is 3.75 to each side at
        // that height, so a half width of 4 covers it fully.
        cairo_move_to(cr, -4, 31);
        cairo_line_to(cr, 0, 36);
        cairo_line_to(cr, 4, 31);
        cairo_close_path(cr);
        setColor(cr, c);
        cairo_fill(cr);
        cairo_restore(cr);
    };
    t["icon.clear"] = [](cairo_t* cr, const Asset& a) {
        double w = a.width, h = a.height;
        roundRect(cr, 6, 6, w - 12, h - 12, 20);
        fillStroke(cr, pal::white, 3, &pal::lilac);
        cairo_save(cr);
        // Moves the eraser 6 above the middle, leaving room for the label at the bottom.
        cairo_translate(cr, w / 2, h / 2 - 6);
        cairo_rotate(cr, -0.5);
        roundRect(cr, -26, -14, 52, 28, 8);
        fillStroke(cr, pal::pink, 3);
        // Paints 18 of the eraser's 52 blue. The rectangle must come after the body, and before
        // the restore, so that it takes the same tilt.
        cairo_rectangle(cr, -26, -14, 18, 28);
        setColor(cr, pal::sky);
        cairo_fill(cr);
        cairo_restore(cr);
        TextStyle st;
        st.size = 16;
        st.color = pal::ink;
        text(cr, "Clear", w / 2, h - 22, st);
    };
    t["icon.material"] = [](cairo_t* cr, const Asset& a) {
        double w = a.width, h = a.height;
        Rgb c = itemColor(a.number, 30);
        roundRect(cr, 6, 6, w - 12, h - 12, 20);
        fillStroke(cr, pal::white, 3, &pal::lilac);
        roundRect(cr, 16, 16, w - 32, h - 32, 12);
        // Colour and pattern come from the number with 30, exactly as for the large cloth
        // material, so the button shows what the player gets. Only the pattern's scale differs,
        // 0.9 here against 2.2 there.
        fillPattern(cr, patternFor(a.number, 30), c, inkFor(c).withAlpha(0.6), 0.9);
    };
    t["icon.colour"] = [](cairo_t* cr, const Asset& a) {
        double w = a.width, h = a.height;
        // The arguments must stay equal to those of the large paint splash, or the button would
        // show another colour than the one it stands for.
        Rgb c = itemColor(a.number, 31, 0.65, 0.95);
        roundRect(cr, 6, 6, w - 12, h - 12, 20);
        fillStroke(cr, pal::white, 3, &pal::lilac);
        flower(cr, w / 2, h / 2, 34, 7);
        fillStroke(cr, c, 3);
        ellipse(cr, w / 2, h / 2, 12, 12);
        setColor(cr, c.lighter(0.5));
        cairo_fill(cr);
    };
    t["design.material"] = [](cairo_t* cr, const Asset& a) {
        double w = a.width, h = a.height;
        Rgb c = itemColor(a.number, 30);
        roundRect(cr, 0, 0, w, h, 40);
        fillPattern(cr, patternFor(a.number, 30), c, inkFor(c).withAlpha(0.6), 2.2);
    };
    t["design.colour"] = [](cairo_t* cr, const Asset& a) {
        double w = a.width, h = a.height;
        Rgb c = itemColor(a.number, 31, 0.65, 0.95);
        Rng rng(a.path);
        // a big paint splash
        cairo_new_sub_path(cr);
        int lobes = 11;
        for (int i = 0; i <= lobes; ++i) {
            double ang = i * 2 * M_PI / lobes;
            // Long and short radii alternate to make the lobes, each varied by up to a tenth. The
            // long ones lie between 0.414 and 0.506 of the shorter side.
            double r = (i % 2 ? 0.36 : 0.46) * std::min(w, h) * rng.range(0.9, 1.1) * (i == lobes ? 1 : 1);
            // Dividing by the shorter side again stretches x to the full width. At 600 x 400 a
            // radius of 0.46 gives 276 across and 184 down.
            double x = w / 2 + std::cos(ang) * r * w / std::min(w, h), y = h / 2 + std::sin(ang) * r;
            if (i == 0)
                cairo_move_to(cr, x, y);
            else
                cairo_curve_to(cr, x - std::sin(ang) * 40, y + std::cos(ang) * 40, x, y, x, y);
        }
        cairo_close_path(cr);
        // The ellipse joins the lobes in one path, so a single fill colours both with the same
        // gradient.
        ellipse(cr, w / 2, h / 2, w * 0.38, h * 0.36);
        cairo_pattern_t* g = cairo_pattern_create_radial(w / 2, h / 2, 10, w / 2, h / 2, w * 0.5);
        Rgb inner = c.lighter(0.25);
        cairo_pattern_add_color_stop_rgba(g, 0, inner.r, inner.g, inner.b, 1);
        cairo_pattern_add_color_stop_rgba(g, 1, c.r, c.g, c.b, 1);
        cairo_set_source(cr, g);
        cairo_fill(cr);
        cairo_pattern_destroy(g);
        for (int i = 0; i < 8; ++i) {
            // Stray drops lie around the splash. The distance is measured in widths, and y is
            // scaled by h / w, so the ring follows the proportions of the picture.
            double ang = rng.range(0, 2 * M_PI), r = rng.range(0.42, 0.48) * w;
            ellipse(cr, w / 2 + std::cos(ang) * r, h / 2 + std::sin(ang) * r * h / w, rng.range(6, 14),
                    rng.range(6, 14));
            setColor(cr, c);
            cairo_fill(cr);
        }
    };
    // ---- brushes and particle textures: soft round stamps and small shapes ----
    t["brush.dot"] = [](cairo_t* cr, const Asset& a) {
        // Only the width is used, here and in the textures below, so these images are expected to
        // be square.
        double w = a.width, r = w / 2;
        ellipse(cr, r, r, r, r);
        cairo_pattern_t* g = cairo_pattern_create_radial(r, r, 0, r, r, r);
        cairo_pattern_add_color_stop_rgba(g, 0, 1, 1, 1, 1);
        // Solid white holds up to this fraction of the radius and then fades to nothing at the
        // rim. With a width of 64 that is 19.2 of 32 for the normal dot and 11.2 for the soft one.
        cairo_pattern_add_color_stop_rgba(g, a.flag("soft") ? 0.35 : 0.6, 1, 1, 1, 1);
        cairo_pattern_add_color_stop_rgba(g, 1, 1, 1, 1, 0);
        cairo_set_source(cr, g);
        cairo_fill(cr);
        cairo_pattern_destroy(g);
    };
    t["tex.star"] = [](cairo_t* cr, const Asset& a) {
        double r = a.width / 2.0;
        star(cr, r, r, r - 2, r * 0.42);
        fillRadial(cr, r, r, r, pal::white, pal::white.withAlpha(0.85));
    };
    t["tex.sparkle"] = [](cairo_t* cr, const Asset& a) {
        double r = a.width / 2.0;
        ellipse(cr, r, r, r * 0.5, r * 0.5);
        fillRadial(cr, r, r, r * 0.5, pal::white, pal::white.withAlpha(0));
        // The thin star lies over a round glow of half its size, so the centre seems to shine
        // while the points stay sharp.
        star(cr, r, r, r - 1, r * 0.12, 4);
        setColor(cr, pal::white);
        cairo_fill(cr);
    };
    t["tex.bubble"] = [](cairo_t* cr, const Asset& a) {
        double r = a.width / 2.0;
        ellipse(cr, r, r, r - 2, r - 2);
        // Nearly clear in the middle and denser towards the rim, which makes the disc look like a
        // hollow ball.
        fillRadial(cr, r, r, r - 2, pal::white.withAlpha(0.15), pal::white.withAlpha(0.75));
        // The circle is laid out again since the fill consumed it. At radius r - 2 the ring's
        // outer edge is r - 1, so it isn't cut off.
        ellipse(cr, r, r, r - 2, r - 2);
        line(cr, 2, pal::white);
        ellipse(cr, r * 0.65, r * 0.6, r * 0.22, r * 0.15);
        setColor(cr, pal::white);
        cairo_fill(cr);
    };
    t["tex.flower"] = [](cairo_t* cr, const Asset& a) {
        double r = a.width / 2.0;
        int n = a.number;
        if (n == 4) {
            star(cr, r, r, r - 2, r * 0.5, 5);
        } else {
            // Numbers 1, 2 and 3 give 5, 6 and 4 petals, and any number not listed gives 8. Number
            // 4 is handled above as a star.
            flower(cr, r, r, r - 2, n == 1 ? 5 : n == 2 ? 6 : n == 3 ? 4 : 8);
        }
        setColor(cr, pal::white);
        cairo_fill(cr);
        ellipse(cr, r, r, r * 0.22, r * 0.22);
        setColor(cr, hex(0xfff0a0));
        cairo_fill(cr);
    };
    t["tex.heart"] = [](cairo_t* cr, const Asset& a) {
        double r = a.width / 2.0;
        heart(cr, r, r + 2, a.width - 6);
        setColor(cr, pal::white);
        cairo_fill(cr);
    };
    t["tex.drop"] = [](cairo_t* cr, const Asset& a) {
        double r = a.width / 2.0;
        cairo_move_to(cr, r, 2);
        // Starts at the point on top and goes down the right side. The third curve repeats this
        // one mirrored and in reverse, so both must change together to keep the drop even.
        cairo_curve_to(cr, r + r * 0.2, r * 0.6, r + r * 0.8, r, r + r * 0.7, r * 1.4);
        cairo_curve_to(cr, r + r * 0.5, r * 2, r - r * 0.5, r * 2, r - r * 0.7, r * 1.4);
        cairo_curve_to(cr, r - r * 0.8, r, r - r * 0.2, r * 0.6, r, 2);
        cairo_close_path(cr);
        setColor(cr, pal::white.withAlpha(0.9));
        cairo_fill(cr);
    };
    t["tex.puff"] = [](cairo_t* cr, const Asset& a) {
        double r = a.width / 2.0;
        ellipse(cr, r, r, r, r);
        // The white fades to nothing exactly at the rim, so puffs laid over each other show no
        // edges.
        fillRadial(cr, r, r, r, pal::white.withAlpha(0.8), pal::white.withAlpha(0));
    };
    t["tex.hair"] = [](cairo_t* cr, const Asset& a) {
        double w = a.width;
        cairo_move_to(cr, w * 0.2, w * 0.8);
        // A single S-shaped strand from the lower left to the upper right, kept a fifth of the
        // width away from the edges so its ends aren't cut.
        cairo_curve_to(cr, w * 0.4, w * 0.4, w * 0.6, w * 0.5, w * 0.8, w * 0.2);
        line(cr, 3, pal::white);
    };
}

}  // namespace assetgen
