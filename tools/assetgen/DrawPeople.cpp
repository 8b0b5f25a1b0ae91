// The girls and boys: close-up parts (spa, makeup), figure parts (dress-up, show) and whole figures.
#include <cmath>
#include <functional>
#include <vector>

#include "tools/assetgen/People.h"

namespace assetgen {

namespace {

// Holds the looks of four girls and four boys and draws them from parts: a close-up head and
// shoulders, a girl's figure and a boy's figure. The close-up has its own coordinates, apart from
// the figures', and y grows upwards in both. figure::toHead shrinks close-up art onto the girl's
// figure, so the same code draws her face at both sizes. The drawers registered at the end mostly
// call inWorld and then one part function, so that parts painted as separate images share one set
// of coordinates. wholeGirl and wholeBoy paint complete figures, where the order of the calls
// decides what covers what.
const GirlLook kGirls[4] = {
    {"Lily", hex(0xffe3d0), hex(0xf5c451), hex(0x4fa3f0), hex(0xff8aa8), pal::pink, 3},
    {"Mia", hex(0xf8d2b6), hex(0x9a5b3a), hex(0x39b878), hex(0xf27a93), pal::mint, 8},
    {"Zara", hex(0xc68b62), hex(0x3b2a30), hex(0x8a5a2b), hex(0xd9667e), pal::lilac, 11},
    {"Rosa", hex(0xebb893), hex(0xe0713a), hex(0x9c6ce8), hex(0xf0708a), pal::sky, 28},
};
const BoyLook kBoys[4] = {
    {"Leo", hex(0xffdcc6), hex(0x7a4a2e), hex(0x4d8fe0), pal::sky},
    {"Max", hex(0xf2c7a2), hex(0xf0c75a), hex(0x3fae6e), pal::leaf},
    {"Sam", hex(0xa8704a), hex(0x2b2024), hex(0x6b4424), pal::gold},
    {"Theo", hex(0xe9b48c), hex(0xd8643a), hex(0x8a6ad8), pal::coral},
};

using closeup::kCx, closeup::kEyeY, closeup::kEyeL, closeup::kEyeR;
// Half the width and roughly half the height of the open eye. The eye's outline, the closed lid
// and the lash line are all built from these, so they move together when the numbers change.
constexpr double kEyeRx = 42, kEyeRy = 34;

// A limb as a thick rounded polyline with an outline.
void limb(cairo_t* cr, std::initializer_list<std::pair<double, double>> pts, double w, const Rgb& skin) {
    // The whole line is stroked first in the darker colour and 4 wider, then again in the skin
    // colour. That leaves an outline of 2 on each side, and none across the joints, because each
    // pass covers all the points at once.
    for (int pass = 0; pass < 2; ++pass) {
        bool first = true;
        for (auto [x, y] : pts) {
            if (first)
                cairo_move_to(cr, x, y);
            else
                cairo_line_to(cr, x, y);
            first = false;
        }
        line(cr, pass == 0 ? w + 4 : w, pass == 0 ? skin.darker(0.22) : skin);
    }
}

// Leaves only a path, which callers fill, stroke, clip to or use as a hole. A curve stays inside
// its control points: with ry 34 they lie 42.5 above and 40.8 below, yet the eye reaches only
// about 32 above kEyeY and 30 below it. A positive grow gives the larger patches for closed eyes,
// cream and mask.
void eyeShape(cairo_t* cr, double ex, double grow = 0) {
    // an almond with a rounder top
    double rx = kEyeRx + grow, ry = kEyeRy + grow;
    cairo_new_sub_path(cr);
    cairo_move_to(cr, ex - rx, kEyeY);
    cairo_curve_to(cr, ex - rx, kEyeY + ry * 1.25, ex + rx, kEyeY + ry * 1.25, ex + rx, kEyeY + 2);
    cairo_curve_to(cr, ex + rx, kEyeY - ry * 1.2, ex - rx, kEyeY - ry * 1.2, ex - rx, kEyeY);
    cairo_close_path(cr);
}

// A closed eye's lid line and lashes.
void closedLid(cairo_t* cr, double ex) {
    // The control points lie below the ends, so the lid sags to about kEyeY - 20 in the middle, as
    // a closed eye does.
    cairo_move_to(cr, ex - kEyeRx, kEyeY - 2);
    cairo_curve_to(cr, ex - 20, kEyeY - 26, ex + 20, kEyeY - 26, ex + kEyeRx, kEyeY - 2);
    line(cr, 6, hex(0x4a2a3a));
    // Five lashes that spread as they go down. The middle one runs straight from kEyeY - 17 to
    // kEyeY - 32; the outermost start 8 higher, where the lid line rises, and lean from 32 out to
    // 40.
    for (int i = -2; i <= 2; ++i) {
        cairo_move_to(cr, ex + i * 16, kEyeY - 17 + std::abs(i) * 4);
        cairo_line_to(cr, ex + i * 20, kEyeY - 32 + std::abs(i) * 4);
        line(cr, 4, hex(0x4a2a3a));
    }
}

// A bare foot side on, as a shoe of that length would hold it (see shoe()).
void bareFoot(cairo_t* cr, double heelX, double soleY, double dir, double length, const Rgb& skin) {
    // The foot is drawn in units where a shoe is 32 long, with the heel at x 0. A length of 52
    // scales it by 1.625, and a dir of -1 mirrors it to point left. The outline is stroked under
    // the same scale, so its 1.6 grows to 2.6.
    const double s = length / 32;
    cairo_save(cr);
    cairo_translate(cr, heelX, soleY);
    cairo_scale(cr, dir * s, s);
    cairo_new_sub_path(cr);
    cairo_move_to(cr, 0, 2);
    cairo_line_to(cr, 0, 14);
    cairo_curve_to(cr, 12, 14, 22, 11, 28, 7);
    cairo_curve_to(cr, 31, 5, 30, 2, 26, 2);
    cairo_close_path(cr);
    const Rgb shade = skin.darker(0.2);
    fillStroke(cr, skin, 1.6, &shade);
    cairo_restore(cr);
}

// Two overlapping ellipses, a wide skull and a narrower jaw, make the head. Stroking them also
// draws the arcs inside the overlap, so the caller has to fill the shape afterwards to hide those.
void headPaths(cairo_t* cr) {
    ellipse(cr, kCx, 548, 198, 202);
    ellipse(cr, kCx, 458, 158, 128);
}

}  // namespace

// Opens a group that endOutside closes. The two have to be called in pairs, with balanced saves
// and restores in between, since everything drawn until then goes to the group and not to the
// picture.
void beginOutside(cairo_t* cr) {
    cairo_push_group(cr);
}
// Wipes the shape given by front, together with a border of half lineWidth around it, out of the
// group, then paints what is left. Since the clearing happens inside the group, the picture
// beneath is not touched. The restore has to come before the pop: it puts the operator back and
// closes the save that was made within the group.
void endOutside(cairo_t* cr, const PathFn& front, double lineWidth) {
    cairo_save(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
    front();
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, lineWidth);
    cairo_stroke(cr);
    cairo_restore(cr);
    cairo_pop_group_to_source(cr);
    cairo_paint(cr);
}

// Girls are counted from 1 and wrap in both directions: 5 gives the first again, and 0 gives (-1 +
// 4) % 4 = 3, the last. Adding 4 is needed because the remainder of a negative number is negative
// in C++. The 4 has to match the table's length.
const GirlLook& girl(int k) {
    return kGirls[((k - 1) % 4 + 4) % 4];
}
const BoyLook& boy(int k) {
    return kBoys[((k - 1) % 4 + 4) % 4];
}

// Without an "at" point the window starts at the world's origin. The transform stays in force
// after the call, so a drawer calls this once, before it draws in world coordinates.
void inWorld(cairo_t* cr, const Asset& a) {
    auto at = a.optPoint("at");
    worldWindow(cr, at ? at->first : 0, at ? at->second : 0, a.height);
}

// Fits the world window wx, wy, ww, wh into the picture box, centred and with its proportions
// kept. The negative y scale turns the world's upward y into the picture's downward one. A 280 by
// 710 window in a 140 by 284 box gets the smaller of 0.5 and 0.4; it is then 112 wide, with 14
// free on either side. Nothing is clipped, and callers that go on drawing in picture coordinates
// have to save and restore around it.
void fitWorld(cairo_t* cr, double wx, double wy, double ww, double wh, double bx, double by, double bw,
              double bh) {
    double s = std::min(bw / ww, bh / wh);
    cairo_translate(cr, bx + bw / 2, by + bh / 2);
    cairo_scale(cr, s, -s);
    cairo_translate(cr, -(wx + ww / 2), -(wy + wh / 2));
}

// ------------------------------------------------------------------------------------------------------
namespace closeup {

// The ears come first, so that the head covers their inner halves. Cheeks and nose come last, on
// top of the plain skin. Without the outline the head has no dark rim around it, which
// close.skincolor uses for its layer.
void headSkin(cairo_t* cr, const GirlLook& g, bool outline) {
    Rgb shade = g.skin.darker(0.2);
    // ears
    for (double ex : {kCx - 196, kCx + 196}) {
        ellipse(cr, ex, 520, 30, 40);
        fillStroke(cr, g.skin, outline ? 5 : 0, &shade);
        ellipse(cr, ex, 518, 14, 22);
        setColor(cr, g.skin.darker(0.08));
        cairo_fill(cr);
    }
    if (outline) {
        // The outline is stroked before the fill. The fill then hides the inner half of the stroke
        // and the arcs where the two ellipses cross, leaving a rim about 5 wide around the joined
        // shape.
        headPaths(cr);
        line(cr, 10, shade);
    }
    headPaths(cr);
    setColor(cr, g.skin);
    cairo_fill(cr);
    // natural cheeks and nose
    for (double cx : {kCx - 118, kCx + 118}) {
        ellipse(cr, cx, 458, 40, 26);
        fillRadial(cr, cx, 458, 40, pal::pink.withAlpha(0.35), pal::pink.withAlpha(0));
    }
    cairo_move_to(cr, kCx - 8, 474);
    cairo_curve_to(cr, kCx - 2, 466, kCx + 8, 466, kCx + 10, 474);
    line(cr, 5, g.skin.darker(0.25));
}

// The shoulders are painted over the lower end of the neck. The neck's upper end, at 380, reaches
// above the chin at 458 - 128 = 330, so headSkin has to be called after this to cover it.
void torso(cairo_t* cr, const GirlLook& g) {
    Rgb shade = g.skin.darker(0.2);
    // neck
    roundRect(cr, kCx - 52, 250, 104, 130, 20);
    fillStroke(cr, g.skin, 5, &shade);
    // shoulders and chest
    cairo_new_sub_path(cr);
    // The sides run down to -10, so the outline along the bottom edge stays out of a picture whose
    // window starts at 0.
    cairo_move_to(cr, 160, -10);
    cairo_line_to(cr, 160, 160);
    cairo_curve_to(cr, 160, 250, 250, 285, kCx, 285);
    cairo_curve_to(cr, 526, 285, 616, 250, 616, 160);
    cairo_line_to(cr, 616, -10);
    cairo_close_path(cr);
    fillStroke(cr, g.skin, 6, &shade);
    cairo_move_to(cr, kCx - 50, 262);
    cairo_curve_to(cr, kCx - 20, 248, kCx + 20, 248, kCx + 50, 262);
    line(cr, 4, shade.withAlpha(0.5));
}

void whites(cairo_t* cr) {
    for (double ex : {kEyeL, kEyeR}) {
        eyeShape(cr, ex);
        Rgb stroke = hex(0xd8c8e0);
        fillStroke(cr, pal::white, 3, &stroke);
    }
}

// The number picks one of six pupils by its remainder, so 8 gives the heart, and a negative number
// gives the round one. Colour and pupil are independent: eye items pass the same number for both,
// while a girl's own eyes pass only her colour.
void iris(cairo_t* cr, const Rgb& color, int pattern) {
    for (double ex : {kEyeL, kEyeR}) {
        cairo_save(cr);
        // The eye's outline serves as a clip. The iris reaches down to kEyeY - 2 - 30, slightly
        // lower than the opening does, so the lower lid cuts it off. The clip is undone for each
        // eye by the restore at the end of the loop.
        eyeShape(cr, ex);
        cairo_clip(cr);
        double cx = ex, cy = kEyeY - 2;
        ellipse(cr, cx, cy, 28, 30);
        fillRadial(cr, cx, cy - 10, 34, color.lighter(0.35), color.darker(0.18));
        ellipse(cr, cx, cy, 28, 30);
        line(cr, 3, color.darker(0.35));
        switch (pattern < 0 ? 0 : pattern % 6) {
            case 0:  // round pupil
                ellipse(cr, cx, cy, 13, 14);
                setColor(cr, hex(0x2a1a30));
                cairo_fill(cr);
                break;
            case 1:  // star pupil
                star(cr, cx, cy, 17, 7);
                setColor(cr, hex(0x2a1a30));
                cairo_fill(cr);
                break;
            case 2:  // heart pupil
                heart(cr, cx, cy, 26);
                setColor(cr, hex(0x3a1a30));
                cairo_fill(cr);
                break;
            case 3:  // ring
                ellipse(cr, cx, cy, 19, 20);
                line(cr, 5, color.lighter(0.6));
                ellipse(cr, cx, cy, 11, 12);
                setColor(cr, hex(0x2a1a30));
                cairo_fill(cr);
                break;
            case 4:  // flower
                flower(cr, cx, cy, 20, 6);
                setColor(cr, color.darker(0.4));
                cairo_fill(cr);
                ellipse(cr, cx, cy, 8, 8);
                setColor(cr, hex(0x2a1a30));
                cairo_fill(cr);
                break;
            default:  // sparkle
                ellipse(cr, cx, cy, 12, 13);
                setColor(cr, hex(0x2a1a30));
                cairo_fill(cr);
                star(cr, cx - 12, cy - 12, 9, 3, 4);
                setColor(cr, pal::white.withAlpha(0.9));
                cairo_fill(cr);
                break;
        }
        // The two highlights are drawn after the switch, so they lie on top of whichever pupil was
        // chosen. The second one reuses the white that is still set.
        ellipse(cr, cx - 10, cy + 12, 8, 8);
        setColor(cr, pal::white);
        cairo_fill(cr);
        ellipse(cr, cx + 10, cy - 10, 4, 4);
        cairo_fill(cr);
        cairo_restore(cr);
    }
}

// Has to be drawn after whites and iris, whose upper edge it covers. The curve reaches about kEyeY
// + 34, just above the white's 32, and the line is 7 wide, so it straddles that edge.
void eyeLine(cairo_t* cr) {
    Rgb ink = hex(0x4a2a3a);
    for (double ex : {kEyeL, kEyeR}) {
        double side = ex < kCx ? -1 : 1;
        cairo_move_to(cr, ex - kEyeRx - 2, kEyeY + 2);
        cairo_curve_to(cr, ex - kEyeRx, kEyeY + kEyeRy * 1.32, ex + kEyeRx, kEyeY + kEyeRy * 1.32,
                       ex + kEyeRx + 2, kEyeY + 4);
        line(cr, 7, ink);
        // three lashes at the outer corner
        double ox = ex + side * kEyeRx;
        for (int i = 0; i < 3; ++i) {
            cairo_move_to(cr, ox - side * i * 10, kEyeY + 8 + i * 9);
            cairo_line_to(cr, ox + side * (12 - i * 6), kEyeY + 18 + i * 13);
            line(cr, 5, ink);
        }
        cairo_move_to(cr, ex - kEyeRx * 0.6, kEyeY - kEyeRy - 8);
        cairo_curve_to(cr, ex - 10, kEyeY - kEyeRy - 14, ex + 10, kEyeY - kEyeRy - 14, ex + kEyeRx * 0.6,
                       kEyeY - kEyeRy - 8);
        line(cr, 3, ink.withAlpha(0.35));
    }
}

// Each brow is 8 thick at the inner end, from 596 to 604, and runs to a single point at the outer
// end. A positive pattern number fills it with a pattern, as the numbered brow items do; otherwise
// it is filled plainly with a thicker outline.
void brows(cairo_t* cr, const Rgb& color, int pattern) {
    for (double ex : {kEyeL, kEyeR}) {
        double side = ex < kCx ? -1 : 1;
        double inner = ex - side * 44, outer = ex + side * 46;
        cairo_move_to(cr, inner, 604);
        cairo_curve_to(cr, ex - side * 16, 630, ex + side * 20, 632, outer, 606);
        cairo_curve_to(cr, ex + side * 20, 620, ex - side * 16, 618, inner, 596);
        cairo_close_path(cr);
        if (pattern > 0) {
            Rgb base = color;
            // The outline is needed a second time after the pattern fill, so it is copied
            // beforehand and appended again. The copy belongs to this function and has to be
            // destroyed once it has been appended.
            cairo_path_t* p = cairo_copy_path(cr);
            fillPattern(cr, patternFor(pattern, 9), base, base.lighter(0.45), 0.45);
            cairo_append_path(cr, p);
            cairo_path_destroy(p);
            line(cr, 3, color.darker(0.3));
        } else {
            Rgb stroke = color.darker(0.2);
            fillStroke(cr, color, 6, &stroke);
        }
    }
}

// Style 1 paints two-coloured lips, style 2 a sheer glitter gloss that does not use the colour
// passed in, and any other style plain lips. For the gloss the line between the lips and the
// highlight are left out.
void mouth(cairo_t* cr, const Rgb& color, int style) {
    // Kept as a function because filling and stroking use up the current path, and style 1 needs
    // the lips again for their outline after other shapes have been drawn.
    auto lipsPath = [&] {
        cairo_new_sub_path(cr);
        cairo_move_to(cr, kCx - 50, 420);
        cairo_curve_to(cr, kCx - 34, 392, kCx + 34, 392, kCx + 50, 420);
        cairo_curve_to(cr, kCx + 30, 434, kCx + 14, 432, kCx, 426);
        cairo_curve_to(cr, kCx - 14, 432, kCx - 30, 434, kCx - 50, 420);
        cairo_close_path(cr);
    };
    lipsPath();
    if (style == 1) {
        cairo_save(cr);
        cairo_clip_preserve(cr);
        setColor(cr, color);
        cairo_fill(cr);
        // World y grows upwards, so this rectangle from 414 covers the upper lip. The clip to the
        // lips trims it to their shape.
        cairo_rectangle(cr, kCx - 60, 414, 120, 30);
        // Turns the colour into an angle and uses that as the hue of the second colour. The angle
        // lies between -180 and 180 degrees, so adding 400 keeps the value positive for fmod: -180
        // becomes 220, and 0 becomes 400 and then 40.
        setColor(cr, hsv(std::fmod(std::atan2(color.g - color.b, color.r - color.g) * 57.3 + 400, 360), 0.5,
                         0.95));
        cairo_fill(cr);
        cairo_restore(cr);
        lipsPath();
        line(cr, 3, color.darker(0.35));
    } else if (style == 2) {
        // A glitter gloss: the colour beneath shows through.
        setColor(cr, hex(0xffd6f0, 0.2));
        cairo_fill(cr);
        Rng rng(std::string_view("lips-glitter"));
        for (int i = 0; i < 14; ++i) {
            star(cr, kCx - 42 + rng.range(0, 84), 402 + rng.range(0, 26), 6, 2.4, 4);
            setColor(cr, i % 2 ? pal::white : pal::gold);
            cairo_fill(cr);
        }
    } else {
        Rgb stroke = color.darker(0.3);
        fillStroke(cr, color, 3, &stroke);
    }
    if (style != 2) {
        cairo_move_to(cr, kCx - 44, 419);
        cairo_curve_to(cr, kCx - 20, 412, kCx + 20, 412, kCx + 44, 419);
        line(cr, 3, color.darker(0.4));
        ellipse(cr, kCx - 16, 404, 12, 4);
        setColor(cr, pal::white.withAlpha(0.55));
        cairo_fill(cr);
    }
}

// The remainder by 12 chooses the shape, while colour and pattern come from the full number, so 2
// and 14 are both flower crowns but may look different. The art is in close-up coordinates; on the
// figure it has to be drawn through toHead.
void headwear(cairo_t* cr, int n) {
    Rgb c = itemColor(n, 5), ink = inkFor(c);
    Pattern pat = patternFor(n, 5);
    double top = 790;  // top of the hair
    switch (n % 12) {
        case 0: {  // tiara
            cairo_move_to(cr, 250, 740);
            // Each step adds one peak and returns to the base line, 46 further on. Peaks are 40
            // high for even steps and 70 for odd ones, which gives the alternating points.
            for (int i = 0; i <= 6; ++i) {
                double x = 250 + i * 46;
                cairo_line_to(cr, x - 23, 740 + (i % 2 ? 70 : 40));
                cairo_line_to(cr, x, 740);
            }
            cairo_close_path(cr);
            fillStroke(cr, pal::gold, 5);
            for (int i = 0; i < 3; ++i) {
                ellipse(cr, 319 + i * 69, 770, 12, 12);
                fillStroke(cr, c, 3);
            }
            break;
        }
        case 1:  // big bow
            for (double s : {-1.0, 1.0}) {
                cairo_move_to(cr, kCx, top);
                cairo_curve_to(cr, kCx + s * 60, top + 90, kCx + s * 150, top + 60, kCx + s * 130, top - 10);
                cairo_curve_to(cr, kCx + s * 110, top - 60, kCx + s * 50, top - 30, kCx, top);
                fillPattern(cr, pat, c, ink.withAlpha(0.5), 0.9);
                // The wing is traced again for its outline, because the pattern fill has already
                // dealt with the first path. A change to one copy has to be made in the other too.
                cairo_move_to(cr, kCx, top);
                cairo_curve_to(cr, kCx + s * 60, top + 90, kCx + s * 150, top + 60, kCx + s * 130, top - 10);
                cairo_curve_to(cr, kCx + s * 110, top - 60, kCx + s * 50, top - 30, kCx, top);
                line(cr, 5, ink);
            }
            ellipse(cr, kCx, top, 30, 26);
            fillStroke(cr, c.darker(0.1), 5);
            break;
        case 2:  // flower crown
            for (int i = 0; i < 7; ++i) {
                // Spreads seven flowers over an arch from 0.12 to 0.88 of a half turn, left to
                // right. The first sits about 191 left of the centre at y 695, the fourth exactly
                // in the middle at y 790.
                double a = M_PI * (0.12 + 0.76 * i / 6.0);
                double x = kCx - std::cos(a) * 205, y = 640 + std::sin(a) * 150;
                flower(cr, x, y, 34);
                fillStroke(cr, i % 2 ? c : pal::white, 3);
                ellipse(cr, x, y, 10, 10);
                setColor(cr, pal::lemon);
                cairo_fill(cr);
            }
            break;
        case 3:  // sun hat
            ellipse(cr, kCx, 745, 330, 60);
            fillPattern(cr, pat, c, ink.withAlpha(0.35), 1.2);
            ellipse(cr, kCx, 745, 330, 60);
            line(cr, 6, ink);
            roundRect(cr, kCx - 150, 745, 300, 110, 70);
            fillStroke(cr, c.lighter(0.15), 6);
            cairo_rectangle(cr, kCx - 150, 760, 300, 26);
            setColor(cr, pal::white);
            cairo_fill(cr);
            break;
        case 4:  // beret
            ellipse(cr, kCx + 30, 790, 230, 70);
            fillPattern(cr, pat, c, ink.withAlpha(0.4), 1.1);
            ellipse(cr, kCx + 30, 790, 230, 70);
            line(cr, 6, ink);
            ellipse(cr, kCx + 40, 862, 14, 10);
            fillStroke(cr, c, 4);
            break;
        case 5:  // bunny ears headband
            for (double s : {-1.0, 1.0}) {
                ellipse(cr, kCx + s * 90, 800, 38, 70);
                fillStroke(cr, c, 5);
                ellipse(cr, kCx + s * 90, 800, 18, 46);
                setColor(cr, pal::pink);
                cairo_fill(cr);
            }
            // The band follows a circle whose highest point is 565 + 225 = 790, the top of the
            // hair. It comes after the ears, so it passes in front of them. Cat ears and the star
            // headband use the same arc.
            cairo_arc(cr, kCx, 565, 225, M_PI * 0.22, M_PI * 0.78);
            line(cr, 20, c.darker(0.1));
            break;
        case 6:  // cat ears
            for (double s : {-1.0, 1.0}) {
                cairo_move_to(cr, kCx + s * 60, 770);
                cairo_line_to(cr, kCx + s * 140, 860);
                cairo_line_to(cr, kCx + s * 175, 740);
                cairo_close_path(cr);
                fillStroke(cr, c, 6);
            }
            cairo_arc(cr, kCx, 565, 225, M_PI * 0.22, M_PI * 0.78);
            line(cr, 18, c.darker(0.1));
            break;
        case 7:  // crown
            cairo_move_to(cr, kCx - 110, 740);
            cairo_line_to(cr, kCx - 130, 850);
            cairo_line_to(cr, kCx - 65, 800);
            cairo_line_to(cr, kCx, 870);
            cairo_line_to(cr, kCx + 65, 800);
            cairo_line_to(cr, kCx + 130, 850);
            cairo_line_to(cr, kCx + 110, 740);
            cairo_close_path(cr);
            fillStroke(cr, pal::gold, 6);
            for (double x : {kCx - 60, kCx, kCx + 60}) {
                ellipse(cr, x, 770, 14, 14);
                fillStroke(cr, c, 3);
            }
            break;
        case 8:  // headband with a star
            cairo_arc(cr, kCx, 565, 225, M_PI * 0.22, M_PI * 0.78);
            line(cr, 28, c);
            star(cr, kCx + 120, 752, 46, 20);
            fillStroke(cr, pal::lemon, 5);
            break;
        case 9: {  // cap (a flattened dome, so that it stays inside the headwear's picture)
            auto dome = [&] {
                // Only the building of the path is squashed. After the restore the path keeps its
                // flattened form, but the outline is stroked at an even width. The dome ends at
                // 705 + 205 * 0.82, about 873, instead of 910.
                cairo_save(cr);
                cairo_translate(cr, kCx, 705);
                cairo_scale(cr, 1, 0.82);
                cairo_new_sub_path(cr);
                cairo_arc(cr, 0, 0, 205, 0, M_PI);
                cairo_close_path(cr);
                cairo_restore(cr);
            };
            dome();
            fillPattern(cr, pat, c, ink.withAlpha(0.4), 1.1);
            dome();
            line(cr, 6, ink);
            ellipse(cr, kCx + 170, 705, 150, 26);
            fillStroke(cr, c.darker(0.12), 5);
            break;
        }
        case 10:  // party hat
            cairo_move_to(cr, kCx - 95, 760);
            cairo_line_to(cr, kCx + 20, 875);
            cairo_line_to(cr, kCx + 110, 750);
            cairo_close_path(cr);
            fillPattern(cr, Pattern::Stripes, c, pal::white.withAlpha(0.7), 1.3);
            cairo_move_to(cr, kCx - 95, 760);
            cairo_line_to(cr, kCx + 20, 875);
            cairo_line_to(cr, kCx + 110, 750);
            cairo_close_path(cr);
            line(cr, 5, ink);
            break;
        default:  // flower clip
            flower(cr, kCx + 150, 735, 60, 5);
            fillStroke(cr, c, 5);
            ellipse(cr, kCx + 150, 735, 20, 20);
            fillStroke(cr, pal::lemon, 4);
            break;
    }
}

}  // namespace closeup

// ------------------------------------------------------------------------------------------------------
namespace figure {

// Maps close-up coordinates onto the figure: the head's centre at 388, 548 lands at about 380,
// 731. The transform stays changed, so code that goes on to draw clothes has to save before and
// restore after.
void toHead(cairo_t* cr) {
    cairo_translate(cr, 215, 498);
    cairo_scale(cr, 0.425, 0.425);
}

// Paints from back to front: legs, feet, neck and trunk, underwear, arms, left hand, head. The
// trunk covers the upper ends of the legs, and the head covers the top of the neck, whose 650 lies
// above the chin at 498 + 0.425 * 330, about 638.
void body(cairo_t* cr, const GirlLook& g) {
    const Rgb shade = g.skin.darker(0.2);
    // legs, slimmer towards the ankles, and the feet turned out
    solid(
        cr,
        [&] {
            limbPath(cr,
                     {{kHipL.x, kHipL.y, 15}, {kAnkleL.x, kAnkleL.y, 7}, {kAnkleL.x + 1, kShoeSole + 12, 7}});
            limbPath(cr,
                     {{kHipR.x, kHipR.y, 15}, {kAnkleR.x, kAnkleR.y, 7}, {kAnkleR.x - 1, kShoeSole + 12, 7}});
        },
        g.skin, shade, 1.5);
    // The toes point away from each other. Heels, sole height and length are the shoe's own
    // constants, so a changed shoe position moves the bare feet as well.
    for (double dir : {-1.0, 1.0})
        bareFoot(cr, dir < 0 ? kHeelL : kHeelR, kShoeSole, dir, kShoeLength, g.skin);
    // neck and torso
    roundRect(cr, 368, 590, 24, 60, 8);
    fillStroke(cr, g.skin, 3, &shade);
    cairo_move_to(cr, 336, 588);
    cairo_curve_to(cr, 336, 606, 350, 610, 380, 610);
    cairo_curve_to(cr, 410, 610, 424, 606, 424, 588);
    cairo_curve_to(cr, 420, 540, 412, 500, 414, 478);
    cairo_curve_to(cr, 424, 460, 424, 440, 418, 425);
    cairo_line_to(cr, 342, 425);
    cairo_curve_to(cr, 336, 440, 336, 460, 346, 478);
    cairo_curve_to(cr, 348, 500, 340, 540, 336, 588);
    cairo_close_path(cr);
    fillStroke(cr, g.skin, 3, &shade);
    // modest white underwear: a camisole and shorts
    roundRect(cr, 344, 482, 72, 104, 14);
    fillStroke(cr, pal::white, 2);
    roundRect(cr, 340, 410, 80, 50, 12);
    fillStroke(cr, pal::white, 2);
    // the arms: the left one bent, its hand held out; the right one down to the wrist (that hand is
    // the arm part, drawn over what she holds)
    solid(
        cr,
        [&] {
            limbPath(
                cr,
                {{kShoulderL.x, kShoulderL.y, 8}, {kElbowL.x, kElbowL.y, 7.5}, {kWristL.x, kWristL.y, 6.5}});
            limbPath(
                cr,
                {{kShoulderR.x, kShoulderR.y, 8}, {kElbowR.x, kElbowR.y, 7.5}, {kWristR.x, kWristR.y, 6.5}});
        },
        g.skin, shade, 1.5);
    // the left hand, held out: what she carries hangs from it
    ellipse(cr, kHandL.x, kHandL.y, kHandRadius, kHandRadius * 1.05);
    fillStroke(cr, g.skin, 3, &shade);
    ellipse(cr, kHandL.x + 7, kHandL.y + 5, 4, 6);  // the thumb
    fillStroke(cr, g.skin, 2, &shade);
    // head
    cairo_save(cr);
    toHead(cr);
    closeup::headSkin(cr, g);
    cairo_restore(cr);
}

// Draws the right hand alone, which body leaves out. As a separate part it can be laid over
// clothes and a carried bag, while the arm itself stays beneath them.
void arms(cairo_t* cr, const GirlLook& g) {
    const Rgb shade = g.skin.darker(0.2);
    ellipse(cr, kHandR.x, kHandR.y, 10, 11);
    fillStroke(cr, g.skin, 3, &shade);
    ellipse(cr, kHandR.x - 8, kHandR.y + 4, 4, 6.5);  // the thumb
    fillStroke(cr, g.skin, 2, &shade);
}

void ghost(cairo_t* cr) {
    dropShadow(cr, 390, 176, 100, 18, 0.32);
}

// Layers a dressed girl. The face goes on before the front pieces of the clothes, the hair over
// those, then the right hand, and last the foremost piece of the top or dress, which therefore
// lies over the hand and the hair.
void wholeGirl(cairo_t* cr, int k) {
    const GirlLook& g = girl(k);
    struct Outfit {
        int dress, up, down, shoes;
    };
    // Each row holds a dress, a top, bottoms and shoes, with -1 for what is not worn: a row has
    // either a dress or a top with bottoms. Girl 3 wears top 22, bottoms 9 and shoes 10.
    static const Outfit outfits[4] = {{12, -1, -1, 8}, {23, -1, -1, 2}, {-1, 22, 9, 10}, {-1, 5, 11, 7}};
    // Masking with 3 wraps the same way as girl does, so a number outside 1 to 4 still gets
    // matching looks and clothes: 0 gives the last entry of both tables.
    const Outfit& o = outfits[(k - 1) & 3];
    ghost(cr);
    body(cr, g);
    shoes(cr, o.shoes);
    if (o.down > 0) bottoms(cr, o.down);
    if (o.dress > 0) dress(cr, o.dress, "back");
    // The face is in close-up coordinates and the clothes after it are in the figure's, so the
    // shrinking has to be undone before the next garment. The hair further down repeats the same
    // bracket.
    cairo_save(cr);
    toHead(cr);
    closeup::whites(cr);
    closeup::iris(cr, g.eyes);
    closeup::eyeLine(cr);
    closeup::brows(cr, g.hair.darker(0.15));
    closeup::mouth(cr, g.lips);
    cairo_restore(cr);
    if (o.up > 0) {
        top(cr, o.up, "b1");
        top(cr, o.up, "b2");
    }
    if (o.dress > 0) dress(cr, o.dress, "front");
    cairo_save(cr);
    toHead(cr);
    closeup::hair(cr, g.hairStyle);
    cairo_restore(cr);
    arms(cr, g);
    if (o.up > 0) top(cr, o.up, "front");
    if (o.dress > 0) dress(cr, o.dress, "front1");
}

}  // namespace figure

// ------------------------------------------------------------------------------------------------------
namespace boyfig {

namespace {
// His right hand (the picture's left) holds the bag; the shoes stand on their soles at kSole.
constexpr double kHandX = 258, kHandY = 452;
// Shared by bareFoot and shoe, so that the feet stay inside the shoes. The heels are 12 either
// side of the figure's middle at 350.
constexpr double kSole = 178, kHeelL = 338, kHeelR = 362, kShoeLength = 52;
}  // namespace

void shadow(cairo_t* cr) {
    dropShadow(cr, 350, 168, 100, 15, 0.3);
}

// Limbs come first and the trunk after them, which hides their upper ends. Vest and shorts are
// part of the body, so clothes have to cover them; the shorts reach from 424 to 484 and the
// trousers from 248 or 360 up to 472.
void body(cairo_t* cr, const BoyLook& b) {
    Rgb shade = b.skin.darker(0.2);
    limb(cr, {{324, 470}, {322, 330}, {320, 198}}, 34, b.skin);
    limb(cr, {{376, 470}, {378, 330}, {380, 198}}, 34, b.skin);
    for (double dir : {-1.0, 1.0}) bareFoot(cr, dir < 0 ? kHeelL : kHeelR, kSole, dir, kShoeLength, b.skin);
    limb(cr, {{302, 618}, {274, 530}, {258, 462}}, 24, b.skin);
    limb(cr, {{398, 618}, {426, 530}, {442, 462}}, 24, b.skin);
    // The hands are mirrored about the middle: 350 - 92 is kHandX and 350 + 92 is 442. The bag
    // cuts its opening around the first one, so this position and size belong together with those
    // in bag.
    for (double x : {kHandX, 442.0}) {
        ellipse(cr, x, kHandY, 14, 15);
        fillStroke(cr, b.skin, 3, &shade);
    }
    roundRect(cr, 290, 450, 120, 190, 30);
    fillStroke(cr, b.skin, 3, &shade);
    roundRect(cr, 294, 500, 112, 130, 26);  // vest
    fillStroke(cr, pal::white, 2);
    roundRect(cr, 298, 424, 104, 60, 14);  // shorts, inside every pair of trousers and suit
    fillStroke(cr, hex(0x9ec8f0), 2);
}

// The neck belongs to this part, not to the body, so wholeBoy draws it over the shirt. The hair is
// painted after the skull and before the face, and its dark outline colour is used again for the
// eyebrows.
void head(cairo_t* cr, const BoyLook& b) {
    Rgb shade = b.skin.darker(0.2);
    roundRect(cr, 334, 596, 32, 60, 10);
    fillStroke(cr, b.skin, 3, &shade);
    for (double x : {280.0, 420.0}) {
        ellipse(cr, x, 708, 14, 18);
        fillStroke(cr, b.skin, 3, &shade);
    }
    ellipse(cr, 350, 712, 70, 74);
    fillStroke(cr, b.skin, 4, &shade);
    // hair
    cairo_new_sub_path(cr);
    cairo_move_to(cr, 278, 720);
    cairo_curve_to(cr, 268, 820, 432, 820, 422, 720);
    cairo_curve_to(cr, 410, 760, 380, 752, 360, 768);
    cairo_curve_to(cr, 340, 748, 300, 760, 278, 720);
    cairo_close_path(cr);
    Rgb dark = b.hair.darker(0.25);
    fillStroke(cr, b.hair, 4, &dark);
    // face
    for (double x : {325.0, 375.0}) {
        ellipse(cr, x, 708, 9, 11);
        setColor(cr, hex(0x2a1a30));
        cairo_fill(cr);
        ellipse(cr, x - 3, 712, 3.5, 3.5);
        setColor(cr, pal::white);
        cairo_fill(cr);
        cairo_move_to(cr, x - 12, 732);
        cairo_line_to(cr, x + 12, 734);
        line(cr, 4, dark);
        // The cheeks are moved 12 outwards from each eye, to 313 and 387; the test against 350
        // finds which side the eye is on.
        ellipse(cr, x + (x < 350 ? -12 : 12), 688, 12, 7);
        setColor(cr, pal::pink.withAlpha(0.4));
        cairo_fill(cr);
    }
    cairo_move_to(cr, 334, 680);
    cairo_curve_to(cr, 342, 668, 358, 668, 366, 680);
    line(cr, 4, hex(0xb04a5a));
}

// The remainder by 4 sets the cut: 1 has long sleeves and 2 a white collar, the others short
// sleeves and a collar lighter than the cloth. The sleeves are drawn first, so that the front of
// the shirt covers where they begin.
void shirt(cairo_t* cr, int n) {
    Rgb c = itemColor(n, 8), ink = inkFor(c);
    Pattern pat = patternFor(n, 8);
    int style = n % 4;
    for (double s : {-1.0, 1.0}) {
        double sx = 350 + s * 50;
        // A long sleeve ends at 258 or 258 + 184 = 442, directly above the hands. A short one ends
        // 34 outside the shoulder, at 266 or 434, and higher up.
        double ex = style == 1 ? 258 + (s > 0 ? 184 : 0) : sx + s * 34;
        double ey = style == 1 ? 470 : 548;
        band(
            cr,
            [&] {
                cairo_move_to(cr, sx, 622);
                cairo_line_to(cr, ex, ey);
            },
            27, c.lighter(0.08), ink, 5);
    }
    roundRect(cr, 286, 452, 128, 194, 28);
    fillPattern(cr, pat, c, ink.withAlpha(0.5), 0.7);
    roundRect(cr, 286, 452, 128, 194, 28);
    line(cr, 3, ink);
    // collar
    for (double s : {-1.0, 1.0}) {
        cairo_move_to(cr, 350, 624);
        cairo_line_to(cr, 350 + s * 24, 646);
        cairo_line_to(cr, 350 + s * 30, 628);
        cairo_close_path(cr);
        fillStroke(cr, style == 2 ? pal::white : c.lighter(0.3), 2, &ink);
    }
}

// Two independent cycles vary the trousers: a remainder of 2 by 3 makes shorts, and a remainder of
// 1 by 4 forces stripes. Number 5 meets both and gives striped shorts. The waistband is drawn
// last, over the top edge.
void pants(cairo_t* cr, int n) {
    Rgb c = itemColor(n, 10, 0.45, 0.85), ink = inkFor(c);
    bool shorts = n % 3 == 2;
    double bottom = shorts ? 360 : 248;
    cairo_new_sub_path(cr);
    cairo_move_to(cr, 296, 472);
    cairo_line_to(cr, 404, 472);
    cairo_line_to(cr, 400, bottom);
    cairo_line_to(cr, 358, bottom);
    cairo_line_to(cr, 350, 420);
    cairo_line_to(cr, 342, bottom);
    cairo_line_to(cr, 300, bottom);
    cairo_close_path(cr);
    fillPattern(cr, n % 4 == 1 ? Pattern::Stripes : patternFor(n, 10), c, ink.withAlpha(0.35), 0.7);
    // The same outline again for the stroke after the pattern fill; both copies have to be changed
    // together. The point at 350, 420 is where the legs part.
    cairo_new_sub_path(cr);
    cairo_move_to(cr, 296, 472);
    cairo_line_to(cr, 404, 472);
    cairo_line_to(cr, 400, bottom);
    cairo_line_to(cr, 358, bottom);
    cairo_line_to(cr, 350, 420);
    cairo_line_to(cr, 342, bottom);
    cairo_line_to(cr, 300, bottom);
    cairo_close_path(cr);
    line(cr, 3, ink);
    roundRect(cr, 294, 456, 112, 16, 5);
    fillStroke(cr, c.darker(0.15), 2, &ink);
}

// Takes the place of both shirt and trousers. The legs are two boxes from 300 to 344 and from 356
// to 400; the hip block from 300 to 400 closes the gap between them, and the jacket then covers
// its upper part.
void suit(cairo_t* cr, int n) {
    Rgb c = itemColor(n, 12, 0.45, 0.8), ink = inkFor(c);
    // trousers, joined at the hips
    for (double x : {322.0, 378.0}) {
        roundRect(cr, x - 22, 248, 44, 230, 12);
        fillStroke(cr, c.darker(0.1), 3, &ink);
    }
    roundRect(cr, 300, 380, 100, 98, 12);
    fillStroke(cr, c.darker(0.1), 3, &ink);
    cairo_move_to(cr, 350, 420);
    cairo_line_to(cr, 350, 380);
    line(cr, 3, ink);
    // sleeves
    for (double s : {-1.0, 1.0}) {
        band(
            cr,
            [&] {
                cairo_move_to(cr, 350 + s * 50, 622);
                cairo_line_to(cr, 350 + s * 78, 530);
                cairo_line_to(cr, 350 + s * 92, 470);
            },
            27, c, ink, 5);
    }
    // jacket
    roundRect(cr, 284, 430, 132, 216, 26);
    fillPattern(cr, patternFor(n, 12), c, ink.withAlpha(0.35), 0.7);
    roundRect(cr, 284, 430, 132, 216, 26);
    line(cr, 3, ink);
    cairo_move_to(cr, 326, 644);
    cairo_line_to(cr, 350, 560);
    cairo_line_to(cr, 374, 644);
    cairo_close_path(cr);
    fillStroke(cr, pal::white, 2, &ink);
    // bow tie
    for (double s : {-1.0, 1.0}) {
        cairo_move_to(cr, 350, 626);
        cairo_line_to(cr, 350 + s * 16, 634);
        cairo_line_to(cr, 350 + s * 16, 618);
        cairo_close_path(cr);
        // The tie takes the colour of the item three numbers on, so it can stand out from the
        // jacket while coming from the same range of suit colours.
        fillStroke(cr, itemColor(n + 3, 12), 2);
    }
    for (double y : {520.0, 490.0}) {
        ellipse(cr, 350, y, 5, 5);
        setColor(cr, ink);
        cairo_fill(cr);
    }
}

void shoes(cairo_t* cr, int n) {
    // sneakers, loafers, ankle boots, high-tops, wellies, sandals, dinosaur slippers, tall boots
    static constexpr int kStyles[10] = {0, 10, 2, 9, 6, 5, 11, 3, 0, 10};
    const Rgb c = itemColor(n, 13);
    const int style = kStyles[(n - 1) % 10];
    // The last argument is a height measured from the sole: 229 - 178 = 51. Because it is derived
    // from kSole, raising the sole leaves the upper end at 229.
    shoe(cr, style, c, kHeelL, kSole, -1, kShoeLength, 229 - kSole);
    shoe(cr, style, c, kHeelR, kSole, 1, kShoeLength, 229 - kSole);
}

// Drawn directly in the boy figure's coordinates, so unlike the girl's headwear it needs no
// toHead. The remainder by 5 gives the shape and the full number the colour.
void headwear(cairo_t* cr, int n) {
    Rgb c = itemColor(n, 14), ink = inkFor(c);
    switch (n % 5) {
        case 0:  // cap
            cairo_new_sub_path(cr);
            cairo_arc(cr, 350, 756, 76, 0, M_PI);
            cairo_close_path(cr);
            fillStroke(cr, c, 4, &ink);
            ellipse(cr, 398, 756, 46, 12);
            fillStroke(cr, c.darker(0.1), 3, &ink);
            break;
        case 1:  // beanie
            cairo_new_sub_path(cr);
            cairo_arc(cr, 350, 750, 78, 0, M_PI);
            cairo_close_path(cr);
            fillPattern(cr, Pattern::Stripes, c, pal::white.withAlpha(0.6), 0.8);
            roundRect(cr, 268, 736, 164, 26, 10);
            fillStroke(cr, c.darker(0.12), 3, &ink);
            ellipse(cr, 350, 832, 16, 16);
            fillStroke(cr, pal::white, 3, &ink);
            break;
        case 2:  // top hat
            ellipse(cr, 350, 772, 92, 16);
            fillStroke(cr, c.darker(0.2), 3, &ink);
            roundRect(cr, 300, 772, 100, 64, 8);
            fillStroke(cr, c.darker(0.2), 3, &ink);
            cairo_rectangle(cr, 300, 778, 100, 12);
            setColor(cr, itemColor(n + 2, 14));
            cairo_fill(cr);
            break;
        case 3:  // crown
            cairo_move_to(cr, 300, 770);
            cairo_line_to(cr, 296, 832);
            cairo_line_to(cr, 325, 806);
            cairo_line_to(cr, 350, 836);
            cairo_line_to(cr, 375, 806);
            cairo_line_to(cr, 404, 832);
            cairo_line_to(cr, 400, 770);
            cairo_close_path(cr);
            fillStroke(cr, pal::gold, 4);
            ellipse(cr, 350, 790, 8, 8);
            fillStroke(cr, c, 2);
            break;
        default:  // headphones
            // The bow ends about 81 either side of the middle at y 729. The ear cups, drawn
            // afterwards, reach from 690 to 736 and cover those ends.
            cairo_arc(cr, 350, 716, 82, M_PI * 0.05, M_PI * 0.95);
            line(cr, 12, c);
            for (double x : {278.0, 422.0}) {
                roundRect(cr, x - 15, 690, 30, 46, 12);
                fillStroke(cr, c.darker(0.1), 3, &ink);
            }
            break;
    }
}

// Hangs a bag from his right hand, with six shapes that repeat. Everything is collected in a
// group, so that the opening for the hand can be cut from the bag alone. With held false the
// handle stays whole, as suits a picture of the bag without him.
void bag(cairo_t* cr, int n, bool held) {
    const Rgb c = itemColor(n, 15), ink = inkFor(c), light = c.lighter(0.4);
    const int cut = (n - 1) % 6;
    // All six shapes are placed from top, which is 40 below the hand's centre, and extend
    // downwards from there. Moving the hand moves handle and bag together.
    const double x = kHandX, top = kHandY - 40, lw = 2.5;
    cairo_push_group(cr);
    // the handle up to his hand (a cord for the gym bag and the ball's net)
    const bool cord = cut == 4 || cut == 5;
    // First a wide line in ink, then a narrower one in colour, which leaves an outline of 2 on
    // each side of a strap (8 against 4). The ends lie at top - 2, where the bag drawn next covers
    // them; the highest point is 10 above the hand's centre, inside the hand.
    for (int pass = 0; pass < 2; ++pass) {
        cairo_move_to(cr, x - (cord ? 8 : 16), top - 2);
        cairo_curve_to(cr, x - (cord ? 6 : 16), top + 26, x - 8, kHandY + 10, x, kHandY + 10);
        cairo_curve_to(cr, x + 8, kHandY + 10, x + (cord ? 6 : 16), top + 26, x + (cord ? 8 : 16), top - 2);
        line(cr, pass ? (cord ? 2.5 : 4) : (cord ? 5 : 8), pass ? (cord ? pal::white : c.darker(0.1)) : ink);
    }
    switch (cut) {
        case 0:  // sports bag with a stripe
            fabric(
                cr, [&] { roundRect(cr, x - 34, top - 40, 68, 42, 20); }, patternFor(n, 15), c,
                ink.withAlpha(0.35), ink, lw, 0.6);
            cairo_rectangle(cr, x - 34, top - 24, 68, 8);
            setColor(cr, pal::white.withAlpha(0.85));
            cairo_fill(cr);
            for (double s : {-1.0, 1.0}) {
                ellipse(cr, x + s * 26, top - 19, 7, 13);
                fillStroke(cr, c.darker(0.15), 2, &ink);
            }
            break;
        case 1:  // briefcase
            solid(
                cr, [&] { roundRect(cr, x - 30, top - 46, 60, 46, 6); }, c.darker(0.1), ink, lw);
            cairo_rectangle(cr, x - 30, top - 16, 60, 4);
            setColor(cr, ink.withAlpha(0.5));
            cairo_fill(cr);
            for (double s : {-1.0, 1.0}) {
                roundRect(cr, x + s * 16 - 4, top - 20, 8, 10, 2);
                fillStroke(cr, pal::gold, 1.5, &ink);
            }
            break;
        case 2:  // lunch box with a star
            solid(
                cr, [&] { roundRect(cr, x - 28, top - 44, 56, 44, 12); }, c, ink, lw);
            roundRect(cr, x - 28, top - 14, 56, 14, 8);
            fillStroke(cr, c.darker(0.12), 2, &ink);
            star(cr, x, top - 30, 11, 5);
            fillStroke(cr, pal::lemon, 1.5, &ink);
            break;
        case 3:  // backpack carried by its loop
            // The straps come before the bag itself, which then hides their upper and lower ends,
            // so only the bulge at each side shows.
            for (double s : {-1.0, 1.0}) {
                band(
                    cr,
                    [&] {
                        cairo_move_to(cr, x + s * 14, top - 4);
                        cairo_curve_to(cr, x + s * 30, top - 20, x + s * 30, top - 44, x + s * 22, top - 60);
                    },
                    4, c.darker(0.15), ink);
            }
            fabric(
                cr, [&] { roundRect(cr, x - 26, top - 62, 52, 64, 20); }, patternFor(n, 15), c,
                ink.withAlpha(0.35), ink, lw, 0.6);
            roundRect(cr, x - 17, top - 56, 34, 26, 8);
            fillStroke(cr, light, 2, &ink);
            break;
        case 4:  // gym bag, drawn together at the top
            solid(
                cr,
                [&] {
                    cairo_new_sub_path(cr);
                    cairo_move_to(cr, x - 10, top);
                    cairo_line_to(cr, x + 10, top);
                    cairo_curve_to(cr, x + 30, top - 20, x + 32, top - 56, x + 26, top - 62);
                    cairo_line_to(cr, x - 26, top - 62);
                    cairo_curve_to(cr, x - 32, top - 56, x - 30, top - 20, x - 10, top);
                    cairo_close_path(cr);
                },
                c, ink, lw);
            heart(cr, x, top - 38, 18);
            fillStroke(cr, light, 1.5, &ink);
            break;
        default: {  // a ball in a net
            ellipse(cr, x, top - 30, 28, 28);
            fillStroke(cr, pal::white, lw, &ink);
            // Five patches stand 72 degrees apart around the ball, the first straight up, with a
            // larger one in the centre. Inner and outer radius are nearly equal, so the stars look
            // like pentagons.
            for (int i = 0; i < 5; ++i) {
                const double a = M_PI / 2 + i * 2 * M_PI / 5;
                star(cr, x + 17 * std::cos(a), top - 30 + 17 * std::sin(a), 6, 5, 5);
                setColor(cr, c);
                cairo_fill(cr);
            }
            star(cr, x, top - 30, 8, 6.5, 5);
            setColor(cr, c);
            cairo_fill(cr);
            // Five strands start close together at the top, bulge out with the ball and draw in
            // again below. The outer ones go from 22 at the neck towards 32 and end at 18.
            for (int i = -2; i <= 2; ++i) {
                cairo_move_to(cr, x + i * 11, top - 2);
                cairo_curve_to(cr, x + i * 16, top - 20, x + i * 16, top - 44, x + i * 9, top - 58);
                line(cr, 1.5, ink.withAlpha(0.7));
            }
            break;
        }
    }
    // The opening is 15 by 16, slightly more than the hand's 14 by 15, so the hand in the layer
    // beneath shows through as if it gripped the handle. The body therefore has to lie under the
    // bag.
    if (held) {
        // his hand closes over the handle (the body draws it beneath the bag)
        cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
        ellipse(cr, kHandX, kHandY, 15, 16);
        cairo_fill(cr);
    }
    // Popping the group also brings back the graphics state from before the push, so the clear
    // operator does not affect what is drawn afterwards.
    cairo_pop_group_to_source(cr);
    cairo_paint(cr);
}

void wholeBoy(cairo_t* cr, int k) {
    // Each row is shirt, trousers, shoes: boy 1 wears shirt 8, trousers 10 and shoes 1. The mask
    // with 3 keeps the rows in step with boy for numbers that wrap.
    static const int outfits[4][3] = {{8, 10, 1}, {1, 3, 4}, {4, 5, 5}, {2, 8, 8}};
    const BoyLook& b = boy(k);
    const int* o = outfits[(k - 1) & 3];
    body(cr, b);
    // Trousers go on before the shirt, whose hem at 452 then covers the waist at 472. The head
    // follows the clothes, because it brings the neck along.
    pants(cr, o[1]);
    shirt(cr, o[0]);
    shoes(cr, o[2]);
    head(cr, b);
    shadow(cr);
}

}  // namespace boyfig

// ------------------------------------------------------------------------------------------------------
// Drawers for the part images.
namespace {

// Turns an asset's number into a girl's by taking off its girlbase: number 12 with a base of 10 is
// girl 2. Without a base the number is used as it is.
int girlOf(const Asset& a) {
    return a.number - static_cast<int>(a.optNum("girlbase", 0));
}

}  // namespace

// Maps names to drawers that capture nothing and take all they need from the asset. Unqualified
// calls such as hair or brows mean the close-up versions, while figure and boy parts are named
// with their namespace. A new part usually needs inWorld first, then its drawing function.
void addPeopleDrawers(DrawerTable& t) {
    using namespace closeup;
    // close-up girl
    t["close.body"] = [](cairo_t* cr, const Asset& a) {
        inWorld(cr, a);
        // The torso has to come before the head, so that the chin covers the top of the neck.
        torso(cr, girl(a.number));
        headSkin(cr, girl(a.number));
    };
    t["close.spamodel"] = [](cairo_t* cr, const Asset& a) {
        inWorld(cr, a);
        const GirlLook& g = girl(a.number);
        Rgb dark = g.hair.darker(0.25);
        ellipse(cr, kCx, 610, 232, 196);  // hair tied back behind the head
        fillStroke(cr, g.hair, 8, &dark);
        torso(cr, g);
        headSkin(cr, g);
    };
    t["close.skincolor"] = [](cairo_t* cr, const Asset& a) {
        inWorld(cr, a);
        // Works on a copy, so the lightened skin does not reach the shared table. The skin is
        // mixed with 35 percent of a warm tone and then lightened.
        GirlLook g = girl(a.number);
        g.skin = g.skin.mix(hex(0xffd2c0), 0.35).lighter(0.12);
        torso(cr, g);
        headSkin(cr, g, false);
    };
    t["close.closedeyes"] = [](cairo_t* cr, const Asset& a) {
        inWorld(cr, a);
        const GirlLook& g = girl(a.number);
        for (double ex : {kEyeL, kEyeR}) {
            // The patch is 5 larger than the open eye, so it also covers the white's outline,
            // which extends 1.5 beyond the shape. The lid and lashes are then drawn on the patch.
            eyeShape(cr, ex, 5);
            setColor(cr, g.skin.darker(0.04));
            cairo_fill(cr);
            closedLid(cr, ex);
        }
    };
    // The cream lies over the closed eyes (the spa shows it above them), so the lid and the lashes
    // are drawn again on top of it.
    t["close.eyecream"] = [](cairo_t* cr, const Asset& a) {
        inWorld(cr, a);
        for (double ex : {kEyeL, kEyeR}) {
            // One larger than the patch of close.closedeyes, so the cream covers that patch right
            // to its edge.
            eyeShape(cr, ex, 6);
            Rgb cream = hex(0xf4fff6);
            Rgb stroke = hex(0xbfe8d0);
            fillStroke(cr, cream, 4, &stroke);
            for (int i = 0; i < 3; ++i) {
                ellipse(cr, ex - 20 + i * 20, kEyeY + 8 - (i % 2) * 10, 9, 6);
                setColor(cr, hex(0xd8f4e2));
                cairo_fill(cr);
            }
            closedLid(cr, ex);
        }
    };
    t["close.towel"] = [](cairo_t* cr, const Asset& a) {
        inWorld(cr, a);
        const GirlLook& g = girl(a.number);
        Rgb c = g.accent.lighter(0.3), ink = inkFor(g.accent);
        cairo_new_sub_path(cr);
        cairo_move_to(cr, 254, 680);
        cairo_curve_to(cr, 300, 735, 476, 735, 522, 680);
        cairo_line_to(cr, 522, 730);
        cairo_curve_to(cr, 500, 830, 276, 830, 254, 730);
        cairo_close_path(cr);
        fillPattern(cr, Pattern::Stripes, c, pal::white.withAlpha(0.6), 1.2);
        // The same outline a second time, for the stroke after the stripes. The lower edge arches
        // upwards over the forehead, and the flower goes on last.
        cairo_new_sub_path(cr);
        cairo_move_to(cr, 254, 680);
        cairo_curve_to(cr, 300, 735, 476, 735, 522, 680);
        cairo_line_to(cr, 522, 730);
        cairo_curve_to(cr, 500, 830, 276, 830, 254, 730);
        cairo_close_path(cr);
        line(cr, 5, ink);
        flower(cr, 470, 760, 34);
        fillStroke(cr, pal::white, 3, &ink);
        ellipse(cr, 470, 760, 10, 10);
        setColor(cr, pal::lemon);
        cairo_fill(cr);
    };
    t["close.wrap"] = [](cairo_t* cr, const Asset& a) {
        inWorld(cr, a);
        bool towel = a.opt("look") == "towel";
        Rgb c = towel ? hex(0xffc8e0) : pal::lilac.lighter(0.2), ink = inkFor(c);
        cairo_new_sub_path(cr);
        cairo_move_to(cr, 188, -10);
        cairo_line_to(cr, 188, 150);
        cairo_curve_to(cr, 260, towel ? 180 : 170, 516, towel ? 180 : 170, 588, 150);
        cairo_line_to(cr, 588, -10);
        cairo_close_path(cr);
        fillPattern(cr, towel ? Pattern::Stripes : Pattern::Plain, c, pal::white.withAlpha(0.55), 1.4);
        // Only the upper edge gets a line; the sides and the bottom, which runs to -10, stay
        // without one. This curve has to match the one in the filled shape.
        cairo_move_to(cr, 188, 150);
        cairo_curve_to(cr, 260, towel ? 180 : 170, 516, towel ? 180 : 170, 588, 150);
        line(cr, 6, ink);
        if (towel) {
            flower(cr, 470, 110, 26);
            fillStroke(cr, pal::white, 3, &ink);
        } else {
            heart(cr, kCx, 90, 50);
            fillStroke(cr, pal::pink, 4);
        }
    };
    t["close.cucumber"] = [](cairo_t* cr, const Asset& a) {
        // Drawn in picture coordinates, so the slice follows the size of the asset. The margin of
        // 6 is exactly what the shadow needs: it is moved 4 down and is 2 larger in radius.
        double cx = a.width / 2.0, cy = a.height / 2.0, r = std::min(a.width, a.height) / 2.0 - 6;
        dropShadow(cr, cx, cy + 4, r + 2, r + 2, 0.25);
        ellipse(cr, cx, cy, r, r);
        Rgb rind = hex(0x3f9a4a);
        fillStroke(cr, hex(0x5cb85c), 4, &rind);
        ellipse(cr, cx, cy, r * 0.85, r * 0.85);
        setColor(cr, hex(0xd8f5b0));
        cairo_fill(cr);
        for (int i = 0; i < 8; ++i) {
            double ang = i * M_PI / 4;
            ellipse(cr, cx + std::cos(ang) * r * 0.45, cy + std::sin(ang) * r * 0.45, r * 0.07, r * 0.13);
            setColor(cr, hex(0xa8d880));
            cairo_fill(cr);
        }
    };
    t["close.darkcircle"] = [](cairo_t* cr, const Asset& a) {
        inWorld(cr, a);
        auto at = a.optPoint("at");
        double ex = at->first + a.width / 2.0;
        // The gradient is round, so the whole drawing is squashed to 0.32 of its height instead.
        // The circle of 46 becomes an oval about 15 high either side of y 494.
        cairo_save(cr);
        cairo_translate(cr, ex, 494);
        cairo_scale(cr, 1, 0.32);
        ellipse(cr, 0, 0, 46, 46);
        fillRadial(cr, 0, 0, 46, hex(0x8a6a9a, 0.55), hex(0x8a6a9a, 0.25));
        cairo_restore(cr);
    };
    t["close.freckles"] = [](cairo_t* cr, const Asset& a) {
        inWorld(cr, a);
        // Seeding with the asset's path gives assets with different paths a scatter of their own.
        Rng rng(a.path);
        for (double cx : {kCx - 96, kCx + 96})
            for (int i = 0; i < 9; ++i) {
                ellipse(cr, cx + rng.range(-34, 34), rng.range(470, 505), 4.5, 4.5);
                setColor(cr, hex(0xb8785a, 0.85));
                cairo_fill(cr);
            }
    };
    t["close.dirt"] = [](cairo_t* cr, const Asset& a) {
        inWorld(cr, a);
        Rng rng(a.path);
        for (auto [cx, cy] :
             {std::pair{300.0, 450.0}, {476.0, 450.0}, {388.0, 560.0}, {388.0, 430.0}, {340.0, 520.0}})
            for (int i = 0; i < 5; ++i) {
                ellipse(cr, cx + rng.range(-24, 24), cy + rng.range(-18, 18), rng.range(14, 26),
                        rng.range(10, 18));
                setColor(cr, hex(0x9a7a5a, 0.85));
                cairo_fill(cr);
            }
    };
    t["close.acne"] = [](cairo_t* cr, const Asset& a) {
        inWorld(cr, a);
        Rng rng(a.path);
        for (int i = 0; i < 9; ++i) {
            // Spots alternate between the sides, five on the left and four on the right. The
            // distance of at least 30 from the middle keeps them off the nose.
            double x = kCx + (i % 2 ? 1 : -1) * rng.range(30, 88), y = rng.range(460, 514);
            ellipse(cr, x, y, 8, 8);
            Rgb stroke = hex(0xd06060);
            fillStroke(cr, hex(0xf08a8a), 2, &stroke);
            ellipse(cr, x - 2, y + 2, 2.5, 2.5);
            setColor(cr, hex(0xffe0e0));
            cairo_fill(cr);
        }
    };
    // Three looks share one shape: foam is plain with bubbles, frosting has dots and sprinkles,
    // and any other look gets stars and nothing on top.
    t["close.mask"] = [](cairo_t* cr, const Asset& a) {
        inWorld(cr, a);
        std::string look = a.opt("look");
        Rgb c = look == "foam" ? hex(0xf6fbff) : look == "frosting" ? hex(0xffb8d8) : hex(0xbfe8ff);
        // With this rule the eyes and the mouth, which lie inside the large ellipse, become holes.
        // It also applies to the clip below, and it has to be set back at the end of the drawer.
        cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
        auto maskPath = [&] {
            ellipse(cr, kCx, 545, 186, 188);
            for (double ex : {kEyeL, kEyeR}) eyeShape(cr, ex, 8);
            ellipse(cr, kCx, 412, 56, 22);
        };
        maskPath();
        // The outline is needed three times, for the fill, the clip and the final line, and each
        // use consumes it. This copy supplies the later two and is released after the last.
        cairo_path_t* p = cairo_copy_path(cr);
        if (look == "foam") {
            setColor(cr, c);
            cairo_fill(cr);
        } else {
            fillPattern(cr, look == "frosting" ? Pattern::Dots : Pattern::Stars, c,
                        look == "frosting" ? pal::white : pal::white.withAlpha(0.8), 1.2);
        }
        // Bubbles and sprinkles are strewn over a plain rectangle, so the clip is what keeps them
        // on the mask and out of the holes. It is lifted before the edge is drawn, which would
        // otherwise lose its outer half.
        cairo_save(cr);
        cairo_append_path(cr, p);
        cairo_clip(cr);
        Rng rng(a.path);
        if (look == "foam")
            for (int i = 0; i < 40; ++i) {
                double r = rng.range(8, 22);
                ellipse(cr, rng.range(200, 576), rng.range(350, 730), r, r);
                Rgb stroke = hex(0xb8dcf0);
                fillStroke(cr, pal::white, 2, &stroke);
            }
        else if (look == "frosting")
            for (int i = 0; i < 30; ++i) {
                double x = rng.range(200, 576), y = rng.range(350, 730), ang = rng.range(0, M_PI);
                cairo_move_to(cr, x, y);
                cairo_line_to(cr, x + std::cos(ang) * 14, y + std::sin(ang) * 14);
                line(cr, 5, itemColor(i, 3, 0.6, 1));
            }
        cairo_restore(cr);
        cairo_append_path(cr, p);
        cairo_path_destroy(p);
        line(cr, 4, c.darker(0.15));
        cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    };
    t["close.water"] = [](cairo_t* cr, const Asset& a) {
        inWorld(cr, a);
        Rng rng(a.path);
        for (int i = 0; i < 26; ++i) {
            double x = rng.range(275, 500), y = rng.range(350, 620), r = rng.range(6, 14);
            // The drop is pointed at the top, 2r above its centre, and round below, r under it.
            // Both curves meet at these two points, and the second is the mirror image of the
            // first.
            cairo_move_to(cr, x, y + r * 2);
            cairo_curve_to(cr, x + r * 0.9, y + r * 0.6, x + r, y - r * 0.8, x, y - r);
            cairo_curve_to(cr, x - r, y - r * 0.8, x - r * 0.9, y + r * 0.6, x, y + r * 2);
            Rgb stroke = hex(0x6ab8f0);
            fillStroke(cr, hex(0xa8dcff, 0.85), 2, &stroke);
        }
    };
    t["close.brows"] = [](cairo_t* cr, const Asset& a) {
        inWorld(cr, a);
        // The darkening of 0.15 is the same as in girl.brows and wholeGirl, so a girl's brows keep
        // their colour at every size.
        brows(cr, girl(girlOf(a)).hair.darker(0.15));
    };
    t["close.browcolor"] = [](cairo_t* cr, const Asset& a) {
        inWorld(cr, a);
        brows(cr, itemColor(a.number, 9, 0.6, 0.75), a.number);
    };
    t["close.strayhair"] = [](cairo_t* cr, const Asset& a) {
        inWorld(cr, a);
        Rng rng(a.path);
        Rgb c = girl(a.number).hair.darker(0.3);
        for (int i = 0; i < 22; ++i) {
            double ex = i % 2 ? kEyeR : kEyeL;
            double x = ex + rng.range(-58, 58), y = rng.range(584, 648);
            // Every fifth hair, 0, 5, 10, 15 and 20, is moved to the space between the brows. The
            // other 17 stay around the two eyes in turn.
            if (i % 5 == 0) x = kCx + rng.range(-34, 34);
            double ang = rng.range(0, M_PI);
            cairo_move_to(cr, x, y);
            cairo_line_to(cr, x + std::cos(ang) * 12, y + std::sin(ang) * 9);
            line(cr, 3.5, c);
        }
    };
    t["close.mouth"] = [](cairo_t* cr, const Asset& a) {
        inWorld(cr, a);
        mouth(cr, girl(a.number).lips);
    };
    t["close.iris"] = [](cairo_t* cr, const Asset& a) {
        inWorld(cr, a);
        iris(cr, girl(a.number).eyes);
    };
    t["close.whites"] = [](cairo_t* cr, const Asset& a) {
        inWorld(cr, a);
        whites(cr);
    };
    t["close.eyeline"] = [](cairo_t* cr, const Asset& a) {
        inWorld(cr, a);
        eyeLine(cr);
    };
    t["close.pupil"] = [](cairo_t* cr, const Asset& a) {
        inWorld(cr, a);
        // Colour arguments and pattern number are the same as in icon.pupil, so the icon shows the
        // eye she will get.
        iris(cr, itemColor(a.number, 11, 0.65, 0.9), a.number);
    };
    t["close.hair"] = [](cairo_t* cr, const Asset& a) {
        inWorld(cr, a);
        hair(cr, a.number);
    };
    t["close.headwear"] = [](cairo_t* cr, const Asset& a) {
        inWorld(cr, a);
        headwear(cr, a.number);
    };
    // girl figure parts
    t["girl.body"] = [](cairo_t* cr, const Asset& a) {
        inWorld(cr, a);
        figure::body(cr, girl(a.number));
    };
    t["girl.arm"] = [](cairo_t* cr, const Asset& a) {
        inWorld(cr, a);
        figure::arms(cr, girl(a.number));
    };
    t["girl.ghost"] = [](cairo_t* cr, const Asset& a) {
        inWorld(cr, a);
        figure::ghost(cr);
    };
    t["girl.lips"] = [](cairo_t* cr, const Asset& a) {
        inWorld(cr, a);
        // The order matters: inWorld sets up the figure's window first, and toHead then shrinks
        // the close-up art within it. The other face parts of the figure do the same.
        figure::toHead(cr);
        mouth(cr, girl(a.number).lips);
    };
    t["girl.iris"] = [](cairo_t* cr, const Asset& a) {
        inWorld(cr, a);
        figure::toHead(cr);
        iris(cr, girl(a.number).eyes);
    };
    t["girl.whites"] = [](cairo_t* cr, const Asset& a) {
        inWorld(cr, a);
        figure::toHead(cr);
        whites(cr);
    };
    t["girl.eyeline"] = [](cairo_t* cr, const Asset& a) {
        inWorld(cr, a);
        figure::toHead(cr);
        eyeLine(cr);
    };
    t["girl.brows"] = [](cairo_t* cr, const Asset& a) {
        inWorld(cr, a);
        figure::toHead(cr);
        brows(cr, girl(a.number).hair.darker(0.15));
    };
    t["girl.hair"] = [](cairo_t* cr, const Asset& a) {
        inWorld(cr, a);
        figure::toHead(cr);
        hair(cr, a.number);
    };
    t["girl.headwear"] = [](cairo_t* cr, const Asset& a) {
        inWorld(cr, a);
        figure::toHead(cr);
        headwear(cr, a.number);
    };
    t["girl.top"] = [](cairo_t* cr, const Asset& a) {
        inWorld(cr, a);
        // A top is split into pieces so that hair and hand can lie between them; the asset names
        // the one to draw.
        figure::top(cr, a.number, a.opt("piece"));
    };
    t["girl.bottoms"] = [](cairo_t* cr, const Asset& a) {
        inWorld(cr, a);
        figure::bottoms(cr, a.number);
    };
    t["girl.dress"] = [](cairo_t* cr, const Asset& a) {
        inWorld(cr, a);
        figure::dress(cr, a.number, a.opt("piece"));
    };
    t["girl.shoes"] = [](cairo_t* cr, const Asset& a) {
        inWorld(cr, a);
        figure::shoes(cr, a.number);
    };
    t["girl.bag"] = [](cairo_t* cr, const Asset& a) {
        inWorld(cr, a);
        // Held, so the bag is drawn for her hand; the list icon calls the same function without
        // this argument.
        figure::bag(cr, a.number, true);
    };
    t["girl.home"] = [](cairo_t* cr, const Asset& a) {
        // No "at" point is used here: the window from 240, 150 to 520, 860 takes in the whole girl
        // and is centred in a picture of any proportions.
        fitWorld(cr, 240, 150, 280, 710, 0, 0, a.width, a.height);
        figure::wholeGirl(cr, a.number);
    };
    // boy figure parts
    t["boy.body"] = [](cairo_t* cr, const Asset& a) {
        inWorld(cr, a);
        boyfig::body(cr, boy(a.number));
    };
    t["boy.head"] = [](cairo_t* cr, const Asset& a) {
        inWorld(cr, a);
        boyfig::head(cr, boy(a.number));
    };
    t["boy.shadow"] = [](cairo_t* cr, const Asset& a) {
        inWorld(cr, a);
        boyfig::shadow(cr);
    };
    t["boy.shirt"] = [](cairo_t* cr, const Asset& a) {
        inWorld(cr, a);
        boyfig::shirt(cr, a.number);
    };
    t["boy.pants"] = [](cairo_t* cr, const Asset& a) {
        inWorld(cr, a);
        boyfig::pants(cr, a.number);
    };
    t["boy.suit"] = [](cairo_t* cr, const Asset& a) {
        inWorld(cr, a);
        boyfig::suit(cr, a.number);
    };
    t["boy.shoes"] = [](cairo_t* cr, const Asset& a) {
        inWorld(cr, a);
        boyfig::shoes(cr, a.number);
    };
    t["boy.headwear"] = [](cairo_t* cr, const Asset& a) {
        inWorld(cr, a);
        boyfig::headwear(cr, a.number);
    };
    t["boy.bag"] = [](cairo_t* cr, const Asset& a) {
        inWorld(cr, a);
        boyfig::bag(cr, a.number, true);
    };
    t["boy.carousel"] = [](cairo_t* cr, const Asset& a) {
        fitWorld(cr, 180, 140, 340, 710, 0, 0, a.width, a.height);
        // The carousel's numbers are one ahead of the boys': 2 shows boy 1, and 1 becomes 0, which
        // both the looks and the outfits wrap to the fourth boy.
        boyfig::wholeBoy(cr, a.number - 1);
    };
}

}  // namespace assetgen
