#pragma once
// UTF-8 text drawn through the TextRenderer (pango and cairo). The text is rasterised once into a
// texture when the text or its style changes, never per frame. Content size: the box when one is
// given (its width wraps the text, its height aligns it vertically), else the text's own size.
// The anchor is the centre by default. The glyphs are drawn in the text colour; the node's colour
// tints them further and its opacity fades them.
#include <memory>
#include <string>

#include "engine/core/Node.h"
#include "engine/nodes/Renderer.h"
#include "engine/render/TextRenderer.h"

namespace engine {

class Label : public Node {
  public:
    using Ptr = std::shared_ptr<Label>;
    static Ptr create(const std::string& text, const std::string& fontName, float fontSize, Size box = {},
                      TextAlign align = TextAlign::Left, VerticalAlign verticalAlign = VerticalAlign::Top);

    Label();

    void setString(const std::string& text);
    const std::string& getString() const { return text_; }
    void setFontName(const std::string& name);
    const std::string& getFontName() const { return style_.fontName; }
    void setFontSize(float size);
    float getFontSize() const { return style_.fontSize; }
    void setTextColor(Color4B straight);
    Color4B getTextColor() const { return style_.colour; }
    void setHorizontalAlignment(TextAlign align);
    TextAlign getHorizontalAlignment() const { return style_.align; }
    void setVerticalAlignment(VerticalAlign align);
    VerticalAlign getVerticalAlignment() const { return style_.verticalAlign; }
    // The box (width 0: no wrapping; height 0: as tall as the text).
    void setDimensions(Size box);
    Size getDimensions() const { return style_.box; }

    // The rasterised text (nullptr for empty text), and where its ink lies (image pixels, y down).
    // The image reaches past the content rectangle by getInkMargin() where the ink does.
    const std::shared_ptr<Texture>& getTexture() const { return texture_; }
    Rect getInkRect() const { return ink_; }
    const TextImage::Margin& getInkMargin() const { return margin_; }
    // How many times the text was rasterised (for tests of the caching).
    int rasterCount() const { return rasterCount_; }

    void draw(Renderer& renderer, const AffineTransform& nodeToWorld, float alpha) override;

  private:
    void update();

    std::string text_;
    TextStyle style_;
    std::shared_ptr<Texture> texture_;
    Rect ink_;
    TextImage::Margin margin_;
    int rasterCount_ = 0;
};

}  // namespace engine
