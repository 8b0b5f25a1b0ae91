#include "game/benches/WardrobeStrip.h"

#include <algorithm>
#include <cmath>

#include "game/base/DeviceProfile.h"
#include "game/bridges/utils/Utils.h"

namespace game {

namespace {

constexpr const char* kScanKey = "WardrobeStrip.scan";
constexpr float kCellWidth = 165, kCellHeight = 97;

engine::Vec2 firstTileCorner() {
    return G::phoneOrTablet(engine::Vec2{14, 140}, engine::Vec2{17, 117});
}
float gap() {
    return G::phoneOrTablet(14.0f, 17.0f);
}

}  // namespace

// --- the click rule ---

float WardrobeTap::tapThreshold() {
    return G::phoneOrTablet(20.0f, 40.0f);
}

void WardrobeTap::tapBegan(Layer& item, float x, float y) {
    Utils::sharedUtils()->setColorDim(&item, true);
    movedDistance = 0;
    lastTouch = {x, y};
}

void WardrobeTap::tapMoved(float x, float y) {
    movedDistance += alongY ? std::abs(y - lastTouch.y) : std::abs(x - lastTouch.x);
    lastTouch = {x, y};
}

void WardrobeTap::tapEnded(Layer& item) {
    Utils::sharedUtils()->setColorDim(&item, false);
    // More than the threshold: the finger was scrolling.
    if (movedDistance > tapThreshold()) return;
    if (clickHandler) clickHandler();
}

WardrobeTile::Ptr WardrobeTile::create(const std::string& image) {
    Ptr tile = engine::make<WardrobeTile>();
    tile->setSprite(image);
    return tile;
}

WardrobeButton::Ptr WardrobeButton::create(const std::string& image) {
    Ptr button = engine::make<WardrobeButton>();
    button->setStateSprite(image, "normal");
    button->setState("normal");
    return button;
}

// --- the strip ---

WardrobeStrip::WardrobeStrip() {
    direction = SCROLL_DIRECTION_HORIZONTAL;
    paginated = false;
}

WardrobeStrip::Ptr WardrobeStrip::create(float width, float height,
                                         const std::vector<std::string>& tileImages) {
    Ptr strip = engine::make<WardrobeStrip>();
    const bool column = height > width;
    if (column) strip->direction = SCROLL_DIRECTION_VERTICAL;
    strip->setContentSize({width, height});
    strip->setupScroll();
    const float g = gap();
    const engine::Vec2 corner = firstTileCorner();
    WardrobeButton::Ptr button = WardrobeButton::create(kNextButtonImage);
    const engine::Size b = button->getContentSize();
    const float step = (column ? kCellHeight : kCellWidth) + g;
    // A column leaves room above the button for its hop (a quarter of its height).
    const float hopRoom = b.height / 4;
    const float length = column ? float(kTiles) * step + hopRoom + b.height + g : float(kTiles + 1) * step;
    strip->setContainerSize(column ? engine::Size{width, length} : engine::Size{length, height});

    // In a row: from the left, the button as tall as a tile on the tiles' line (the row's window
    // reaches only a tile's height above the tiles' bottom, and the desktop's bench stands so low that
    // the tiles' bottom is what stays on the screen). In a column: from the top, the button below the
    // last tile, with room for its hop.
    const auto tileCentre = [&](size_t n) {
        if (column) return engine::Vec2{width / 2, length - g - kCellHeight / 2 - float(n) * step};
        return engine::Vec2{corner.x + kCellWidth / 2 + float(n) * step, corner.y + kCellHeight / 2};
    };
    const Layer::Ptr& c = strip->container;
    for (size_t n = 0; n < tileImages.size(); ++n) {
        WardrobeTile::Ptr tile = WardrobeTile::create(tileImages[n]);
        tile->alongY = column;
        tile->setPosition(tileCentre(n));
        c->addChild(tile, 1, int(n) + 1);
        c->addToTouchResponders(tile);
    }
    button->minClickInterval = 2;
    button->alongY = column;
    if (column) {
        button->setPosition(width / 2, length - float(kTiles) * step - hopRoom - b.height / 2);
    } else {
        const float scale = std::min(1.0f, kCellHeight / b.height);
        button->setScale(scale);
        button->setPosition(corner.x + scale * b.width / 2 + float(kTiles - 1) * step + kCellWidth,
                            corner.y + kCellHeight / 2);
    }
    c->addChild(button, 1, kNextButtonTag);
    c->addToTouchResponders(button);
    return strip;
}

WardrobeTile::Ptr WardrobeStrip::tile(int n) const {
    if (n < 1 || n > kTiles || !container) return nullptr;
    return std::dynamic_pointer_cast<WardrobeTile>(container->getChildByTag(n));
}

WardrobeButton::Ptr WardrobeStrip::nextButton() const {
    if (!container) return nullptr;
    return std::dynamic_pointer_cast<WardrobeButton>(container->getChildByTag(kNextButtonTag));
}

void WardrobeStrip::scanThroughAnimate(double delay, double duration) {
    const engine::Size window = getContentSize(), content = container->getContentSize();
    const bool column = direction == SCROLL_DIRECTION_VERTICAL;
    // A column's start is its top: the container's bottom end shows at offset 0.
    const engine::Vec2 end = column ? engine::Vec2{0, 0} : engine::Vec2{window.width - content.width, 0};
    const engine::Vec2 start = column ? engine::Vec2{0, window.height - content.height} : engine::Vec2{0, 0};
    scrollView->setContentOffset(end);
    scheduleOnce([this, start, duration] { scrollView->setContentOffsetInDuration(start, duration); }, delay,
                 kScanKey);
}

}  // namespace game
