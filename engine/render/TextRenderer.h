#pragma once
// Rasterises UTF-8 text with pango and cairo into a premultiplied Image (cairo's ARGB32 is our
// pixel format, so cairo draws straight into the image's pixels). Font names go to fontconfig,
// which substitutes an installed font for a missing one ("Marker Felt", "Helvetica").
// Font metrics use no hinting, so a layout measures the same at any position.
// Main thread only.
#include <string>

#include "engine/core/Geometry.h"
#include "engine/render/Image.h"

typedef struct _PangoFontMap PangoFontMap;
typedef struct _PangoContext PangoContext;

namespace engine {

enum class TextAlign { Left, Center, Right };
enum class VerticalAlign { Top, Center, Bottom };

struct TextStyle {
    std::string fontName = "Helvetica";
    float fontSize = 24;                    // em size in pixels
    Color4B colour = {255, 255, 255, 255};  // straight
    TextAlign align = TextAlign::Left;
    VerticalAlign verticalAlign = VerticalAlign::Top;
    // The box the text is laid out in. Width 0: no wrapping, as wide as the longest line.
    // Width given: words wrap at it (a word longer than the width breaks between letters).
    // Height 0: as tall as the text; height given: aligned vertically in it, and with a width too,
    // only the lines that fit are laid out (at least one), the last ending in "…" when text is left.
    Size box;
};

struct TextImage {
    // The box (or the text's logical size, rounded up), rows from the top, grown by `margin` where
    // the glyphs' ink reaches past it (an accent above a capital, a descender below a tight box), so
    // that no ink is ever cut off. Empty for empty text, whatever the box: it costs no pixels.
    Image image;
    Size contentSize;  // the box, or the text's logical size rounded up: what a label is sized by
    // How far the image reaches past the content rectangle on each side, in pixels (left, top,
    // right, bottom); 0 when all of the ink lies inside it.
    struct Margin {
        int left = 0, top = 0, right = 0, bottom = 0;
    } margin;
    Size logicalSize;  // the laid-out text's logical size in pixels
    Rect inkRect;      // where the glyphs' ink lies in the image, y down (empty for blank text)
};

class TextRenderer {
  public:
    static TextRenderer& shared();
    TextRenderer();
    ~TextRenderer();
    TextRenderer(const TextRenderer&) = delete;
    TextRenderer& operator=(const TextRenderer&) = delete;

    // Invalid UTF-8 is repaired (bad bytes become U+FFFD) rather than refused.
    TextImage render(const std::string& utf8, const TextStyle& style);
    // The image size render() would produce and the logical size, without drawing.
    Size measure(const std::string& utf8, const TextStyle& style);

  private:
    PangoFontMap* fontMap_;
    PangoContext* context_;
};

}  // namespace engine
