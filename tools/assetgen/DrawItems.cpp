// Makeup layers of the face and the list icons of every numbered item.
#include <cmath>

#include "tools/assetgen/People.h"

namespace assetgen {

namespace {

constexpr double kCx = 388, kEyeY = 540, kEyeL = 290, kEyeR = 486;

void line(cairo_t* cr, double w, const Rgb& c) {
    setColor(cr, c);
    cairo_set_line_width(cr, w);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke(cr);
}

void inWorld(cairo_t* cr, const Asset& a) {
    auto at = a.optPoint("at");
    worldWindow(cr, at ? at->first : 0, at ? at->second : 0, a.height);
}

}  // namespace

Rgb makeupColor(const std::string& what, int n) {
    if (what == "lips" || what == "lipsmulti") {
        static const Rgb natural[] = {hex(0xff5f8f), hex(0xe8457a), hex(0xff8a6a), hex(0xc8406a),
                                      hex(0xf07a96), hex(0xff8aa8), hex(0xf27a93)};
        if (n >= 1 && n <= 7 && what == "lips") return natural[n - 1];
        return itemColor(n, 17, 0.6, 0.95);
    }
    if (what == "lashes" || what == "liner") return itemColor(n, what == "lashes" ? 18 : 19, 0.7, 0.6);
    if (what == "blush") return itemColor(n, 20, 0.5, 1.0);
    if (what == "browcolor") return itemColor(n, 9, 0.6, 0.75);
    return itemColor(n, 21, 0.55, 0.95);  // eyeshadow
}

namespace {

void lidShape(cairo_t* cr, double ex) {
    // the lid above the eye, as an even-odd ring around the eye opening
    ellipse(cr, ex, kEyeY + 16, 64, 48);
    cairo_new_sub_path(cr);
    double rx = 44, ry = 36;
    cairo_move_to(cr, ex - rx, kEyeY);
    cairo_curve_to(cr, ex - rx, kEyeY + ry * 1.25, ex + rx, kEyeY + ry * 1.25, ex + rx, kEyeY + 2);
    cairo_curve_to(cr, ex + rx, kEyeY - ry * 1.2, ex - rx, kEyeY - ry * 1.2, ex - rx, kEyeY);
    cairo_close_path(cr);
}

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
        std::string what = a.opt("what");
        int n = a.number;
        Rgb tint = what == "top"        ? itemColor(n, 1)
                   : what == "bottoms"  ? itemColor(n, 3)
                   : what == "dress"    ? itemColor(n, 4)
                   : what == "shoes"    ? itemColor(n, 6)
                   : what == "headwear" ? itemColor(n, 5)
                                        : itemColor(n, 7);
        iconCard(cr, a.width, a.height, tint);
        double m = 10, w = a.width - 2 * m, h = a.height - 2 * m;
        cairo_save(cr);
        if (what == "top") {
            fitWorld(cr, 300, 445, 160, 180, m, m, w, h);
            figure::top(cr, n, "b1");
            figure::top(cr, n, "front");
            figure::top(cr, n, "b2");
        } else if (what == "bottoms") {
            fitWorld(cr, 296, 225, 168, 250, m, m, w, h);
            figure::bottoms(cr, n);
        } else if (what == "dress") {
            fitWorld(cr, 286, 220, 188, 400, m, m, w, h);
            figure::dress(cr, n, "back");
            figure::dress(cr, n, "front");
            figure::dress(cr, n, "front1");
        } else if (what == "shoes") {
            fitWorld(cr, 354, 160, 72, 60, m, m, w, h);
            figure::shoes(cr, n);
        } else if (what == "headwear") {
            fitWorld(cr, 60, 600, 660, 290, m, m, w, h);
            closeup::headwear(cr, n);
        } else {
            fitWorld(cr, 258, 458, 90, 100, m, m, w, h);
            figure::bag(cr, n);
        }
        cairo_restore(cr);
    };
    t["icon.boygarment"] = [](cairo_t* cr, const Asset& a) {
        std::string what = a.opt("what");
        int n = a.number;
        Rgb tint = what == "shirt"      ? itemColor(n, 8)
                   : what == "pants"    ? itemColor(n, 10, 0.45, 0.85)
                   : what == "suit"     ? itemColor(n, 12, 0.45, 0.8)
                   : what == "shoes"    ? itemColor(n, 13)
                   : what == "headwear" ? itemColor(n, 14)
                                        : itemColor(n, 15);
        iconCard(cr, a.width, a.height, tint);
        double m = 10, w = a.width - 2 * m, h = a.height - 2 * m;
        cairo_save(cr);
        if (what == "shirt") {
            fitWorld(cr, 224, 440, 252, 215, m, m, w, h);
            boyfig::shirt(cr, n);
        } else if (what == "pants") {
            fitWorld(cr, 270, 240, 160, 240, m, m, w, h);
            boyfig::pants(cr, n);
        } else if (what == "suit") {
            fitWorld(cr, 230, 240, 240, 412, m, m, w, h);
            boyfig::suit(cr, n);
        } else if (what == "shoes") {
            fitWorld(cr, 284, 170, 134, 62, m, m, w, h);
            boyfig::shoes(cr, n);
        } else if (what == "headwear") {
            fitWorld(cr, 254, 680, 192, 164, m, m, w, h);
            boyfig::headwear(cr, n);
        } else {
            fitWorld(cr, 131, 282, 125, 165, m, m, w, h);
            boyfig::bag(cr, n);
        }
        cairo_restore(cr);
    };
}

}  // namespace assetgen
