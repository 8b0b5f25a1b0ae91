// The girls' hairstyles, drawn in the close-up world (the figure draws them scaled onto her head).
//
// Twelve cuts, each in three colours: hairstyle n is cut (n - 1) % 12 in colour row (n - 1) / 12. A
// style is made of pieces drawn back to front: what lies behind the head (long hair, tails, buns),
// the face cleared out of it, then the cap over the skull with its fringe, then what lies in front.
// The cap reaches past the top and the temples of the head, so no skin shows above the hairline, and
// every shading line is a darker tone of the hair's own colour, clipped inside its piece.
#include <cmath>
#include <functional>

#include "tools/assetgen/People.h"

namespace assetgen {

namespace {

using closeup::kCx;
using Path = std::function<void()>;

constexpr int kCuts = 12;

// The colours of hairstyles 1-36, by rows of twelve cuts: natural shades, fun shades, then a mix. The
// girls' own hairstyles (3, 8, 11, 28) are in their own colours.
constexpr std::uint32_t kColours[36] = {
    0x7a4a2e, 0x3b2a30, 0xf5c451, 0xb24a2e, 0xf6e6b4, 0xe0713a, 0xe8a84a, 0x9a5b3a, 0xff9cc9,
    0x2e2a48, 0x3b2a30, 0x9a5b3a, 0xb79cff, 0xff9cc9, 0x6fd0c8, 0x8fb8ff, 0xf0a090, 0x8a5ad0,
    0x9fe0b0, 0x8fb8ff, 0xb79cff, 0xff9cc9, 0x8a5ad0, 0xe8a84a, 0xf5c451, 0xf6e6b4, 0x9a5b3a,
    0xe0713a, 0x3b2a30, 0xf5c451, 0xb24a2e, 0x6fd0c8, 0x7a4a2e, 0xe8a84a, 0xff9cc9, 0x3b2a30};

struct Ink {
    Rgb base, shade, dark, light;
};
Ink inkOf(const Rgb& c) {
    return {c, c.darker(0.1), c.darker(0.34), c.lighter(0.45)};
}

// An elliptical arc appended to the path (cairo's angles; in the y-up world increasing angles turn
// anticlockwise).
void arcE(cairo_t* cr, double cx, double cy, double rx, double ry, double a0, double a1, bool clockwise) {
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, rx, ry);
    if (clockwise)
        cairo_arc_negative(cr, 0, 0, 1, a0, a1);
    else
        cairo_arc(cr, 0, 0, 1, a0, a1);
    cairo_restore(cr);
}

// One piece of hair: the outline (of `outline`, by default the piece's own path) is stroked twice as
// wide under the fill, so that overlapping sub-paths read as one shape with one outline; the fill
// darkens a little towards the ends of the hair, the same in every piece, and the strands (a darker
// tone of the same colour) stay inside the piece.
void piece(cairo_t* cr, const Ink& k, const Path& path, const Path& strands = nullptr, double lw = 7,
           const Path& outline = nullptr) {
    (outline ? outline : path)();
    line(cr, 2 * lw, k.dark);
    path();
    cairo_pattern_t* g = cairo_pattern_create_linear(0, 830, 0, 100);
    cairo_pattern_add_color_stop_rgba(g, 0, k.base.r, k.base.g, k.base.b, 1);
    cairo_pattern_add_color_stop_rgba(g, 1, k.shade.r, k.shade.g, k.shade.b, 1);
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
    if (strands) {
        cairo_save(cr);
        path();
        cairo_clip(cr);
        strands();
        cairo_restore(cr);
    }
}

// Draws f and again mirrored about the face's middle.
void bothSides(cairo_t* cr, const std::function<void()>& f) {
    f();
    cairo_save(cr);
    cairo_translate(cr, 2 * kCx, 0);
    cairo_scale(cr, -1, 1);
    f();
    cairo_restore(cr);
}

void strand(cairo_t* cr, const Ink& k, double x0, double y0, double cx0, double cy0, double cx1, double cy1,
            double x1, double y1, double w = 4) {
    cairo_move_to(cr, x0, y0);
    cairo_curve_to(cr, cx0, cy0, cx1, cy1, x1, y1);
    line(cr, w, k.dark.withAlpha(0.38));
}

// The face stays clear of what lies behind the head.
void clearFace(cairo_t* cr) {
    cairo_save(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
    ellipse(cr, kCx, 548, 193, 197);
    ellipse(cr, kCx, 458, 155, 125);
    cairo_fill(cr);
    cairo_restore(cr);
}

// Round bumps (curls) as sub-paths that turn the way the cap does, so that they add to it.
void bump(cairo_t* cr, double x, double y, double r) {
    cairo_new_sub_path(cr);
    cairo_arc_negative(cr, x, y, r, 0, -2 * M_PI);
}

// The little curls along a curly hairline.
void hairlineCurls(cairo_t* cr) {
    constexpr double at[][2] = {{210, 630}, {232, 662}, {262, 688}, {298, 706}, {340, 718}, {388, 722},
                                {436, 718}, {478, 706}, {514, 688}, {544, 662}, {566, 630}};
    for (const auto& p : at) bump(cr, p[0], p[1], 15);
}

// A round cloud of curls: bumps around an ellipse.
void cloud(cairo_t* cr, double cx, double cy, double rx, double ry, int n, double r) {
    ellipse(cr, cx, cy, rx, ry);
    for (int i = 0; i < n; ++i) {
        const double t = 2 * M_PI * i / n;
        ellipse(cr, cx + rx * std::cos(t), cy + ry * std::sin(t), r, r);
    }
}

enum class Fringe { blunt, swept, centre, back, sidePart, spiky, curly };

// The hairline across the forehead, from the right temple (580, 604) to the left one (196, 604). Every
// fringe ends above the brows (their top is at 632).
void fringe(cairo_t* cr, Fringe f) {
    switch (f) {
        case Fringe::blunt: {
            cairo_curve_to(cr, 576, 636, 562, 656, 540, 658);
            const double step = (540.0 - 236.0) / 6;
            for (int i = 0; i < 6; ++i) {
                const double x0 = 540 - i * step, x1 = x0 - step;
                cairo_curve_to(cr, x0 - 14, 646, x1 + 14, 646, x1, 658);
            }
            cairo_curve_to(cr, 214, 656, 200, 636, 196, 604);
            break;
        }
        case Fringe::swept:
            cairo_curve_to(cr, 576, 640, 556, 654, 522, 652);
            cairo_curve_to(cr, 470, 648, 380, 676, 318, 718);
            cairo_curve_to(cr, 280, 702, 222, 670, 208, 642);
            cairo_curve_to(cr, 202, 628, 198, 616, 196, 604);
            break;
        case Fringe::centre:
            cairo_curve_to(cr, 566, 668, 470, 716, kCx, 726);
            cairo_curve_to(cr, 306, 716, 210, 668, 196, 604);
            break;
        case Fringe::back:  // drawn back, the hair still covering the temples
            cairo_curve_to(cr, 560, 630, 530, 690, 470, 720);
            cairo_curve_to(cr, 440, 732, 420, 736, kCx, 736);
            cairo_curve_to(cr, 356, 736, 336, 732, 306, 720);
            cairo_curve_to(cr, 246, 690, 216, 630, 196, 604);
            break;
        case Fringe::sidePart:
            cairo_curve_to(cr, 572, 672, 520, 716, 468, 726);
            cairo_curve_to(cr, 420, 690, 330, 644, 266, 648);
            cairo_curve_to(cr, 230, 650, 204, 636, 196, 604);
            break;
        case Fringe::spiky: {
            cairo_line_to(cr, 572, 650);
            const double pts[][2] = {{548, 640}, {528, 664}, {500, 642}, {470, 668}, {440, 644},
                                     {408, 670}, {374, 646}, {340, 668}, {306, 644}, {274, 666},
                                     {246, 642}, {222, 660}, {204, 636}};
            for (const auto& p : pts) cairo_line_to(cr, p[0], p[1]);
            cairo_line_to(cr, 196, 604);
            break;
        }
        case Fringe::curly:
            cairo_curve_to(cr, 568, 680, 470, 722, kCx, 722);
            cairo_curve_to(cr, 306, 722, 208, 680, 196, 604);
            break;
    }
}

// The cap over the skull: past the head's top (750) and down its sides to sideY (lower for hair that
// falls over the ears, higher for hair that is pulled up), then along the fringe.
void capPath(cairo_t* cr, Fringe f, double top, double sideY) {
    const double cy = 556, rx = 212, ry = top - cy, t = std::asin((cy - sideY) / ry);
    const double sx = rx * std::cos(t);
    cairo_new_sub_path(cr);
    cairo_move_to(cr, kCx - sx, sideY);
    arcE(cr, kCx, cy, rx, ry, M_PI + t, -t, true);
    cairo_curve_to(cr, kCx + sx, sideY + 20, 592, 590, 580, 604);
    fringe(cr, f);
    cairo_curve_to(cr, 184, 590, kCx - sx, sideY + 20, kCx - sx, sideY);
    cairo_close_path(cr);
    if (f == Fringe::curly) hairlineCurls(cr);
}

// Just the hairline, for a cap that melts into the hair around it.
void hairlinePath(cairo_t* cr, Fringe f) {
    cairo_move_to(cr, 598, 540);
    cairo_curve_to(cr, 598, 556, 592, 590, 580, 604);
    fringe(cr, f);
    cairo_curve_to(cr, 184, 590, 178, 556, 178, 540);
}

struct Cap {
    Fringe fringe;
    double top = 780, sideY = 530, partX = kCx;
    bool outlined = true;  // else only the hairline is outlined: the cap melts into the hair around it
};

void cap(cairo_t* cr, const Ink& k, const Cap& c) {
    const Fringe f = c.fringe;
    const double top = c.top, partX = c.partX;
    piece(
        cr, k, [&] { capPath(cr, f, top, c.sideY); },
        [&] {
            // the shine: short soft dashes across the crown
            for (double a : {0.7, 0.58, 0.46, 0.34}) {
                cairo_new_sub_path(cr);
                arcE(cr, kCx, 566, 168, top - 600, a * M_PI, (a - 0.07) * M_PI, true);
                line(cr, 11, k.light.withAlpha(0.45));
            }
            // the strands fan out from the crown
            for (int j = 0; j <= 8; ++j) {
                const double t = M_PI * (0.06 + 0.88 * j / 8.0);
                const double ex = kCx + 206 * std::cos(t), ey = 560 + 96 * std::sin(t);
                strand(cr, k, partX + (ex - partX) * 0.1, 800, partX + (ex - partX) * 0.7, 790,
                       ex + (ex - kCx) * 0.08, ey + 60, ex, ey);
            }
        },
        7, c.outlined ? Path(nullptr) : Path([&] {
            hairlinePath(cr, f);
            if (f == Fringe::curly) hairlineCurls(cr);
        }));
}

// A tie round a bunch of hair: a soft band with a sheen, or a bow.
void scrunchie(cairo_t* cr, double x, double y, double rx, double ry, double angle, const Rgb& c) {
    cairo_save(cr);
    cairo_translate(cr, x, y);
    cairo_rotate(cr, angle);
    ellipse(cr, 0, 0, rx, ry);
    fillStroke(cr, c, 4);
    ellipse(cr, -rx * 0.25, ry * 0.25, rx * 0.45, ry * 0.3);
    setColor(cr, c.lighter(0.45).withAlpha(0.7));
    cairo_fill(cr);
    cairo_restore(cr);
}

void bow(cairo_t* cr, double x, double y, double s, const Rgb& c) {
    for (double side : {-1.0, 1.0}) {
        cairo_move_to(cr, x, y);
        cairo_curve_to(cr, x + side * s * 0.6, y + s * 0.9, x + side * s * 1.3, y + s * 0.5,
                       x + side * s * 1.1, y - s * 0.1);
        cairo_curve_to(cr, x + side * s * 1.0, y - s * 0.6, x + side * s * 0.5, y - s * 0.4, x, y);
        cairo_close_path(cr);
        fillStroke(cr, c, 4);
    }
    ellipse(cr, x, y, s * 0.3, s * 0.3);
    fillStroke(cr, c.darker(0.08), 4);
}

// A short lock on the left behind the ear, down to the height `to` (the cap covers its top).
void behindTheEar(cairo_t* cr, const Ink& k, double to) {
    piece(cr, k, [&] {
        cairo_new_sub_path(cr);
        cairo_move_to(cr, 232, 700);
        cairo_line_to(cr, 178, 570);
        cairo_curve_to(cr, 172, 520, 180, to + 40, 204, to);
        cairo_line_to(cr, 250, 530);
        cairo_close_path(cr);
    });
}

// ---- the twelve cuts ----

void longStraight(cairo_t* cr, const Ink& k) {
    bothSides(cr, [&] {
        piece(
            cr, k,
            [&] {
                cairo_new_sub_path(cr);
                cairo_move_to(cr, 230, 700);
                cairo_line_to(cr, 178, 560);
                cairo_curve_to(cr, 160, 430, 150, 280, 154, 150);
                cairo_curve_to(cr, 196, 134, 246, 130, 290, 146);
                cairo_curve_to(cr, 296, 260, 292, 380, 280, 520);
                cairo_close_path(cr);
            },
            [&] {
                for (double x : {184.0, 214.0, 246.0})
                    strand(cr, k, x, 560, x - 8, 420, x - 10, 300, x - 6, 150);
            });
    });
    clearFace(cr);
    cap(cr, k, {Fringe::centre});
}

void bob(cairo_t* cr, const Ink& k) {
    bothSides(cr, [&] {
        piece(
            cr, k,
            [&] {
                cairo_new_sub_path(cr);
                cairo_move_to(cr, 240, 700);
                cairo_line_to(cr, 176, 560);
                cairo_curve_to(cr, 164, 470, 166, 400, 190, 364);
                cairo_curve_to(cr, 214, 336, 256, 340, 282, 370);
                cairo_curve_to(cr, 262, 420, 250, 520, 260, 600);
                cairo_close_path(cr);
            },
            [&] {
                strand(cr, k, 200, 560, 190, 480, 196, 420, 214, 372);
                strand(cr, k, 232, 560, 222, 480, 226, 420, 246, 370);
            });
    });
    clearFace(cr);
    cap(cr, k, {Fringe::blunt});
}

void pigtails(cairo_t* cr, const Ink& k, const Rgb& tie) {
    bothSides(cr, [&] {
        piece(
            cr, k,
            [&] {
                cairo_new_sub_path(cr);
                cairo_move_to(cr, 204, 680);
                cairo_curve_to(cr, 150, 690, 134, 610, 138, 530);
                cairo_curve_to(cr, 142, 440, 150, 380, 178, 318);
                cairo_curve_to(cr, 206, 380, 226, 470, 226, 560);
                cairo_curve_to(cr, 226, 620, 218, 660, 204, 680);
                cairo_close_path(cr);
            },
            [&] {
                strand(cr, k, 190, 660, 160, 600, 158, 460, 174, 340);
                strand(cr, k, 206, 650, 196, 580, 200, 460, 186, 350);
            });
    });
    clearFace(cr);
    cap(cr, k, {Fringe::swept, 780, 600, 318});
    bothSides(cr, [&] { bow(cr, 198, 668, 26, tie); });
}

void longWavy(cairo_t* cr, const Ink& k) {
    bothSides(cr, [&] {
        piece(
            cr, k,
            [&] {
                cairo_new_sub_path(cr);
                cairo_move_to(cr, 240, 720);
                cairo_line_to(cr, 176, 580);
                // waves down the outside
                cairo_curve_to(cr, 140, 540, 168, 490, 156, 450);
                cairo_curve_to(cr, 138, 400, 170, 350, 154, 300);
                cairo_curve_to(cr, 138, 250, 166, 200, 150, 160);
                // curled ends
                cairo_curve_to(cr, 170, 128, 210, 128, 222, 150);
                cairo_curve_to(cr, 236, 128, 276, 132, 292, 160);
                cairo_curve_to(cr, 306, 220, 290, 270, 300, 320);
                cairo_curve_to(cr, 310, 380, 282, 440, 284, 520);
                cairo_close_path(cr);
            },
            [&] {
                strand(cr, k, 186, 560, 164, 460, 192, 360, 176, 250);
                strand(cr, k, 220, 540, 200, 440, 230, 330, 210, 200);
                strand(cr, k, 252, 520, 246, 420, 268, 320, 250, 180);
                // a curl at each end
                cairo_arc(cr, 192, 160, 14, 0, 1.5 * M_PI);
                line(cr, 4, k.dark.withAlpha(0.38));
                cairo_arc(cr, 258, 160, 14, 0, 1.5 * M_PI);
                line(cr, 4, k.dark.withAlpha(0.38));
            });
    });
    clearFace(cr);
    cap(cr, k, {Fringe::sidePart, 782, 530, 468});
}

void topBun(cairo_t* cr, const Ink& k, const Rgb& tie) {
    piece(
        cr, k, [&] { ellipse(cr, kCx, 788, 70, 40); },
        [&] {
            for (double dx : {-36.0, 0.0, 36.0})
                strand(cr, k, kCx + dx - 20, 770, kCx + dx, 800, kCx + dx, 810, kCx + dx + 24, 820);
        });
    clearFace(cr);
    cap(cr, k, {Fringe::back, 770, 600});
    scrunchie(cr, kCx, 758, 62, 13, 0, tie);
}

void pixie(cairo_t* cr, const Ink& k) {
    bothSides(cr, [&] {
        piece(cr, k, [&] {
            cairo_new_sub_path(cr);
            cairo_move_to(cr, 240, 700);
            cairo_line_to(cr, 178, 580);
            cairo_line_to(cr, 164, 540);
            cairo_line_to(cr, 182, 530);
            cairo_line_to(cr, 170, 496);
            cairo_line_to(cr, 194, 494);
            cairo_line_to(cr, 196, 462);
            cairo_line_to(cr, 236, 520);
            cairo_close_path(cr);
        });
    });
    clearFace(cr);
    cap(cr, k, {Fringe::spiky, 782, 530, 430});
}

void braids(cairo_t* cr, const Ink& k, const Rgb& tie) {
    bothSides(cr, [&] {
        behindTheEar(cr, k, 460);  // where the braid starts
        // the braid, plait by plait from the bottom up
        for (int i = 6; i >= 0; --i) {
            const double y = 470 - i * 44, x = 196 + (i % 2 ? 6 : -6) + i * 1.5;
            piece(
                cr, k, [&] { ellipse(cr, x, y, 30, 28); },
                [&] {
                    cairo_move_to(cr, x - 22, y + 10);
                    cairo_curve_to(cr, x - 6, y - 4, x + 10, y - 8, x + 24, y - 18);
                    line(cr, 4, k.dark.withAlpha(0.38));
                },
                6);
        }
        // the tuft below the tie
        piece(cr, k, [&] {
            cairo_new_sub_path(cr);
            cairo_move_to(cr, 196, 160);
            cairo_curve_to(cr, 170, 150, 168, 132, 178, 120);
            cairo_curve_to(cr, 190, 132, 202, 132, 214, 120);
            cairo_curve_to(cr, 224, 132, 222, 150, 196, 160);
            cairo_close_path(cr);
        });
        scrunchie(cr, 200, 160, 20, 9, 0, tie);
    });
    clearFace(cr);
    cap(cr, k, {Fringe::centre});
}

void ponytail(cairo_t* cr, const Ink& k, const Rgb& tie) {
    piece(
        cr, k,
        [&] {
            cairo_new_sub_path(cr);
            cairo_move_to(cr, 520, 770);
            cairo_curve_to(cr, 590, 810, 646, 770, 640, 660);
            cairo_curve_to(cr, 636, 560, 626, 440, 600, 320);
            cairo_curve_to(cr, 588, 400, 582, 480, 580, 560);
            cairo_curve_to(cr, 578, 650, 556, 700, 510, 730);
            cairo_close_path(cr);
        },
        [&] {
            strand(cr, k, 560, 770, 620, 760, 620, 560, 604, 380);
            strand(cr, k, 540, 746, 604, 720, 600, 560, 596, 440);
        });
    behindTheEar(cr, k, 486);
    clearFace(cr);
    cap(cr, k, {Fringe::swept, 780, 530, 318});
    scrunchie(cr, 540, 762, 26, 20, -0.5, tie);
}

void spaceBuns(cairo_t* cr, const Ink& k, const Rgb& tie) {
    bothSides(cr, [&] {
        piece(
            cr, k, [&] { ellipse(cr, 254, 772, 56, 50); },
            [&] {
                cairo_arc(cr, 254, 772, 30, 0.3, 2.6);
                line(cr, 4, k.dark.withAlpha(0.38));
                cairo_arc(cr, 254, 772, 14, 0.6, 3.4);
                line(cr, 4, k.dark.withAlpha(0.38));
            });
        behindTheEar(cr, k, 430);
    });
    clearFace(cr);
    cap(cr, k, {Fringe::blunt, 776, 600});
    bothSides(cr, [&] { scrunchie(cr, 276, 730, 30, 11, 0.6, tie); });
}

void sidePonytail(cairo_t* cr, const Ink& k, const Rgb& tie) {
    // gathered on her left (the picture's right), over the shoulder
    piece(
        cr, k,
        [&] {
            cairo_new_sub_path(cr);
            cairo_move_to(cr, 540, 720);
            cairo_curve_to(cr, 612, 660, 624, 560, 606, 484);
            cairo_curve_to(cr, 646, 400, 640, 250, 574, 140);
            cairo_curve_to(cr, 556, 180, 534, 220, 516, 240);
            cairo_curve_to(cr, 548, 320, 560, 400, 552, 476);
            cairo_curve_to(cr, 544, 560, 530, 620, 500, 680);
            cairo_close_path(cr);
        },
        [&] {
            strand(cr, k, 600, 600, 616, 470, 620, 320, 580, 170);
            strand(cr, k, 580, 560, 590, 440, 594, 330, 560, 200);
            strand(cr, k, 562, 520, 570, 420, 570, 330, 536, 240);
        });
    behindTheEar(cr, k, 420);
    clearFace(cr);
    cap(cr, k, {Fringe::sidePart, 782, 530, 468});
    scrunchie(cr, 590, 484, 38, 18, 0.3, tie);
}

void afroPuffs(cairo_t* cr, const Ink& k, const Rgb& tie) {
    bothSides(cr, [&] {
        piece(
            cr, k, [&] { cloud(cr, 214, 716, 58, 56, 11, 22); },
            [&] {
                for (auto [x, y] : {std::pair{196.0, 730.0}, {232.0, 700.0}, {214.0, 752.0}}) {
                    cairo_arc(cr, x, y, 10, 0.4, 4.2);
                    line(cr, 4, k.dark.withAlpha(0.38));
                }
            },
            6);
    });
    clearFace(cr);
    cap(cr, k, {Fringe::curly, 774, 600});
    bothSides(cr, [&] { scrunchie(cr, 262, 690, 26, 12, 0.75, tie); });
}

void curlyCloud(cairo_t* cr, const Ink& k) {
    piece(
        cr, k, [&] { cloud(cr, kCx, 622, 234, 190, 26, 14); },
        [&] {
            Rng rng(std::string_view("curls"));
            for (int i = 0; i < 26; ++i) {
                const double t = 2 * M_PI * i / 26;
                const double x = kCx + 220 * std::cos(t), y = 622 + 178 * std::sin(t);
                cairo_arc(cr, x, y, rng.range(8, 12), t, t + 3.6);
                line(cr, 4, k.dark.withAlpha(0.38));
            }
        },
        6);
    clearFace(cr);
    cap(cr, k, {Fringe::curly, 780, 560, kCx, false});
}

}  // namespace

namespace closeup {

Rgb hairColor(int n) {
    return hex(kColours[((n - 1) % 36 + 36) % 36]);
}

void hair(cairo_t* cr, int n) {
    const Ink k = inkOf(hairColor(n));
    const int cut = ((n - 1) % kCuts + kCuts) % kCuts;
    const Rgb tie = itemColor(n, 2, 0.5, 1.0);
    cairo_push_group(cr);
    switch (cut) {
        case 0:
            longStraight(cr, k);
            break;
        case 1:
            bob(cr, k);
            break;
        case 2:
            pigtails(cr, k, tie);
            break;
        case 3:
            longWavy(cr, k);
            break;
        case 4:
            topBun(cr, k, tie);
            break;
        case 5:
            pixie(cr, k);
            break;
        case 6:
            braids(cr, k, tie);
            break;
        case 7:
            ponytail(cr, k, tie);
            break;
        case 8:
            spaceBuns(cr, k, tie);
            break;
        case 9:
            sidePonytail(cr, k, tie);
            break;
        case 10:
            afroPuffs(cr, k, tie);
            break;
        default:
            curlyCloud(cr, k);
            break;
    }
    cairo_pop_group_to_source(cr);
    cairo_paint(cr);
}

}  // namespace closeup

}  // namespace assetgen
