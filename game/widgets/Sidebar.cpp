#include "game/widgets/Sidebar.h"

#include <cmath>

#include "engine/audio/AudioEngine.h"
#include "game/base/DeviceProfile.h"
#include "game/base/ErrorHandler.h"
#include "game/widgets/SpriteLayer.h"

namespace game {

namespace {

constexpr const char* kScanThroughKey = "Sidebar.scanThrough";

// Where the centre of the node's content lies in its parent.
engine::Vec2 centreOf(const engine::Node& node) {
    const engine::Size s = node.getContentSize();
    return node.nodeToParentTransform().apply({s.width / 2, s.height / 2});
}

// Puts the centre of the node's content at c in its parent, whatever its anchor.
void placeCentre(engine::Node& node, engine::Vec2 c) {
    // The first call only gives a known position to measure from; the second adds the error. For
    // an unscaled 100 x 60 item positioned by its lower left corner and c = (102, 300), the centre
    // lands on (152, 330), so the item moves to (52, 270).
    node.setPosition(c);
    node.setPosition(c + (c - centreOf(node)));
}

// An item's movement during one touch.
struct ItemTouch {
    float moved = 0;  // accumulated vertical movement
    engine::Vec2 last;
};

}  // namespace

Sidebar::Sidebar(float xOffset, float spacing, bool noScale, bool silent)
    : xOffset(xOffset), spacing(spacing), noScale(noScale), silent(silent) {
    direction = SCROLL_DIRECTION_VERTICAL;
    paginated = false;
}

Sidebar::Ptr Sidebar::create(float width, float height, float xOffset, float spacing, bool noScale,
                             bool silent) {
    auto sidebar = engine::make<Sidebar>(xOffset, spacing, noScale, silent);
    sidebar->setContentSize({width, height});
    sidebar->setupScroll();
    return sidebar;
}

void Sidebar::clear() {
    container->removeAllTouchResponders();
    container->removeAllChildren();
    totalItems = 0;
    totalItemHeight = 0;
    lastItemSelected.reset();
    // The next add keeps this width and replaces only the height.
    setContainerSize(getContentSize());
}

void Sidebar::addItem(const std::string& image, int tag, TapHandler onTap, Attributes attributes) {
    addSubLayer(SpriteLayer::create(image), tag, std::move(onTap), std::move(attributes));
}

void Sidebar::addSubLayer(const Layer::Ptr& layer, int tag, TapHandler onTap, Attributes attributes) {
    if (!layer) throw G::GameError("config_sidebar.addSubLayer: no item");
    const engine::Size size = getContentSize();

    // 1. Stack it on top of the items added before.
    baseScale_ = layer->getScaleY();
    const float h = layer->getContentSize().height * layer->getScaleY();
    totalItemHeight += h + spacing;
    totalItems += 1;
    setContainerSize({container->getContentSize().width, totalItemHeight});

    // 2. Centred on the column, a gap of `spacing` above it.
    placeCentre(*layer, {size.width / 2 + xOffset, totalItemHeight - spacing - h / 2});

    // 3. Its attributes, then its touch handling: the sidebar's part runs before the item's own
    // handlers.
    if (attributes) attributes(*layer);
    auto touch = std::make_shared<ItemTouch>();
    std::weak_ptr<Sidebar> weakSelf = std::static_pointer_cast<Sidebar>(shared_from_this());
    layer->touchBeganHandler = [touch, own = std::move(layer->touchBeganHandler)](
                                   Layer& item, float x, float y) -> std::optional<bool> {
        touch->moved = 0;
        touch->last = {x, y};
        return own ? own(item, x, y) : std::nullopt;
    };
    layer->touchMovedHandler = [touch, own = std::move(layer->touchMovedHandler)](Layer& item, float x,
                                                                                  float y) {
        touch->moved += std::abs(y - touch->last.y);
        touch->last = {x, y};
        if (own) own(item, x, y);
    };
    layer->touchEndedHandler = [touch, weakSelf, onTap = std::move(onTap),
                                own = std::move(layer->touchEndedHandler)](Layer& item, float x, float y) {
        // More than the threshold: the finger was scrolling.
        if (touch->moved <= G::phoneOrTablet(20.0f, 40.0f))
            if (auto sidebar = weakSelf.lock())
                sidebar->itemTapped(std::static_pointer_cast<Layer>(item.shared_from_this()), onTap, x, y);
        if (own) own(item, x, y);
    };

    // 4. Into the container.
    container->addChild(layer, 1, tag);
    container->addToTouchResponders(layer);

    // 5. The top of the list in view.
    scrollView->setContentOffset({0, size.height - container->getContentSize().height});
}

void Sidebar::itemTapped(const Layer::Ptr& item, const TapHandler& onTap, float x, float y) {
    if (!noScale) {
        // The old selection shrinks before the new one grows, so tapping the same item twice
        // leaves it enlarged. An item destroyed since then gives null here and is skipped.
        if (Layer::Ptr last = lastItemSelected.lock()) last->setScale(baseScale_);
        item->setScale(1.2f * baseScale_);
    }
    lastItemSelected = item;
    scrollIntoView(*item);
    if (!silent) engine::AudioEngine::shared().playEffect(kItemClickSound, false);
    if (onTap) onTap(*item, x, y);
}

void Sidebar::scrollIntoView(const Layer& item) {
    const float centreY = centreOf(item).y;
    // The items' own size: their base scale, leaving the selection's enlargement out.
    const float half = item.getContentSize().height * baseScale_ / 2;
    const float bottom = centreY - half - spacing, top = centreY + half + spacing;
    const float height = getContentSize().height;
    const float low = -scrollView->getContentOffset().y, high = low + height;
    float offset;
    if (bottom < low)
        offset = -bottom;
    else if (top > high)
        offset = -(top - height);
    else
        return;
    scrollView->setContentOffsetInDuration({0, offset}, 0.1);
}

void Sidebar::scanThroughAnimate(double delay, double duration) {
    scrollView->setContentOffset({0, 0});
    // The target offset is worked out when the delay is over, so items added in the meantime are
    // included.
    scheduleOnce(
        [this, duration] {
            scrollView->setContentOffsetInDuration(
                {0, getContentSize().height - container->getContentSize().height}, duration);
        },
        delay, kScanThroughKey);
}

}  // namespace game
