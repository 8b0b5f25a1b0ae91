// The girl's wardrobe in the figure world: tops, bottoms, dresses, shoes and bags, and the shoes that
// the girl and the boy share.
//
// Every garment is cut to her pose (People.h, namespace figure): the bent left arm whose hand holds the
// bag, the right arm down to the hand that holds the pillow, the legs down to the heels that stand
// together with the toes turned out. Tops come in ten cuts, bottoms in eight and dresses in eight; the
// item number picks the cut, the colour and the pattern, so that neighbours in a list always differ.
#include <array>
#include <cmath>

#include "tools/assetgen/People.h"

namespace assetgen {

namespace {

using namespace figure;

// The left sleeve follows her bent arm to the wrist, the right one her straight arm.
void longSleeves(cairo_t* cr, const Rgb& c, const Rgb& ink, double cuff) {
    solid(
        cr,
        [&] {
            limbPath(
                cr,
                {{kShoulderL.x, kShoulderL.y, 13}, {kElbowL.x, kElbowL.y, 11}, {kWristL.x, kWristL.y, 10}});
        },
        c, ink, 2.5);
    solid(
        cr,
        [&] {
            limbPath(
                cr,
                {{kShoulderR.x, kShoulderR.y, 13}, {kElbowR.x, kElbowR.y, 11}, {kWristR.x, kWristR.y, 10}});
        },
        c, ink, 2.5);
    if (cuff > 0) {
        for (auto [x, y, dx, dy] :
             {std::array{kWristL.x, kWristL.y, 1.0, 0.3}, {kWristR.x, kWristR.y, 0.1, 1.0}}) {
            const double n = std::hypot(dx, dy);
            cairo_move_to(cr, x - dy / n * 10, y + dx / n * 10);
            cairo_line_to(cr, x + dy / n * 10, y - dx / n * 10);
            line(cr, cuff + 4, ink);
            cairo_move_to(cr, x - dy / n * 10, y + dx / n * 10);
            cairo_line_to(cr, x + dy / n * 10, y - dx / n * 10);
            line(cr, cuff, c.lighter(0.35));
        }
    }
}

// Short sleeves over the upper arms, plain or puffed.
void shortSleeves(cairo_t* cr, const Rgb& c, const Rgb& ink, bool puffed) {
    for (const auto& [s, e] : {std::pair{kShoulderL, kElbowL}, {kShoulderR, kElbowR}}) {
        const double mx = s.x + (e.x - s.x) * 0.45, my = s.y + (e.y - s.y) * 0.45;
        if (puffed) {
            solid(
                cr, [&] { ellipse(cr, (s.x + mx) / 2, (s.y + my) / 2 + 2, 19, 20); }, c.lighter(0.12), ink,
                2.5);
            cairo_move_to(cr, mx - 10, my - 2);
            cairo_line_to(cr, mx + 10, my + 2);
            line(cr, 4, c.lighter(0.45));
        } else {
            solid(
                cr,
                [&] {
                    limbPath(cr, {{s.x, s.y, 14}, {mx, my, 12}});
                },
                c, ink, 2.5);
        }
    }
}

// The body of a top: shoulders to the hem, with its neckline.
enum class Neck { round, vee, square, scoop, high };
void topBody(cairo_t* cr, Neck neck, double hem, double hemFlare) {
    cairo_new_sub_path(cr);
    cairo_move_to(cr, 340 - hemFlare, hem);
    cairo_line_to(cr, 420 + hemFlare, hem);
    cairo_curve_to(cr, 418, 500, 424, 540, 426, 592);
    switch (neck) {
        case Neck::round:
            cairo_curve_to(cr, 420, 606, 404, 610, 394, 608);
            cairo_curve_to(cr, 390, 598, 370, 598, 366, 608);
            break;
        case Neck::vee:
            cairo_curve_to(cr, 420, 606, 404, 610, 396, 608);
            cairo_line_to(cr, 380, 580);
            cairo_line_to(cr, 364, 608);
            break;
        case Neck::square:
            cairo_curve_to(cr, 422, 600, 414, 602, 404, 602);
            cairo_line_to(cr, 404, 588);
            cairo_line_to(cr, 356, 588);
            cairo_line_to(cr, 356, 602);
            break;
        case Neck::scoop:
            cairo_curve_to(cr, 420, 600, 412, 602, 406, 600);
            cairo_curve_to(cr, 398, 580, 362, 580, 354, 600);
            break;
        case Neck::high:
            cairo_curve_to(cr, 420, 608, 404, 612, 394, 614);
            cairo_curve_to(cr, 388, 610, 372, 610, 366, 614);
            break;
    }
    cairo_curve_to(cr, 356, 610, 340, 606, 334, 592);
    cairo_curve_to(cr, 336, 540, 342, 500, 340 - hemFlare, hem);
    cairo_close_path(cr);
}

// A pair of straps, from (380 -+ dx0, y0) up to (380 -+ dx1, y1), w wide.
void straps(cairo_t* cr, const Rgb& c, const Rgb& ink, double dx0 = 22, double y0 = 596, double dx1 = 30,
            double y1 = 612, double w = 4) {
    for (double s : {-1.0, 1.0})
        band(
            cr,
            [&] {
                cairo_move_to(cr, 380 + s * dx0, y0);
                cairo_line_to(cr, 380 + s * dx1, y1);
            },
            w, c, ink);
}

void buttons(cairo_t* cr, double x, std::initializer_list<double> ys, const Rgb& c, const Rgb& ink) {
    for (double y : ys) {
        ellipse(cr, x, y, 3.6, 3.6);
        fillStroke(cr, c, 1.5, &ink);
    }
}

// A flat collar of two round flaps.
void roundCollar(cairo_t* cr, double y, const Rgb& c, const Rgb& ink) {
    for (double s : {-1.0, 1.0}) {
        cairo_new_sub_path(cr);
        cairo_move_to(cr, 380, y - 2);
        cairo_curve_to(cr, 380 + s * 6, y - 14, 380 + s * 22, y - 14, 380 + s * 24, y - 2);
        cairo_curve_to(cr, 380 + s * 24, y + 6, 380 + s * 14, y + 10, 380 + s * 4, y + 8);
        cairo_close_path(cr);
        fillStroke(cr, c, 2, &ink);
    }
}

void ribs(cairo_t* cr, double x0, double x1, double y0, double y1, const Rgb& c, const Rgb& ink) {
    roundRect(cr, x0, y0, x1 - x0, y1 - y0, 3);
    fillStroke(cr, c, 2, &ink);
    for (double x = x0 + 5; x < x1 - 2; x += 5) {
        cairo_move_to(cr, x, y0 + 2);
        cairo_line_to(cr, x, y1 - 2);
        line(cr, 1.2, ink.withAlpha(0.5));
    }
}

// A soft frill: a band from `top` down to y between x0 and x1, its hem in n scallops (an adding
// sub-path, anticlockwise like the arcs).
void frillPath(cairo_t* cr, double x0, double x1, double top, double y, int n) {
    cairo_new_sub_path(cr);
    cairo_move_to(cr, x0, top);
    cairo_line_to(cr, x0, y);
    const double step = (x1 - x0) / n;
    for (int i = 0; i < n; ++i) {
        const double a = x0 + i * step, b = a + step;
        cairo_curve_to(cr, a + step * 0.1, y - step * 0.55, b - step * 0.1, y - step * 0.55, b, y);
    }
    cairo_line_to(cr, x1, top);
    cairo_close_path(cr);
}

// ---- tops ----------------------------------------------------------------------------------------

constexpr int kTopCuts = 10;

struct TopCut {
    Neck neck;
    double hem, flare;
};
constexpr TopCut kTops[kTopCuts] = {
    {Neck::round, 456, 2},   // t-shirt
    {Neck::round, 454, 2},   // sweater
    {Neck::scoop, 458, 0},   // tank top
    {Neck::high, 458, 3},    // puff-sleeved blouse
    {Neck::round, 452, 4},   // hoodie
    {Neck::square, 458, 2},  // frilled top
    {Neck::vee, 440, 6},     // a long cardigan over a tee
    {Neck::round, 478, 0},   // peplum top (the frill below)
    {Neck::vee, 452, 12},    // sailor smock
    {Neck::high, 444, 4},    // long polo
};

void topFront(cairo_t* cr, int cut, const Rgb& c, const Rgb& ink, Pattern pat) {
    const TopCut& t = kTops[cut];
    const Rgb pink = c.lighter(0.55);
    if (cut == 4) {  // the hood, lying round the neck behind the neckline (below the chin)
        solid(
            cr,
            [&] {
                cairo_new_sub_path(cr);
                cairo_move_to(cr, 338, 596);
                cairo_curve_to(cr, 338, 622, 358, 630, 380, 630);
                cairo_curve_to(cr, 402, 630, 422, 622, 422, 596);
                cairo_close_path(cr);
            },
            c.darker(0.12), ink, 2.5);
    }
    // sleeves first: the body's seam lies over them
    switch (cut) {
        case 0:
        case 8:
        case 9:
            shortSleeves(cr, c, ink, false);
            break;
        case 1:
        case 4:
            longSleeves(cr, c, ink, 6);
            break;
        case 3:
            shortSleeves(cr, c, ink, true);
            break;
        case 6:
            longSleeves(cr, c, ink, 0);
            break;
        case 7:
            for (const auto& s : {kShoulderL, kShoulderR})
                solid(
                    cr, [&] { ellipse(cr, s.x, s.y - 4, 14, 12); }, c, ink, 2.5);
            break;
        default:
            break;
    }
    if (cut == 2 || cut == 5) straps(cr, c.lighter(0.2), ink);
    const double flare = cut == 7 ? 0 : t.flare;
    if (cut == 6) {  // the tee under the open cardigan
        fabric(
            cr, [&] { topBody(cr, Neck::round, 454, 2); }, Pattern::Stripes, pal::white, c.lighter(0.3), ink,
            2.5, 0.45);
    }
    if (cut == 5) {  // a frilled band across the chest, shoulders bare
        fabric(
            cr,
            [&] {
                cairo_new_sub_path(cr);
                cairo_move_to(cr, 340 - flare, t.hem);
                cairo_line_to(cr, 420 + flare, t.hem);
                cairo_curve_to(cr, 418, 500, 422, 540, 424, 588);
                cairo_line_to(cr, 336, 588);
                cairo_curve_to(cr, 338, 540, 342, 500, 340 - flare, t.hem);
                cairo_close_path(cr);
            },
            pat, c, ink.withAlpha(0.5), ink, 2.5, 0.55);
        solid(
            cr, [&] { frillPath(cr, 328, 432, 600, 566, 7); }, c.lighter(0.25), ink, 2.5);
        return;
    }
    if (cut == 6) {  // the cardigan's two fronts
        for (double s : {-1.0, 1.0}) {
            fabric(
                cr,
                [&] {
                    cairo_new_sub_path(cr);
                    cairo_move_to(cr, 380 + s * 40 + s * flare, t.hem);
                    cairo_line_to(cr, 380 + s * 8, t.hem);
                    cairo_line_to(cr, 380 + s * 12, 580);
                    cairo_line_to(cr, 380 + s * 18, 610);
                    cairo_curve_to(cr, 380 + s * 30, 610, 380 + s * 44, 604, 380 + s * 46, 592);
                    cairo_curve_to(cr, 380 + s * 44, 540, 380 + s * 38, 500, 380 + s * 40 + s * flare, t.hem);
                    cairo_close_path(cr);
                },
                pat, c, ink.withAlpha(0.45), ink, 2.5, 0.5);
        }
        buttons(cr, 372, {490, 520, 550}, pink, ink);
        ribs(cr, 338 - flare, 372, t.hem - 2, t.hem + 8, c, ink);
        ribs(cr, 388, 422 + flare, t.hem - 2, t.hem + 8, c, ink);
        return;
    }
    fabric(
        cr, [&] { topBody(cr, t.neck, t.hem, flare); }, pat, c, ink.withAlpha(0.5), ink, 2.5, 0.55);
    switch (cut) {
        case 1:  // sweater: ribbed hem and neck
            ribs(cr, 338, 422, t.hem - 2, t.hem + 10, c.darker(0.05), ink);
            cairo_move_to(cr, 366, 606);
            cairo_curve_to(cr, 370, 596, 390, 596, 394, 606);
            line(cr, 5, c.darker(0.15));
            break;
        case 3:  // blouse: a round collar and buttons
            roundCollar(cr, 606, pal::white, ink);
            buttons(cr, 380, {570, 540, 510, 480}, pal::white, ink);
            break;
        case 4:  // hoodie: the hood's rim round the neck, strings and a pocket
            for (double x : {372.0, 388.0}) {
                cairo_move_to(cr, x, 594);
                cairo_line_to(cr, x + (x < 380 ? -2 : 2), 560);
                line(cr, 2.5, pal::white);
            }
            cairo_new_sub_path(cr);
            cairo_move_to(cr, 352, 466);
            cairo_line_to(cr, 408, 466);
            cairo_line_to(cr, 400, 500);
            cairo_line_to(cr, 360, 500);
            cairo_close_path(cr);
            fillStroke(cr, c.darker(0.08), 2, &ink);
            break;
        case 7: {  // peplum: the flared frill below the waist
            fabric(
                cr,
                [&] {
                    cairo_new_sub_path(cr);
                    cairo_move_to(cr, 342, 482);
                    cairo_line_to(cr, 418, 482);
                    cairo_curve_to(cr, 432, 470, 440, 460, 442, 452);
                    const double pts[] = {424, 406, 388, 370, 352, 334, 318};
                    double x0 = 442;
                    for (double x : pts) {
                        cairo_curve_to(cr, x0 - 4, 446, x + 4, 446, x, 452);
                        x0 = x;
                    }
                    cairo_curve_to(cr, 320, 460, 328, 470, 342, 482);
                    cairo_close_path(cr);
                },
                pat, c.lighter(0.1), ink.withAlpha(0.5), ink, 2.5, 0.55);
            roundRect(cr, 340, 476, 80, 10, 4);
            fillStroke(cr, c.darker(0.15), 2, &ink);
            break;
        }
        case 8: {  // sailor collar and a tie
            const Rgb navy = hex(0x3a4a8a);
            cairo_new_sub_path(cr);
            cairo_move_to(cr, 364, 608);
            cairo_line_to(cr, 380, 578);
            cairo_line_to(cr, 396, 608);
            cairo_line_to(cr, 420, 600);
            cairo_line_to(cr, 414, 582);
            cairo_line_to(cr, 380, 566);
            cairo_line_to(cr, 346, 582);
            cairo_line_to(cr, 340, 600);
            cairo_close_path(cr);
            fillStroke(cr, navy, 2, &ink);
            cairo_move_to(cr, 350, 590);
            cairo_line_to(cr, 380, 574);
            cairo_line_to(cr, 410, 590);
            line(cr, 2.5, pal::white);
            smallBow(cr, 380, 570, 11, pal::rose, ink);
            break;
        }
        case 9:  // polo: a collar with points and a placket
            for (double s : {-1.0, 1.0}) {
                cairo_new_sub_path(cr);
                cairo_move_to(cr, 380, 608);
                cairo_line_to(cr, 380 + s * 18, 616);
                cairo_line_to(cr, 380 + s * 14, 596);
                cairo_close_path(cr);
                fillStroke(cr, pal::white, 2, &ink);
            }
            roundRect(cr, 375, 570, 10, 36, 3);
            fillStroke(cr, c.darker(0.1), 1.5, &ink);
            buttons(cr, 380, {594, 580}, pal::white, ink);
            break;
        case 0:  // a heart on the t-shirt
            heart(cr, 394, 540, 18);
            fillStroke(cr, pink, 2, &ink);
            break;
        case 2:  // tank top: a little bow at the neckline
            smallBow(cr, 380, 588, 7, pink, ink);
            break;
        default:
            break;
    }
}

// The top's back: seen inside the neckline (and between the straps), darker.
void topBack(cairo_t* cr, int cut, const Rgb& c, const Rgb& ink) {
    beginOutside(cr);
    if (cut == 5) {
        // bare shoulders: nothing of the back shows
    } else {
        cairo_new_sub_path(cr);
        cairo_move_to(cr, 350, 572);
        cairo_line_to(cr, 410, 572);
        cairo_line_to(cr, 412, 608);
        cairo_curve_to(cr, 400, 614, 360, 614, 348, 608);
        cairo_close_path(cr);
        fillStroke(cr, c.darker(0.2), 2, &ink);
    }
    endOutside(
        cr, [&] { topFront(cr, cut, c, ink, Pattern::Plain); }, 3);
}

// Below the hem: the back of the hem, a shade longer than the front.
void topHem(cairo_t* cr, int cut, const Rgb& c, const Rgb& ink) {
    const TopCut& t = kTops[cut];
    beginOutside(cr);
    const double y = cut == 7 ? 449 : t.hem - 6;
    roundRect(cr, 344, y, 72, 10, 4);
    fillStroke(cr, c.darker(0.22), 1.5, &ink);
    endOutside(
        cr, [&] { topFront(cr, cut, c, ink, Pattern::Plain); }, 3);
}

// ---- bottoms ---------------------------------------------------------------------------------------

constexpr int kBottomCuts = 8;

// Where her leg's middle is at height y.
double legX(bool left, double y) {
    const Point hip = left ? kHipL : kHipR, ankle = left ? kAnkleL : kAnkleR;
    return hip.x + (ankle.x - hip.x) * (kHipY - y) / (kHipY - ankle.y);
}

// The two legs of trousers or shorts down to the hem, parted from the crotch down.
void trouserLegs(cairo_t* cr, double hem, double half) {
    for (bool left : {true, false}) {
        const double s = left ? -1 : 1, x = legX(left, hem);
        polygon(cr, {{380 + s * 40, 446}, {x + s * half, hem}, {x - s * half, hem}, {380, 404}, {380, 446}});
    }
}

void bottomsPath(cairo_t* cr, int cut) {
    cairo_new_sub_path(cr);
    switch (cut) {
        case 0:  // pleated mini skirt
            polygon(cr, {{342, 476}, {418, 476}, {440, 372}, {320, 372}});
            break;
        case 1:  // long skirt
            cairo_move_to(cr, 342, 476);
            cairo_curve_to(cr, 320, 400, 306, 300, 300, 236);
            cairo_curve_to(cr, 340, 226, 420, 226, 460, 236);
            cairo_curve_to(cr, 454, 300, 440, 400, 418, 476);
            cairo_close_path(cr);
            break;
        case 2:  // shorts
            trouserLegs(cr, 392, 21);
            polygon(cr, {{342, 476}, {418, 476}, {420, 416}, {340, 416}});
            break;
        case 3:  // trousers
            trouserLegs(cr, 228, 12);
            polygon(cr, {{342, 476}, {418, 476}, {420, 410}, {340, 410}});
            break;
        case 4:  // tutu
            cairo_move_to(cr, 342, 476);
            cairo_line_to(cr, 418, 476);
            for (int i = 0; i <= 10; ++i) cairo_line_to(cr, 454 - i * 14.8, 392 + (i % 2 ? 14 : 0));
            cairo_close_path(cr);
            break;
        case 5:  // skater skirt with a wavy hem
            cairo_move_to(cr, 342, 476);
            cairo_curve_to(cr, 330, 440, 316, 400, 308, 362);
            for (int i = 0; i < 6; ++i) {
                const double x0 = 308 + i * 24.67, x1 = x0 + 24.67;
                cairo_curve_to(cr, x0 + 6, 350, x1 - 6, 350, x1, 362);
            }
            cairo_curve_to(cr, 444, 400, 430, 440, 418, 476);
            cairo_close_path(cr);
            break;
        case 6:  // wide culottes
            polygon(cr, {{342, 476}, {418, 476}, {452, 300}, {384, 300}, {380, 404}, {376, 300}, {308, 300}});
            break;
        default:  // a skirt of two frilled tiers
            polygon(cr, {{342, 476}, {418, 476}, {428, 410}, {332, 410}});
            frillPath(cr, 326, 434, 414, 392, 6);
            frillPath(cr, 312, 448, 396, 346, 7);
            break;
    }
}

void drawBottoms(cairo_t* cr, int n) {
    const int cut = (n - 1) % kBottomCuts;
    const Rgb c = itemColor(n, 3), ink = inkFor(c);
    const Pattern pat = patternFor(n, 3);
    if (cut == 4) {  // the tutu's layers of tulle, the lower ones lighter
        for (int layer = 2; layer >= 1; --layer) {
            const double drop = layer * 12, wide = layer * 8;
            solid(
                cr,
                [&] {
                    cairo_new_sub_path(cr);
                    cairo_move_to(cr, 342, 470);
                    cairo_line_to(cr, 418, 470);
                    for (int i = 0; i <= 10; ++i)
                        cairo_line_to(cr, 454 + wide - i * (14.8 + wide / 5), 392 - drop + (i % 2 ? 14 : 0));
                    cairo_close_path(cr);
                },
                c.lighter(0.2 + 0.15 * layer), ink, 2);
        }
    }
    if (cut == 7) {  // the tiers, each over the one below it
        solid(
            cr, [&] { frillPath(cr, 312, 448, 396, 346, 7); }, c.lighter(0.2), ink, 2.5);
        fabric(
            cr, [&] { frillPath(cr, 326, 434, 414, 392, 6); }, pat, c, ink.withAlpha(0.5), ink, 2.5, 0.6);
        fabric(
            cr,
            [&] {
                polygon(cr, {{342, 476}, {418, 476}, {428, 410}, {332, 410}});
            },
            pat, c, ink.withAlpha(0.5), ink, 2.5, 0.6);
    } else {
        fabric(
            cr, [&] { bottomsPath(cr, cut); }, cut == 3 ? Pattern::Plain : pat, c, ink.withAlpha(0.5), ink,
            2.5, 0.6);
    }
    switch (cut) {
        case 0:  // pleats
            for (double x : {352.0, 366.0, 380.0, 394.0, 408.0}) {
                cairo_move_to(cr, x + (x - 380) * 0.05, 466);
                cairo_line_to(cr, x + (x - 380) * 0.55, 376);
                line(cr, 2, ink.withAlpha(0.6));
            }
            break;
        case 1:  // a band of flowers at the hem
            for (double x = 318; x < 446; x += 22) {
                flower(cr, x, 246, 7);
                fillStroke(cr, pal::white, 1.2, &ink);
                ellipse(cr, x, 246, 2.2, 2.2);
                setColor(cr, pal::lemon);
                cairo_fill(cr);
            }
            break;
        case 2:  // turn-ups
            for (bool left : {true, false}) {
                roundRect(cr, legX(left, 392) - 22, 390, 44, 10, 4);
                fillStroke(cr, c.lighter(0.25), 2, &ink);
            }
            break;
        case 3:  // the inside seam, pockets and turn-ups of the trousers
            cairo_move_to(cr, 380, 404);
            cairo_line_to(cr, (legX(true, 228) + legX(false, 228)) / 2, 230);
            line(cr, 2, ink);
            for (bool left : {true, false}) {
                const double s = left ? -1 : 1;
                roundRect(cr, legX(left, 228) - 13, 226, 26, 10, 3);
                fillStroke(cr, c.lighter(0.2), 2, &ink);
                cairo_move_to(cr, 380 + s * 34, 466);
                cairo_curve_to(cr, 380 + s * 28, 456, 380 + s * 22, 452, 380 + s * 14, 452);
                line(cr, 2, ink.withAlpha(0.6));
            }
            break;
        case 5:  // a ribbon at the hem
            for (int i = 0; i < 6; ++i) {
                const double x0 = 308 + i * 24.67, x1 = x0 + 24.67;
                cairo_move_to(cr, x0 + (i == 0 ? 2 : 0), 368);
                cairo_curve_to(cr, x0 + 6, 356, x1 - 6, 356, x1 - (i == 5 ? 2 : 0), 368);
                line(cr, 3, pal::white.withAlpha(0.8));
            }
            break;
        default:
            break;
    }
    // the waistband, under the top's hem
    roundRect(cr, 340, 464, 80, 14, 5);
    fillStroke(cr, c.darker(0.12), 2, &ink);
    if (cut == 2 || cut == 3) buttons(cr, 380, {471}, pal::gold, ink);
}

// ---- dresses ---------------------------------------------------------------------------------------

constexpr int kDressCuts = 8;

struct DressCut {
    double hem, flare;  // the hem's height and how far the skirt reaches out at the hem
    Neck neck;
    double waist;  // where the skirt starts
};
constexpr DressCut kDresses[kDressCuts] = {
    {300, 70, Neck::scoop, 478},   // sundress
    {232, 96, Neck::square, 482},  // ball gown
    {262, 84, Neck::round, 480},   // tiered ruffles
    {398, 86, Neck::scoop, 478},   // ballerina tutu
    {234, 78, Neck::vee, 478},     // mermaid
    {240, 60, Neck::square, 562},  // empire waist
    {352, 46, Neck::high, 500},    // collared shift
    {318, 72, Neck::square, 482},  // pinafore over a blouse
};

// The cut of dress n is kDressOrder[(n - 1) % 8]: the girls' own dresses, 12 and 23, are the
// empire-waisted gown and the sundress.
constexpr int kDressOrder[kDressCuts] = {2, 1, 4, 5, 3, 7, 0, 6};

// One layer of a tutu's tulle; the higher layers are the wider and lower ones.
void tutuLayer(cairo_t* cr, const DressCut& d, int layer) {
    const double drop = layer * 10, reach = d.flare + layer * 10 - 10;
    const int teeth = 12;
    cairo_new_sub_path(cr);
    cairo_move_to(cr, 344, d.waist);
    cairo_line_to(cr, 416, d.waist);
    for (int i = 0; i <= teeth; ++i)
        cairo_line_to(cr, 380 + reach - i * 2 * reach / teeth, d.hem + 16 - drop + (i % 2 ? 14 : 0));
    cairo_close_path(cr);
}

// One tier of the tiered dress (0 at the waist); `grow` widens and lengthens it (its back).
void tierPath(cairo_t* cr, const DressCut& d, int tier, double grow) {
    const double top = d.waist - tier * 72, hem = d.waist - (tier + 1) * 72 - 2 - grow;
    const double x0 = 380 - 40 - tier * 18 - grow, x1 = 380 + 40 + tier * 18 + grow;
    polygon(cr, {{x0 + 6, top}, {x1 - 6, top}, {x1 + 14, hem + 8}, {x0 - 14, hem + 8}});
    frillPath(cr, x0 - 14, x1 + 14, hem + 10, hem, 5 + tier);
}

void bodice(cairo_t* cr, const DressCut& d) {
    topBody(cr, d.neck, d.waist - 4, 0);
}

// The skirt from the waist to the hem; `extra` widens it (the back, seen around the front).
void skirtPath(cairo_t* cr, int cut, double extra) {
    const DressCut& d = kDresses[cut];
    const double w = d.waist, hem = d.hem - extra * 0.3, f = d.flare + extra;
    cairo_new_sub_path(cr);
    if (cut == 4) {  // fitted to the knees, then the fishtail
        cairo_move_to(cr, 344, w);
        cairo_line_to(cr, 416, w);
        cairo_curve_to(cr, 426, w - 60, 414, w - 120, 404, 330);
        cairo_curve_to(cr, 420, 300, 380 + f, hem + 20, 380 + f, hem);
        cairo_curve_to(cr, 420, hem - 12, 340, hem - 12, 380 - f, hem);
        cairo_curve_to(cr, 380 - f, hem + 20, 340, 300, 356, 330);
        cairo_curve_to(cr, 346, w - 120, 334, w - 60, 344, w);
        cairo_close_path(cr);
        return;
    }
    if (cut == 6) {  // straight shift: from the shoulders, the bodice is part of it
        cairo_move_to(cr, 342, w);
        cairo_line_to(cr, 418, w);
        cairo_line_to(cr, 380 + f, hem);
        cairo_curve_to(cr, 410, hem - 6, 350, hem - 6, 380 - f, hem);
        cairo_close_path(cr);
        return;
    }
    const double top = cut == 5 ? 330 : 344, topR = 760 - top;  // the waist's ends
    cairo_move_to(cr, top, w);
    cairo_line_to(cr, topR, w);
    cairo_curve_to(cr, topR + 10, w - (w - hem) * 0.3, 380 + f * 0.9, hem + (w - hem) * 0.3, 380 + f, hem);
    cairo_curve_to(cr, 420, hem - 16, 340, hem - 16, 380 - f, hem);
    cairo_curve_to(cr, 380 - f * 0.9, hem + (w - hem) * 0.3, top - 10, w - (w - hem) * 0.3, top, w);
    cairo_close_path(cr);
}

void dressFront(cairo_t* cr, int cut, const Rgb& c, const Rgb& ink, Pattern pat) {
    const DressCut& d = kDresses[cut];
    const Rgb light = c.lighter(0.3);
    if (cut == 7) {  // the blouse under the pinafore
        fabric(
            cr, [&] { topBody(cr, Neck::high, d.waist - 8, 0); }, Pattern::Plain, pal::white, hex(0xf0eef8),
            ink, 2.5, 0.5);
    }
    switch (cut) {
        case 2:  // tiers: the lowest first, each tier over the one below
            for (int tier = 2; tier >= 0; --tier)
                fabric(
                    cr, [&] { tierPath(cr, d, tier, 0); }, pat, tier % 2 ? light : c, ink.withAlpha(0.45),
                    ink, 2.5, 0.6);
            break;
        case 3:  // tutu: layers of tulle
            for (int layer = 2; layer >= 0; --layer)
                solid(
                    cr, [&] { tutuLayer(cr, d, layer); }, c.lighter(0.15 + 0.15 * layer), ink, 2);
            break;
        default:
            fabric(
                cr, [&] { skirtPath(cr, cut, 0); }, pat, c, ink.withAlpha(0.5), ink, 2.5, 0.65);
            break;
    }
    // the bodice over the skirt's waist
    if (cut == 7) {
        fabric(
            cr,
            [&] {
                polygon(cr, {{350, d.waist - 4}, {410, d.waist - 4}, {406, 568}, {354, 568}});
            },
            pat, c, ink.withAlpha(0.5), ink, 2.5, 0.6);
    } else if (cut != 6) {
        fabric(
            cr, [&] { bodice(cr, d); }, cut == 1 ? Pattern::Plain : pat, cut == 1 ? light : c,
            ink.withAlpha(0.5), ink, 2.5, 0.6);
    } else {
        fabric(
            cr, [&] { topBody(cr, d.neck, d.waist - 2, 0); }, pat, c, ink.withAlpha(0.5), ink, 2.5, 0.6);
    }
    switch (cut) {
        case 0:  // a waist ribbon
            roundRect(cr, 342, d.waist - 6, 76, 10, 4);
            fillStroke(cr, light, 2, &ink);
            smallBow(cr, 404, d.waist - 1, 9, light, ink);
            break;
        case 1: {  // the gown: a sparkling overskirt edge and a sash
            Rng rng(std::string_view("gown"));
            for (int i = 0; i < 14; ++i) {
                star(cr, 380 + rng.range(-80, 80), rng.range(d.hem + 20, d.waist - 30), 5, 2, 4);
                setColor(cr, pal::white.withAlpha(0.9));
                cairo_fill(cr);
            }
            roundRect(cr, 342, d.waist - 8, 76, 12, 5);
            fillStroke(cr, c.darker(0.1), 2, &ink);
            break;
        }
        case 4:  // mermaid scales at the fishtail
            for (int row = 0; row < 3; ++row)
                for (int i = -3 + row % 2; i <= 3; i += 2) {
                    cairo_arc(cr, 380 + i * 13, 276 - row * 14, 8, M_PI, 2 * M_PI);
                    line(cr, 1.8, light);
                }
            break;
        case 5:  // the band under the bust with a bow
            roundRect(cr, 342, d.waist - 6, 76, 12, 5);
            fillStroke(cr, light, 2, &ink);
            smallBow(cr, 380, d.waist, 10, light, ink);
            break;
        case 6:  // pockets and a belt of buttons
            for (double x : {354.0, 406.0}) {
                roundRect(cr, x - 11, 400, 22, 20, 5);
                fillStroke(cr, light, 2, &ink);
            }
            buttons(cr, 380, {570, 548, 526}, light, ink);
            break;
        case 7:  // the pinafore's straps, buttons and a heart pocket
            straps(cr, c, ink, 26, 566, 30, 612, 6);
            buttons(cr, 356, {562}, pal::gold, ink);
            buttons(cr, 404, {562}, pal::gold, ink);
            heart(cr, 380, 530, 20);
            fillStroke(cr, light, 2, &ink);
            break;
        default:
            break;
    }
}

// What lies over the hair and arms: sleeves, straps, collars.
void dressOver(cairo_t* cr, int cut, const Rgb& c, const Rgb& ink) {
    const Rgb light = c.lighter(0.3);
    switch (cut) {
        case 0:
        case 3:  // straps
            straps(cr, c.lighter(0.15), ink);
            if (cut == 3) smallBow(cr, 380, 588, 8, light, ink);
            break;
        case 1:  // puffed sleeves
            shortSleeves(cr, light, ink, true);
            break;
        case 2:  // little cap sleeves and a bow
            for (const auto& [sh, el] : {std::pair{kShoulderL, kElbowL}, {kShoulderR, kElbowR}})
                solid(
                    cr,
                    [&] {
                        limbPath(cr, {{sh.x, sh.y, 13},
                                      {sh.x + (el.x - sh.x) * 0.25, sh.y + (el.y - sh.y) * 0.25, 12}});
                    },
                    light, ink, 2.5);
            smallBow(cr, 380, 598, 9, light, ink);
            break;
        case 4:  // a halter neck
            straps(cr, c, ink, 14, 584, 9, 614, 5);
            break;
        case 5:  // flutter sleeves
            for (const auto& s : {kShoulderL, kShoulderR}) {
                const double d = s.x < 380 ? -1 : 1;
                solid(
                    cr,
                    [&] {
                        cairo_new_sub_path(cr);
                        cairo_move_to(cr, s.x - d * 8, s.y + 10);
                        cairo_curve_to(cr, s.x + d * 14, s.y + 12, s.x + d * 26, s.y - 10, s.x + d * 22,
                                       s.y - 30);
                        cairo_curve_to(cr, s.x + d * 10, s.y - 24, s.x - d * 2, s.y - 28, s.x - d * 8,
                                       s.y - 18);
                        cairo_close_path(cr);
                    },
                    light, ink, 2.5);
            }
            break;
        case 6:  // short sleeves and a round collar
            shortSleeves(cr, c, ink, false);
            roundCollar(cr, 608, pal::white, ink);
            break;
        case 7:  // the blouse's puffed sleeves and collar
            shortSleeves(cr, pal::white, ink, true);
            roundCollar(cr, 610, pal::white, ink);
            break;
        default:
            break;
    }
}

}  // namespace

void smallBow(cairo_t* cr, double x, double y, double s, const Rgb& c, const Rgb& ink) {
    for (double side : {-1.0, 1.0}) {
        cairo_move_to(cr, x, y);
        cairo_line_to(cr, x + side * s * 0.5, y - s * 1.1);
        cairo_line_to(cr, x + side * s * 0.9, y - s * 0.9);
        cairo_close_path(cr);
        fillStroke(cr, c.darker(0.06), 1.5, &ink);
        cairo_new_sub_path(cr);
        cairo_move_to(cr, x, y);
        cairo_curve_to(cr, x + side * s * 0.6, y + s * 0.8, x + side * s * 1.2, y + s * 0.5, x + side * s,
                       y - s * 0.1);
        cairo_curve_to(cr, x + side * s * 0.9, y - s * 0.5, x + side * s * 0.4, y - s * 0.4, x, y);
        cairo_close_path(cr);
        fillStroke(cr, c, 1.5, &ink);
    }
    ellipse(cr, x, y, s * 0.28, s * 0.28);
    fillStroke(cr, c.lighter(0.2), 1.5, &ink);
}

// ---- the girl's garments ------------------------------------------------------------------------------

namespace figure {

void top(cairo_t* cr, int n, const std::string& piece) {
    const int cut = (n - 1) % kTopCuts;
    const Rgb c = itemColor(n, 1), ink = inkFor(c);
    if (piece == "b1")
        topBack(cr, cut, c, ink);
    else if (piece == "b2")
        topHem(cr, cut, c, ink);
    else
        topFront(cr, cut, c, ink, patternFor(n, 1));
}

void bottoms(cairo_t* cr, int n) {
    drawBottoms(cr, n);
}

void dress(cairo_t* cr, int n, const std::string& piece) {
    const int cut = kDressOrder[(n - 1) % kDressCuts];
    const Rgb c = itemColor(n, 4), ink = inkFor(c);
    if (piece == "back") {
        // the back of the skirt, seen around the front piece: the dress-up draws the front over it, the
        // show draws it over the front
        beginOutside(cr);
        const Rgb back = c.darker(0.2);
        if (cut == 2)
            solid(
                cr, [&] { tierPath(cr, kDresses[2], 2, 7); }, back, ink, 2.5);
        else if (cut == 3)
            solid(
                cr, [&] { tutuLayer(cr, kDresses[3], 3); }, back, ink, 2);
        else
            solid(
                cr, [&] { skirtPath(cr, cut, 8); }, back, ink, 2.5);
        endOutside(
            cr, [&] { dressFront(cr, cut, c, ink, Pattern::Plain); }, 5);
    } else if (piece == "front1") {
        dressOver(cr, cut, c, ink);
    } else {
        dressFront(cr, cut, c, ink, patternFor(n, 4));
    }
}

}  // namespace figure

}  // namespace assetgen
