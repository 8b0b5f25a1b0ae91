// Bench tools of the spa and the makeup scenes. Tools that work with a tip are drawn upright with the
// tip at their tip= point (image coordinates with y up, as the game gives working points).
#include <cmath>

#include "tools/assetgen/People.h"

namespace assetgen {

namespace {

// The tip in y-down image coordinates.
std::pair<double, double> tipOf(const Asset& a) {
    // Working points count y upwards from the bottom edge while cairo counts it downwards from the
    // top, so y is flipped against the height: in an image 300 high, a tip at y 280 comes out at
    // 20.
    auto p = a.optPoint("tip");
    // Without a tip= point the centre of the image stands in, so the drawers below get a usable
    // anchor either way.
    if (!p) return {a.width / 2.0, a.height / 2.0};
    return {p->first, a.height - p->second};
}

// These live at namespace scope because the drawers are lambdas that capture nothing and because
// &kChromeDark is handed to fillStroke as the outline colour.
const Rgb kChrome = hex(0xc8d8e8), kChromeDark = hex(0x7890a8);

// Draws an upright capsule from y0 down to y1, centred on cx; the corner radius of w / 2 makes
// both ends round. A pale streak follows on its left side: for w = 30 it is 9 wide and starts at
// cx - 12. The streak is 8 shorter than the handle, so y1 must lie more than 8 below y0.
void handle(cairo_t* cr, double cx, double y0, double y1, double w, const Rgb& c) {
    roundRect(cr, cx - w / 2, y0, w, y1 - y0, w / 2);
    fillStroke(cr, c, 3);
    roundRect(cr, cx - w / 2 + 3, y0 + 4, w * 0.3, y1 - y0 - 8, w * 0.15);
    setColor(cr, pal::white.withAlpha(0.35));
    cairo_fill(cr);
}

// Scatters n bubbles over the box that starts at (x, y). The placement comes from an Rng built
// from the seed, and the callers pass the asset's path, so it depends on the asset and not on what
// was drawn before it.
void foamBubbles(cairo_t* cr, double x, double y, double w, double h, std::string_view seed, int n = 8) {
    Rng rng(seed);
    for (int i = 0; i < n; ++i) {
        // The box holds the centres, not the rims: a bubble with a radius near 12 can stick out of
        // it by that much, so callers need to leave room around the box.
        double r = rng.range(5, 12);
        ellipse(cr, x + rng.range(0, w), y + rng.range(0, h), r, r);
        Rgb stroke = hex(0xa8d8f0);
        fillStroke(cr, pal::white.withAlpha(0.9), 2, &stroke);
    }
}

// Maps the look= word to the colour of the product, for the jar, spatula, tube and compact. The
// match is exact, and an empty or unlisted word ends at lemon.
Rgb lookColor(const std::string& look) {
    if (look == "frosting") return hex(0xffa8d0);
    if (look == "ice") return hex(0xa8e0ff);
    if (look == "cream") return hex(0xfff4e0);
    if (look == "cleanser") return hex(0xb8f0e0);
    if (look == "powder") return hex(0xffd8c0);
    return pal::lemon;
}

// Paints from the outside in: skin with its rind, flesh, seeds, core, each layer over the last.
// The sizes scale with r, but the rind stays 3 wide, so it looks heavier on a small slice.
void cucumberSlice(cairo_t* cr, double cx, double cy, double r) {
    ellipse(cr, cx, cy, r, r);
    Rgb rind = hex(0x3f9a4a);
    fillStroke(cr, hex(0x5cb85c), 3, &rind);
    ellipse(cr, cx, cy, r * 0.84, r * 0.84);
    setColor(cr, hex(0xd8f5b0));
    cairo_fill(cr);
    for (int i = 0; i < 8; ++i) {
        // Eight seeds at steps of 45 degrees, on a ring at 0.42 r. Only their places turn with the
        // angle; the ovals themselves stay upright. For r = 24 the ring has a radius of about 10.
        double ang = i * M_PI / 4;
        ellipse(cr, cx + std::cos(ang) * r * 0.42, cy + std::sin(ang) * r * 0.42, r * 0.07, r * 0.12);
        setColor(cr, hex(0xa8d880));
        cairo_fill(cr);
    }
    ellipse(cr, cx, cy, r * 0.18, r * 0.18);
    setColor(cr, hex(0xe8ffd0));
    cairo_fill(cr);
}

}  // namespace

// Files one drawer per tool under the tool's name. The drawers keep no state between calls: what
// they vary by comes from the Asset, and layers are painted back to front, so the order of the
// calls inside each one decides what covers what.
void addToolDrawers(DrawerTable& t) {
    t["tool.shower"] = [](cairo_t* cr, const Asset& a) {
        auto [tx, ty] = tipOf(a);
        double w = a.width, h = a.height;
        // the hose, from the handle down past the bottom of the image
        cairo_move_to(cr, tx, ty + 150);
        // Two curves meet at (tx + 10, ty + 760). The control points on both sides of that joint
        // lie on nearly the same slope, which keeps the hose from showing a kink; move them
        // together. The end at h + 20 lies below the image, so the cut end of the hose is not
        // seen.
        cairo_curve_to(cr, tx + 60, ty + 360, tx - 60, ty + 560, tx + 10, ty + 760);
        cairo_curve_to(cr, tx + 40, ty + 860, tx, h - 40, tx, h + 20);
        line(cr, 22, kChromeDark);
        // The same path is laid again for a narrower pass: 16 over 22 leaves a dark rim 3 wide on
        // each side. Both copies must stay equal or the rim becomes uneven.
        cairo_move_to(cr, tx, ty + 150);
        cairo_curve_to(cr, tx + 60, ty + 360, tx - 60, ty + 560, tx + 10, ty + 760);
        cairo_curve_to(cr, tx + 40, ty + 860, tx, h - 40, tx, h + 20);
        line(cr, 16, kChrome);
        // The rings start 10 below the end of the handle, which reaches down to ty + 170.
        for (double y = ty + 180; y < h; y += 24) {
            cairo_move_to(cr, tx - 8, y);
            cairo_line_to(cr, tx + 8, y + 4);
            line(cr, 2, kChromeDark.withAlpha(0.4));
        }
        // handle and head; the water comes out of the head's face at the tip
        handle(cr, tx, ty + 30, ty + 170, 30, hex(0x8fc8ff));
        // The bowl of the head is painted after the handle, so it covers the handle's top. Its
        // flat closing edge at ty + 6 is then hidden by the oval face, which spans ty - 14 to ty +
        // 22.
        cairo_move_to(cr, tx - 70, ty + 6);
        cairo_curve_to(cr, tx - 60, ty + 60, tx + 60, ty + 60, tx + 70, ty + 6);
        cairo_close_path(cr);
        fillStroke(cr, kChrome, 4, &kChromeDark);
        ellipse(cr, tx, ty + 4, 72, 18);
        fillStroke(cr, hex(0xe8f4ff), 4, &kChromeDark);
        // Seven nozzles, 17 apart, from tx - 51 to tx + 51, which keeps them inside the face's
        // half-width of 72.
        for (int i = -3; i <= 3; ++i) {
            ellipse(cr, tx + i * 17, ty + 4, 4, 3);
            setColor(cr, hex(0x4d9cf0));
            cairo_fill(cr);
        }
        if (a.flag("held")) {
            // running: the nozzles light up and the first drops leave the head (the image ends just
            // above the head, so that the held head can reach the top of the face)
            for (int i = -3; i <= 3; ++i) {
                // The same spacing as the nozzles above, so each lit oval of 6 by 4 covers its
                // dull one of 4 by 3. A change to one loop's spacing needs the same change in the
                // other.
                double x = tx + i * 17;
                ellipse(cr, x, ty + 4, 6, 4);
                setColor(cr, hex(0xbfe8ff));
                cairo_fill(cr);
                // The drops fan out: the middle one goes straight up and the outer ones lean by 6.
                // They end 13 above the tip, so the image needs a little room there.
                cairo_move_to(cr, x, ty - 2);
                cairo_line_to(cr, x + i * 2, ty - 13);
                line(cr, 3, hex(0x8fd0ff).withAlpha(0.9));
            }
        }
        (void)w;
    };
    t["tool.dish"] = [](cairo_t* cr, const Asset& a) {
        double w = a.width, h = a.height;
        std::string look = a.opt("look");
        // The shadow and the contents come before the bowl, whose front then hides their lower
        // part and makes them look as if they lie in it.
        dropShadow(cr, w / 2, h - 10, w * 0.46, 10);
        if (look == "cucumbers") {
            // Centres at x = 34, 68, 102 and 136, with odd slices raised by 8. At a radius of 24
            // neighbours overlap like a fan. These are fixed pixels: the last slice reaches x =
            // 160, so a narrower image would cut it.
            for (int i = 0; i < 4; ++i) cucumberSlice(cr, 34 + i * 34, h * 0.45 - (i % 2) * 8, 24);
        } else {
            ellipse(cr, w / 2, h * 0.38, w * 0.34, h * 0.2);
            setColor(cr, pal::lemon.lighter(0.2));
            cairo_fill(cr);
            foamBubbles(cr, w * 0.2, h * 0.15, w * 0.6, h * 0.3, a.path);
        }
        cairo_move_to(cr, 6, h * 0.5);
        cairo_curve_to(cr, 10, h - 4, w - 10, h - 4, w - 6, h * 0.5);
        cairo_close_path(cr);
        fillStroke(cr, hex(0x9fe0d8), 4);
        // The rim's oval is as wide as the top of the bowl, from 6 to w - 6, and covers the bowl's
        // straight closing edge.
        ellipse(cr, w / 2, h * 0.5, w / 2 - 6, 10);
        fillStroke(cr, hex(0xc8f4ee), 3);
    };
    t["tool.sponge"] = [](cairo_t* cr, const Asset& a) {
        double w = a.width, h = a.height;
        roundRect(cr, 8, 18, w - 16, h - 30, 30);
        fillStroke(cr, hex(0xffd86a), 5);
        // The pores have their own Rng from the path; foamBubbles builds another from the same
        // seed, so changing the number of pores does not move the bubbles.
        Rng rng(a.path);
        for (int i = 0; i < 14; ++i) {
            // The ranges keep the largest pore, 7 by 6, clear of the straight sides of the body,
            // which runs from 8 to w - 8 and from 18 to h - 12.
            ellipse(cr, rng.range(20, w - 20), rng.range(30, h - 24), rng.range(3, 7), rng.range(3, 6));
            setColor(cr, hex(0xe8b840));
            cairo_fill(cr);
        }
        // The bubbles' centres lie between y = 6 and 30, on both sides of the sponge's top edge at
        // 18, so the foam appears to sit on it.
        foamBubbles(cr, 10, 6, w - 20, 24, a.path, 7);
    };
    t["tool.jar"] = [](cairo_t* cr, const Asset& a) {
        double w = a.width, h = a.height;
        Rgb c = lookColor(a.opt("look"));
        dropShadow(cr, w / 2, h - 8, w * 0.44, 8);
        roundRect(cr, 10, h * 0.3, w - 20, h * 0.64, 18);
        fillStroke(cr, c, 4);
        // The lid is wider than the glass and reaches from 0.16 h to 0.36 h, past the glass's top
        // at 0.3 h, so no gap shows between them.
        roundRect(cr, 4, h * 0.16, w - 8, h * 0.2, 10);
        fillStroke(cr, c.darker(0.1), 4);
        roundRect(cr, 22, h * 0.48, w - 44, h * 0.28, 10);
        fillStroke(cr, pal::white, 2);
        // Each branch lays a path and sets a colour but paints nothing; the cairo_fill after the
        // branches fills whichever emblem was chosen.
        if (a.opt("look") == "ice") {
            star(cr, w / 2, h * 0.62, 14, 5, 6);
            setColor(cr, pal::blue);
        } else {
            heart(cr, w / 2, h * 0.62, 22);
            setColor(cr, pal::rose);
        }
        cairo_fill(cr);
    };
    t["tool.spatula"] = [](cairo_t* cr, const Asset& a) {
        auto [tx, ty] = tipOf(a);
        double h = a.height;
        Rgb c = lookColor(a.opt("look"));
        // The paddle takes 45 percent of the length below the tip. With h = 220 and ty = 20 it is
        // 90 long and the handle starts at 104, 6 above the paddle's lower end, so the paddle
        // covers the joint.
        double paddle = (h - ty) * 0.45;
        handle(cr, tx, ty + paddle - 6, h - 3, 14, a.opt("look") == "ice" ? pal::sky : pal::pink);
        roundRect(cr, tx - 17, ty, 34, paddle, 14);
        fillStroke(cr, kChrome, 3, &kChromeDark);
        // The product covers the upper half of the paddle, inset by 4 at the sides and 2 at the
        // top so that a metal edge stays visible.
        roundRect(cr, tx - 13, ty + 2, 26, paddle * 0.5, 10);
        setColor(cr, c);
        cairo_fill(cr);
    };
    t["tool.steamer"] = [](cairo_t* cr, const Asset& a) {
        auto [tx, ty] = tipOf(a);
        double w = a.width, h = a.height;
        dropShadow(cr, w * 0.6, h - 8, w * 0.38, 8);
        // body
        roundRect(cr, w * 0.3, h * 0.52, w * 0.62, h * 0.44, 30);
        fillStroke(cr, hex(0xb8e8ff), 5);
        ellipse(cr, w * 0.61, h * 0.72, 22, 22);
        fillStroke(cr, pal::white, 3);
        ellipse(cr, w * 0.61, h * 0.72, 9, 9);
        setColor(cr, pal::rose);
        cairo_fill(cr);
        // the arm up to the nozzle at the tip
        cairo_move_to(cr, w * 0.55, h * 0.54);
        // The arm starts just inside the body, whose top is at 0.52 h, and ends 22 below the tip,
        // where the nozzle painted next covers its end. It is drawn twice, 18 and then 12 wide,
        // for a rim of 3.
        cairo_curve_to(cr, w * 0.55, h * 0.3, tx + 20, ty + 70, tx, ty + 22);
        line(cr, 18, kChromeDark);
        cairo_move_to(cr, w * 0.55, h * 0.54);
        cairo_curve_to(cr, w * 0.55, h * 0.3, tx + 20, ty + 70, tx, ty + 22);
        line(cr, 12, kChrome);
        cairo_move_to(cr, tx - 22, ty);
        cairo_line_to(cr, tx + 22, ty);
        cairo_line_to(cr, tx + 12, ty + 30);
        cairo_line_to(cr, tx - 12, ty + 30);
        cairo_close_path(cr);
        fillStroke(cr, hex(0x8fc8ff), 3, &kChromeDark);
        // Three puffs climb to the right, at ty - 8, ty - 12 and ty - 16. The highest reaches ty -
        // 20, so the tip needs 20 free pixels above it.
        for (int i = 0; i < 3; ++i) {
            ellipse(cr, tx - 10 + i * 10, ty - 8 - i * 4, 6, 4);
            setColor(cr, pal::white.withAlpha(0.8));
            cairo_fill(cr);
        }
    };
    t["tool.extractor"] = [](cairo_t* cr, const Asset& a) {
        auto [tx, ty] = tipOf(a);
        double h = a.height;
        handle(cr, tx, ty + 40, h - 4, 14, pal::lilac);
        // The shank starts 4 inside the handle so that the two join without a gap.
        cairo_move_to(cr, tx, ty + 44);
        cairo_line_to(cr, tx, ty + 12);
        line(cr, 5, kChromeDark);
        // The loop is stroked and not filled, so the skin shows through it. Its lower edge at ty +
        // 13 meets the shank's end at ty + 12.
        ellipse(cr, tx, ty + 6, 7, 7);
        line(cr, 3, kChromeDark);
    };
    t["tool.tweezers"] = [](cairo_t* cr, const Asset& a) {
        auto [tx, ty] = tipOf(a);
        double h = a.height;
        bool closed = a.flag("closed");
        // The two arms are mirror images: s carries the sign of the sideways offsets. Both start
        // near the tip's x at the bottom, bend at 55 percent of the length and come together again
        // at the tip.
        for (double s : {-1.0, 1.0}) {
            double open = closed ? 2 : 12;
            cairo_move_to(cr, tx + s * 4, h - 8);
            cairo_line_to(cr, tx + s * (open + 3), ty + (h - ty) * 0.55);
            // Open, the ends stand 5 from the middle line and the bends 15; closed, 1.5 and 5. The
            // feet do not move, so the two pictures can replace each other without a jump at the
            // grip.
            cairo_line_to(cr, tx + s * (closed ? 1.5 : 5), ty + 2);
            line(cr, 9, kChromeDark);
            cairo_move_to(cr, tx + s * 4, h - 8);
            cairo_line_to(cr, tx + s * (open + 3), ty + (h - ty) * 0.55);
            cairo_line_to(cr, tx + s * (closed ? 1.5 : 5), ty + 2);
            line(cr, 5, kChrome);
        }
        // The cap goes on last because it has to cover the feet of both arms, at tx - 4 and tx +
        // 4.
        roundRect(cr, tx - 8, h - 30, 16, 26, 6);
        fillStroke(cr, pal::pink, 2);
    };
    t["tool.cucumber"] = [](cairo_t* cr, const Asset& a) {
        // The radius comes from the width alone, less 3 for the rind's stroke, so an image lower
        // than it is wide would cut the slice above and below.
        cucumberSlice(cr, a.width / 2.0, a.height / 2.0, a.width / 2.0 - 3);
    };
    t["tool.tube"] = [](cairo_t* cr, const Asset& a) {
        double w = a.width, h = a.height;
        Rgb c = lookColor(a.opt("look"));
        dropShadow(cr, w / 2, h - 6, w * 0.42, 7);
        cairo_move_to(cr, w * 0.15, h * 0.22);
        cairo_line_to(cr, w * 0.85, h * 0.22);
        cairo_line_to(cr, w * 0.8, h * 0.9);
        cairo_line_to(cr, w * 0.2, h * 0.9);
        cairo_close_path(cr);
        fillStroke(cr, pal::white, 4, &pal::lilac);
        roundRect(cr, w * 0.22, h * 0.4, w * 0.56, h * 0.3, 8);
        setColor(cr, c);
        cairo_fill(cr);
        roundRect(cr, w * 0.3, h * 0.06, w * 0.4, h * 0.17, 6);
        // Here and in the word below, a look other than cleanser counts as cream, while the
        // label's colour still comes from lookColor, which knows more looks.
        fillStroke(cr, a.opt("look") == "cleanser" ? pal::teal : pal::rose, 3);
        TextStyle st;
        st.size = w * 0.16;
        st.color = pal::ink;
        st.maxWidth = w * 0.5;
        text(cr, a.opt("look") == "cleanser" ? "clean" : "cream", w / 2, h * 0.55, st);
    };
    t["tool.creamdab"] = [](cairo_t* cr, const Asset& a) {
        double w = a.width, h = a.height;
        cairo_move_to(cr, 8, h - 10);
        // The two curves meet in a dip at (0.5 w, 0.3 h). The control points near the top edge
        // pull the outline up on both sides of it, which gives the dab its two soft peaks.
        cairo_curve_to(cr, 0, h * 0.3, w * 0.3, 4, w * 0.5, h * 0.3);
        cairo_curve_to(cr, w * 0.7, 2, w, h * 0.3, w - 8, h - 10);
        cairo_close_path(cr);
        Rgb stroke = hex(0xe8d0c0);
        fillStroke(cr, hex(0xfff8f0), 4, &stroke);
    };
    t["tool.rubhint"] = [](cairo_t* cr, const Asset& a) {
        double w = a.width, h = a.height;
        for (int i = 0; i < 2; ++i) {
            // Two arcs of 252 degrees that start half a turn apart, so their openings face
            // opposite ways and suggest circling. The inner radius is 18 less than the outer,
            // which needs an image wider than 50.
            cairo_arc(cr, w / 2, h / 2, w * 0.36 - i * 18, i * M_PI, i * M_PI + M_PI * 1.4);
            line(cr, 8, pal::white.withAlpha(0.9));
        }
        star(cr, w * 0.82, h * 0.3, 10, 4);
        setColor(cr, pal::lemon);
        cairo_fill(cr);
    };
    t["tool.fingerhint"] = [](cairo_t* cr, const Asset& a) {
        // a friendly pointing hand: the index finger up, the thumb tucked across the folded fingers
        double w = a.width, h = a.height;
        Rgb skin = hex(0xffe0cc), stroke = hex(0xc89880);
        roundRect(cr, w * 0.22, h * 0.42, w * 0.6, h * 0.5, 22);  // the fist
        fillStroke(cr, skin, 3, &stroke);
        // The finger reaches down past the fist's top edge and is painted over it, so the fist's
        // outline does not cut across its base.
        roundRect(cr, w * 0.22, 6, w * 0.2, h * 0.56, w * 0.1);  // the index finger, on the left
        fillStroke(cr, skin, 3, &stroke);
        for (int i = 0; i < 3; ++i) {  // folded fingers on the right
            ellipse(cr, w * 0.5 + i * w * 0.1, h * 0.46, w * 0.07, h * 0.07);
            fillStroke(cr, skin, 2.5, &stroke);
        }
        // The thumb is an open curve with no area to fill, so its outline comes from two strokes:
        // 9 wide in the outline colour, then 6 in skin, leaving 1.5 on each side.
        cairo_move_to(cr, w * 0.3, h * 0.7);  // the thumb
        cairo_curve_to(cr, w * 0.45, h * 0.62, w * 0.6, h * 0.64, w * 0.68, h * 0.7);
        line(cr, 9, stroke);
        cairo_move_to(cr, w * 0.3, h * 0.7);
        cairo_curve_to(cr, w * 0.45, h * 0.62, w * 0.6, h * 0.64, w * 0.68, h * 0.7);
        line(cr, 6, skin);
        star(cr, w * 0.14, h * 0.1, 9, 3.6, 4);
        setColor(cr, pal::lemon);
        cairo_fill(cr);
        // No colour is set for this star: cairo keeps the last source, so it is lemon like the one
        // before.
        star(cr, w * 0.55, h * 0.12, 7, 2.8, 4);
        cairo_fill(cr);
    };
    t["tool.compact"] = [](cairo_t* cr, const Asset& a) {
        double w = a.width, h = a.height;
        dropShadow(cr, w / 2, h - 8, w * 0.44, 8);
        ellipse(cr, w / 2, h * 0.58, w * 0.44, h * 0.34);
        fillStroke(cr, pal::pink, 5);
        // The pan sits a little higher than the case: the rim is 0.08 h at the back and 0.12 h at
        // the front, which tilts the compact towards the viewer.
        ellipse(cr, w / 2, h * 0.56, w * 0.34, h * 0.24);
        setColor(cr, lookColor(a.opt("look")));
        cairo_fill(cr);
        ellipse(cr, w / 2 - 12, h * 0.5, 14, 6);
        setColor(cr, pal::white.withAlpha(0.6));
        cairo_fill(cr);
    };
    t["tool.puff"] = [](cairo_t* cr, const Asset& a) {
        double w = a.width, h = a.height;
        ellipse(cr, w / 2, h * 0.56, w * 0.44, h * 0.36);
        Rgb stroke = hex(0xf0b8c8);
        fillStroke(cr, hex(0xfff0f4), 4, &stroke);
        roundRect(cr, w * 0.3, h * 0.14, w * 0.4, h * 0.18, 8);
        fillStroke(cr, pal::rose, 3);
    };
    t["tool.chooser"] = [](cairo_t* cr, const Asset& a) {
        double w = a.width, h = a.height, cx = w / 2, cy = h / 2 - 4, r = w / 2 - 8;
        std::string what = a.opt("what");
        // Values other than hair and pupil end as hats. The same choice is made again for the
        // picture and for the label, so a new value needs all three.
        Rgb c = what == "hair" ? pal::gold : what == "pupil" ? pal::sky : pal::lilac;
        buttonDisc(cr, cx, cy, r, c);
        // The save and the restore below enclose the picture, which is drawn in the face's own
        // coordinates through fitWorld; the label after the restore is placed in image pixels
        // again.
        cairo_save(cr);
        if (what == "hair") {
            fitWorld(cr, 120, 200, 540, 640, cx - r * 0.7, cy - r * 0.72, r * 1.4, r * 1.3);
            GirlLook g = girl(1);
            closeup::headSkin(cr, g);
            closeup::hair(cr, 8);
        } else if (what == "pupil") {
            fitWorld(cr, 236, 480, 116, 120, cx - r * 0.7, cy - r * 0.7, r * 1.4, r * 1.3);
            closeup::whites(cr);
            closeup::iris(cr, pal::violet, 1);
            closeup::eyeLine(cr);
        } else {
            fitWorld(cr, 60, 600, 660, 290, cx - r * 0.75, cy - r * 0.6, r * 1.5, r * 1.1);
            closeup::headwear(cr, 7);
        }
        cairo_restore(cr);
        TextStyle st;
        st.size = 20;
        st.outline = 5;
        st.outlineColor = c.darker(0.3);
        text(cr, what == "hair" ? "Hair" : what == "pupil" ? "Eyes" : "Hats", cx, h - 18, st);
    };
    t["tool.pencil"] = [](cairo_t* cr, const Asset& a) {
        auto [tx, ty] = tipOf(a);
        double w = a.width, h = a.height;
        Rgb c = a.opt("color") == "black" ? hex(0x3a2a40) : hex(0x8a5a3a);
        double bw = w * 0.72;
        // The barrel starts at ty + 34, and the wooden cone painted over it reaches to ty + 36, so
        // no gap opens between them.
        roundRect(cr, tx - bw / 2, ty + 34, bw, h - ty - 38, 5);
        fillPattern(cr, a.flag("liner") ? Pattern::Stripes : Pattern::Plain,
                    a.flag("liner") ? pal::lilac : pal::pink, pal::white.withAlpha(0.5), 0.5);
        cairo_move_to(cr, tx - bw / 2, ty + 36);
        cairo_line_to(cr, tx, ty);
        cairo_line_to(cr, tx + bw / 2, ty + 36);
        cairo_close_path(cr);
        fillStroke(cr, hex(0xffe0b8), 2);
        // The lead has to follow the slope of the cone. At 14 below the tip the cone's half-width
        // is bw / 2 * 14 / 36, about 0.19 bw, and bw / 5 is close to that; change the 14 and the
        // fifth together.
        cairo_move_to(cr, tx - bw / 5, ty + 14);
        cairo_line_to(cr, tx, ty);
        cairo_line_to(cr, tx + bw / 5, ty + 14);
        cairo_close_path(cr);
        setColor(cr, c);
        cairo_fill(cr);
    };
    t["tool.brush"] = [](cairo_t* cr, const Asset& a) {
        auto [tx, ty] = tipOf(a);
        double w = a.width, h = a.height;
        bool starry = a.opt("look") == "starry";
        // Handle, metal ring and bristles overlap and are painted in that order. The cap at 0.4 w
        // keeps the handle slim in narrow images: 10 for a width of 25, 14 from 35 up.
        handle(cr, tx, ty + 44, h - 4, std::min(14.0, w * 0.4), starry ? pal::violet : pal::rose);
        roundRect(cr, tx - w * 0.3, ty + 34, w * 0.6, 16, 4);
        fillStroke(cr, kChrome, 2, &kChromeDark);
        // Centre and half-height are both 20, so the top of the bristles lies exactly on the tip;
        // a longer head needs both raised.
        ellipse(cr, tx, ty + 20, w * 0.42, 20);
        fillStroke(cr, starry ? hex(0xfff0ff) : hex(0xf0d8c8), 2);
        if (starry) {
            star(cr, tx, ty + 16, 10, 4);
            setColor(cr, pal::gold);
            cairo_fill(cr);
        }
    };
    t["tool.mascara"] = [](cairo_t* cr, const Asset& a) {
        auto [tx, ty] = tipOf(a);
        double w = a.width, h = a.height;
        roundRect(cr, tx - w * 0.42, ty + 56, w * 0.84, h - ty - 60, 12);
        fillPattern(cr, Pattern::Dots, pal::violet, pal::white.withAlpha(0.5), 0.5);
        cairo_move_to(cr, tx, ty + 58);
        cairo_line_to(cr, tx, ty + 20);
        line(cr, 4, kChromeDark);
        // Seven slanted strokes, 5 apart, from ty + 4 to ty + 36, painted after the wire so that
        // they cross over it.
        for (int i = 0; i < 7; ++i) {
            cairo_move_to(cr, tx - 9, ty + 4 + i * 5);
            cairo_line_to(cr, tx + 9, ty + 6 + i * 5);
            line(cr, 3, hex(0x2a1a30));
        }
    };
    t["tool.blushbrush"] = [](cairo_t* cr, const Asset& a) {
        auto [tx, ty] = tipOf(a);
        double w = a.width, h = a.height;
        bool starry = a.flag("starry");
        handle(cr, tx, ty + 56, h - 3, 16, starry ? pal::violet : pal::coral);
        roundRect(cr, tx - 14, ty + 46, 28, 16, 5);
        fillStroke(cr, kChrome, 2, &kChromeDark);
        ellipse(cr, tx, ty + 26, w * 0.42, 26);
        fillStroke(cr, starry ? hex(0xfff0ff) : hex(0xffc8d8), 3);
        if (starry) {
            for (int i = -1; i <= 1; ++i) {
                // The outer stars sit 6 lower than the middle one, following the rounded top of
                // the bristles.
                star(cr, tx + i * 16, ty + 18 + std::abs(i) * 6, 8, 3.2);
                setColor(cr, pal::gold);
                cairo_fill(cr);
            }
        }
    };
    t["tool.lipstick"] = [](cairo_t* cr, const Asset& a) {
        auto [tx, ty] = tipOf(a);
        double w = a.width, h = a.height;
        bool starry = a.flag("starry"), multi = a.flag("multi");
        // Starry overrides the colour number. A number of 0 or less is taken as 1, so an asset
        // without a usable number still gets a lipstick colour.
        Rgb c =
            starry ? hex(0xffb8e8) : makeupColor(multi ? "lipsmulti" : "lips", a.number > 0 ? a.number : 1);
        roundRect(cr, tx - w * 0.45, ty + 62, w * 0.9, h - ty - 66, 8);
        fillStroke(cr, multi ? pal::lilac : starry ? pal::violet : pal::gold, 3);
        roundRect(cr, tx - w * 0.35, ty + 40, w * 0.7, 26, 4);
        fillStroke(cr, kChrome, 2, &kChromeDark);
        cairo_move_to(cr, tx - w * 0.28, ty + 42);
        // The slanted cut: the right corner is level with the tip and the left one is 12 lower.
        // The straight edge below it starts 2 inside the metal collar.
        cairo_line_to(cr, tx - w * 0.28, ty + 12);
        cairo_line_to(cr, tx + w * 0.28, ty);
        cairo_line_to(cr, tx + w * 0.28, ty + 42);
        cairo_close_path(cr);
        if (multi) {
            // The bullet's outline is needed twice, for the stripes and for the edge. The copy
            // belongs to this code: it is appended again after the pattern and must then be
            // destroyed, or it leaks.
            cairo_path_t* p = cairo_copy_path(cr);
            fillPattern(cr, Pattern::Stripes, c, makeupColor("lips", a.number + 3), 0.5);
            cairo_append_path(cr, p);
            cairo_path_destroy(p);
            line(cr, 2, c.darker(0.3));
        } else {
            fillStroke(cr, c, 2);
        }
        if (starry) {
            star(cr, tx, ty + 24, 8, 3.2);
            setColor(cr, pal::white);
            cairo_fill(cr);
        }
    };
    t["tool.palette"] = [](cairo_t* cr, const Asset& a) {
        double w = a.width, h = a.height;
        std::string what = a.opt("what");
        dropShadow(cr, w / 2, h - 8, w * 0.46, 9);
        roundRect(cr, 6, 10, w - 12, h - 22, 24);
        fillStroke(cr,
                   what == "blush"    ? pal::coral
                   : what == "lashes" ? pal::violet
                   : what == "liner"  ? pal::blue
                                      : pal::pink,
                   4);
        for (int i = 0; i < 6; ++i) {
            // Three columns and two rows: i % 3 picks the column and the integer i / 3 the row.
            // With w = 200 the pans are at x = 30, 100 and 170.
            double x = 30 + (i % 3) * ((w - 60) / 2), y = 34 + (i / 3) * (h - 70);
            ellipse(cr, x, y, 17, 15);
            // Shows a sample of the range: i * 2 + 1 takes the colours 1, 3, 5, 7, 9 and 11 of the
            // kind named by what=.
            Rgb c = makeupColor(what, i * 2 + 1);
            Rgb stroke = pal::white;
            fillStroke(cr, c, 3, &stroke);
        }
    };
    t["tool.cotton"] = [](cairo_t* cr, const Asset& a) {
        double w = a.width, h = a.height;
        ellipse(cr, w / 2, h / 2, w / 2 - 6, h / 2 - 6);
        Rgb stroke = hex(0xd8d0e8);
        fillStroke(cr, pal::white, 4, &stroke);
        for (int i = -1; i <= 1; ++i) {
            cairo_move_to(cr, w / 2 + i * 16 - 14, h / 2 - 20);
            cairo_line_to(cr, w / 2 + i * 16 + 14, h / 2 + 20);
            line(cr, 2, stroke);
        }
    };
}

}  // namespace assetgen
