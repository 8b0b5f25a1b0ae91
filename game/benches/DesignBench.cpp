/*
 * Builds the design studio's bench and runs its touches. A tap on a category button refills the
 * item row and then tells the scene; a tap on an item goes straight to the scene's callbacks.
 * Lifting the finger from a category button moves the selected look to it and starts a short pause
 * in which new touches are refused. The category table drives both the buttons and the row, and
 * categories and positions count from 1.
 */
#include "game/benches/DesignBench.h"

#include "game/base/DeviceProfile.h"
#include "game/widgets/LayoutRecord.h"
#include "game/widgets/SpriteLayer.h"

namespace game {

namespace {

constexpr const char* kCategoryClick = "sfx/common/menu-item-click.mp3";
constexpr const char* kItemClick = "sfx/common/bottom icon click.mp3";
constexpr const char* kIgnoreKey = "DesignBench.ignore";
constexpr double kScrollBack = 0.2;

// Gives 13 paths, the clear item first and then the pictures 1 to 12, so position p in the row
// shows picture p - 1: position 5 of the pens is "design/pen/4.png".
std::vector<std::string> row(const std::string& clear, const std::string& pattern) {
    std::vector<std::string> items{clear};
    for (int n = 1; n <= 12; ++n) items.push_back(pattern + std::to_string(n) + ".png");
    return items;
}

}  // namespace

// Built on the first call and kept for the process, so references into it stay valid. Category k
// is at index k - 1.
const std::vector<DesignBench::Category>& DesignBench::categories() {
    static const std::vector<Category> list = {
        {"design/1.png", "design/1b.png", row("design/pen/14.png", "design/pen/")},
        {"design/2.png", "design/2b.png", row("design/material/icons/13.png", "design/material/icons/")},
        {"design/3.png", "design/3b.png", row("design/colour/icons/13.png", "design/colour/icons/")},
    };
    return list;
}

// The constructor makes no parts; build() adds them once the shared object exists, so a bench made
// without create() has no toolbar or row.
DesignBench::Ptr DesignBench::create() {
    Ptr bench = engine::make<DesignBench>();
    bench->build();
    return bench;
}

DesignBench::DesignBench() {
    // Only its strip and row take touches (see the header).
    touchThroughTransparent = true;
}

void DesignBench::build() {
    // In portrait the item row stands above the category strip; in landscape, where the height is
    // short, the strip stands at the left and the row beside it on the same line, to the right.
    const bool landscape = G::device.isOrientationLandscape;
    const float width = G::device.canvasSize.width;
    constexpr float kStripWidth = 420, kLine = 210, kGap = 10, kEdge = 20;

    // 1. The toolbar.
    toolbar = Layer::create();
    toolbar->touchThroughTransparent = true;
    toolbar->setPosition(0, 0);
    toolbar->layout({{.class_ = widget<SpriteLayer>,
                      .image = G::byOrientation(std::string("design/toolbar.png"),
                                                std::string("design/landscape/toolbar.png")),
                      .x = 0,
                      .y = 0,
                      .z = 2,
                      .tag = 1,
                      .touch = -1}});
    addChild(toolbar, 9, kToolbarTag);
    addToTouchResponders(toolbar);

    // 2. The category strip.
    categoryStrip = ScrollLayer::create();
    categoryStrip->setContentSize({landscape ? kStripWidth : 700, 160});
    categoryStrip->direction = SCROLL_DIRECTION_HORIZONTAL;
    categoryStrip->paginated = false;
    categoryStrip->setupScroll();
    categoryStrip->scrollView->setBounceable(false);
    // In landscape the centre is at x = 20 + 420 / 2 = 230, which leaves the 20 margin at the left
    // edge.
    categoryStrip->setPosition(landscape ? engine::Vec2{kEdge + kStripWidth / 2, kLine}
                                         : engine::Vec2{G::phoneOrTablet(450.0f, 500.0f), 180});
    // The strip has the same tag as the toolbar, and the item row the same as its area. Each pair
    // sits under different parents, so looking among one parent's children finds the right one.
    toolbar->addChild(categoryStrip, 11, kStripTag);
    toolbar->addToTouchResponders(categoryStrip);

    // 3. The category buttons.
    for (int k = 1; k <= kCategories; ++k) {
        const Category& c = categories()[size_t(k - 1)];
        ButtonLayer::Ptr button = ButtonLayer::create(c.normal, c.selected);
        button->defaultTouchSound = kCategoryClick;
        button->setState("normal");
        button->setAnchorPoint({0, 0});
        // The buttons start at x = 0, 150 and 300 with the first spacing, and at 10, 155 and 300
        // with the second.
        button->setPosition(G::phoneOrTablet(float(k - 1) * 150, float(k - 1) * 145 + 10), 0);
        categoryStrip->container->addChild(button, 10, itemTagBase + k);
        categoryStrip->container->addToTouchResponders(button, 10);
        // The handlers hold a plain this: a shared pointer would close a ring from bench to button
        // and back, and the bench would never be freed.
        button->clickHandler = [this, k](ButtonLayer&) { categoryTapped(k); };
        button->touchEndedHandler = [this, k](Layer&, float, float) { categoryReleased(k); };
    }
    // Matches the fillSubItems(1) that ends build(); change the two together.
    categoryButton(1)->setState("selected");
    categoryStrip->scrollView->setContentOffsetInDuration({0, 0}, kScrollBack);

    // 4. The row of items.
    subItemArea = Layer::create();
    // In landscape the row starts at 20 + 420 + 10 = 450. On a canvas 1200 wide it is 1200 - 450 -
    // 20 = 730 wide, with its centre at 815.
    const float rowLeft = kEdge + kStripWidth + kGap, rowWidth = width - rowLeft - kEdge;
    subItemArea->setPosition(landscape ? engine::Vec2{rowLeft + rowWidth / 2, kLine}
                                       : engine::Vec2{width / 2, 290});
    addChild(subItemArea, 10, kRowTag);
    subItemRow = ScrollLayer::create();
    subItemRow->setContentSize({landscape ? rowWidth : G::phoneOrTablet(500.0f, 600.0f), 200});
    subItemRow->direction = SCROLL_DIRECTION_HORIZONTAL;
    subItemRow->paginated = false;
    subItemRow->setupScroll();
    subItemArea->addChild(subItemRow, 10, kRowTag);
    // The row is registered with the bench itself, not with the area that holds it as a child.
    addToTouchResponders(subItemRow, 10);

    // 5. The pens to start with.
    fillSubItems(1);
}

// Gives null before build() has made the strip, for a k outside 1 to 3, or when the child with
// that tag is not a button.
ButtonLayer::Ptr DesignBench::categoryButton(int k) const {
    if (!categoryStrip || k < 1 || k > kCategories) return nullptr;
    return std::dynamic_pointer_cast<ButtonLayer>(categoryStrip->container->getChildByTag(itemTagBase + k));
}

void DesignBench::fillSubItems(int category) {
    // An unknown category leaves the row and rowCategory as they were.
    if (category < 1 || category > kCategories) return;
    const Layer::Ptr& c = subItemRow->container;
    // The old items are stopped and taken off the responder list before they are removed, so
    // neither an action nor a touch is left pointing at an item no longer in the row.
    for (const auto& child : c->getChildren()) child->stopAllActions();
    c->removeAllTouchResponders();
    c->removeAllChildren();
    rowCategory = category;

    const std::vector<std::string>& items = categories()[size_t(category - 1)].items;
    float right = 0;
    for (size_t n = 0; n < items.size(); ++n) {
        const int position = int(n) + 1;
        ButtonLayer::Ptr item = ButtonLayer::create(items[n]);
        item->defaultTouchSound = kItemClick;
        // Centres stand 120 apart: position 1 at 60, position 2 at 180, position 13 at 1500.
        item->setPosition(float(position) * 120 - 60, 80);
        c->addChild(item, 10, kSubItemTagBase + position);
        c->addToTouchResponders(item, 11);
        // The category is captured by value, so an item reports the category it was made for and
        // does not read rowCategory.
        item->clickHandler = [this, category, position](ButtonLayer&) {
            if (position == 1) {
                if (itemsClearHandler) itemsClearHandler(category, category);
            } else if (subItemCallBack) {
                subItemCallBack(category, position);
            }
        };
        // Overwritten on each pass, so it ends as the last item's right edge: with an item 100
        // wide, 1500 + 50 = 1550. That becomes the width to scroll over.
        right = item->getPositionX() + item->getContentSize().width / 2;
    }
    subItemRow->setContainerSize({right, subItemRow->getContentSize().height});
    subItemRow->scrollView->setContentOffsetInDuration({0, 0}, kScrollBack);
}

// The row is refilled first, so the scene's callback already finds the new items and rowCategory.
// k is not checked before it indexes the table; the buttons pass 1 to 3.
void DesignBench::categoryTapped(int k) {
    if (!categories()[size_t(k - 1)].items.empty()) fillSubItems(k);
    if (itemCallBack) itemCallBack(k);
}

void DesignBench::categoryReleased(int k) {
    ignoreTouchesFor(0.2);
    // Sets the state of each button, not just the one released, so a single button is left
    // selected whichever was selected before.
    for (int other = 1; other <= kCategories; ++other)
        if (ButtonLayer::Ptr b = categoryButton(other)) b->setState(other == k ? "selected" : "normal");
}

void DesignBench::ignoreTouchesFor(double seconds) {
    // Takes effect at once and returns; the scheduled call lifts it later.
    ignoring_ = true;
    scheduleOnce([this] { ignoring_ = false; }, seconds, kIgnoreKey);
}

bool DesignBench::onTouch(engine::TouchPhase phase, float x, float y) {
    // A touch that begins while ignoring is not taken; one under way goes on to its end.
    if (phase == engine::TouchPhase::Began && ignoring_) return false;
    return Layer::onTouch(phase, x, y);
}

}  // namespace game
