/*
 * Lays tools out over the pages of a horizontally scrolling strip and finds them again by tag or
 * by page and order. Every tool is a child and touch responder of the scroll container, while the
 * page lists hold weak references beside it. Hit testing goes past the strip's own rectangle, so a
 * tool that sticks out can still be picked up.
 */
#include "game/widgets/BenchLayer.h"

#include <string>
#include <variant>
#include <vector>

#include "engine/nodes/Sprite.h"
#include "game/base/ErrorHandler.h"

namespace game {

namespace {

// Puts the node's lower-left corner (of its unscaled content) at p in its parent.
void placeLowerLeft(engine::Node& node, engine::Vec2 p) {
    // Such a node's position already is its lower-left corner; otherwise the position is where the
    // anchor sits. A 100 x 60 sprite anchored at its centre and placed at (120, 40) gets position
    // (170, 70).
    if (node.isIgnoreAnchorPointForPosition())
        node.setPosition(p);
    else
        node.setPosition(p + node.getAnchorPointInPoints());
}

}  // namespace

BenchLayer::Ptr BenchLayer::create(float width, float height, int pages) {
    Ptr bench = engine::make<BenchLayer>();
    bench->setContentSize({width, height});
    bench->pages = pages;
    bench->setupScroll();
    bench->scrollView->setClippingToBounds(false);
    // With no pages the list is empty, and addTool then throws for any page.
    bench->pageTools.assign(pages > 0 ? size_t(pages) : 0, {});
    return bench;
}

BenchLayer::BenchLayer() {
    direction = SCROLL_DIRECTION_HORIZONTAL;
    paginated = true;
}

void BenchLayer::addTool(const ToolLayer::Ptr& tool, int tag, int page, float x, float y, int z,
                         ShadowSource shadow, std::optional<float> shadowX, std::optional<float> shadowY) {
    if (!tool) throw G::GameError("BenchLayer.addTool: no tool");
    if (page < 1 || size_t(page) > pageTools.size())
        throw G::GameError("BenchLayer.addTool: the bench has no page " + std::to_string(page));
    // On a bench 1000 wide, x = 120 on page 2 becomes 1120 in the container.
    const float pageX = float(page - 1) * getContentSize().width;

    placeLowerLeft(*tool, {pageX + x, y});
    tool->setTouchPriority(1);
    container->addChild(tool, z, tag);
    container->addToTouchResponders(tool);

    std::shared_ptr<engine::Sprite> shadowSprite;
    if (const auto* path = std::get_if<std::string>(&shadow)) {
        shadowSprite = engine::Sprite::create(*path);
        if (!shadowSprite)
            throw G::GameError("BenchLayer.addTool: no shadow can be made from \"" + *path + "\"");
    } else if (const auto* sprite = std::get_if<ButtonLayer::SpritePtr>(&shadow)) {
        shadowSprite = *sprite;
    }
    if (shadowSprite) {
        placeLowerLeft(*shadowSprite, {pageX + shadowX.value_or(x), shadowY.value_or(y)});
        // toggleToolShadow finds the shadow by this sum, so tool tags must differ within a bench.
        container->addChild(shadowSprite, -1, kShadowTagBase + tag);
    }

    tool->benchParent = std::dynamic_pointer_cast<BenchLayer>(shared_from_this());
    pageTools[size_t(page - 1)].push_back(tool);
}

engine::NodePtr BenchLayer::getTool(int tag) const {
    return container ? container->getChildByTag(tag) : nullptr;
}

ToolLayer::Ptr BenchLayer::getTool(int page, int index) const {
    if (page < 1 || size_t(page) > pageTools.size()) return nullptr;
    const auto& tools = pageTools[size_t(page - 1)];
    if (index < 1 || size_t(index) > tools.size()) return nullptr;
    // A tool that is gone keeps its entry, so the indexes of those after it do not shift.
    return tools[size_t(index - 1)].lock();
}

void BenchLayer::toggleToolShadow(int tag, bool visible) {
    if (!container) return;
    if (engine::NodePtr shadow = container->getChildByTag(kShadowTagBase + tag)) shadow->setVisible(visible);
}

bool BenchLayer::touchHit(float x, float y) {
    if (ScrollLayer::touchHit(x, y)) return true;
    // A disabled or hidden bench must not be reachable through its tools either.
    if (!isTouchEnabled || !isVisible() || !container) return false;
    for (const auto& weak : std::vector(container->touchResponders))
        if (Layer::Ptr tool = weak.lock(); tool && tool->touchHit(x, y)) return true;
    return false;
}

}  // namespace game
