/*
 * Turns colours, shapes, fabric patterns and text into cairo drawing calls for the image drawers.
 * Path builders such as roundRect, star and limbPath add sub-paths to the context's current path,
 * and a paint routine such as line, fillStroke or fillPattern then uses that path up. band, solid
 * and fabric take the path as a callback instead, because they paint it in several passes. The
 * context carries the shared state: paint routines may leave its source colour and line settings
 * changed, and the sign of its y scale decides which way stars, hearts and text point.
 * imageDrawers collects the drawers into one table on first use.
 */
#include "tools/assetgen/Style.h"

#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>

namespace assetgen {

// Linear blend per channel, alpha included: t = 0 gives this colour, t = 1 gives o, and 0.2 mixed
// towards 1 at t = 0.25 gives 0.4. t is not clamped, so values outside 0 to 1 extrapolate.
Rgb Rgb::mix(const Rgb& o, double t) const {
    return {r + (o.r - r) * t, g + (o.g - g) * t, b + (o.b - b) * t, a + (o.a - a) * t};
}

Rgb hsv(double h, double s, double v, double a) {
    // The double fmod brings negative hues into range too: -30 becomes 330, then 5.5, so sector 5
    // with f = 0.5. After it h lies in [0, 6), which is what the switch relies on.
    h = std::fmod(std::fmod(h, 360) + 360, 360) / 60;
    int i = static_cast<int>(h);
    double f = h - i, p = v * (1 - s), q = v * (1 - s * f), t = v * (1 - s * (1 - f));
    switch (i) {
        case 0:
            return {v, t, p, a};
        case 1:
            return {q, v, p, a};
        case 2:
            return {p, v, t, a};
        case 3:
            return {p, q, v, a};
        case 4:
            return {t, p, v, a};
        default:
            return {v, p, q, a};
    }
}

void setColor(cairo_t* cr, const Rgb& c) {
    cairo_set_source_rgba(cr, c.r, c.g, c.b, c.a);
}

Rgb itemColor(int n, int series, double s, double v) {
    // Each step of n turns the hue by 137.508 degrees: in series 0, items 1, 2 and 3 get 137.5,
    // 275.0 and 52.5. A new series starts 47 degrees further on.
    double h = std::fmod(series * 47.0 + n * 137.508, 360.0);
    return hsv(h, s, v);
}

Rgb inkFor(const Rgb& base) {
    // darker(0.32) mixes 0.704 of the way to the dark tint, leaving about 47 % of red, 44 % of
    // green and 51 % of blue. Alpha is unchanged.
    return base.darker(0.32);
}

Pattern patternFor(int n, int series) {
    // Consecutive numbers step through the ten patterns in enum order, and a series shifts the
    // start by three: n = 7 in series 2 gives 13 % 10 = 3, Checks. The sum must not be negative,
    // or the remainder is no valid Pattern.
    return static_cast<Pattern>((n + series * 3) % static_cast<int>(Pattern::Count));
}

Rng::Rng(std::string_view seed) {
    std::uint64_t h = 1469598103934665603ull;
    // Xor before multiply makes the hash depend on the order of the bytes, so names with the same
    // letters rearranged still get seeds of their own in general.
    for (unsigned char c : seed) h = (h ^ c) * 1099511628211ull;
    // A zero state would stay zero through every shift and xor in next().
    s = h ? h : 1;
}

// A xorshift step: the new state is also the result. The sequence depends on the seed alone, so
// adding or reordering draws in a drawer changes every later value it gets.
std::uint64_t Rng::next() {
    s ^= s << 13;
    s ^= s >> 7;
    s ^= s << 17;
    return s;
}

double Rng::uniform() {
    // Keeps the top 53 bits, as many as a double holds exactly, and divides by 2^53, so the
    // largest result is still just below 1.
    return static_cast<double>(next() >> 11) / 9007199254740992.0;
}

void roundRect(cairo_t* cr, double x, double y, double w, double h, double r) {
    // Limits the radius to half the shorter side so that opposite corners cannot overlap; a large
    // r gives a pill shape.
    r = std::min({r, w / 2, h / 2});
    // Without a new sub-path cairo_arc would draw a line from the current point to its start.
    // Between the four corners that joining line is wanted: it forms the straight sides.
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
    cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
    cairo_arc(cr, x + r, y + r, r, M_PI, 1.5 * M_PI);
    cairo_close_path(cr);
}

void ellipse(cairo_t* cr, double cx, double cy, double rx, double ry) {
    // A zero scale would make the matrix singular and put the context into an error state.
    if (rx <= 0 || ry <= 0) return;
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, rx, ry);
    cairo_new_sub_path(cr);
    cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
    // Restoring the matrix does not touch the path, which is already stored transformed. A later
    // stroke therefore has an even width instead of one stretched by rx and ry.
    cairo_restore(cr);
}

bool isYUp(cairo_t* cr) {
    cairo_matrix_t m;
    cairo_get_matrix(cr, &m);
    // Reads only the sign of the y scale, so it answers for windows set up by worldWindow, not for
    // freely rotated contexts.
    return m.yy < 0;
}

void star(cairo_t* cr, double cx, double cy, double ro, double ri, int points, double rotDeg) {
    // Angle -90 points up only when y grows downwards; half a turn moves the first tip to +90,
    // which is up in a y-up world.
    if (isYUp(cr)) rotDeg += 180;
    cairo_new_sub_path(cr);
    for (int i = 0; i < points * 2; ++i) {
        double ang = (rotDeg - 90) * M_PI / 180 + i * M_PI / points;
        // Even steps are tips at ro, odd ones notches at ri, half a tip's angle apart: 36 degrees
        // for five points.
        double r = i % 2 ? ri : ro;
        if (i == 0)
            cairo_move_to(cr, cx + r * std::cos(ang), cy + r * std::sin(ang));
        else
            cairo_line_to(cr, cx + r * std::cos(ang), cy + r * std::sin(ang));
    }
    cairo_close_path(cr);
}

void heart(cairo_t* cr, double cx, double cy, double size) {
    // d flips the vertical offsets, so the tip stays at the bottom in both orientations.
    double s = size / 2, d = isYUp(cr) ? -1 : 1;
    cairo_new_sub_path(cr);
    cairo_move_to(cr, cx, cy + d * s * 0.9);
    cairo_curve_to(cr, cx - s * 1.3, cy + d * s * 0.1, cx - s * 0.9, cy - d * s * 1.1, cx, cy - d * s * 0.45);
    cairo_curve_to(cr, cx + s * 0.9, cy - d * s * 1.1, cx + s * 1.3, cy + d * s * 0.1, cx, cy + d * s * 0.9);
    cairo_close_path(cr);
}

// Petal centres lie at 0.55 r with radius 0.45 r, so the tips reach exactly r. A small gap stays
// open in the middle, which fillPattern covers with a lemon dot.
void flower(cairo_t* cr, double cx, double cy, double r, int petals) {
    for (int i = 0; i < petals; ++i) {
        double ang = i * 2 * M_PI / petals - M_PI / 2;
        ellipse(cr, cx + std::cos(ang) * r * 0.55, cy + std::sin(ang) * r * 0.55, r * 0.45, r * 0.45);
    }
}

void line(cairo_t* cr, double w, const Rgb& c) {
    setColor(cr, c);
    cairo_set_line_width(cr, w);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke(cr);
}

void band(cairo_t* cr, const std::function<void()>& path, double w, const Rgb& c, const Rgb& ink,
          double outline) {
    path();
    // The ink stroke is wider by outline in total, so half of it shows on each side: 1.5 for the
    // default 3. The stroke consumes the path, hence the second path() call.
    line(cr, w + outline, ink);
    path();
    line(cr, w, c);
}

void fillStroke(cairo_t* cr, const Rgb& fill, double lineWidth, const Rgb* stroke) {
    setColor(cr, fill);
    cairo_fill_preserve(cr);
    Rgb s = stroke ? *stroke : inkFor(fill);
    setColor(cr, s);
    cairo_set_line_width(cr, lineWidth);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    // Both branches end with an empty path, so a width of 0 fills without an outline and leaves
    // nothing behind for the next shape.
    if (lineWidth > 0)
        cairo_stroke(cr);
    else
        cairo_new_path(cr);
}

void fillPattern(cairo_t* cr, Pattern p, const Rgb& base, const Rgb& ink, double scale) {
    double x1, y1, x2, y2;
    cairo_save(cr);
    // The extents must be read before cairo_clip consumes the path; they set the area the motifs
    // have to cover. The clip then cuts off whatever runs over the edge.
    cairo_fill_extents(cr, &x1, &y1, &x2, &y2);
    setColor(cr, base);
    cairo_fill_preserve(cr);
    cairo_clip(cr);
    Rgb c = ink;
    setColor(cr, c);
    // The motif size and the step of the loops below. It must be positive, or they would never
    // reach their end.
    double s = 14 * scale;
    double w = x2 - x1, h = y2 - y1;
    switch (p) {
        case Pattern::Plain:
            // a soft shine band keeps plain items from looking flat
            setColor(cr, base.lighter(0.35));
            cairo_rectangle(cr, x1, y1 + h * 0.15, w, h * 0.12);
            cairo_fill(cr);
            break;
        case Pattern::Stripes:
            for (double x = x1; x < x2; x += s * 1.6) cairo_rectangle(cr, x, y1, s * 0.6, h);
            cairo_fill(cr);
            break;
        case Pattern::Dots:
            // row is a double only because it shares the declaration with y. Odd rows shift by
            // half a step, which staggers the motifs.
            for (double y = y1 + s / 2, row = 0; y < y2 + s; y += s * 1.3, ++row)
                for (double x = x1 + (static_cast<int>(row) % 2 ? s * 0.65 : 0); x < x2 + s; x += s * 1.3)
                    ellipse(cr, x, y, s * 0.3, s * 0.3);
            cairo_fill(cr);
            break;
        case Pattern::Checks:
            // Two separate fills at 0.45 make the crossings darker, 1 - 0.55 * 0.55 = about 0.70
            // cover. One fill of both sets would paint them evenly. The ink's own alpha is ignored
            // here.
            cairo_set_source_rgba(cr, c.r, c.g, c.b, 0.45);
            for (double x = x1; x < x2; x += s * 2) cairo_rectangle(cr, x, y1, s, h);
            cairo_fill(cr);
            for (double y = y1; y < y2; y += s * 2) cairo_rectangle(cr, x1, y, w, s);
            cairo_fill(cr);
            break;
        case Pattern::Stars:
            for (double y = y1 + s, row = 0; y < y2 + s; y += s * 2.2, ++row)
                for (double x = x1 + (static_cast<int>(row) % 2 ? s * 1.1 : 0); x < x2 + s; x += s * 2.2)
                    star(cr, x, y, s * 0.6, s * 0.26);
            cairo_fill(cr);
            break;
        case Pattern::Hearts:
            for (double y = y1 + s, row = 0; y < y2 + s; y += s * 2.1, ++row)
                for (double x = x1 + (static_cast<int>(row) % 2 ? s : 0); x < x2 + s; x += s * 2.1)
                    heart(cr, x, y, s * 1.0);
            cairo_fill(cr);
            break;
        case Pattern::Zigzag:
            cairo_set_line_width(cr, s * 0.35);
            for (double y = y1; y < y2 + s; y += s * 1.5) {
                // Starts one step left of the shape so that the round or square line ends fall
                // outside the clip.
                cairo_move_to(cr, x1 - s, y);
                for (double x = x1 - s; x < x2 + s; x += s)
                    cairo_line_to(cr, x + s / 2, y + ((static_cast<int>((x - x1) / s)) % 2 ? -s / 2 : s / 2));
                cairo_stroke(cr);
            }
            break;
        case Pattern::Flowers:
            for (double y = y1 + s, row = 0; y < y2 + s; y += s * 2.4, ++row)
                for (double x = x1 + (static_cast<int>(row) % 2 ? s * 1.2 : 0); x < x2 + s; x += s * 2.4) {
                    // The lemon centre changes the source colour, so the petal ink is set again
                    // for each flower, and each is filled before its centre is laid on top.
                    setColor(cr, c);
                    flower(cr, x, y, s * 0.8);
                    cairo_fill(cr);
                    setColor(cr, pal::lemon);
                    ellipse(cr, x, y, s * 0.22, s * 0.22);
                    cairo_fill(cr);
                }
            break;
        case Pattern::Waves:
            cairo_set_line_width(cr, s * 0.35);
            for (double y = y1; y < y2 + s; y += s * 1.4) {
                cairo_move_to(cr, x1 - s, y);
                for (double x = x1 - s; x < x2 + s; x += s * 2)
                    cairo_curve_to(cr, x + s * 0.5, y - s * 0.6, x + s * 1.5, y + s * 0.6, x + s * 2, y);
                cairo_stroke(cr);
            }
            break;
        case Pattern::Diagonal:
            cairo_set_line_width(cr, s * 0.45);
            // Each line runs h to the right over the height h, a 45 degree slope, so the first
            // must start h to the left to cover the far corner.
            for (double x = x1 - h; x < x2; x += s * 1.4) {
                cairo_move_to(cr, x, y2);
                cairo_line_to(cr, x + h, y1);
            }
            cairo_stroke(cr);
            break;
        case Pattern::Count:
            break;
    }
    cairo_restore(cr);
    cairo_new_path(cr);
}

void solid(cairo_t* cr, const PathFn& path, const Rgb& fill, const Rgb& ink, double lw) {
    path();
    // Half of the stroke lies inside the shape. The fill painted afterwards hides that half and
    // the seams between sub-paths, leaving an outline lw wide outside.
    line(cr, 2 * lw, ink);
    path();
    setColor(cr, fill);
    cairo_fill(cr);
}

void fabric(cairo_t* cr, const PathFn& path, Pattern p, const Rgb& base, const Rgb& patternInk,
            const Rgb& ink, double lw, double scale) {
    path();
    line(cr, 2 * lw, ink);
    path();
    fillPattern(cr, p, base, patternInk, scale);
    // The shading is a pass of its own over the finished pattern, so the path is built a third
    // time to clip it. Ink fades from 0.16 at the left edge to nothing at 30 % of the width, then
    // from 70 % up to 0.2 at the right.
    cairo_save(cr);
    path();
    double x1, y1, x2, y2;
    cairo_fill_extents(cr, &x1, &y1, &x2, &y2);
    cairo_clip(cr);
    cairo_pattern_t* g = cairo_pattern_create_linear(x1, 0, x2, 0);
    const Rgb d = ink;
    cairo_pattern_add_color_stop_rgba(g, 0, d.r, d.g, d.b, 0.16);
    cairo_pattern_add_color_stop_rgba(g, 0.3, d.r, d.g, d.b, 0);
    cairo_pattern_add_color_stop_rgba(g, 0.7, d.r, d.g, d.b, 0);
    cairo_pattern_add_color_stop_rgba(g, 1, d.r, d.g, d.b, 0.2);
    cairo_set_source(cr, g);
    cairo_paint(cr);
    cairo_pattern_destroy(g);
    cairo_restore(cr);
}

void polygon(cairo_t* cr, std::initializer_list<std::pair<double, double>> pts) {
    double area = 0;
    const auto* p = pts.begin();
    const std::size_t n = pts.size();
    for (std::size_t i = 0; i < n; ++i) {
        const auto& a = p[i];
        const auto& b = p[(i + 1) % n];
        // Shoelace sum, twice the signed area: positive when the points turn from +x towards +y,
        // as cairo_arc does. (0,0), (1,0), (1,1) gives 1 and keeps its order; the reverse gives -1
        // and is walked backwards. Under the nonzero winding rule, overlapping sub-paths of
        // opposite turn would cancel into holes.
        area += a.first * b.second - b.first * a.second;
    }
    cairo_new_sub_path(cr);
    // anticlockwise in user space, the way cairo_arc turns
    for (std::size_t k = 0; k < n; ++k) {
        const auto& q = area >= 0 ? p[k] : p[n - 1 - k];
        cairo_line_to(cr, q.first, q.second);
    }
    cairo_close_path(cr);
}

void limbPath(cairo_t* cr, std::initializer_list<Joint> joints) {
    const Joint* j = joints.begin();
    for (std::size_t i = 0; i < joints.size(); ++i) {
        cairo_new_sub_path(cr);
        cairo_arc(cr, j[i].x, j[i].y, j[i].r, 0, 2 * M_PI);
        if (i == 0) continue;
        const Joint &a = j[i - 1], &b = j[i];
        const double len = std::hypot(b.x - a.x, b.y - a.y);
        // Joints at the same spot have no direction between them and would divide by zero; the
        // circles alone cover that case.
        if (len <= 0) continue;
        // Unit normal of the segment, scaled by each joint's radius to get the band's corners.
        // Joints (0,0,5) and (10,0,3) give the normal (0,1) and the corners (0,5), (10,3),
        // (10,-3), (0,-5).
        const double nx = -(b.y - a.y) / len, ny = (b.x - a.x) / len;
        polygon(cr, {{a.x + nx * a.r, a.y + ny * a.r},
                     {b.x + nx * b.r, b.y + ny * b.r},
                     {b.x - nx * b.r, b.y - ny * b.r},
                     {a.x - nx * a.r, a.y - ny * a.r}});
    }
}

void gloss(cairo_t* cr, double alpha) {
    double x1, y1, x2, y2;
    cairo_fill_extents(cr, &x1, &y1, &x2, &y2);
    cairo_save(cr);
    // The clip ends with the restore, but the path is not part of the saved state, so the caller
    // can still stroke it.
    cairo_clip_preserve(cr);
    cairo_pattern_t* g = cairo_pattern_create_linear(0, y1, 0, y1 + (y2 - y1) * 0.55);
    cairo_pattern_add_color_stop_rgba(g, 0, 1, 1, 1, alpha);
    cairo_pattern_add_color_stop_rgba(g, 1, 1, 1, 1, 0);
    cairo_set_source(cr, g);
    cairo_paint(cr);
    cairo_pattern_destroy(g);
    cairo_restore(cr);
}

// Gradients pad by default: parts of the path beyond y0 or y1 take the nearer end colour.
void fillVGradient(cairo_t* cr, double y0, const Rgb& c0, double y1, const Rgb& c1) {
    cairo_pattern_t* g = cairo_pattern_create_linear(0, y0, 0, y1);
    cairo_pattern_add_color_stop_rgba(g, 0, c0.r, c0.g, c0.b, c0.a);
    cairo_pattern_add_color_stop_rgba(g, 1, c1.r, c1.g, c1.b, c1.a);
    cairo_set_source(cr, g);
    cairo_fill(cr);
    // The context holds its own reference to the source, so the local one can be dropped here.
    cairo_pattern_destroy(g);
}

void fillRadial(cairo_t* cr, double cx, double cy, double r, const Rgb& inner, const Rgb& outer) {
    cairo_pattern_t* g = cairo_pattern_create_radial(cx, cy, 0, cx, cy, r);
    cairo_pattern_add_color_stop_rgba(g, 0, inner.r, inner.g, inner.b, inner.a);
    cairo_pattern_add_color_stop_rgba(g, 1, outer.r, outer.g, outer.b, outer.a);
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
}

double text(cairo_t* cr, const std::string& s, double x, double y, const TextStyle& st) {
    // Mirrors around the anchor's y, which leaves (x, y) in place and makes the y scale positive,
    // so the inner call takes the normal route and recursion stops after one level.
    if (isYUp(cr)) {
        cairo_save(cr);
        cairo_translate(cr, x, y);
        cairo_scale(cr, 1, -1);
        cairo_translate(cr, -x, -y);
        double w = text(cr, s, x, y, st);
        cairo_restore(cr);
        return w;
    }
    PangoLayout* layout = pango_cairo_create_layout(cr);
    PangoFontDescription* desc = pango_font_description_from_string(st.bold ? "Quicksand, DejaVu Sans Bold"
                                                                            : "Quicksand, DejaVu Sans");
    pango_font_description_set_weight(desc, st.bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
    double size = st.size;
    pango_font_description_set_absolute_size(desc, size * PANGO_SCALE);
    pango_layout_set_font_description(layout, desc);
    pango_layout_set_text(layout, s.c_str(), -1);
    PangoRectangle ink, logical;
    pango_layout_get_pixel_extents(layout, &ink, &logical);
    // Shrinks in proportion: size 30 at width 200 with a maxWidth of 150 becomes 22.5. The layout
    // keeps its own copy of the description, so it must be set again before measuring.
    if (st.maxWidth > 0 && logical.width > st.maxWidth) {
        size = size * st.maxWidth / logical.width;
        pango_font_description_set_absolute_size(desc, size * PANGO_SCALE);
        pango_layout_set_font_description(layout, desc);
        pango_layout_get_pixel_extents(layout, &ink, &logical);
    }
    double left = x - logical.width * st.align;
    // Centres the visible letters, not the line box, on y: ink starting 6 below the layout's top
    // and 20 high puts the top at y - 16.
    double top = y - (ink.y + ink.height / 2.0);
    cairo_save(cr);
    cairo_move_to(cr, left, top);
    pango_cairo_layout_path(cr, layout);
    if (st.outline > 0) {
        setColor(cr, st.outlineColor);
        cairo_set_line_width(cr, st.outline);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        // Stroked before the fill, so the letters cover the inner half and outline / 2 shows
        // around them.
        cairo_stroke_preserve(cr);
    }
    setColor(cr, st.color);
    cairo_fill(cr);
    cairo_restore(cr);
    pango_font_description_free(desc);
    g_object_unref(layout);
    return logical.width;
}

void worldWindow(cairo_t* cr, double llx, double lly, int h) {
    // Maps (x, y) to (x - llx, h + lly - y). With llx = 100, lly = 50, h = 200, the world point
    // (100, 50) lands at (0, 200), the image's lower left. The change stays on the context until
    // the caller restores it.
    cairo_translate(cr, -llx, h + lly);
    cairo_scale(cr, 1, -1);
}

void dropShadow(cairo_t* cr, double cx, double cy, double rx, double ry, double alpha) {
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    // Squashes circle and gradient together, so the fade follows the ellipse. rx and ry must not
    // be zero.
    cairo_scale(cr, 1, ry / rx);
    cairo_new_path(cr);
    cairo_arc(cr, 0, 0, rx, 0, 2 * M_PI);
    cairo_pattern_t* g = cairo_pattern_create_radial(0, 0, 0, 0, 0, rx);
    cairo_pattern_add_color_stop_rgba(g, 0, 0.3, 0.15, 0.35, alpha);
    cairo_pattern_add_color_stop_rgba(g, 1, 0.3, 0.15, 0.35, 0);
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
    cairo_restore(cr);
}

void buttonDisc(cairo_t* cr, double cx, double cy, double r, const Rgb& base) {
    dropShadow(cr, cx, cy + r * 0.12, r * 1.02, r * 1.02, 0.3);
    // The white disc at 0.97 r under the coloured one at 0.84 r leaves the rim: 13 units for r =
    // 100. The offsets for shadow and gloss assume y grows downwards.
    ellipse(cr, cx, cy, r * 0.97, r * 0.97);
    setColor(cr, pal::white);
    cairo_fill(cr);
    ellipse(cr, cx, cy, r * 0.84, r * 0.84);
    cairo_pattern_t* g = cairo_pattern_create_linear(0, cy - r, 0, cy + r);
    Rgb top = base.lighter(0.25), bottom = base.darker(0.12);
    cairo_pattern_add_color_stop_rgba(g, 0, top.r, top.g, top.b, 1);
    cairo_pattern_add_color_stop_rgba(g, 1, bottom.r, bottom.g, bottom.b, 1);
    cairo_set_source(cr, g);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(g);
    Rgb ink = inkFor(base).withAlpha(0.5);
    setColor(cr, ink);
    cairo_set_line_width(cr, r * 0.04);
    cairo_stroke(cr);
    ellipse(cr, cx, cy - r * 0.38, r * 0.58, r * 0.34);
    setColor(cr, {1, 1, 1, 0.28});
    cairo_fill(cr);
}

void panel(cairo_t* cr, double x, double y, double w, double h, double r, const Rgb& base,
           const Rgb& border) {
    // The shadow reaches down to y + h while the border plate ends at y + h - 8, so 8 units of it
    // show below, all within the given rectangle.
    roundRect(cr, x + 4, y + 8, w - 8, h - 8, r);
    setColor(cr, {0.3, 0.15, 0.35, 0.25});
    cairo_fill(cr);
    roundRect(cr, x + 2, y + 2, w - 4, h - 10, r);
    setColor(cr, border);
    cairo_fill(cr);
    // The border is 3.5 % of the shorter side, at least 6: a 400 by 300 panel gets 10.5. The inner
    // radius shrinks by the same amount to keep the corners concentric, but not below 2.
    double b = std::max(6.0, std::min(w, h) * 0.035);
    roundRect(cr, x + 2 + b, y + 2 + b, w - 4 - 2 * b, h - 10 - 2 * b, std::max(2.0, r - b));
    cairo_pattern_t* g = cairo_pattern_create_linear(0, y, 0, y + h);
    Rgb top = base.lighter(0.2);
    cairo_pattern_add_color_stop_rgba(g, 0, top.r, top.g, top.b, 1);
    cairo_pattern_add_color_stop_rgba(g, 1, base.r, base.g, base.b, 1);
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
}

const DrawerTable& imageDrawers() {
    // Built once, on the first call; other threads arriving meanwhile wait for it. All five groups
    // write into one map, so a name can hold only one drawer across them.
    static const DrawerTable table = [] {
        DrawerTable t;
        addPeopleDrawers(t);
        addItemDrawers(t);
        addSceneDrawers(t);
        addUiDrawers(t);
        addToolDrawers(t);
        return t;
    }();
    return table;
}

}  // namespace assetgen
