/*
 * Keeps a texture in step with a text and its style. The style and text setters store the new
 * value and call update(), which renders the text, sets the content size and replaces the texture;
 * draw() only places the finished image. A setter given the value it already holds returns early,
 * so repeated calls cost no rasterising.
 */
#include "engine/nodes/Label.h"

namespace engine {

Label::Ptr Label::create(const std::string& text, const std::string& fontName, float fontSize, Size box,
                         TextAlign align, VerticalAlign verticalAlign) {
    auto label = make<Label>();
    // The fields are written directly, not through the setters, so that a single update() serves
    // them all.
    label->text_ = text;
    label->style_.fontName = fontName;
    label->style_.fontSize = fontSize;
    label->style_.box = box;
    label->style_.align = align;
    label->style_.verticalAlign = verticalAlign;
    label->update();
    return label;
}

Label::Label() {
    setAnchorPoint({0.5f, 0.5f});
}

void Label::update() {
    ++rasterCount_;
    TextImage t = TextRenderer::shared().render(text_, style_);
    // The image is tested here before it is moved into the texture below. A box side above 0 wins
    // even for empty text: a box width of 100 gives a node 100 wide with no texture.
    Size size = t.image.empty() ? Size() : t.contentSize;
    if (style_.box.width > 0) size.width = style_.box.width;
    if (style_.box.height > 0) size.height = style_.box.height;
    ink_ = t.inkRect;
    margin_ = t.margin;
    texture_ = t.image.empty() ? nullptr : Texture::create(std::move(t.image));
    setContentSize(size);
    markDirty();
}

void Label::setString(const std::string& text) {
    if (text == text_) return;
    text_ = text;
    update();
}

void Label::setFontName(const std::string& name) {
    if (name == style_.fontName) return;
    style_.fontName = name;
    update();
}

void Label::setFontSize(float size) {
    if (size == style_.fontSize) return;
    style_.fontSize = size;
    update();
}

void Label::setTextColor(Color4B straight) {
    if (straight == style_.colour) return;
    style_.colour = straight;
    update();
}

void Label::setHorizontalAlignment(TextAlign align) {
    if (align == style_.align) return;
    style_.align = align;
    update();
}

void Label::setVerticalAlignment(VerticalAlign align) {
    if (align == style_.verticalAlign) return;
    style_.verticalAlign = align;
    update();
}

void Label::setDimensions(Size box) {
    if (box == style_.box) return;
    style_.box = box;
    update();
}

void Label::draw(Renderer& renderer, const AffineTransform& nodeToWorld, float alpha) {
    if (!texture_) return;
    // The image is drawn at its own size, its content rectangle's top-left at the content
    // rectangle's; ink past it (the margin) is drawn outside the content rectangle.
    const Size cs = getContentSize();
    TextureDraw d;
    d.texture = texture_;
    const float w = float(texture_->width()), h = float(texture_->height());
    // Node space has y pointing up, so the quad is placed by its bottom edge. With a content
    // height of 20, a top margin of 3 and an image 26 high, the bottom is at 20 + 3 - 26 = -3 and
    // the top at 23, which leaves the 3 margin rows above the content rectangle.
    d.quad = Rect(-float(margin_.left), cs.height + float(margin_.top) - h, w, h);
    d.nodeToWorld = nodeToWorld;
    d.alpha = alpha;
    d.tint = getDisplayedColor();
    renderer.drawTexture(d);
}

}  // namespace engine
