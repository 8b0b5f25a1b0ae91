#pragma once
// DesignBench: the design studio's toolbar (config_bench::createDesignBench). A plain layer holding
// the toolbar "design/toolbar.png" with a strip of three category buttons (1 pens, 2 materials,
// 3 colours; tags itemTagBase + k, button 1 selected at first) and, above it, the scrolling row of
// the open category's items (tags 1000 + position; position 1 is the category's clear item). In
// landscape the toolbar is "design/landscape/toolbar.png", the strip stands at its left and the row
// to the right of it, on the same line, reaching to the canvas's right edge.
//
// The scene places the bench, sets its touch priority and sets the three callbacks:
//
//   auto bench = config_bench::createDesignBench();
//   bench->itemCallBack = [](int category) { chooseCategory(category); };
//   bench->subItemCallBack = [](int category, int position) { pick(category, position - 1); };
//   bench->itemsClearHandler = [](int category, int) { clear(category); };
//
// A category tap (its click, 0.2 s after the press with the press animation) rebuilds the row with
// that category's items, also when it is the category already shown (the row scrolls back to its
// start), then calls itemCallBack(category). When the finger lifts, that button shows its selected
// image, the others their normal one, and the whole bench ignores touches for 0.2 s. An item tap
// calls itemsClearHandler(category, category) for position 1, else subItemCallBack(category,
// position). Absent callbacks do nothing. Category buttons click with "sfx/common/menu-item-click.mp3",
// items with the bench click.
//
// Touches: the bench and its toolbar take a touch only where the category strip or the item row is
// hit, so what lies beneath the rest of the screen keeps its touches.
//
// Widget rules (making, members, class values, customising an instance): Layer.h.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "game/widgets/ButtonLayer.h"
#include "game/widgets/Layer.h"
#include "game/widgets/ScrollLayer.h"

namespace game {

class DesignBench : public Layer {
  public:
    using Ptr = std::shared_ptr<DesignBench>;
    static constexpr int kCategories = 3;
    static constexpr int kToolbarTag = 9999, kStripTag = 9999, kRowTag = 99999;
    static constexpr int kSubItemTagBase = 1000;

    // A category: its button's two images and its items in row order (the clear item first).
    struct Category {
        std::string normal, selected;
        std::vector<std::string> items;
    };
    // The three categories (pens, materials, colours).
    static const std::vector<Category>& categories();

    static Ptr create();
    DesignBench();

    // --- set by the scene ---
    std::function<void(int category)> itemCallBack;
    std::function<void(int category, int position)> subItemCallBack;  // positions 2 to 13
    std::function<void(int category, int sameCategory)> itemsClearHandler;
    int itemTagBase = 1000;  // the category buttons' tags: itemTagBase + k

    // --- parts ---
    Layer::Ptr toolbar;              // tag kToolbarTag, z 9
    ScrollLayer::Ptr categoryStrip;  // in the toolbar, tag kStripTag, z 11
    Layer::Ptr subItemArea;  // at (canvas width / 2, 290) (landscape: right of the strip), tag kRowTag, z 10
    ScrollLayer::Ptr subItemRow;  // in the area, tag kRowTag, z 10
    int rowCategory = 0;          // the category the row shows

    // The category's button (k from 1 to 3), or null.
    ButtonLayer::Ptr categoryButton(int k) const;
    // Rebuilds the row with the category's items and scrolls it back to its start.
    void fillSubItems(int category);
    // Refuses every touch for that long.
    void ignoreTouchesFor(double seconds);
    bool isIgnoringTouches() const { return ignoring_; }

    bool onTouch(engine::TouchPhase phase, float x, float y) override;

  private:
    void build();
    void categoryTapped(int k);
    void categoryReleased(int k);

    bool ignoring_ = false;
};

}  // namespace game
