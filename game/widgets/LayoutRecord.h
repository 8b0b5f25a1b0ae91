#pragma once
// A layout record: one child widget for Layer::layout, which lays records out in list order.
//
//     layer->layout({
//         {.class_ = widget<SpriteLayer>, .image = "bg.png", .x = 0, .y = 0, .z = 0, .tag = 1, .touch = -1},
//         {.class_ = widget<ButtonLayer>, .image = "play.png", .x = 100, .y = 40, .z = 2, .tag = 2,
//          .touch = 0, .attributes = attributes<ButtonLayer>([](ButtonLayer& b) {
//              b.clickHandler = [](ButtonLayer&) { ... };
//          })},
//     });
//
// Fields in declaration order (designated initialisers must keep it). Required: class_, x, y and
// touch (a record without one of them is an error); z and tag are 0 and no tag when left out.
// x, y: the element's lower-left corner in the layer's coordinates; the element is placed by
// (x + width / 2, y + height / 2) of its content size. image (or, without it, spriteFrameName):
// the element's sprite (SpriteLayer) or its "normal" state sprite (ButtonLayer); other classes
// ignore them. width and height: the content size, when both are given. color, then visible, then
// scale (about the centre) are applied after placing; opacity is accepted and has no effect.
// touch: -1 not a responder; 0 or more: this touch priority, and the element joins the layer's
// responders. attributes: called with the element after it joined the layer (set handlers and
// members there). layout: records laid out inside the element, last.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Geometry.h"
#include "game/base/ErrorHandler.h"
#include "game/widgets/Layer.h"

namespace game {

// A widget class for a layout record: how to make an element (its create() without arguments).
struct WidgetClass {
    std::shared_ptr<Layer> (*create)() = nullptr;
    explicit operator bool() const { return create != nullptr; }
};

template <class W>
inline constexpr WidgetClass widget{[]() -> std::shared_ptr<Layer> { return W::create(); }};

struct LayoutRecord {
    // Every field has an initialiser, so that records written with designated initialisers
    // may leave any of them out.
    WidgetClass class_{};
    std::optional<std::string> image{};
    std::optional<std::string> spriteFrameName{};
    std::optional<float> width{}, height{};
    std::optional<float> x{}, y{};
    std::optional<engine::Color3B> color{};
    std::optional<float> opacity{};
    std::optional<bool> visible{};
    std::optional<float> scale{};
    int z = 0;
    int tag = -1;
    std::optional<int> touch{};
    std::function<void(Layer& element)> attributes{};
    std::vector<LayoutRecord> layout{};
};

// Attributes for elements of class W: the element is handed over as a W (an element of another
// class is an error).
template <class W>
std::function<void(Layer&)> attributes(std::function<void(W&)> set) {
    return [set = std::move(set)](Layer& element) {
        W* w = dynamic_cast<W*>(&element);
        if (!w) throw G::GameError("layout: the attributes are for another widget class than the element's");
        set(*w);
    };
}

}  // namespace game
