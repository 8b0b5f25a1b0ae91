#include "engine/render/TextRenderer.h"

#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>

// fontconfig 2.14 loses a few hundred bytes while parsing its configuration, once per process
// (pango loads it from its font-map thread). LeakSanitizer's fast unwinder stops inside
// fontconfig (built without frame pointers), so the suppression names the library; we never
// call fontconfig ourselves, so no leak of ours is hidden. Unused in builds without the sanitizer.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\n";
}

namespace engine {
namespace {

// Owns one reference to the Pango layout and drops it on destruction. A copy would drop the same
// reference twice, so it is filled through a reference parameter.
struct Layout {
    PangoLayout* layout = nullptr;
    PangoRectangle ink{}, logical{};
    int width = 0, height = 0;  // the content rectangle (box or logical size)
    double dx = 0, dy = 0;      // where the layout's origin goes in the content rectangle
    TextImage::Margin margin;   // how far the ink reaches past the content rectangle
    ~Layout() {
        if (layout) g_object_unref(layout);
    }
};

// Pango expects valid UTF-8; malformed bytes become replacement characters, and the rest of the
// text is kept.
std::string validUtf8(const std::string& text) {
    if (g_utf8_validate(text.data(), gssize(text.size()), nullptr)) return text;
    gchar* fixed = g_utf8_make_valid(text.data(), gssize(text.size()));
    std::string out(fixed);
    g_free(fixed);
    return out;
}

// Rounds up so that a fractional size still fits: 100.2 gives 101. Negative sizes give 0.
int clampSide(double v) {
    return int(std::clamp(std::ceil(v), 0.0, double(Image::kMaxDimension)));
}

void layOut(PangoContext* context, const std::string& utf8, const TextStyle& style, Layout& out) {
    out.layout = pango_layout_new(context);
    std::string text = validUtf8(utf8);
    pango_layout_set_text(out.layout, text.data(), int(text.size()));
    PangoFontDescription* font = pango_font_description_new();
    pango_font_description_set_family(font, style.fontName.c_str());
    const double size = style.fontSize >= 1 ? std::min(double(style.fontSize), 2048.0) : 1.0;  // NaN: 1
    pango_font_description_set_absolute_size(font, size * PANGO_SCALE);
    pango_layout_set_font_description(out.layout, font);
    pango_font_description_free(font);
    const bool boxWidth = style.box.width > 0;
    if (boxWidth) {
        const double width = std::min(double(style.box.width), double(Image::kMaxDimension));
        pango_layout_set_width(out.layout, int(std::lround(width * PANGO_SCALE)));
        pango_layout_set_wrap(out.layout, PANGO_WRAP_WORD_CHAR);
        // A box of a given height shows the lines that fit in it (always one), the last one ending in
        // an ellipsis when text is left over: the lines past the box are not drawn at all.
        if (style.box.height > 0) {
            const double height = std::min(double(style.box.height), double(Image::kMaxDimension));
            pango_layout_set_height(out.layout, int(std::lround(height * PANGO_SCALE)));
            pango_layout_set_ellipsize(out.layout, PANGO_ELLIPSIZE_END);
        }
    }
    pango_layout_set_alignment(out.layout, style.align == TextAlign::Left     ? PANGO_ALIGN_LEFT
                                           : style.align == TextAlign::Center ? PANGO_ALIGN_CENTER
                                                                              : PANGO_ALIGN_RIGHT);
    pango_layout_get_pixel_extents(out.layout, &out.ink, &out.logical);
    out.width = clampSide(boxWidth ? style.box.width : out.logical.width);
    out.height = clampSide(style.box.height > 0 ? style.box.height : out.logical.height);
    // Horizontally pango aligns within the box width; without one the logical rectangle starts
    // at the image's left edge.
    out.dx = boxWidth ? 0.0 : -out.logical.x;
    double spare = out.height - out.logical.height;
    double top = style.verticalAlign == VerticalAlign::Top      ? 0.0
                 : style.verticalAlign == VerticalAlign::Center ? std::floor(spare / 2)
                                                                : spare;
    out.dy = top - out.logical.y;
    if (out.ink.width > 0 && out.ink.height > 0) {
        const double x0 = out.ink.x + out.dx, y0 = out.ink.y + out.dy;
        const double x1 = x0 + out.ink.width, y1 = y0 + out.ink.height;
        auto over = [](double v) { return clampSide(std::max(0.0, v)); };
        out.margin = {over(-x0), over(-y0), over(x1 - out.width), over(y1 - out.height)};
    }
}

}  // namespace

TextRenderer& TextRenderer::shared() {
    static TextRenderer renderer;
    return renderer;
}

TextRenderer::TextRenderer() {
    fontMap_ = pango_cairo_font_map_new();
    context_ = pango_font_map_create_context(fontMap_);
    cairo_font_options_t* options = cairo_font_options_create();
    // Grey antialiasing yields one coverage value per pixel, which fits a single alpha channel;
    // subpixel modes would need one per colour.
    cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    pango_cairo_context_set_font_options(context_, options);
    cairo_font_options_destroy(options);
}

TextRenderer::~TextRenderer() {
    g_object_unref(context_);
    g_object_unref(fontMap_);
}

Size TextRenderer::measure(const std::string& utf8, const TextStyle& style) {
    Layout l;
    layOut(context_, utf8, style, l);
    return {float(l.width), float(l.height)};
}

TextImage TextRenderer::render(const std::string& utf8, const TextStyle& style) {
    Layout l;
    layOut(context_, utf8, style, l);
    TextImage out;
    out.contentSize = {float(l.width), float(l.height)};
    out.margin = l.margin;
    const double dx = l.dx + l.margin.left, dy = l.dy + l.margin.top;
    // Empty text draws nothing: no pixels, whatever the box.
    if (l.width > 0 && l.height > 0 && !utf8.empty())
        out.image = Image(std::min(l.width + l.margin.left + l.margin.right, Image::kMaxDimension),
                          std::min(l.height + l.margin.top + l.margin.bottom, Image::kMaxDimension));
    out.logicalSize = {float(l.logical.width), float(l.logical.height)};
    if (l.ink.width > 0 && l.ink.height > 0)
        out.inkRect = Rect(float(l.ink.x + dx), float(l.ink.y + dy), float(l.ink.width), float(l.ink.height));
    if (out.image.empty() || utf8.empty()) return out;

    cairo_surface_t* surface = cairo_image_surface_create_for_data(
        reinterpret_cast<unsigned char*>(out.image.data()), CAIRO_FORMAT_ARGB32, out.image.width(),
        out.image.height(), out.image.stride());
    cairo_t* cr = cairo_create(surface);
    const Color4B& c = style.colour;
    cairo_set_source_rgba(cr, c.r / 255.0, c.g / 255.0, c.b / 255.0, c.a / 255.0);
    cairo_move_to(cr, dx, dy);
    pango_cairo_show_layout(cr, l.layout);
    cairo_destroy(cr);
    cairo_surface_finish(surface);
    cairo_surface_destroy(surface);
    return out;
}

}  // namespace engine
