// What the figures carry and wear on their feet: the shoes that the girl and the boy share (twelve
// styles, side on, toes turned out) and the girl's twelve bags, hanging from her held-out hand.
#include <cmath>
#include <tuple>

#include "tools/assetgen/People.h"

namespace assetgen {

namespace {

using namespace figure;

// ---- shoes -------------------------------------------------------------------------------------------

// A shoe side on, in its own frame: the heel's sole at (0, 0), the toe at (32, 0), up to maxH tall.
void drawShoe(cairo_t* cr, int style, const Rgb& c, double maxH) {
    // Each style paints back to front: a later shape covers an earlier one, so the order of calls
    // inside a case is part of the drawing. The y axis points up, and all numbers are in the
    // shoe's own 32-unit frame.
    const Rgb ink = inkFor(c), light = c.lighter(0.4);
    const double lw = 1.6;
    auto sole = [&](double h, const Rgb& col) {
        // The bar runs from x = -1 to x = 33, one unit past the heel and the toe, and the radius
        // of half its height makes its ends round. Most styles call it last, to cover the lower
        // edge of the upper.
        roundRect(cr, -1, 0, 34, h, h / 2);
        fillStroke(cr, col, lw, &ink);
    };
    // a low shoe's upper from the heel's top `back` to the toe, the opening dipping to `dip`
    auto upper = [&](double back, double dip, double toe) {
        // This only builds the path and leaves it current; the caller fills and strokes it next.
        // The opening's curve arrives at (16, dip) level and the next one leaves it level, so the
        // two join without a corner.
        cairo_new_sub_path(cr);
        cairo_move_to(cr, 0, 1);
        cairo_line_to(cr, 0, back);
        cairo_curve_to(cr, 6, back + 1, 10, dip, 16, dip);
        cairo_curve_to(cr, 24, dip, 31, toe, 33, 5);
        cairo_curve_to(cr, 33.5, 2, 32, 1, 30, 1);
        cairo_close_path(cr);
    };
    // a boot's shaft to `top`, `shaft` wide, then over the foot to the toe
    auto boot = [&](double top, double shaft, double toe) {
        // Like the low upper, this leaves the path for the caller to paint.
        cairo_new_sub_path(cr);
        cairo_move_to(cr, 0, 1);
        cairo_line_to(cr, -1, top);
        cairo_line_to(cr, shaft, top);
        // The curve leaves the shaft straight down and reaches the foot level, which makes a
        // smooth ankle. That needs shaft + 2 to stay left of 22; the widest shaft passed below is
        // 19, which gives 21.
        cairo_curve_to(cr, shaft, toe + 4, shaft + 2, toe, 22, toe);
        cairo_curve_to(cr, 28, toe, 33, 9, 33, 5);
        cairo_curve_to(cr, 33.5, 2, 32, 1, 30, 1);
        cairo_close_path(cr);
    };
    // a sneaker's white toe
    auto toeCap = [&](double r) {
        cairo_new_sub_path(cr);
        // The half disc faces the toe: with r = 7 its centre is at y = 5 and its top at y = 12. It
        // has no outline and must follow the upper's fill, or the upper would hide it.
        cairo_arc(cr, 28, r - 2, r, -M_PI / 2, M_PI / 2);
        cairo_close_path(cr);
        setColor(cr, pal::white);
        cairo_fill(cr);
    };
    // The remainder lets a style of 12 or more wrap round to the first ones. The default case
    // takes 11 and also a negative remainder.
    switch (style % 12) {
        case 0:  // sneaker
            upper(21, 17, 13);
            fillStroke(cr, c, lw, &ink);
            toeCap(7);
            // The laces step down with the opening towards the toe: the first goes from (14, 17)
            // to (17, 11), the third from (22, 14.6) to (25, 8.6).
            for (int i = 0; i < 3; ++i) {
                cairo_move_to(cr, 14 + i * 4, 17 - i * 1.2);
                cairo_line_to(cr, 17 + i * 4, 11 - i * 1.2);
                line(cr, 1.4, pal::white);
            }
            cairo_move_to(cr, 3, 10);
            cairo_curve_to(cr, 9, 8, 15, 8, 21, 11);
            line(cr, 2.4, light);
            sole(6, pal::white);
            break;
        case 1:  // Mary Jane with a strap and a button
            upper(14, 10, 10);
            fillStroke(cr, c, lw, &ink);
            band(
                cr,
                [&] {
                    cairo_move_to(cr, 11, 10);
                    cairo_line_to(cr, 15, 20);
                },
                2.8, c, ink, 1.7);
            // The button comes after the strap because it covers the strap's upper end at (15,
            // 20).
            ellipse(cr, 15, 19, 2.4, 2.4);
            fillStroke(cr, pal::white, 1, &ink);
            cairo_move_to(cr, 21, 8);
            cairo_line_to(cr, 28, 7);
            line(cr, 1.8, pal::white.withAlpha(0.8));
            sole(3, ink);
            break;
        case 2:  // ankle boot with a soft cuff
            boot(26, 16, 13);
            fillStroke(cr, c, lw, &ink);
            // Centres 5.5 apart with a radius of 3.4 overlap, so the four circles read as one
            // fluffy cuff. Their centres run from x = -0.5 to x = 16, across the shaft's whole top
            // edge.
            for (int i = 0; i < 4; ++i) {
                ellipse(cr, -0.5 + i * 5.5, 26, 3.4, 3.4);
                fillStroke(cr, pal::cream, 1.2, &ink);
            }
            cairo_move_to(cr, 14, 22);
            cairo_line_to(cr, 14, 12);
            line(cr, 1.2, ink.withAlpha(0.6));
            sole(3, ink);
            break;
        case 3: {  // tall boot with a buckle
            // This is the only style that reads maxH; the others have fixed heights. The one unit
            // kept free leaves room for the outline, which reaches 0.8 above the path. A maxH of
            // 40 gives a top of 39; from 44 upwards the boot keeps its full 43.
            const double top = std::min(43.0, maxH - 1);
            boot(top, 17, 13);
            fillStroke(cr, c, lw, &ink);
            // The strap, the buckle and the upper end of the highlight are measured from top, so
            // they move down with a shortened shaft.
            roundRect(cr, -1, top - 6, 18, 5, 2);
            fillStroke(cr, c.darker(0.15), 1.2, &ink);
            roundRect(cr, 6, top - 7, 5, 7, 1);
            fillStroke(cr, pal::gold, 1, &ink);
            cairo_move_to(cr, 4, top - 10);
            cairo_line_to(cr, 4, 10);
            line(cr, 2, light.withAlpha(0.8));
            // A separate heel block takes the place of the full-length sole here.
            roundRect(cr, 0, 0, 8, 4, 1.5);
            fillStroke(cr, ink, 1, &ink);
            break;
        }
        case 4:  // ballet flat with a bow
            upper(11, 9, 9);
            fillStroke(cr, c, lw, &ink);
            smallBow(cr, 24, 9, 5.5, light, ink);
            sole(2.5, ink);
            break;
        case 5:  // sandal: a cork sole and straps (the foot shows between)
            // The sole comes first in this style, because the straps start at y = 3, within its
            // height of 4, and have to lie over it.
            sole(4, hex(0xe0b070));
            // Only the first entry names std::pair; the list's element type is deduced from it and
            // the second entry converts. The lambda captures x0 and x1, which are structured
            // bindings, and standard C++ allows that from C++20 on.
            for (auto [x0, x1] : {std::pair{20.0, 24.0}, {26.0, 30.0}}) {
                band(
                    cr,
                    [&] {
                        cairo_move_to(cr, x0, 3);
                        cairo_curve_to(cr, x0 + 1, 8, x1 - 1, 8, x1, 3);
                    },
                    2, c, ink, 1.4);
            }
            for (auto [a, b] : {std::pair{std::pair{0.0, 3.0}, std::pair{12.0, 13.0}},
                                {std::pair{-1.0, 14.0}, std::pair{14.0, 14.0}}}) {
                band(
                    cr,
                    [&] {
                        cairo_move_to(cr, a.first, a.second);
                        cairo_line_to(cr, b.first, b.second);
                    },
                    2.2, c, ink, 1.4);
            }
            // The flower follows the straps so that it lies over their front ends at (12, 13) and
            // (14, 14).
            flower(cr, 16, 13, 4);
            fillStroke(cr, pal::white, 0.8, &ink);
            break;
        case 6: {  // rain boot with dots and a pull loop
            boot(31, 19, 14);
            // The boot's outline is copied before the dots are filled in, so that the same shape
            // can be stroked on top of them. The copy belongs to this code and has to be freed
            // with cairo_path_destroy.
            cairo_path_t* p = cairo_copy_path(cr);
            fillPattern(cr, Pattern::Dots, c, pal::white.withAlpha(0.7), 0.4);
            cairo_append_path(cr, p);
            cairo_path_destroy(p);
            line(cr, lw, ink);
            // The arc is the left half of a circle, from (1, 35) round by (-3, 31) to (1, 27), so
            // the loop sticks out behind the heel. The cuff drawn next covers part of it.
            cairo_arc(cr, 1, 31, 4, M_PI / 2, 1.5 * M_PI);
            line(cr, 1.8, ink);
            roundRect(cr, -1, 27, 21, 5, 2.5);
            fillStroke(cr, c.darker(0.12), 1.2, &ink);
            sole(3.5, ink);
            break;
        }
        case 7:  // party shoe: a small heel, a strap and a sparkle
            // The heel goes in before the upper, which then overlaps it and makes the two look
            // joined.
            roundRect(cr, 0, 0, 6, 5, 1.5);
            fillStroke(cr, ink, 1, &ink);
            upper(14, 10, 10);
            fillStroke(cr, c, lw, &ink);
            band(
                cr,
                [&] {
                    cairo_move_to(cr, -1, 15);
                    cairo_line_to(cr, 12, 16);
                },
                2, c.lighter(0.2), ink, 1.4);
            star(cr, 25, 6.5, 4.8, 2, 4);
            setColor(cr, pal::white);
            cairo_fill(cr);
            // No colour is set for the second star: cairo_fill clears the path but keeps the
            // source, so it is white like the first.
            star(cr, 15, 4, 2.6, 1.1, 4);
            cairo_fill(cr);
            break;
        case 8: {  // bunny slipper: fluffy, with ears and a face at the toe
            // The ears are drawn before the body so that it hides their lower ends. Each turns
            // about its own origin, and a negative angle leans it towards the toe: at -0.5 the
            // first ear's tip, 12 units up, lands near (23.8, 26.5).
            for (auto [x, y, a] : {std::tuple{18.0, 16.0, -0.5}, {23.0, 15.0, -0.2}}) {
                cairo_save(cr);
                cairo_translate(cr, x, y);
                cairo_rotate(cr, a);
                ellipse(cr, 0, 4, 3.4, 8);
                fillStroke(cr, light, lw, &ink);
                ellipse(cr, 0, 4, 1.6, 5.5);
                setColor(cr, pal::pink);
                cairo_fill(cr);
                cairo_restore(cr);
            }
            ellipse(cr, 16, 7, 17, 8.5);
            fillStroke(cr, light, lw, &ink);
            ellipse(cr, 28, 8, 1.4, 1.6);
            setColor(cr, pal::ink);
            cairo_fill(cr);
            ellipse(cr, 32, 5, 1.8, 1.4);
            setColor(cr, pal::rose);
            cairo_fill(cr);
            // This stripe is the only part in the plain item colour; the ears and the body use the
            // lighter tint.
            cairo_move_to(cr, 4, 6);
            cairo_curve_to(cr, 10, 4, 18, 4, 24, 6);
            line(cr, 2, c);
            break;
        }
        case 9:  // high-top sneaker with a star
            boot(23, 15, 11);
            fillStroke(cr, c, lw, &ink);
            toeCap(6);
            star(cr, 7, 14, 5, 2.1);
            fillStroke(cr, pal::white, 1, &ink);
            for (int i = 0; i < 4; ++i) {
                cairo_move_to(cr, 13, 21 - i * 3.5);
                cairo_line_to(cr, 17, 20 - i * 3.5);
                line(cr, 1.4, pal::white);
            }
            sole(5, pal::white);
            break;
        case 10:  // loafer with a band across
            upper(13, 10, 10);
            fillStroke(cr, c, lw, &ink);
            band(
                cr,
                [&] {
                    cairo_move_to(cr, 14, 10);
                    cairo_curve_to(cr, 17, 13, 22, 12, 24, 9);
                },
                2, c.darker(0.2), ink, 1.4);
            sole(3, ink);
            break;
        default: {  // dinosaur slipper: spikes along the top and a friendly eye
            for (int i = 0; i < 4; ++i) {
                const double x = 4 + i * 6.5, y = 14 - i * 1.8;
                cairo_move_to(cr, x - 3, y - 1);
                cairo_line_to(cr, x, y + 5);
                cairo_line_to(cr, x + 3, y - 1);
                cairo_close_path(cr);
                fillStroke(cr, pal::lemon, 1.2, &ink);
            }
            ellipse(cr, 16, 7, 17, 8.5);
            fillStroke(cr, c, lw, &ink);
            ellipse(cr, 27, 9, 2.6, 2.6);
            fillStroke(cr, pal::white, 1, &ink);
            // The pupil sits 0.6 ahead of the eye's centre, so the eye looks towards the toe.
            ellipse(cr, 27.6, 9, 1.2, 1.3);
            setColor(cr, pal::ink);
            cairo_fill(cr);
            for (int i = 0; i < 3; ++i) {
                cairo_move_to(cr, 31 - i * 3, 2);
                cairo_line_to(cr, 30 - i * 3, 4.5);
                line(cr, 1.4, pal::white);
            }
            break;
        }
    }
}

// ---- bags -----------------------------------------------------------------------------------------------

constexpr int kBagCuts = 12;

// The girl's bag hangs from her left hand; its body's top is at `top`.
void bagBody(cairo_t* cr, int cut, double cx, double top, const Rgb& c, const Rgb& ink, Pattern pat) {
    const Rgb light = c.lighter(0.4);
    const double lw = 2.2;
    // The cuts that take the item's colour and pattern go through this helper, which gives them
    // the same outline and pattern settings. The basket and the strawberry call solid with fixed
    // colours instead, so the pattern does not show on them.
    auto cloth = [&](const PathFn& p) { fabric(cr, p, pat, c, ink.withAlpha(0.45), ink, lw, 0.45); };
    switch (cut) {
        case 0:  // heart purse
            cloth([&] { heart(cr, cx, top - 26, 52); });
            break;
        case 1:  // round purse with a kiss clasp
            cloth([&] { ellipse(cr, cx, top - 26, 26, 24); });
            band(
                cr, [&] { cairo_arc(cr, cx, top - 8, 14, M_PI, 2 * M_PI); }, 2.6, pal::gold, ink, 1.9);
            for (double s : {-3.5, 3.5}) {
                ellipse(cr, cx + s, top - 1, 3, 3);
                fillStroke(cr, pal::gold, 1.2, &ink);
            }
            break;
        case 2:  // tote
            cloth([&] {
                polygon(cr, {{cx - 24, top}, {cx + 24, top}, {cx + 20, top - 50}, {cx - 20, top - 50}});
            });
            heart(cr, cx, top - 25, 16);
            fillStroke(cr, light, 1.5, &ink);
            break;
        case 3:  // basket with flowers
            solid(
                cr,
                [&] {
                    polygon(
                        cr,
                        {{cx - 25, top - 6}, {cx + 25, top - 6}, {cx + 19, top - 48}, {cx - 19, top - 48}});
                },
                hex(0xe8b878), hex(0x9a6a3a), lw);
            // The rows lie 14, 22, 30 and 38 below the top. Each is shortened by a tenth of its
            // depth to follow the taper: half-widths go from 20.6 to 18.2, which stays inside the
            // basket's sides.
            for (double y = top - 14; y > top - 46; y -= 8) {
                cairo_move_to(cr, cx - 22 + (top - y) * 0.1, y);
                cairo_line_to(cr, cx + 22 - (top - y) * 0.1, y);
                line(cr, 1.4, hex(0xb88848));
            }
            // The flowers come after the basket so that they stand in front of its rim. The middle
            // one is 3 units higher and has the item's colour; the outer two have the lighter
            // tint.
            for (int i = 0; i < 3; ++i) {
                flower(cr, cx - 14 + i * 14, top - 4 + (i % 2) * 3, 8);
                fillStroke(cr, i == 1 ? c : light, 1.2, &ink);
                ellipse(cr, cx - 14 + i * 14, top - 4 + (i % 2) * 3, 2.4, 2.4);
                setColor(cr, pal::lemon);
                cairo_fill(cr);
            }
            break;
        case 4:  // star purse
            cloth([&] { star(cr, cx, top - 27, 27, 13); });
            break;
        case 5:  // bunny bag
            // The factor s mirrors a shape about the bag's centre line. The ears precede the head,
            // which covers their lower part: they start 10 below the top, while the head reaches
            // up to 1 below it.
            for (double s : {-1.0, 1.0}) {
                solid(
                    cr, [&] { ellipse(cr, cx + s * 10, top + 2, 6, 12); }, c, ink, lw);
                ellipse(cr, cx + s * 10, top + 2, 2.8, 8);
                setColor(cr, pal::pink);
                cairo_fill(cr);
            }
            cloth([&] { ellipse(cr, cx, top - 24, 25, 23); });
            for (double s : {-1.0, 1.0}) {
                ellipse(cr, cx + s * 9, top - 20, 2.6, 3);
                setColor(cr, pal::ink);
                cairo_fill(cr);
            }
            ellipse(cr, cx, top - 27, 3, 2.2);
            setColor(cr, pal::rose);
            cairo_fill(cr);
            break;
        case 6:  // box bag with a bow
            cloth([&] { roundRect(cr, cx - 24, top - 46, 48, 46, 8); });
            cairo_rectangle(cr, cx - 4, top - 46, 8, 46);
            setColor(cr, light);
            cairo_fill(cr);
            smallBow(cr, cx, top - 6, 10, light, ink);
            break;
        case 7:  // bucket bag with a drawstring
            cloth([&] {
                cairo_new_sub_path(cr);
                cairo_move_to(cr, cx - 22, top);
                cairo_line_to(cr, cx + 22, top);
                // Both side curves meet at the lowest point with level control points, so the
                // bottom is round and has no corner.
                cairo_curve_to(cr, cx + 26, top - 30, cx + 22, top - 50, cx, top - 50);
                cairo_curve_to(cr, cx - 22, top - 50, cx - 26, top - 30, cx - 22, top);
                cairo_close_path(cr);
            });
            cairo_move_to(cr, cx - 22, top - 6);
            cairo_line_to(cr, cx + 22, top - 6);
            line(cr, 2, light);
            for (double s : {-1.0, 1.0}) {
                ellipse(cr, cx + s * 6, top - 12, 3, 3);
                fillStroke(cr, light, 1, &ink);
            }
            break;
        case 8:  // handbag with a flap and a clasp
            cloth([&] {
                polygon(cr, {{cx - 22, top}, {cx + 22, top}, {cx + 26, top - 44}, {cx - 26, top - 44}});
            });
            solid(
                cr,
                [&] {
                    // The flap follows the body's upper edge and sides. Its lower edge sags to 24
                    // below the top in the middle, so the clasp, centred 22 below, straddles that
                    // edge.
                    cairo_new_sub_path(cr);
                    cairo_move_to(cr, cx - 22, top);
                    cairo_line_to(cr, cx + 22, top);
                    cairo_line_to(cr, cx + 24, top - 18);
                    cairo_curve_to(cr, cx + 10, top - 26, cx - 10, top - 26, cx - 24, top - 18);
                    cairo_close_path(cr);
                },
                c.darker(0.12), ink, lw);
            ellipse(cr, cx, top - 22, 4, 4);
            fillStroke(cr, pal::gold, 1.2, &ink);
            break;
        case 9:  // cat bag
            // The two inner corners of each ear fall inside the head's ellipse, which is drawn
            // next, so only the outer tip stands out.
            for (double s : {-1.0, 1.0})
                solid(
                    cr,
                    [&] {
                        polygon(cr, {{cx + s * 8, top - 6}, {cx + s * 22, top + 4}, {cx + s * 22, top - 14}});
                    },
                    c, ink, lw);
            cloth([&] { ellipse(cr, cx, top - 24, 25, 22); });
            for (double s : {-1.0, 1.0}) {
                ellipse(cr, cx + s * 9, top - 20, 3, 3.6);
                setColor(cr, pal::ink);
                cairo_fill(cr);
                // The whiskers fan out: a pair starts 4 units apart near the middle and ends 8
                // apart, because dy is doubled at the outer end.
                for (double dy : {-2.0, 2.0}) {
                    cairo_move_to(cr, cx + s * 6, top - 30 + dy);
                    cairo_line_to(cr, cx + s * 18, top - 30 + dy * 2);
                    line(cr, 1.2, ink);
                }
            }
            heart(cr, cx, top - 28, 6);
            setColor(cr, pal::rose);
            cairo_fill(cr);
            break;
        case 10: {  // strawberry bag
            solid(
                cr,
                [&] {
                    cairo_new_sub_path(cr);
                    cairo_move_to(cr, cx, top - 54);
                    cairo_curve_to(cr, cx + 30, top - 30, cx + 30, top - 2, cx + 14, top - 2);
                    cairo_line_to(cr, cx - 14, top - 2);
                    cairo_curve_to(cr, cx - 30, top - 2, cx - 30, top - 30, cx, top - 54);
                    cairo_close_path(cr);
                },
                hex(0xff5a6e), hex(0xb02a40), lw);
            // The generator starts from a fixed string and not from the item number, so each
            // strawberry bag gets the same seeds.
            Rng rng(std::string_view("seeds"));
            for (int i = 0; i < 12; ++i) {
                ellipse(cr, cx + rng.range(-16, 16), top - rng.range(12, 42), 1.4, 2.2);
                setColor(cr, pal::lemon);
                cairo_fill(cr);
            }
            // Five strokes spread from one point at the top: the middle leaf hangs to 10 below the
            // top, the outermost two to 6 below it and 14 to the side.
            for (int i = -2; i <= 2; ++i) {
                cairo_move_to(cr, cx, top - 2);
                cairo_line_to(cr, cx + i * 7, top - 10 + std::abs(i) * 2);
                line(cr, 4, hex(0x5ab050));
            }
            break;
        }
        default:  // flower bag
            cloth([&] { flower(cr, cx, top - 26, 26, 6); });
            ellipse(cr, cx, top - 26, 10, 10);
            fillStroke(cr, pal::lemon, 1.5, &ink);
            break;
    }
}

}  // namespace

namespace figure {

// Both shoes come from the same drawing: dir is -1 for the left heel and 1 for the right, so the
// toes point away from each other. Items count from 1, so n = 1 gives style 0.
void shoes(cairo_t* cr, int n) {
    const Rgb c = itemColor(n, 6);
    // The last argument turns a fixed height of y = 213 into a height above the sole, which is the
    // form that shoe() expects.
    shoe(cr, (n - 1) % 10, c, kHeelL, kShoeSole, -1, kShoeLength, 213 - kShoeSole);
    shoe(cr, (n - 1) % 10, c, kHeelR, kShoeSole, 1, kShoeLength, 213 - kShoeSole);
}

// Draws the handle, then the body over its ends, and with held also cuts a hole for the hand.
// Items count from 1: n = 1 gives cut 0, n = 12 gives cut 11 and n = 13 starts again at 0. The
// figure must already be on the canvas, since the hole shows what lies beneath.
void bag(cairo_t* cr, int n, bool held) {
    const int cut = (n - 1) % kBagCuts;
    const Rgb c = itemColor(n, 7), ink = inkFor(c);
    const double top = kHandL.y - 30;
    // The bag gets a transparent layer of its own, so that clearing the hole erases only the bag.
    // On the canvas itself the same step would erase the hand too.
    cairo_push_group(cr);
    // the handle rises from the bag's top to her hand
    band(
        cr,
        [&] {
            cairo_move_to(cr, kHandL.x - 14, top - 2);
            // The two curves meet level at 8 above the hand's centre, which is 38 above the bag's
            // top. The ends lie 2 below the top, where the body drawn next can cover them.
            cairo_curve_to(cr, kHandL.x - 14, top + 22, kHandL.x - 6, kHandL.y + 8, kHandL.x, kHandL.y + 8);
            cairo_curve_to(cr, kHandL.x + 6, kHandL.y + 8, kHandL.x + 14, top + 22, kHandL.x + 14, top - 2);
        },
        3, c.lighter(0.2), ink);
    bagBody(cr, cut, kHandL.x, top, c, ink, patternFor(n, 7));
    if (held) {
        // her hand lies over the handle (the body draws it, beneath the bag)
        cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
        // The circle is one unit larger than the hand's radius, to leave the edge of the hand
        // uncovered as well.
        ellipse(cr, kHandL.x, kHandL.y, kHandRadius + 1, kHandRadius + 1);
        cairo_fill(cr);
    }
    // cairo_push_group saves the graphics state and this call restores it, so the clear operator
    // set for the hole no longer applies when the layer is painted.
    cairo_pop_group_to_source(cr);
    cairo_paint(cr);
}

}  // namespace figure

// Places a shoe with its heel at (heelX, soleY) and scales the 32-unit frame to the given length;
// dir is 1 or -1 and mirrors x only. The length must be above zero, because the scale is a divisor
// and cairo rejects a scale of zero.
void shoe(cairo_t* cr, int style, const Rgb& c, double heelX, double soleY, double dir, double length,
          double maxH) {
    const double s = length / 32;
    cairo_save(cr);
    cairo_translate(cr, heelX, soleY);
    // Scaling follows the translation, so the heel's position stays in the caller's units while
    // the shape and its line widths scale.
    cairo_scale(cr, dir * s, s);
    // The height limit is converted into the shoe's frame: with a length of 48 the scale is 1.5,
    // so a maxH of 60 becomes 40 and the tall boot ends at 39, which is 58.5 in the caller's
    // units.
    drawShoe(cr, style, c, maxH / s);
    cairo_restore(cr);
}

}  // namespace assetgen
