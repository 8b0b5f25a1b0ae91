// The girls and boys: close-up parts (spa, makeup), figure parts (dress-up, show) and whole figures.
#include <cmath>
#include <functional>
#include <vector>

#include "tools/assetgen/People.h"

namespace assetgen {

namespace {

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

constexpr double kCx = 388;    // close-up face centre x
constexpr double kEyeY = 540;  // close-up eye centre y
constexpr double kEyeL = 290, kEyeR = 486;
constexpr double kEyeRx = 42, kEyeRy = 34;

void line(cairo_t* cr, double w, const Rgb& c) {
    setColor(cr, c);
    cairo_set_line_width(cr, w);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke(cr);
}

// A limb as a thick rounded polyline with an outline.
void limb(cairo_t* cr, std::initializer_list<std::pair<double, double>> pts, double w, const Rgb& skin) {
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
    cairo_move_to(cr, ex - kEyeRx, kEyeY - 2);
    cairo_curve_to(cr, ex - 20, kEyeY - 26, ex + 20, kEyeY - 26, ex + kEyeRx, kEyeY - 2);
    line(cr, 6, hex(0x4a2a3a));
    for (int i = -2; i <= 2; ++i) {
        cairo_move_to(cr, ex + i * 16, kEyeY - 17 + std::abs(i) * 4);
        cairo_line_to(cr, ex + i * 20, kEyeY - 32 + std::abs(i) * 4);
        line(cr, 4, hex(0x4a2a3a));
    }
}

void headPaths(cairo_t* cr) {
    ellipse(cr, kCx, 548, 198, 202);
    ellipse(cr, kCx, 458, 158, 128);
}

// Clears what was drawn since beginOutside where the path (filled, and stroked `lineWidth` wide)
// lies: a garment's second piece drawn outside its front piece looks the same whichever of the two
// the figure draws in front.
void beginOutside(cairo_t* cr) {
    cairo_push_group(cr);
}
void endOutside(cairo_t* cr, const std::function<void()>& path, double lineWidth) {
    cairo_save(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
    path();
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, lineWidth);
    cairo_stroke(cr);
    cairo_restore(cr);
    cairo_pop_group_to_source(cr);
    cairo_paint(cr);
}

}  // namespace

const GirlLook& girl(int k) {
    return kGirls[((k - 1) % 4 + 4) % 4];
}
const BoyLook& boy(int k) {
    return kBoys[((k - 1) % 4 + 4) % 4];
}

void fitWorld(cairo_t* cr, double wx, double wy, double ww, double wh, double bx, double by, double bw,
              double bh) {
    double s = std::min(bw / ww, bh / wh);
    cairo_translate(cr, bx + bw / 2, by + bh / 2);
    cairo_scale(cr, s, -s);
    cairo_translate(cr, -(wx + ww / 2), -(wy + wh / 2));
}

// ------------------------------------------------------------------------------------------------------
namespace closeup {

Rgb hairColor(int n) {
    for (const auto& g : kGirls)
        if (g.hairStyle == n) return g.hair;
    static const Rgb cycle[] = {hex(0xf7d46b), hex(0xff9cc9), hex(0x7a4a2e), hex(0xb79cff),
                                hex(0x3b2a30), hex(0x7fd8d0), hex(0xe0713a), hex(0xfff0c8),
                                hex(0x8fb8ff), hex(0xc0603c), hex(0xf0a0ff), hex(0x5a3a2a)};
    return cycle[(n + n / 6) % 12];  // with shape n % 6 every hairstyle 1-36 differs
}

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

void torso(cairo_t* cr, const GirlLook& g) {
    Rgb shade = g.skin.darker(0.2);
    // neck
    roundRect(cr, kCx - 52, 250, 104, 130, 20);
    fillStroke(cr, g.skin, 5, &shade);
    // shoulders and chest
    cairo_new_sub_path(cr);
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

void iris(cairo_t* cr, const Rgb& color, int pattern) {
    for (double ex : {kEyeL, kEyeR}) {
        cairo_save(cr);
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
        ellipse(cr, cx - 10, cy + 12, 8, 8);
        setColor(cr, pal::white);
        cairo_fill(cr);
        ellipse(cr, cx + 10, cy - 10, 4, 4);
        cairo_fill(cr);
        cairo_restore(cr);
    }
}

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

void mouth(cairo_t* cr, const Rgb& color, int style) {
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
        cairo_rectangle(cr, kCx - 60, 414, 120, 30);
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

// Hair: a back mass around the face (the face itself stays clear), then the top and fringe.
void hair(cairo_t* cr, int n) {
    Rgb c = hairColor(n), dark = c.darker(0.28), light = c.lighter(0.35);
    int shape = n % 6;
    auto fillHair = [&](double lw) { fillStroke(cr, c, lw, &dark); };
    cairo_push_group(cr);
    switch (shape) {
        case 0:  // long and straight
            roundRect(cr, 150, 160, 476, 620, 150);
            fillHair(8);
            break;
        case 1:  // pigtails
            for (double s : {-1.0, 1.0}) {
                ellipse(cr, kCx + s * 200, 450, 50, 150);
                fillHair(8);
                ellipse(cr, kCx + s * 196, 620, 34, 26);
                fillStroke(cr, pal::pink, 5);
            }
            break;
        case 2:  // high ponytail
            ellipse(cr, kCx + 200, 560, 58, 180);
            fillHair(8);
            ellipse(cr, kCx + 190, 735, 34, 26);
            fillStroke(cr, pal::sky, 5);
            break;
        case 3:  // bob
            roundRect(cr, 166, 370, 444, 420, 120);
            fillHair(8);
            break;
        case 4: {  // curly and long
            for (int i = 0; i < 34; ++i) {
                double x = (i < 17) ? 188 - (i % 3) * 6 : 588 + (i % 3) * 6;
                double y = 740 - (i % 17) * 34;
                ellipse(cr, x, y, 44, 42);
                fillHair(6);
            }
            break;
        }
        default:  // bun
            ellipse(cr, kCx, 772, 62, 50);
            fillHair(7);
            for (double s : {-1.0, 1.0}) {
                roundRect(cr, kCx + s * 205 - 22, 420, 44, 250, 22);
                fillHair(6);
            }
            break;
    }
    // keep the face clear below the fringe
    cairo_save(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
    cairo_rectangle(cr, 0, 0, 2000, 660);
    cairo_clip(cr);
    ellipse(cr, kCx, 548, 192, 196);
    ellipse(cr, kCx, 458, 154, 124);
    cairo_fill(cr);
    cairo_restore(cr);
    // the cap of hair over the skull
    cairo_new_sub_path(cr);
    cairo_move_to(cr, 178, 560);
    cairo_curve_to(cr, 170, 800, 606, 800, 598, 560);
    double fringe = shape == 3 ? 650 : 662;
    if (shape == 0 || shape == 4) {  // straight fringe with scallops
        for (int i = 0; i < 6; ++i) {
            double x0 = 598 - i * 70;
            cairo_curve_to(cr, x0 - 10, fringe - 30, x0 - 60, fringe - 30, x0 - 70, fringe + 10);
        }
    } else {  // side-swept fringe
        cairo_curve_to(cr, 560, 660, 470, fringe - 10, 400, 690);
        cairo_curve_to(cr, 330, fringe - 30, 240, fringe + 10, 178, 560);
    }
    cairo_close_path(cr);
    fillHair(8);
    // shine strands
    for (int i = 0; i < 4; ++i) {
        double x = 270 + i * 60;
        cairo_move_to(cr, x, 760 - i * 4);
        cairo_curve_to(cr, x + 20, 740, x + 26, 720, x + 18, 700);
        line(cr, 7, light.withAlpha(0.7));
    }
    cairo_pop_group_to_source(cr);
    cairo_paint(cr);
}

void headwear(cairo_t* cr, int n) {
    Rgb c = itemColor(n, 5), ink = inkFor(c);
    Pattern pat = patternFor(n, 5);
    double top = 790;  // top of the hair
    switch (n % 12) {
        case 0: {  // tiara
            cairo_move_to(cr, 250, 740);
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

void toHead(cairo_t* cr) {
    cairo_translate(cr, 215, 498);
    cairo_scale(cr, 0.425, 0.425);
}

void body(cairo_t* cr, const GirlLook& g) {
    Rgb shade = g.skin.darker(0.2);
    // legs and feet
    limb(cr, {{358, 440}, {367, 300}, {374, 196}}, 26, g.skin);
    limb(cr, {{402, 440}, {395, 300}, {392, 196}}, 26, g.skin);
    for (double x : {374.0, 392.0}) {
        ellipse(cr, x, 188, 14, 9);
        fillStroke(cr, g.skin, 3, &shade);
    }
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
    // the arms down to the wrists; the hands are the arm part (drawn over what she holds)
    limb(cr, {{342, 590}, {322, 522}, {314, 470}}, 16, g.skin);
    limb(cr, {{418, 590}, {438, 522}, {446, 470}}, 16, g.skin);
    // head
    cairo_save(cr);
    toHead(cr);
    closeup::headSkin(cr, g);
    cairo_restore(cr);
}

void arms(cairo_t* cr, const GirlLook& g) {
    Rgb shade = g.skin.darker(0.2);
    for (double x : {314.0, 446.0}) {
        const double in = x < kCx ? 1 : -1;  // towards her middle
        ellipse(cr, x, 462, 10, 11);
        fillStroke(cr, g.skin, 3, &shade);
        ellipse(cr, x + in * 8, 466, 4, 6.5);  // the thumb
        fillStroke(cr, g.skin, 2, &shade);
    }
}

void ghost(cairo_t* cr) {
    dropShadow(cr, 380, 180, 100, 18, 0.32);
}

void top(cairo_t* cr, int n, const std::string& piece) {
    Rgb c = itemColor(n, 1), ink = inkFor(c);
    Pattern pat = patternFor(n, 1);
    int style = n % 5;
    auto bodyPath = [&] {
        cairo_new_sub_path(cr);
        cairo_move_to(cr, 334, 592);
        cairo_curve_to(cr, 340, 608, 360, 612, 372, 610);
        cairo_curve_to(cr, 376, 598, 384, 598, 388, 610);
        cairo_curve_to(cr, 400, 612, 420, 608, 426, 592);
        cairo_curve_to(cr, 424, 540, 416, 500, 420, 458);
        cairo_line_to(cr, 340, 458);
        cairo_curve_to(cr, 344, 500, 336, 540, 334, 592);
        cairo_close_path(cr);
    };
    // The two back pieces lie outside the front piece: the dress-up draws the front over them, the
    // show draws them over the front.
    if (piece == "b1") {
        // the back of the top, seen inside the neckline and below the hem
        beginOutside(cr);
        roundRect(cr, 340, 452, 80, 156, 18);
        setColor(cr, c.darker(0.15));
        cairo_fill(cr);
        endOutside(cr, bodyPath, 3);
        return;
    }
    if (piece == "b2") {
        // a bow under the hem (or a sash)
        beginOutside(cr);
        if (style % 2) {
            heart(cr, 404, 450, 18);
            fillStroke(cr, c.lighter(0.4), 2);
        } else {
            roundRect(cr, 342, 444, 76, 12, 4);
            fillStroke(cr, c.darker(0.2), 2);
        }
        endOutside(cr, bodyPath, 3);
        return;
    }
    // sleeves (0 t-shirt, 1 long sleeves, 2 straps, 3 puffed, 4 hoodie)
    if (style == 0 || style == 3 || style == 1 || style == 4) {
        for (double s : {-1.0, 1.0}) {
            double sx = 380 + s * 40;
            if (style == 1 || style == 4) {
                cairo_move_to(cr, sx, 596);
                cairo_line_to(cr, sx + s * 24, 522);
                cairo_line_to(cr, sx + s * 30, 478);
                line(cr, 24, ink);
                cairo_move_to(cr, sx, 596);
                cairo_line_to(cr, sx + s * 24, 522);
                cairo_line_to(cr, sx + s * 30, 478);
                line(cr, 19, c);
            } else {
                ellipse(cr, sx + s * 8, 578, style == 3 ? 24 : 18, style == 3 ? 24 : 22);
                fillStroke(cr, c.lighter(0.1), 3, &ink);
            }
        }
    }
    bodyPath();
    fillPattern(cr, pat, c, ink.withAlpha(0.55), 0.55);
    bodyPath();
    line(cr, 3, ink);
    if (style == 2) {
        for (double s : {-1.0, 1.0}) {
            cairo_move_to(cr, 380 + s * 30, 600);
            cairo_line_to(cr, 380 + s * 36, 618);
            line(cr, 4, ink);
        }
    }
    if (style == 4) {  // hood behind the neck and a pocket
        roundRect(cr, 352, 470, 56, 26, 10);
        fillStroke(cr, c.darker(0.1), 2, &ink);
    }
}

void bottoms(cairo_t* cr, int n) {
    Rgb c = itemColor(n, 3), ink = inkFor(c);
    Pattern pat = patternFor(n, 3);
    int style = n % 5;
    auto path = [&] {
        cairo_new_sub_path(cr);
        switch (style) {
            case 0:  // mini skirt
                cairo_move_to(cr, 342, 470);
                cairo_line_to(cr, 418, 470);
                cairo_line_to(cr, 444, 360);
                cairo_line_to(cr, 316, 360);
                break;
            case 1:  // long a-line skirt
                cairo_move_to(cr, 342, 470);
                cairo_line_to(cr, 418, 470);
                cairo_line_to(cr, 458, 290);
                cairo_curve_to(cr, 420, 276, 340, 276, 302, 290);
                break;
            case 2:  // shorts
                cairo_move_to(cr, 340, 470);
                cairo_line_to(cr, 420, 470);
                cairo_line_to(cr, 428, 380);
                cairo_line_to(cr, 386, 380);
                cairo_line_to(cr, 380, 420);
                cairo_line_to(cr, 374, 380);
                cairo_line_to(cr, 332, 380);
                break;
            case 3:  // trousers
                cairo_move_to(cr, 340, 470);
                cairo_line_to(cr, 420, 470);
                cairo_line_to(cr, 408, 232);
                cairo_line_to(cr, 384, 232);
                cairo_line_to(cr, 380, 410);
                cairo_line_to(cr, 376, 232);
                cairo_line_to(cr, 352, 232);
                break;
            default:  // tutu
                cairo_move_to(cr, 342, 470);
                cairo_line_to(cr, 418, 470);
                for (int i = 0; i <= 8; ++i) cairo_line_to(cr, 460 - i * 20, 350 + (i % 2 ? 18 : 0));
                break;
        }
        cairo_close_path(cr);
    };
    path();
    fillPattern(cr, pat, c, ink.withAlpha(0.5), 0.6);
    path();
    line(cr, 3, ink);
    roundRect(cr, 340, 458, 80, 14, 5);
    fillStroke(cr, c.darker(0.12), 2, &ink);
}

void dress(cairo_t* cr, int n, const std::string& piece) {
    Rgb c = itemColor(n, 4), ink = inkFor(c);
    Pattern pat = patternFor(n, 4);
    int style = n % 4;
    double hem = style == 0 ? 300 : style == 1 ? 250 : style == 2 ? 340 : 270;
    double flare = style == 2 ? 70 : style == 1 ? 84 : 62;
    auto skirt = [&](double extra) {
        cairo_new_sub_path(cr);
        cairo_move_to(cr, 344, 478);
        cairo_line_to(cr, 416, 478);
        cairo_curve_to(cr, 430, 420, 440 + flare * 0.4, 380, 380 + flare + extra, hem - extra * 0.3);
        cairo_curve_to(cr, 420, hem - 16, 340, hem - 16, 380 - flare - extra, hem - extra * 0.3);
        cairo_curve_to(cr, 320 - flare * 0.4, 380, 330, 420, 344, 478);
        cairo_close_path(cr);
    };
    if (piece == "back") {
        // the back of the skirt, seen around the front piece: the dress-up draws the front over it,
        // the show draws it over the front
        beginOutside(cr);
        skirt(10);
        Rgb back = c.darker(0.18);
        fillStroke(cr, back, 3, &ink);
        endOutside(
            cr, [&] { skirt(0); }, 3);
        return;
    }
    if (piece == "front1") {
        // a bow at the neckline and little straps
        for (double s : {-1.0, 1.0}) {
            cairo_move_to(cr, 380 + s * 26, 600);
            cairo_line_to(cr, 380 + s * 30, 616);
            line(cr, 5, c.darker(0.1));
        }
        double by = 596;
        for (double s : {-1.0, 1.0}) {
            cairo_move_to(cr, 380, by);
            cairo_line_to(cr, 380 + s * 16, by + 9);
            cairo_line_to(cr, 380 + s * 16, by - 9);
            cairo_close_path(cr);
            fillStroke(cr, c.lighter(0.35), 2, &ink);
        }
        ellipse(cr, 380, by, 5, 5);
        fillStroke(cr, c.lighter(0.2), 2, &ink);
        return;
    }
    // bodice
    cairo_new_sub_path(cr);
    cairo_move_to(cr, 340, 598);
    cairo_curve_to(cr, 360, 606, 400, 606, 420, 598);
    cairo_curve_to(cr, 418, 540, 414, 500, 416, 474);
    cairo_line_to(cr, 344, 474);
    cairo_curve_to(cr, 346, 500, 342, 540, 340, 598);
    cairo_close_path(cr);
    fillStroke(cr, c.lighter(0.12), 3, &ink);
    skirt(0);
    fillPattern(cr, pat, c, ink.withAlpha(0.5), 0.65);
    skirt(0);
    line(cr, 3, ink);
    roundRect(cr, 342, 470, 76, 12, 5);
    fillStroke(cr, c.darker(0.15), 2, &ink);
}

void shoes(cairo_t* cr, int n) {
    Rgb c = itemColor(n, 6), ink = inkFor(c);
    int style = n % 4;
    for (double x : {375.0, 393.0}) {         // on the feet (374, 392), toes to the right
        double top = style == 2 ? 212 : 198;  // boots are taller
        cairo_new_sub_path(cr);
        cairo_move_to(cr, x - 12, top);
        cairo_line_to(cr, x + 2, top);
        cairo_curve_to(cr, x + 7, 190, x + 14, 186, x + 14, 176);
        cairo_curve_to(cr, x + 13, 169, x - 13, 169, x - 13, 176);
        cairo_close_path(cr);
        fillStroke(cr, c, 2.5, &ink);
        roundRect(cr, x - 14, 168, 29, 5, 2);
        setColor(cr, style == 1 ? pal::white : ink);
        cairo_fill(cr);
        if (style == 3) {
            heart(cr, x + 2, 184, 9);
            setColor(cr, pal::white);
            cairo_fill(cr);
        }
    }
}

void bag(cairo_t* cr, int n) {
    Rgb c = itemColor(n, 7), ink = inkFor(c);
    Pattern pat = patternFor(n, 7);
    int style = n % 3;
    // handle over the forearm
    cairo_arc(cr, 300, 520, 26, 0, M_PI);
    line(cr, 6, ink);
    cairo_new_sub_path(cr);
    if (style == 0)
        roundRect(cr, 266, 462, 68, 56, 12);
    else if (style == 1)
        ellipse(cr, 300, 492, 36, 32);
    else
        heart(cr, 300, 492, 70);
    fillPattern(cr, pat, c, ink.withAlpha(0.5), 0.6);
    if (style == 0)
        roundRect(cr, 266, 462, 68, 56, 12);
    else if (style == 1)
        ellipse(cr, 300, 492, 36, 32);
    else
        heart(cr, 300, 492, 70);
    line(cr, 3, ink);
}

void wholeGirl(cairo_t* cr, int k) {
    const GirlLook& g = girl(k);
    struct Outfit {
        int dress, up, down, shoes;
    };
    static const Outfit outfits[4] = {{12, -1, -1, 8}, {23, -1, -1, 2}, {-1, 22, 9, 10}, {-1, 5, 11, 7}};
    const Outfit& o = outfits[(k - 1) & 3];
    ghost(cr);
    body(cr, g);
    shoes(cr, o.shoes);
    if (o.down > 0) bottoms(cr, o.down);
    if (o.dress > 0) dress(cr, o.dress, "back");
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

void shadow(cairo_t* cr) {
    dropShadow(cr, 350, 160, 100, 15, 0.3);
}

void body(cairo_t* cr, const BoyLook& b) {
    Rgb shade = b.skin.darker(0.2);
    limb(cr, {{324, 470}, {322, 330}, {320, 210}}, 34, b.skin);
    limb(cr, {{376, 470}, {378, 330}, {380, 210}}, 34, b.skin);
    limb(cr, {{302, 618}, {274, 530}, {258, 462}}, 24, b.skin);
    limb(cr, {{398, 618}, {426, 530}, {442, 462}}, 24, b.skin);
    for (double x : {258.0, 442.0}) {
        ellipse(cr, x, 452, 14, 15);
        fillStroke(cr, b.skin, 3, &shade);
    }
    roundRect(cr, 290, 450, 120, 190, 30);
    fillStroke(cr, b.skin, 3, &shade);
    roundRect(cr, 294, 500, 112, 130, 26);  // vest
    fillStroke(cr, pal::white, 2);
    roundRect(cr, 298, 424, 104, 60, 14);  // shorts, inside every pair of trousers and suit
    fillStroke(cr, hex(0x9ec8f0), 2);
}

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
        ellipse(cr, x + (x < 350 ? -12 : 12), 688, 12, 7);
        setColor(cr, pal::pink.withAlpha(0.4));
        cairo_fill(cr);
    }
    cairo_move_to(cr, 334, 680);
    cairo_curve_to(cr, 342, 668, 358, 668, 366, 680);
    line(cr, 4, hex(0xb04a5a));
}

void shirt(cairo_t* cr, int n) {
    Rgb c = itemColor(n, 8), ink = inkFor(c);
    Pattern pat = patternFor(n, 8);
    int style = n % 4;
    for (double s : {-1.0, 1.0}) {
        double sx = 350 + s * 50;
        double ex = style == 1 ? 258 + (s > 0 ? 184 : 0) : sx + s * 34;
        double ey = style == 1 ? 470 : 548;
        cairo_move_to(cr, sx, 622);
        cairo_line_to(cr, ex, ey);
        line(cr, 32, ink);
        cairo_move_to(cr, sx, 622);
        cairo_line_to(cr, ex, ey);
        line(cr, 27, c.lighter(0.08));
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
        cairo_move_to(cr, 350 + s * 50, 622);
        cairo_line_to(cr, 350 + s * 78, 530);
        cairo_line_to(cr, 350 + s * 92, 470);
        line(cr, 32, ink);
        cairo_move_to(cr, 350 + s * 50, 622);
        cairo_line_to(cr, 350 + s * 78, 530);
        cairo_line_to(cr, 350 + s * 92, 470);
        line(cr, 27, c);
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
        fillStroke(cr, itemColor(n + 3, 12), 2);
    }
    for (double y : {520.0, 490.0}) {
        ellipse(cr, 350, y, 5, 5);
        setColor(cr, ink);
        cairo_fill(cr);
    }
}

void shoes(cairo_t* cr, int n) {
    Rgb c = itemColor(n, 13), ink = inkFor(c);
    for (double x : {320.0, 382.0}) {
        double dir = x < 350 ? -1 : 1;  // the toes point outwards
        cairo_new_sub_path(cr);
        cairo_move_to(cr, x - dir * 20, 222);
        cairo_line_to(cr, x + dir * 18, 222);
        cairo_curve_to(cr, x + dir * 28, 210, x + dir * 30, 200, x + dir * 28, 186);
        cairo_line_to(cr, x - dir * 24, 182);
        cairo_close_path(cr);
        fillStroke(cr, c, 3, &ink);
        cairo_rectangle(cr, x - 28, 176, 56, 8);
        setColor(cr, n % 2 ? pal::white : ink);
        cairo_fill(cr);
    }
}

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
            cairo_arc(cr, 350, 716, 82, M_PI * 0.05, M_PI * 0.95);
            line(cr, 12, c);
            for (double x : {278.0, 422.0}) {
                roundRect(cr, x - 15, 690, 30, 46, 12);
                fillStroke(cr, c.darker(0.1), 3, &ink);
            }
            break;
    }
}

void bag(cairo_t* cr, int n, bool held) {
    Rgb c = itemColor(n, 15), ink = inkFor(c);
    cairo_save(cr);
    if (held) {
        // hanging from the right hand (258, 452) by its handle
        cairo_translate(cr, 60, 8);
        cairo_arc(cr, 192, 404, 44, 0, M_PI);
    } else {
        cairo_move_to(cr, 196, 398);
        cairo_curve_to(cr, 210, 440, 246, 446, 252, 444);
    }
    line(cr, 6, ink);
    int style = n % 3;
    if (style == 0)
        roundRect(cr, 140, 290, 104, 110, 18);
    else if (style == 1)
        roundRect(cr, 146, 296, 90, 96, 40);
    else
        roundRect(cr, 136, 300, 112, 84, 10);
    fillPattern(cr, patternFor(n, 15), c, ink.withAlpha(0.45), 0.8);
    if (style == 0)
        roundRect(cr, 140, 290, 104, 110, 18);
    else if (style == 1)
        roundRect(cr, 146, 296, 90, 96, 40);
    else
        roundRect(cr, 136, 300, 112, 84, 10);
    line(cr, 3, ink);
    roundRect(cr, 150, 360, 84, 16, 6);
    setColor(cr, c.darker(0.12));
    cairo_fill(cr);
    cairo_restore(cr);
}

void wholeBoy(cairo_t* cr, int k) {
    static const int outfits[4][3] = {{8, 10, 1}, {1, 3, 4}, {4, 5, 5}, {2, 8, 8}};
    const BoyLook& b = boy(k);
    const int* o = outfits[(k - 1) & 3];
    body(cr, b);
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

// Every part drawer draws in its world; the window comes from the asset's at= option.
void inWorld(cairo_t* cr, const Asset& a) {
    auto at = a.optPoint("at");
    worldWindow(cr, at ? at->first : 0, at ? at->second : 0, a.height);
}

int girlOf(const Asset& a) {
    return a.number - static_cast<int>(a.optNum("girlbase", 0));
}

}  // namespace

void addPeopleDrawers(DrawerTable& t) {
    using namespace closeup;
    // close-up girl
    t["close.body"] = [](cairo_t* cr, const Asset& a) {
        inWorld(cr, a);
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
        GirlLook g = girl(a.number);
        g.skin = g.skin.mix(hex(0xffd2c0), 0.35).lighter(0.12);
        torso(cr, g);
        headSkin(cr, g, false);
    };
    t["close.closedeyes"] = [](cairo_t* cr, const Asset& a) {
        inWorld(cr, a);
        const GirlLook& g = girl(a.number);
        for (double ex : {kEyeL, kEyeR}) {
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
        cairo_save(cr);
        cairo_translate(cr, ex, 494);
        cairo_scale(cr, 1, 0.32);
        ellipse(cr, 0, 0, 46, 46);
        fillRadial(cr, 0, 0, 46, hex(0x8a6a9a, 0.55), hex(0x8a6a9a, 0.25));
        cairo_restore(cr);
    };
    t["close.freckles"] = [](cairo_t* cr, const Asset& a) {
        inWorld(cr, a);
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
            double x = kCx + (i % 2 ? 1 : -1) * rng.range(30, 88), y = rng.range(460, 514);
            ellipse(cr, x, y, 8, 8);
            Rgb stroke = hex(0xd06060);
            fillStroke(cr, hex(0xf08a8a), 2, &stroke);
            ellipse(cr, x - 2, y + 2, 2.5, 2.5);
            setColor(cr, hex(0xffe0e0));
            cairo_fill(cr);
        }
    };
    t["close.mask"] = [](cairo_t* cr, const Asset& a) {
        inWorld(cr, a);
        std::string look = a.opt("look");
        Rgb c = look == "foam" ? hex(0xf6fbff) : look == "frosting" ? hex(0xffb8d8) : hex(0xbfe8ff);
        cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
        auto maskPath = [&] {
            ellipse(cr, kCx, 545, 186, 188);
            for (double ex : {kEyeL, kEyeR}) eyeShape(cr, ex, 8);
            ellipse(cr, kCx, 412, 56, 22);
        };
        maskPath();
        cairo_path_t* p = cairo_copy_path(cr);
        if (look == "foam") {
            setColor(cr, c);
            cairo_fill(cr);
        } else {
            fillPattern(cr, look == "frosting" ? Pattern::Dots : Pattern::Stars, c,
                        look == "frosting" ? pal::white : pal::white.withAlpha(0.8), 1.2);
        }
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
            cairo_move_to(cr, x, y + r * 2);
            cairo_curve_to(cr, x + r * 0.9, y + r * 0.6, x + r, y - r * 0.8, x, y - r);
            cairo_curve_to(cr, x - r, y - r * 0.8, x - r * 0.9, y + r * 0.6, x, y + r * 2);
            Rgb stroke = hex(0x6ab8f0);
            fillStroke(cr, hex(0xa8dcff, 0.85), 2, &stroke);
        }
    };
    t["close.brows"] = [](cairo_t* cr, const Asset& a) {
        inWorld(cr, a);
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
        figure::bag(cr, a.number);
    };
    t["girl.home"] = [](cairo_t* cr, const Asset& a) {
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
        boyfig::wholeBoy(cr, a.number - 1);
    };
}

}  // namespace assetgen
