// Buttons with clear icons, panels, the title, speech bubbles, name plates and other interface art.
#include <cmath>

#include "tools/assetgen/People.h"

namespace assetgen {

namespace {

// Fill the current path white with a soft dark outline: the look of every glyph.
void glyphFill(cairo_t* cr, double s, const Rgb& fill = pal::white) {
    // The outline is stroked first and the path kept, then the fill covers its inner half. For s =
    // 100 the stroke is 7 wide and 3.5 of it stays visible. The closing cairo_fill clears the
    // path, so the next glyph part starts fresh.
    setColor(cr, pal::ink.withAlpha(0.35));
    cairo_set_line_width(cr, s * 0.07);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke_preserve(cr);
    setColor(cr, fill);
    cairo_fill(cr);
}

// The counterpart of glyphFill for open lines, which have no area to fill. The path is stroked
// twice, first dark and half as wide again, then in the colour: w = 12 gives 18 under 12, a rim of
// 3 on each side. The copied path is needed for the second stroke and is freed here.
void glyphLine(cairo_t* cr, double w, const Rgb& c = pal::white) {
    cairo_path_t* p = cairo_copy_path(cr);
    line(cr, w * 1.5, pal::ink.withAlpha(0.35));
    cairo_append_path(cr, p);
    cairo_path_destroy(p);
    line(cr, w, c);
}

// Lays the path and leaves painting to the caller, so that the back button can mirror it. The
// arrow is s wide and 0.84 s high, centred on (cx, cy).
void arrowRight(cairo_t* cr, double cx, double cy, double s) {
    cairo_move_to(cr, cx - s * 0.5, cy - s * 0.17);
    cairo_line_to(cr, cx, cy - s * 0.17);
    cairo_line_to(cr, cx, cy - s * 0.42);
    cairo_line_to(cr, cx + s * 0.5, cy);
    cairo_line_to(cr, cx, cy + s * 0.42);
    cairo_line_to(cr, cx, cy + s * 0.17);
    cairo_line_to(cr, cx - s * 0.5, cy + s * 0.17);
    cairo_close_path(cr);
}

void boyHead(cairo_t* cr, double cx, double cy, double s) {
    ellipse(cr, cx, cy, s * 0.32, s * 0.34);
    glyphFill(cr, s, hex(0xffe0cc));
    // Starts the arc on its own, so that no line is drawn to it from an earlier point.
    cairo_new_sub_path(cr);
    // With y pointing down, the angles from pi to two pi run over the top, so this is the cap of
    // hair; closing the path gives a straight fringe just above the middle of the face.
    cairo_arc(cr, cx, cy - s * 0.02, s * 0.33, M_PI, 2 * M_PI);
    cairo_close_path(cr);
    glyphFill(cr, s, hex(0x7a4a2e));
    for (double dx : {-0.11, 0.11}) {
        ellipse(cr, cx + dx * s, cy + s * 0.08, s * 0.04, s * 0.05);
        setColor(cr, pal::ink);
        cairo_fill(cr);
    }
    // The same rule the other way round: angles between 0 and pi lie below the centre, so the arc
    // is a smile.
    cairo_arc(cr, cx, cy + s * 0.14, s * 0.1, 0.2, M_PI - 0.2);
    line(cr, s * 0.04, hex(0xc04a5a));
}

void hanger(cairo_t* cr, double cx, double cy, double s) {
    cairo_move_to(cr, cx, cy - s * 0.12);
    cairo_line_to(cr, cx - s * 0.42, cy + s * 0.2);
    cairo_line_to(cr, cx + s * 0.42, cy + s * 0.2);
    cairo_close_path(cr);
    glyphLine(cr, s * 0.09);
    // The hook turns through 252 degrees, from the left over the top to the lower right, and ends
    // at about cy - 0.135 s, right above the triangle's peak at cy - 0.12 s. Other angles would
    // leave it floating.
    cairo_arc(cr, cx, cy - s * 0.24, s * 0.11, M_PI, 2.4 * M_PI);
    glyphLine(cr, s * 0.07);
}

// Both bars go into one path before glyphLine is called. Stroked one after the other, the dark rim
// of the second would cut across the first.
void cross(cairo_t* cr, double cx, double cy, double s, const Rgb& c = pal::white) {
    cairo_move_to(cr, cx - s * 0.25, cy - s * 0.25);
    cairo_line_to(cr, cx + s * 0.25, cy + s * 0.25);
    cairo_move_to(cr, cx + s * 0.25, cy - s * 0.25);
    cairo_line_to(cr, cx - s * 0.25, cy + s * 0.25);
    glyphLine(cr, s * 0.13, c);
}

void check(cairo_t* cr, double cx, double cy, double s) {
    cairo_move_to(cr, cx - s * 0.3, cy);
    cairo_line_to(cr, cx - s * 0.08, cy + s * 0.22);
    cairo_line_to(cr, cx + s * 0.32, cy - s * 0.24);
    glyphLine(cr, s * 0.14);
}

// The icon glyphs, centred at (cx, cy), about s wide.
void glyph(cairo_t* cr, const std::string& name, const Asset& a, double cx, double cy, double s) {
    // Picks the icon by name, and for some names by the state= or the glyph's parts. An unlisted
    // name draws nothing, so its disc stays blank. The sizes are fractions of s, which lets the
    // same icon serve small buttons and the large picture in a confirmation.
    if (name == "menu") {
        if (a.opt("state") == "open") {
            // An open menu shows an upward chevron; other states show the three bars.
            cairo_move_to(cr, cx - s * 0.3, cy + s * 0.12);
            cairo_line_to(cr, cx, cy - s * 0.16);
            cairo_line_to(cr, cx + s * 0.3, cy + s * 0.12);
            glyphLine(cr, s * 0.14);
        } else {
            // The bars are collected in one path and stroked together after the loop.
            for (int i = -1; i <= 1; ++i) {
                cairo_move_to(cr, cx - s * 0.28, cy + i * s * 0.2);
                cairo_line_to(cr, cx + s * 0.28, cy + i * s * 0.2);
            }
            glyphLine(cr, s * 0.12);
        }
    } else if (name == "forward" || name == "next") {
        arrowRight(cr, cx + s * 0.03, cy, s * 0.85);
        glyphFill(cr, s);
    } else if (name == "back") {
        // The forward arrow mirrored: the origin moves to the centre first and x is flipped then,
        // so the icon turns in place. The small shift of 0.03 s is mirrored with it. The restore
        // keeps the flip away from later drawing.
        cairo_save(cr);
        cairo_translate(cr, cx, cy);
        cairo_scale(cr, -1, 1);
        arrowRight(cr, 0.03 * s, 0, s * 0.85);
        glyphFill(cr, s);
        cairo_restore(cr);
    } else if (name == "sound") {
        cairo_move_to(cr, cx - s * 0.36, cy - s * 0.12);
        cairo_line_to(cr, cx - s * 0.2, cy - s * 0.12);
        cairo_line_to(cr, cx + s * 0.02, cy - s * 0.32);
        cairo_line_to(cr, cx + s * 0.02, cy + s * 0.32);
        cairo_line_to(cr, cx - s * 0.2, cy + s * 0.12);
        cairo_line_to(cr, cx - s * 0.36, cy + s * 0.12);
        cairo_close_path(cr);
        glyphFill(cr, s);
        if (a.opt("state") == "off") {
            // Muted, a red cross of about half the size takes the place of the sound waves.
            cross(cr, cx + s * 0.24, cy, s * 0.55, hex(0xff5a6a));
        } else {
            for (int i = 1; i <= 2; ++i) {
                // Two waves around the mouth of the speaker, with radii of 0.28 s and 0.40 s, open
                // about 46 degrees up and down.
                cairo_arc(cr, cx + s * 0.02, cy, s * (0.16 + i * 0.12), -0.8, 0.8);
                glyphLine(cr, s * 0.07);
            }
        }
    } else if (name == "reset") {
        // The arc runs from -63 to 243 degrees, which leaves a gap of 54 degrees centred at the
        // top.
        cairo_arc(cr, cx, cy, s * 0.28, -M_PI * 0.35, M_PI * 1.35);
        glyphLine(cr, s * 0.11);
        // The point where the arc starts, worked out with the same radius and angle as above; the
        // arrowhead is built around it, so a change to the arc must be repeated here.
        double ax = cx + s * 0.28 * std::cos(-M_PI * 0.35), ay = cy + s * 0.28 * std::sin(-M_PI * 0.35);
        cairo_move_to(cr, ax + s * 0.16, ay - s * 0.04);
        cairo_line_to(cr, ax - s * 0.02, ay - s * 0.2);
        cairo_line_to(cr, ax - s * 0.04, ay + s * 0.04);
        cairo_close_path(cr);
        glyphFill(cr, s);
    } else if (name == "camera") {
        roundRect(cr, cx - s * 0.38, cy - s * 0.2, s * 0.76, s * 0.5, s * 0.1);
        glyphFill(cr, s);
        // The viewfinder overlaps the body's top edge by 0.04 s, so the two parts join.
        roundRect(cr, cx - s * 0.14, cy - s * 0.3, s * 0.28, s * 0.14, s * 0.04);
        glyphFill(cr, s);
        ellipse(cr, cx, cy + s * 0.05, s * 0.16, s * 0.16);
        setColor(cr, hex(0x6a8ae0));
        cairo_fill(cr);
        ellipse(cr, cx - s * 0.05, cy, s * 0.05, s * 0.05);
        setColor(cr, pal::white);
        cairo_fill(cr);
    } else if (name == "rate") {
        star(cr, cx, cy + s * 0.03, s * 0.4, s * 0.18);
        glyphFill(cr, s, pal::lemon);
    } else if (name == "home") {
        // Roof and walls are one outline, so no dark line separates them. The door drawn later
        // ends at 0.32 s, level with the floor.
        cairo_move_to(cr, cx, cy - s * 0.38);
        cairo_line_to(cr, cx + s * 0.4, cy - s * 0.02);
        cairo_line_to(cr, cx + s * 0.28, cy - s * 0.02);
        cairo_line_to(cr, cx + s * 0.28, cy + s * 0.32);
        cairo_line_to(cr, cx - s * 0.28, cy + s * 0.32);
        cairo_line_to(cr, cx - s * 0.28, cy - s * 0.02);
        cairo_line_to(cr, cx - s * 0.4, cy - s * 0.02);
        cairo_close_path(cr);
        glyphFill(cr, s);
        roundRect(cr, cx - s * 0.08, cy + s * 0.08, s * 0.16, s * 0.24, s * 0.04);
        setColor(cr, hex(0xff8a80));
        cairo_fill(cr);
    } else if (name == "nextstage") {
        // curtains with a star between them
        for (double d : {-1.0, 1.0}) {
            // d is -1 for the left curtain and 1 for the right and mirrors each x. The curtains
            // are widest at the top and narrow towards the outer edge at the bottom; the star
            // comes after them so that it lies in front.
            cairo_move_to(cr, cx + d * s * 0.4, cy - s * 0.36);
            cairo_line_to(cr, cx + d * s * 0.4, cy + s * 0.36);
            cairo_curve_to(cr, cx + d * s * 0.3, cy + s * 0.1, cx + d * s * 0.1, cy - s * 0.1,
                           cx + d * s * 0.16, cy - s * 0.36);
            cairo_close_path(cr);
            glyphFill(cr, s, hex(0xff7aa0));
        }
        star(cr, cx, cy + s * 0.04, s * 0.2, s * 0.09);
        glyphFill(cr, s, pal::lemon);
    } else if (name == "partner") {
        boyHead(cr, cx - s * 0.05, cy + s * 0.02, s * 0.9);
        heart(cr, cx + s * 0.3, cy - s * 0.26, s * 0.3);
        glyphFill(cr, s, hex(0xff6a9a));
    } else if (name == "boytoggle") {
        boyHead(cr, cx - s * 0.06, cy + s * 0.02, s * 0.9);
        ellipse(cr, cx + s * 0.3, cy + s * 0.26, s * 0.17, s * 0.17);
        // The badge tells the state: green with a tick when on, orange with a plus otherwise.
        // buttonColor tests the same state for the disc.
        glyphFill(cr, s, a.opt("state") == "on" ? hex(0x5ac87a) : hex(0xffb04a));
        if (a.opt("state") == "on") {
            check(cr, cx + s * 0.3, cy + s * 0.26, s * 0.3);
        } else {
            // Both strokes of the plus are in one path, and they are drawn without the dark rim,
            // which would crowd a badge this small.
            cairo_move_to(cr, cx + s * 0.3, cy + s * 0.17);
            cairo_line_to(cr, cx + s * 0.3, cy + s * 0.35);
            cairo_move_to(cr, cx + s * 0.21, cy + s * 0.26);
            cairo_line_to(cr, cx + s * 0.39, cy + s * 0.26);
            line(cr, s * 0.06, pal::white);
        }
    } else if (name == "takeoff") {
        hanger(cr, cx, cy - s * 0.02, s * 0.9);
        // The badge goes over the hanger's corner, and the cross over the badge; the order matters
        // because each hides part of what is under it.
        ellipse(cr, cx + s * 0.26, cy + s * 0.26, s * 0.17, s * 0.17);
        glyphFill(cr, s, hex(0xff5a6a));
        cross(cr, cx + s * 0.26, cy + s * 0.26, s * 0.3);
    } else if (name == "close") {
        cross(cr, cx, cy, s);
    } else if (name == "check") {
        check(cr, cx, cy, s);
    } else if (name == "design") {
        roundRect(cr, cx - s * 0.36, cy - s * 0.24, s * 0.62, s * 0.5, s * 0.2);
        glyphFill(cr, s, hex(0xfff0f8));
        heart(cr, cx - s * 0.05, cy + s * 0.01, s * 0.26);
        setColor(cr, hex(0xff6aa0));
        cairo_fill(cr);
        cairo_move_to(cr, cx + s * 0.12, cy + s * 0.3);
        cairo_line_to(cr, cx + s * 0.4, cy - s * 0.12);
        glyphLine(cr, s * 0.1, hex(0xffc23d));
    } else if (name == "map") {
        // The upper and lower edges step up and down by 0.08 s in the same rhythm, which makes the
        // flat outline look like a folded sheet.
        cairo_move_to(cr, cx - s * 0.38, cy - s * 0.26);
        cairo_line_to(cr, cx - s * 0.12, cy - s * 0.34);
        cairo_line_to(cr, cx + s * 0.12, cy - s * 0.26);
        cairo_line_to(cr, cx + s * 0.38, cy - s * 0.34);
        cairo_line_to(cr, cx + s * 0.38, cy + s * 0.26);
        cairo_line_to(cr, cx + s * 0.12, cy + s * 0.34);
        cairo_line_to(cr, cx - s * 0.12, cy + s * 0.26);
        cairo_line_to(cr, cx - s * 0.38, cy + s * 0.34);
        cairo_close_path(cr);
        glyphFill(cr, s, hex(0xe8ffe8));
        ellipse(cr, cx + s * 0.05, cy - s * 0.06, s * 0.1, s * 0.1);
        setColor(cr, hex(0xff5a6a));
        cairo_fill(cr);
    }
}

// Gives the disc colour for the names that glyph knows. A new button needs an entry in both:
// without one here it turns lilac, and without one there its disc has no icon.
Rgb buttonColor(const std::string& name, const Asset& a) {
    if (name == "menu") return pal::violet;
    if (name == "forward" || name == "next" || name == "check") return hex(0x5ac87a);
    if (name == "back") return hex(0x6aa8f0);
    if (name == "sound") return a.opt("state") == "off" ? pal::grey : pal::blue;
    if (name == "reset") return hex(0xff9a5a);
    if (name == "camera") return pal::rose;
    if (name == "rate") return hex(0xffb020);
    if (name == "home") return hex(0xff7a70);
    if (name == "nextstage") return pal::violet;
    if (name == "partner") return pal::rose;
    if (name == "boytoggle") return a.opt("state") == "on" ? pal::teal : pal::blue;
    if (name == "takeoff" || name == "close") return a.flag("boy") ? pal::blue : pal::rose;
    if (name == "design") return pal::pink;
    if (name == "map") return pal::teal;
    return pal::lilac;
}

void discButton(cairo_t* cr, const Asset& a, const std::string& name) {
    // The smaller side sets the radius, so the disc stays round in an image that is not square.
    // With the centre raised by 2, it leaves 1 pixel free above and 5 below in a square image.
    double r = std::min(a.width, a.height) / 2.0 - 3;
    double cx = a.width / 2.0, cy = a.height / 2.0 - 2;
    buttonDisc(cr, cx, cy, r, buttonColor(name, a));
    // The icon is 1.25 radii wide: in a 96 by 96 image the radius is 45 and the icon about 56.
    glyph(cr, name, a, cx, cy, r * 1.25);
}

// A wide rounded button with a word.
void pillButton(cairo_t* cr, double w, double h, const std::string& word, const Rgb& c) {
    // Four layers share the same pill form: a shadow 4 lower than the rim, the white rim, the
    // coloured face 5 further in, and a gloss on the upper part. The face is h - 18 high, so the
    // button has to be higher than 18.
    roundRect(cr, 3, 6, w - 6, h - 8, (h - 8) / 2);
    setColor(cr, {0.3, 0.15, 0.35, 0.25});
    cairo_fill(cr);
    roundRect(cr, 3, 2, w - 6, h - 8, (h - 8) / 2);
    setColor(cr, pal::white);
    cairo_fill(cr);
    roundRect(cr, 8, 7, w - 16, h - 18, (h - 18) / 2);
    fillVGradient(cr, 7, c.lighter(0.25), h - 11, c.darker(0.1));
    roundRect(cr, 12, 9, w - 24, (h - 18) * 0.42, (h - 18) * 0.2);
    setColor(cr, {1, 1, 1, 0.25});
    cairo_fill(cr);
    TextStyle st;
    st.size = h * 0.42;
    st.outline = h * 0.08;
    st.outlineColor = c.darker(0.3);
    // Leaves 18 at each side for the rounded ends; a long word is held to this width.
    st.maxWidth = w - 36;
    text(cr, word, w / 2, h / 2 - 2, st);
}

// The tint for the loading bar and the rating and games panels. Only the exact brand word gives
// teal; an absent or other one gives rose.
Rgb brandColor(const Asset& a) {
    return a.opt("brand") == "TAZ" ? pal::teal : pal::rose;
}

}  // namespace

void addUiDrawers(DrawerTable& t) {
    // These names differ only in icon and colour, so one lambda serves them all. It captures its
    // own std::string copy of the name, because the drawer runs long after this loop. A button
    // that needs more than a disc, such as next or rate, is registered separately below.
    for (const char* name : {"menu", "forward", "sound", "reset", "camera", "home", "nextstage", "partner",
                             "boytoggle", "takeoff", "close", "design", "map", "back"})
        t[std::string("btn.") + name] = [n = std::string(name)](cairo_t* cr, const Asset& a) {
            discButton(cr, a, n);
        };
    t["btn.next"] = [](cairo_t* cr, const Asset& a) {
        // With check=1 the next button becomes a tick. buttonColor gives both names the same
        // green, so only the icon changes.
        discButton(cr, a, a.flag("check") ? "check" : "next");
    };
    // The confirmations' pictures: the tick and the cross to answer with, and what is asked (ask=1):
    // the button the child pressed, larger, with a question mark beside it.
    t["ui.confirm"] = [](cairo_t* cr, const Asset& a) {
        const std::string name = a.opt("glyph");
        // Without ask=1 this is an ordinary disc button, used for the answers.
        if (!a.flag("ask")) {
            discButton(cr, a, name);
            return;
        }
        const double w = a.width, h = a.height;
        // The disc is moved left and down to free the upper right corner for the badge. At 200 by
        // 200 it has radius 76 around (88, 108), and the badge has radius 30 around (166, 36). The
        // icon keeps the 1.25 ratio of discButton, so it looks like the pressed button enlarged.
        const double r = w * 0.38, cx = w * 0.44, cy = h * 0.54;
        buttonDisc(cr, cx, cy, r, buttonColor(name, a));
        glyph(cr, name, a, cx, cy, r * 1.25);
        const double br = w * 0.15, bx = w - br - 4, by = br + 6;
        buttonDisc(cr, bx, by, br, pal::gold);
        TextStyle st;
        st.size = br * 1.5;
        st.outline = br * 0.2;
        st.outlineColor = pal::gold.darker(0.3);
        text(cr, "?", bx, by - 2, st);
    };
    // The soft dark band under a confirmation's text, so that it reads over any scene.
    t["ui.confirmband"] = [](cairo_t* cr, const Asset& a) {
        roundRect(cr, 2, 2, a.width - 4, a.height - 4, 28);
        // The alpha of 0.72 lets the scene shimmer through while it stays dark enough for light
        // text.
        setColor(cr, pal::ink.darker(0.3).withAlpha(0.72));
        cairo_fill(cr);
    };
    t["btn.rate"] = [](cairo_t* cr, const Asset& a) {
        if (a.flag("round")) {
            discButton(cr, a, "rate");
            return;
        }
        pillButton(cr, a.width, a.height, "Rate us!", hex(0xffa020));
        // The stars stand at fixed places, from x = 34 to 206, so the image must be at least 214
        // wide to show all five whole.
        for (int i = 0; i < 5; ++i) {
            star(cr, 34 + i * 43, a.height - 14, 8, 3.5);
            setColor(cr, pal::lemon);
            cairo_fill(cr);
        }
    };
    t["btn.save"] = [](cairo_t* cr, const Asset& a) {
        pillButton(cr, a.width, a.height, "Save photo", hex(0x5ac87a));
    };
    t["btn.free"] = [](cairo_t* cr, const Asset& a) {
        pillButton(cr, a.width, a.height, "FREE", hex(0x4db0f0));
    };
    t["btn.moregames"] = [](cairo_t* cr, const Asset& a) {
        double w = a.width, h = a.height;
        roundRect(cr, 4, 6, w - 8, h - 8, 22);
        setColor(cr, {0.3, 0.15, 0.35, 0.25});
        cairo_fill(cr);
        roundRect(cr, 4, 2, w - 8, h - 8, 22);
        setColor(cr, pal::white);
        cairo_fill(cr);
        const Rgb tiles[4] = {pal::rose, pal::sky, pal::lemon, pal::mint};
        // The width of one tile in the two by two grid. For w = 130 it is 50 and the height 37.5,
        // with columns at 10 and 66 and rows at 8 and 49.5; i % 2 picks the column and i / 2 the
        // row.
        double ts = (w - 30) / 2;
        for (int i = 0; i < 4; ++i) {
            roundRect(cr, 10 + (i % 2) * (ts + 6), 8 + (i / 2) * (ts * 0.75 + 4), ts, ts * 0.75, 8);
            fillStroke(cr, tiles[i], 2);
        }
        // The title band is painted after the tiles, so a tile that reaches this far down is
        // covered and the words stay readable.
        roundRect(cr, 8, h - 32, w - 16, 24, 10);
        setColor(cr, pal::violet);
        cairo_fill(cr);
        TextStyle st;
        st.size = 13;
        st.maxWidth = w - 22;
        text(cr, "More Games", w / 2, h - 20, st);
    };
    t["ui.iconframe"] = [](cairo_t* cr, const Asset& a) {
        double w = a.width, h = a.height;
        // With the even-odd rule, the area inside both rectangles counts as outside. This leaves a
        // transparent window in the frame; under the default winding rule the middle could be
        // filled as well.
        cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
        roundRect(cr, 2, 2, w - 4, h - 4, 22);
        roundRect(cr, 10, 10, w - 20, h - 20, 16);
        setColor(cr, pal::white);
        // Keeps the path so that the stroke after it can edge the outer and the inner border
        // together.
        cairo_fill_preserve(cr);
        setColor(cr, pal::violet.withAlpha(0.5));
        cairo_set_line_width(cr, 2);
        cairo_stroke(cr);
        // The fill rule is part of the context and stays until it is changed, so it is put back
        // before the star and before later drawing.
        cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
        star(cr, w - 14, 14, 10, 4);
        fillStroke(cr, pal::lemon, 2);
    };
    t["ui.barframe"] = [](cairo_t* cr, const Asset& a) {
        double w = a.width, h = a.height;
        roundRect(cr, 2, 4, w - 4, h - 6, (h - 6) / 2);
        setColor(cr, {0.3, 0.15, 0.35, 0.25});
        cairo_fill(cr);
        // Switched on after the shadow, which is a full pill, and off again before the window is
        // tinted, so that the rule applies to the white ring alone.
        cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
        roundRect(cr, 2, 2, w - 4, h - 6, (h - 6) / 2);
        roundRect(cr, 12, 12, w - 24, h - 26, (h - 26) / 2);
        setColor(cr, pal::white);
        cairo_fill(cr);
        cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
        // The same rectangle as the opening above, filled with a translucent tint. The two must
        // keep the same measures or a gap or an overlap shows along the ring.
        roundRect(cr, 12, 12, w - 24, h - 26, (h - 26) / 2);
        setColor(cr, brandColor(a).lighter(0.75).withAlpha(0.6));
        cairo_fill(cr);
    };
    t["ui.barfill"] = [](cairo_t* cr, const Asset& a) {
        double w = a.width, h = a.height;
        roundRect(cr, 0, 0, w, h, h / 2);
        cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, w, 0);
        const Rgb stops[5] = {pal::rose, pal::gold, pal::leaf, pal::sky, pal::violet};
        // Five stops spread evenly at 0, 0.25, 0.5, 0.75 and 1. The divisor has to be 4.0: the
        // integer division i / 4 would put the first four at 0.
        for (int i = 0; i < 5; ++i)
            cairo_pattern_add_color_stop_rgba(g, i / 4.0, stops[i].r, stops[i].g, stops[i].b, 1);
        cairo_set_source(cr, g);
        cairo_fill(cr);
        // The context holds its own reference to the pattern, so this one can be released after
        // the fill.
        cairo_pattern_destroy(g);
        roundRect(cr, 6, 3, w - 12, h * 0.35, h * 0.18);
        setColor(cr, {1, 1, 1, 0.4});
        cairo_fill(cr);
    };
    // The app's icon for the desktop: a rounded tile with a heart, a star and a sparkle. Drawn at each
    // size of the icon theme (proportions only, no pixel snapping) and as the scalable icon.
    t["ui.appicon"] = [](cairo_t* cr, const Asset& a) {
        double w = a.width, h = a.height;
        // The shadow reaches down to 0.98 h and the tile to 0.93 h, so a strip of it shows below.
        // Outline widths further on are fractions of w too, such as 0.02 w around the heart, so
        // they do not swamp the small sizes.
        roundRect(cr, w * 0.04, h * 0.06, w * 0.92, h * 0.92, w * 0.22);
        setColor(cr, {0.3, 0.15, 0.35, 0.25});
        cairo_fill(cr);
        roundRect(cr, w * 0.04, h * 0.03, w * 0.92, h * 0.9, w * 0.22);
        fillVGradient(cr, h * 0.03, pal::pink.lighter(0.25), h * 0.93, pal::violet);
        roundRect(cr, w * 0.1, h * 0.07, w * 0.8, h * 0.3, w * 0.15);
        setColor(cr, {1, 1, 1, 0.22});
        cairo_fill(cr);
        heart(cr, w * 0.5, h * 0.52, w * 0.5);
        fillStroke(cr, pal::white, w * 0.02, &pal::rose);
        star(cr, w * 0.74, h * 0.26, w * 0.12, w * 0.05);
        fillStroke(cr, pal::lemon, w * 0.012, &pal::gold);
        star(cr, w * 0.25, h * 0.74, w * 0.06, w * 0.025, 4);
        setColor(cr, pal::white);
        cairo_fill(cr);
    };
    // The grown-ups' gate: a calm panel with its title (the game writes the task under it), the
    // answer's boxes and the number keys, each digit large in the round font.
    t["ui.gatepanel"] = [](cairo_t* cr, const Asset& a) {
        double w = a.width, h = a.height;
        panel(cr, 0, 0, w, h, 40, hex(0xf2f6ff), pal::blue);
        TextStyle st;
        st.size = 40;
        st.color = pal::blue.darker(0.25);
        text(cr, "For grown-ups", w / 2, 52, st);
    };
    t["ui.gatebox"] = [](cairo_t* cr, const Asset& a) {
        double w = a.width, h = a.height;
        roundRect(cr, 3, 3, w - 6, h - 6, 16);
        Rgb border = pal::blue.lighter(0.35);
        fillStroke(cr, pal::white, 4, &border);
    };
    t["btn.gatekey"] = [](cairo_t* cr, const Asset& a) {
        double w = a.width, h = a.height;
        // Shadow, white rim and coloured face, as on the pill buttons but with fixed corner radii,
        // so the key stays a rounded square.
        roundRect(cr, 4, 7, w - 8, h - 9, 22);
        setColor(cr, {0.3, 0.15, 0.35, 0.25});
        cairo_fill(cr);
        roundRect(cr, 4, 3, w - 8, h - 9, 22);
        setColor(cr, pal::white);
        cairo_fill(cr);
        roundRect(cr, 9, 8, w - 18, h - 19, 18);
        fillVGradient(cr, 8, pal::blue.lighter(0.3), h - 11, pal::blue);
        TextStyle st;
        st.size = h * 0.52;
        st.outline = h * 0.07;
        st.outlineColor = pal::blue.darker(0.3);
        // The asset's number is printed as it is, so one drawer makes the keys for all digits.
        text(cr, std::to_string(a.number), w / 2, h / 2 - 3, st);
    };
    t["ui.ratepanel"] = [](cairo_t* cr, const Asset& a) {
        double w = a.width, h = a.height;
        panel(cr, 0, 0, w, h, 40, hex(0xfff4fa), brandColor(a));
        // One style serves all the lines of text: the size and colour are changed between the
        // calls, and what is not changed carries over.
        TextStyle st;
        st.size = 46;
        st.color = brandColor(a).darker(0.2);
        text(cr, "Do you like", w / 2, h * 0.2, st);
        text(cr, "Tarvennet?", w / 2, h * 0.2 + 56, st);
        for (int i = 0; i < 5; ++i) {
            // Spaced by 70 around the middle, so i = 0 to 4 gives offsets from -140 to 140. With a
            // radius of 30 the row is 340 wide.
            star(cr, w / 2 + (i - 2) * 70, h * 0.52, 30, 13);
            fillStroke(cr, pal::lemon, 4, &pal::gold);
        }
        st.size = 26;
        st.color = pal::ink;
        text(cr, "Give us five stars!", w / 2, h * 0.66, st);
    };
    t["ui.mgpanel"] = [](cairo_t* cr, const Asset& a) {
        double w = a.width, h = a.height;
        panel(cr, 0, 0, w, h, 36, hex(0xf4f0ff), brandColor(a));
        TextStyle st;
        st.size = 34;
        st.color = brandColor(a).darker(0.2);
        text(cr, "More Games", w / 2, 30, st);
    };
    t["ui.mgentry"] = [](cairo_t* cr, const Asset& a) {
        double w = a.width, h = a.height;
        roundRect(cr, 3, 3, w - 6, h - 6, 20);
        Rgb border = brandColor(a).lighter(0.4);
        fillStroke(cr, pal::white, 4, &border);
    };
    t["ui.sidepanel"] = [](cairo_t* cr, const Asset& a) {
        Rgb c = a.flag("boy") ? pal::sky : pal::pink;
        panel(cr, 0, 0, a.width, a.height, 34, c.lighter(0.75), c);
    };
    t["ui.benchpanel"] = [](cairo_t* cr, const Asset& a) {
        double w = a.width, h = a.height;
        // The boy flag is tested first and wins when dress is set as well.
        Rgb c = a.flag("boy") ? pal::sky : a.flag("dress") ? pal::pink : pal::lilac;
        // The shape extends 40 past both sides and 70 past the bottom, so in the image only its
        // top edge shows, with the last 10 pixels of each corner's curve. The white line drawn
        // along it later is cut off in the same way.
        roundRect(cr, -40, 10, w + 80, h + 60, 50);
        // The gradient ends at h and not at the bottom of the shape, so its full range is visible.
        fillVGradient(cr, 10, c.lighter(0.5), h, c.lighter(0.15));
        roundRect(cr, -40, 10, w + 80, h + 60, 50);
        line(cr, 8, pal::white);
        // a shelf edge with scallops
        for (double x = 20; x < w; x += 40) {
            // Half-width 16 at steps of 40 leaves 8 between neighbouring scallops.
            ellipse(cr, x, 14, 16, 8);
            setColor(cr, pal::white.withAlpha(0.6));
            cairo_fill(cr);
        }
    };
    t["ui.dresstile"] = [](cairo_t* cr, const Asset& a) {
        bool boyTile = a.flag("boy");
        // Boys' tiles are numbered 4 to 9 and girls' 19 to 24. The number 21 without the boy flag
        // gives k = 3: Dresses, with dress 2 as its picture. The tables below are read at k - 1,
        // so a number outside these ranges must not get here.
        int k = boyTile ? a.number - 3 : a.number - 18;  // 1..6
        static const char* girlWords[] = {"Tops", "Bottoms", "Dresses", "Shoes", "Headwear", "Bags"};
        static const char* boyWords[] = {"Shirts", "Trousers", "Suits", "Shoes", "Hats", "Bags"};
        Rgb c = itemColor(k, boyTile ? 23 : 22, 0.5, 0.95);
        double w = a.width, h = a.height;
        roundRect(cr, 3, 5, w - 6, h - 7, 20);
        setColor(cr, {0.3, 0.15, 0.35, 0.22});
        cairo_fill(cr);
        roundRect(cr, 3, 2, w - 6, h - 8, 20);
        fillStroke(cr, pal::white, 0);
        roundRect(cr, 8, 7, w - 16, h - 18, 16);
        fillVGradient(cr, 7, c.lighter(0.4), h - 11, c);
        // These rows run parallel to the word lists above: the same position means the same
        // category in the words, the garment kinds and the item numbers. Reorder or extend them
        // together.
        static const char* girlWhat[] = {"top", "bottoms", "dress", "shoes", "headwear", "bag"};
        static const char* boyWhat[] = {"shirt", "pants", "suit", "shoes", "headwear", "bag"};
        static const int girlItem[] = {3, 1, 2, 3, 7, 1}, boyItem[] = {3, 1, 2, 3, 1, 1};
        garmentPicture(cr, boyTile ? boyWhat[k - 1] : girlWhat[k - 1],
                       boyTile ? boyItem[k - 1] : girlItem[k - 1], boyTile, 8, 8, 58, h - 26);
        TextStyle st;
        st.size = 20;
        st.outline = 4;
        st.outlineColor = c.darker(0.3);
        st.maxWidth = w - 80;
        st.align = 0.5;
        // The picture takes x from 8 to 66, and the word is centred in what remains between 68 and
        // w - 8: for w = 200 that is x = 130.
        text(cr, boyTile ? boyWords[k - 1] : girlWords[k - 1], 68 + (w - 76) / 2, h / 2 - 2, st);
    };
    t["ui.stamp"] = [](cairo_t* cr, const Asset& a) {
        double w = a.width, h = a.height;
        roundRect(cr, 3, 3, w - 6, h - 6, 14);
        setColor(cr, pal::white.withAlpha(0.85));
        // Keeps the path for the rose border, so the border follows the same rectangle.
        cairo_fill_preserve(cr);
        setColor(cr, pal::rose);
        cairo_set_line_width(cr, 3);
        cairo_stroke(cr);
        TextStyle st;
        st.size = 22;
        st.color = pal::rose;
        st.maxWidth = w - 30;
        // Moved 8 to the right of the middle to make room for the heart at x = 16.
        text(cr, "Tarvennet", w / 2 + 8, h / 2, st);
        heart(cr, 16, h / 2, 14);
        setColor(cr, pal::rose);
        cairo_fill(cr);
    };
    t["ui.shareframe"] = [](cairo_t* cr, const Asset& a) {
        double w = a.width, h = a.height;
        // The even-odd rule cuts the inner rectangle out of the outer one, so the middle stays
        // transparent and a band 20 wide remains.
        cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
        roundRect(cr, 2, 2, w - 4, h - 4, 30);
        roundRect(cr, 22, 22, w - 44, h - 44, 10);
        // The gradient runs from corner to corner, which makes the band shift in colour along all
        // its sides. The pattern is released after use.
        cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, w, h);
        cairo_pattern_add_color_stop_rgba(g, 0, 1, 0.75, 0.88, 1);
        cairo_pattern_add_color_stop_rgba(g, 1, 0.8, 0.7, 1, 1);
        cairo_set_source(cr, g);
        cairo_fill(cr);
        cairo_pattern_destroy(g);
        cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
        // One heart on the upper and one on the lower band for each step, with their centres at
        // 12, halfway across the band from 2 to 22. The second needs no colour of its own because
        // the source stays white.
        for (double x = 40; x < w - 20; x += 60) {
            heart(cr, x, 12, 12);
            setColor(cr, pal::white);
            cairo_fill(cr);
            heart(cr, x, h - 12, 12);
            cairo_fill(cr);
        }
    };
    t["ui.title"] = [](cairo_t* cr, const Asset& a) {
        double w = a.width, h = a.height;
        roundRect(cr, 30, 40, w - 60, h - 70, 60);
        setColor(cr, pal::white.withAlpha(0.55));
        cairo_fill(cr);
        TextStyle st;
        st.size = 104;
        st.color = hex(0xff5fa2);
        st.outline = 16;
        st.outlineColor = pal::white;
        st.maxWidth = w - 90;
        text(cr, "Tarvennet", w / 2, h * 0.42, st);
        // The second line keeps the white outline colour and the width limit of the title; only
        // the size, colour and outline width are set anew.
        st.size = 30;
        st.color = pal::violet;
        st.outline = 8;
        text(cr, "Spa \xe2\x80\xa2 Makeup \xe2\x80\xa2 Dress Up", w / 2, h * 0.76, st);
        for (int i = 0; i < 3; ++i) {
            // The stars shrink inwards, with outer radii 16, 13 and 10, and the middle one is 18
            // off the line of the other two. The group in the lower right corner is the same one
            // turned by half a turn, so both need the same changes.
            star(cr, 40 + i * 24, 40 + (i % 2) * 18, 16 - i * 3, 7 - i);
            fillStroke(cr, pal::lemon, 3, &pal::gold);
            star(cr, w - 40 - i * 24, h - 40 - (i % 2) * 18, 16 - i * 3, 7 - i);
            fillStroke(cr, pal::lemon, 3, &pal::gold);
        }
    };
    t["ui.bubble"] = [](cairo_t* cr, const Asset& a) {
        static const int girlOfBubble[] = {1, 3, 2, 4};  // home/5..8
        // Asset 5 takes the first entry, 6 the second and so on, which gives girls 1, 3, 2 and 4.
        // The mask keeps the index between 0 and 3, so a number of 9 would start over at the
        // first.
        int k = girlOfBubble[(a.number - 5) & 3];
        const GirlLook& g = girl(k);
        double w = a.width, h = a.height;
        cairo_new_sub_path(cr);
        roundRect(cr, 6, 6, w - 12, h - 40, 40);
        // The tail starts 6 above the lower edge of the bubble, at h - 34, so the two shapes
        // overlap and are filled in one go without a gap.
        cairo_move_to(cr, w / 2 - 24, h - 40);
        cairo_line_to(cr, w / 2, h - 6);
        cairo_line_to(cr, w / 2 + 24, h - 40);
        cairo_close_path(cr);
        Rgb border = g.accent.darker(0.1);
        fillStroke(cr, pal::white, 6, &border);
        TextStyle st;
        st.size = 30;
        st.color = g.accent.darker(0.3);
        st.maxWidth = w - 40;
        text(cr, std::string("Hi, I'm ") + g.name + "!", w / 2, 48, st);
        st.size = 20;
        st.color = pal::ink;
        text(cr, "Tap me again to play!", w / 2, 90, st);
    };
    t["ui.nameplate"] = [](cairo_t* cr, const Asset& a) {
        // The asset's number counts from 1 and is turned into an index from 0 here, whereas girl()
        // in the bubble above is handed 1 to 4.
        const BoyLook& b = boy(a.number - 1);
        double w = a.width, h = a.height;
        // The ribbon's ends come first, notched inwards to x = 30 on the left and w - 30 on the
        // right. The plate painted over them starts at 24, so it hides the points of the notches
        // and the ends seem to come from behind it.
        cairo_move_to(cr, 4, 14);
        cairo_line_to(cr, 30, h / 2);
        cairo_line_to(cr, 4, h - 10);
        cairo_line_to(cr, w - 4, h - 10);
        cairo_line_to(cr, w - 30, h / 2);
        cairo_line_to(cr, w - 4, 14);
        cairo_close_path(cr);
        fillStroke(cr, b.accent, 4);
        roundRect(cr, 24, 6, w - 48, h - 12, 16);
        fillStroke(cr, b.accent.lighter(0.25), 4);
        TextStyle st;
        st.size = 32;
        st.outline = 6;
        st.outlineColor = b.accent.darker(0.3);
        text(cr, b.name, w / 2, h / 2, st);
    };
    t["icon.game"] = [](cairo_t* cr, const Asset& a) {
        double w = a.width, h = a.height;
        Rgb c = itemColor(a.number, 24, 0.55, 0.95);
        roundRect(cr, 2, 2, w - 4, h - 4, 24);
        fillVGradient(cr, 0, c.lighter(0.35), h, c);
        // Each case lays a shape without painting it; the fillStroke after the switch does that
        // for whichever was chosen. Games whose numbers differ by 5 share a shape, for example 2
        // and 7 a flower, while the number also sets the tile's colour.
        switch (a.number % 5) {
            case 0:
                star(cr, w / 2, h / 2, 34, 15);
                break;
            case 1:
                heart(cr, w / 2, h / 2 + 4, 64);
                break;
            case 2:
                flower(cr, w / 2, h / 2, 38);
                break;
            case 3:
                roundRect(cr, w / 2 - 28, h / 2 - 28, 56, 56, 14);
                break;
            default:
                ellipse(cr, w / 2, h / 2, 30, 30);
                break;
        }
        fillStroke(cr, pal::white, 4, &c);
    };
}

}  // namespace assetgen
