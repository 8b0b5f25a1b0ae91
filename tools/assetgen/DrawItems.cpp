// Makeup layers of the face and the list icons of every numbered item.
#include <algorithm>
#include <cmath>
#include <span>
#include <stdexcept>

#include "tools/assetgen/People.h"

namespace assetgen {

namespace {
using closeup::kCx, closeup::kEyeY, closeup::kEyeL, closeup::kEyeR;
}  // namespace

// Picks the tints of numbered makeup and garments, and registers the drawers that paint makeup
// layers on the face and the item icons in the lists. A kind and a number go through the colour
// functions, and the result tints the icon's card and, for makeup, the sample on it too. Makeup
// layers use the close-up face's coordinates, where y grows upwards, while cards are laid out in
// picture coordinates, where y grows downwards. Icons that show a piece of the drawn world
// therefore paint the card first and then fit a window of that world into it, between a save and a
// restore.
Rgb makeupColor(const std::string& what, int n) {
    if (what == "lips" || what == "lipsmulti") {
        // Only plain lips numbered 1 to 7 use this list: lips 3 takes the third entry, while lips
        // 8 and any lipsmulti number go on to itemColor. If the list changes length, the range
        // test below has to change with it.
        static const Rgb natural[] = {hex(0xff5f8f), hex(0xe8457a), hex(0xff8a6a), hex(0xc8406a),
                                      hex(0xf07a96), hex(0xff8aa8), hex(0xf27a93)};
        if (n >= 1 && n <= 7 && what == "lips") return natural[n - 1];
        return itemColor(n, 17, 0.6, 0.95);
    }
    // Each kind passes its own second argument to itemColor. The brow's values (9, 0.6, 0.75) are
    // repeated in close.browcolor and have to stay equal there, or the icon would no longer match
    // the brow on the face.
    if (what == "lashes" || what == "liner") return itemColor(n, what == "lashes" ? 18 : 19, 0.7, 0.6);
    if (what == "blush") return itemColor(n, 20, 0.5, 1.0);
    if (what == "browcolor") return itemColor(n, 9, 0.6, 0.75);
    return itemColor(n, 21, 0.55, 0.95);  // eyeshadow
}

namespace {

// Only adds the path. The caller has to set the even-odd rule before it fills or clips: a point in
// the opening lies inside both shapes, so that rule counts it as outside.
void lidShape(cairo_t* cr, double ex) {
    // the lid above the eye, as an even-odd ring around the eye opening
    ellipse(cr, ex, kEyeY + 16, 64, 48);
    cairo_new_sub_path(cr);
    // These half axes are 2 larger than the 42 by 34 of eyeShape in DrawPeople.cpp, with the same
    // curve factors 1.25 and 1.2, so the hole clears the eye white. If the eye changes shape, this
    // copy has to follow.
    double rx = 44, ry = 36;
    cairo_move_to(cr, ex - rx, kEyeY);
    cairo_curve_to(cr, ex - rx, kEyeY + ry * 1.25, ex + rx, kEyeY + ry * 1.25, ex + rx, kEyeY + 2);
    cairo_curve_to(cr, ex + rx, kEyeY - ry * 1.2, ex - rx, kEyeY - ry * 1.2, ex - rx, kEyeY);
    cairo_close_path(cr);
}

// The random values are taken in a fixed order (x, y, size, angle), so an added or moved draw
// shifts the stars after it. The box limits only the centres: a star of radius 9 can reach 9 past
// the edge, so a caller that needs a sharp border has to clip.
void glitter(cairo_t* cr, double x0, double y0, double w, double h, int count, std::string_view seed) {
    Rng rng(seed);
    for (int i = 0; i < count; ++i) {
        double x = x0 + rng.range(0, w), y = y0 + rng.range(0, h), r = rng.range(4, 9);
        star(cr, x, y, r, r * 0.38, 4, rng.range(0, 40));
        setColor(cr, i % 3 == 0 ? pal::gold : i % 3 == 1 ? pal::white : pal::pink.lighter(0.3));
        cairo_fill(cr);
    }
}

// A card behind every list icon.
void iconCard(cairo_t* cr, double w, double h, const Rgb& tint) {
    roundRect(cr, 4, 6, w - 8, h - 10, 22);
    setColor(cr, {0.3, 0.15, 0.35, 0.18});
    cairo_fill(cr);
    roundRect(cr, 4, 3, w - 8, h - 10, 22);
    cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, 0, h);
    Rgb top = tint.lighter(0.82), bottom = tint.lighter(0.6);
    cairo_pattern_add_color_stop_rgba(g, 0, top.r, top.g, top.b, 1);
    cairo_pattern_add_color_stop_rgba(g, 1, bottom.r, bottom.g, bottom.b, 1);
    cairo_set_source(cr, g);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(g);
    setColor(cr, pal::white);
    cairo_set_line_width(cr, 4);
    cairo_stroke(cr);
}

}  // namespace

// The arguments repeat those of the drawing code, for instance 10, 0.45, 0.85 in boyfig::pants, so
// that card and garment share a hue; change both together. An unknown kind gets the bag's colour
// here, whereas garmentPicture throws for it.
Rgb garmentColor(const std::string& what, int n, bool boy) {
    if (boy)
        return what == "shirt"      ? itemColor(n, 8)
               : what == "pants"    ? itemColor(n, 10, 0.45, 0.85)
               : what == "suit"     ? itemColor(n, 12, 0.45, 0.8)
               : what == "shoes"    ? itemColor(n, 13)
               : what == "headwear" ? itemColor(n, 14)
                                    : itemColor(n, 15);
    return what == "top"        ? itemColor(n, 1)
           : what == "bottoms"  ? itemColor(n, 3)
           : what == "dress"    ? itemColor(n, 4)
           : what == "shoes"    ? itemColor(n, 6)
           : what == "headwear" ? itemColor(n, 5)
                                : itemColor(n, 7);
}

// Draws the garment twice: once on a small mask to find its extent, then fitted into the box x, y,
// w, h. The lambdas capture nothing, which is what lets them convert to the plain function pointer
// Draw. An unknown kind and an empty mask both throw.
void garmentPicture(cairo_t* cr, const std::string& what, int n, bool boy, double x, double y, double w,
                    double h) {
    using Draw = void (*)(cairo_t*, int);
    static const std::pair<const char*, Draw> girlItems[] = {
        {"top",
         [](cairo_t* cr, int n) {
             figure::top(cr, n, "b1");
             figure::top(cr, n, "b2");
             figure::top(cr, n, "front");
         }},
        {"bottoms", [](cairo_t* cr, int n) { figure::bottoms(cr, n); }},
        {"dress",
         [](cairo_t* cr, int n) {
             figure::dress(cr, n, "back");
             figure::dress(cr, n, "front");
             figure::dress(cr, n, "front1");
         }},
        {"shoes", [](cairo_t* cr, int n) { figure::shoes(cr, n); }},
        {"headwear", [](cairo_t* cr, int n) { closeup::headwear(cr, n); }},
        {"bag", [](cairo_t* cr, int n) { figure::bag(cr, n); }},
    };
    static const std::pair<const char*, Draw> boyItems[] = {
        {"shirt", [](cairo_t* cr, int n) { boyfig::shirt(cr, n); }},
        {"pants", [](cairo_t* cr, int n) { boyfig::pants(cr, n); }},
        {"suit", [](cairo_t* cr, int n) { boyfig::suit(cr, n); }},
        {"shoes", [](cairo_t* cr, int n) { boyfig::shoes(cr, n); }},
        {"headwear", [](cairo_t* cr, int n) { boyfig::headwear(cr, n); }},
        {"bag", [](cairo_t* cr, int n) { boyfig::bag(cr, n); }},
    };
    Draw draw = nullptr;
    for (const auto& [name, d] : boy ? std::span(boyItems) : std::span(girlItems))
        if (what == name) draw = d;
    if (!draw) throw std::runtime_error("no garment picture for '" + what + "'");
    // The garment fills the box: its drawn extent in its world (which lies within 1000 x 1000), measured
    // on a mask of it at a quarter of the size.
    constexpr int kWorld = 1000, kMask = kWorld / 4;
    cairo_surface_t* mask = cairo_image_surface_create(CAIRO_FORMAT_A8, kMask, kMask);
    cairo_t* mc = cairo_create(mask);
    cairo_scale(mc, 0.25, 0.25);
    worldWindow(mc, 0, 0, kWorld);
    draw(mc, n);
    cairo_destroy(mc);
    cairo_surface_flush(mask);
    const unsigned char* px = cairo_image_surface_get_data(mask);
    const int stride = cairo_image_surface_get_stride(mask);
    // The bounds start inside out, so the first pixel found sets all four, and x1 stays -1 if
    // there is none. Alpha of 32 or less out of 255 is ignored, so faint edges do not widen the
    // box.
    int x0 = kMask, x1 = -1, y0 = kMask, y1 = -1;
    for (int row = 0; row < kMask; ++row)
        for (int col = 0; col < kMask; ++col)
            if (px[row * stride + col] > 32) {
                x0 = std::min(x0, col), x1 = std::max(x1, col);
                y0 = std::min(y0, row), y1 = std::max(y1, row);
            }
    cairo_surface_destroy(mask);
    if (x1 < 0) throw std::runtime_error("the garment picture of '" + what + "' is empty");
    // Mask rows count downwards while world y counts upwards, so the lowest row gives the bottom.
    // Columns 50 to 99 and rows 100 to 149 give ix 200, iw 200, iy 1000 - 150 * 4 = 400 and ih
    // 200.
    const double ix = x0 * 4.0, iy = kWorld - (y1 + 1) * 4.0, iw = (x1 - x0 + 1) * 4.0,
                 ih = (y1 - y0 + 1) * 4.0;
    // small things (a pair of shoes) are not blown up past twice their figure size
    const double grow = std::max(1.0, std::min(w / iw, h / ih) / 2);
    cairo_save(cr);
    // The window grows around the garment's centre. A 40 by 40 garment in a 200 by 200 box would
    // be scaled by 5; grow is then 2.5, the window 100 by 100 and the scale exactly 2.
    fitWorld(cr, ix + iw / 2 - iw * grow / 2, iy + ih / 2 - ih * grow / 2, iw * grow, ih * grow, x, y, w, h);
    draw(cr, n);
    cairo_restore(cr);
}

void addItemDrawers(DrawerTable& t) {
    // ---- makeup layers on the face (scratch images: opaque shapes on transparent ground) ----
    t["close.lashes"] = [](cairo_t* cr, const Asset& a) {
        inWorld(cr, a);
        Rgb c = makeupColor("lashes", a.number);
        for (double ex : {kEyeL, kEyeR}) {
            double side = ex < kCx ? -1 : 1;
            // Rooted on the upper lid (the eye line's curve, about 542 at the corners and 574 on
            // top) and short enough to end below the brows (from 596 up).
            for (int i = 0; i < 8; ++i) {
                double t01 = (i + 0.5) / 8.0;
                double x = ex - 40 + t01 * 80;
                double y = kEyeY + 4 + std::sin(t01 * M_PI) * 28;
                // The lashes fan out, with a constant 4 towards the outer side: on the picture's
                // right eye lean runs from -3 to 11, on the left one from -11 to 3.
                double lean = (t01 - 0.5) * 16 + side * 4;
                double length = 10 + std::sin(t01 * M_PI) * 6 + (side * (t01 - 0.5) > 0 ? 4 : 0);
                cairo_move_to(cr, x, y);
                cairo_curve_to(cr, x + lean * 0.3, y + length * 0.5, x + lean * 0.8, y + length * 0.8,
                               x + lean, y + length);
                line(cr, 4.5, c);
            }
            cairo_move_to(cr, ex - 44, kEyeY + 4);
            cairo_curve_to(cr, ex - 42, kEyeY + 44, ex + 42, kEyeY + 44, ex + 44, kEyeY + 6);
            line(cr, 6, c);
        }
    };
    t["close.liner"] = [](cairo_t* cr, const Asset& a) {
        inWorld(cr, a);
        Rgb c = makeupColor("liner", a.number);
        for (double ex : {kEyeL, kEyeR}) {
            double side = ex < kCx ? -1 : 1;
            // Offsets multiplied by side mirror one outline onto both eyes. The path runs out
            // along the lid, on to the wing's tip 22 further out and 18 higher, and back along a
            // higher curve; the gap between the curves is the liner's thickness.
            double ox = ex + side * 46;
            cairo_new_sub_path(cr);
            cairo_move_to(cr, ex - side * 44, kEyeY + 6);
            cairo_curve_to(cr, ex - side * 40, kEyeY + 50, ex + side * 40, kEyeY + 50, ox, kEyeY + 10);
            cairo_line_to(cr, ox + side * 22, kEyeY + 28);  // the wing
            cairo_curve_to(cr, ex + side * 40, kEyeY + 60, ex - side * 40, kEyeY + 58, ex - side * 44,
                           kEyeY + 6);
            cairo_close_path(cr);
            setColor(cr, c);
            cairo_fill_preserve(cr);
            line(cr, 2, c.darker(0.2));
        }
    };
    t["close.shadow"] = [](cairo_t* cr, const Asset& a) {
        inWorld(cr, a);
        bool starry = a.flag("starry");
        Rgb c = starry ? hex(0xfff0ff) : makeupColor("shadow", a.number);
        // On the lid: the ring around the eye above its middle, fading out below it.
        cairo_push_group(cr);
        for (double ex : {kEyeL, kEyeR}) {
            cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
            lidShape(cr, ex);
            if (starry) {
                setColor(cr, c.withAlpha(0.35));
                cairo_fill(cr);
            } else {
                cairo_pattern_t* g = cairo_pattern_create_linear(0, kEyeY + 64, 0, kEyeY);
                cairo_pattern_add_color_stop_rgba(g, 0, c.r, c.g, c.b, 0.75);
                cairo_pattern_add_color_stop_rgba(g, 1, c.r, c.g, c.b, 1);
                cairo_set_source(cr, g);
                cairo_fill(cr);
                cairo_pattern_destroy(g);
            }
            if (starry || a.number % 3 == 0) {
                // The clip keeps the stars on the ring and out of the eye opening. Further clips
                // can only narrow it, so without the restore nothing would be left for the second
                // eye.
                cairo_save(cr);
                lidShape(cr, ex);
                cairo_clip(cr);
                if (starry)
                    glitter(cr, ex - 64, kEyeY, 128, 80, 22, ex < kCx ? "starL" : "starR");
                else
                    glitter(cr, ex - 60, kEyeY + 10, 120, 54, 10, a.path);
                cairo_restore(cr);
            }
            cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
        }
        // The finished group is painted through the alpha of fade: nothing below kEyeY - 6, full
        // strength above kEyeY + 16. Colour and glitter are in the same group and so fade
        // together.
        cairo_pop_group_to_source(cr);
        cairo_pattern_t* fade = cairo_pattern_create_linear(0, kEyeY - 6, 0, kEyeY + 16);
        cairo_pattern_add_color_stop_rgba(fade, 0, 0, 0, 0, 0);
        cairo_pattern_add_color_stop_rgba(fade, 1, 0, 0, 0, 1);
        cairo_mask(cr, fade);
        cairo_pattern_destroy(fade);
    };
    t["close.blush"] = [](cairo_t* cr, const Asset& a) {
        inWorld(cr, a);
        bool starry = a.flag("starry");
        Rgb c = makeupColor("blush", a.number);
        for (double cx : {kCx - 116, kCx + 116}) {
            if (starry) {
                glitter(cr, cx - 50, 410, 100, 90, 14, cx < kCx ? "blushL" : "blushR");
                continue;
            }
            ellipse(cr, cx, 455, 58, 44);
            fillRadial(cr, cx, 455, 58, c.withAlpha(0.95), c.withAlpha(0.55));
            if (a.number % 4 == 1) {
                heart(cr, cx, 458, 26);
                setColor(cr, c.lighter(0.4));
                cairo_fill(cr);
            }
        }
    };
    t["close.lips"] = [](cairo_t* cr, const Asset& a) {
        inWorld(cr, a);
        if (a.flag("starry"))
            closeup::mouth(cr, pal::white, 2);
        else
            closeup::mouth(cr, makeupColor(a.flag("multi") ? "lipsmulti" : "lips", a.number),
                           a.flag("multi") ? 1 : 0);
    };

    // ---- list icons ----
    t["icon.hair"] = [](cairo_t* cr, const Asset& a) {
        Rgb c = closeup::hairColor(a.number);
        iconCard(cr, a.width, a.height, c);
        cairo_save(cr);
        fitWorld(cr, 120, 90, 540, 760, 6, 6, a.width - 12, a.height - 12);
        // A copy, because girl returns a reference into the shared constant table; the pale skin
        // is meant for this icon alone.
        GirlLook g = girl(1);
        g.skin = hex(0xffe8dc);
        closeup::headSkin(cr, g);
        closeup::hair(cr, a.number);
        cairo_restore(cr);
    };
    t["icon.pupil"] = [](cairo_t* cr, const Asset& a) {
        Rgb c = itemColor(a.number, 11, 0.65, 0.9);
        iconCard(cr, a.width, a.height, c);
        cairo_save(cr);
        fitWorld(cr, 236, 480, 116, 120, 10, 10, a.width - 20, a.height - 20);
        closeup::whites(cr);
        closeup::iris(cr, c, a.number);
        closeup::eyeLine(cr);
        cairo_restore(cr);
    };
    t["icon.makeup"] = [](cairo_t* cr, const Asset& a) {
        std::string what = a.opt("what");
        Rgb c = makeupColor(what, a.number);
        iconCard(cr, a.width, a.height, c);
        double w = a.width, h = a.height;
        cairo_save(cr);
        if (what == "lips" || what == "lipsmulti") {
            fitWorld(cr, 328, 380, 120, 70, 12, 20, w - 24, h - 40);
            closeup::mouth(cr, c, what == "lipsmulti" ? 1 : 0);
        } else if (what == "browcolor") {
            fitWorld(cr, 236, 590, 110, 50, 10, 20, w - 20, h - 40);
            closeup::brows(cr, c, a.number);
        } else {
            // a round pan of colour with a pattern, like a compact
            ellipse(cr, w / 2, h / 2 + 2, w * 0.34, w * 0.34);
            Rgb ring = hex(0xe8e0f0);
            fillStroke(cr, pal::white, 6, &ring);
            ellipse(cr, w / 2, h / 2 + 2, w * 0.27, w * 0.27);
            if (what == "lashes" || what == "liner") {
                setColor(cr, c);
                cairo_fill(cr);
                // No world is fitted in this branch, so y grows downwards and the control points
                // at 0.38 of the height lift the curve above its ends.
                cairo_move_to(cr, w * 0.3, h * 0.55);
                cairo_curve_to(cr, w * 0.4, h * 0.38, w * 0.6, h * 0.38, w * 0.7, h * 0.5);
                line(cr, 4, pal::white);
            } else {
                fillPattern(cr, patternFor(a.number, what == "blush" ? 20 : 21), c, c.lighter(0.45), 0.6);
            }
            ellipse(cr, w / 2 - 8, h / 2 - 8, 9, 6);
            setColor(cr, pal::white.withAlpha(0.6));
            cairo_fill(cr);
        }
        cairo_restore(cr);
    };
    // garments, drawn from the same art as on the figure
    t["icon.garment"] = [](cairo_t* cr, const Asset& a) {
        iconCard(cr, a.width, a.height, garmentColor(a.opt("what"), a.number, false));
        garmentPicture(cr, a.opt("what"), a.number, false, 10, 10, a.width - 20, a.height - 20);
    };
    t["icon.boygarment"] = [](cairo_t* cr, const Asset& a) {
        iconCard(cr, a.width, a.height, garmentColor(a.opt("what"), a.number, true));
        garmentPicture(cr, a.opt("what"), a.number, true, 10, 10, a.width - 20, a.height - 20);
    };
}

}  // namespace assetgen
