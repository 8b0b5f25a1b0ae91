/*
 * Builds a scene from a table of records and handles its touches in one handler on the root layer.
 * create() turns each record into a sprite carrying the record's tag; the handler hit-tests by
 * those tags through girlAt() and compares the girl at touch start with the one at touch end.
 */
#include "game/app/FirstScene.h"

#include "engine/core/Actions.h"
#include "engine/core/Layer.h"
#include "engine/nodes/Sprite.h"
#include "game/app/common.h"

namespace FirstScene {
namespace {

constexpr int kBackgroundTag = 100;
constexpr int kGirls = 4;

// The girl whose picture is front-most under a world point: 1 to 4, or 0.
int girlAt(engine::Node& root, engine::Vec2 world) {
    int found = 0;
    for (engine::Node* child : root.getSortedChildren()) {  // drawing order: the last hit is in front
        int tag = child->getTag();
        // Tags outside 1 to 4 are passed over, which keeps the background (tag 100) from counting
        // as a hit.
        if (tag < 1 || tag > kGirls || !child->isVisible()) continue;
        engine::Size size = child->getContentSize();
        // Testing in the child's own space makes the hit area follow the sprite, even in the
        // middle of a hop.
        if (engine::Rect(0, 0, size.width, size.height).contains(child->convertToNodeSpace(world))) {
            found = tag;
        }
    }
    return found;
}

}  // namespace

std::vector<LayoutRecord> layout() {
    const float oy = G::canvasOrigin.y;
    const float left = G::iOSValue(30.0f, 30.0f, 80.0f);
    const float right = G::iOSValue(330.0f, 330.0f, 410.0f);
    const float front = oy + G::iOSValue(40.0f, 100.0f, 40.0f);
    const float back = oy + G::iOSValue(360.0f, 500.0f, 420.0f);
    // The front pair has z 5 and the back pair z 3, so where they overlap the front girl is drawn
    // later and wins the hit test.
    return {
        {G::iOSValue("home/bgi4.png", "home/bgi5.png", "home/bgipad.png"), G::canvasOrigin.x, oy, 0,
         kBackgroundTag},
        {"home/character-1.png", left, front, 5, 1},
        {"home/character-2.png", right, front, 5, 2},
        {"home/character-3.png", left, back, 3, 3},
        {"home/character-4.png", right, back, 3, 4},
    };
}

std::shared_ptr<engine::Scene> create() {
    auto scene = engine::Scene::create();
    scene->setName(kModuleName);
    auto root = engine::Layer::create();
    scene->addChild(root);

    for (const LayoutRecord& record : layout()) {
        engine::Sprite::Ptr sprite = engine::Sprite::create(record.image);
        // A picture that fails to load leaves a gap only; the other girls keep their tags and
        // still respond.
        if (!sprite) continue;  // the sprite logged why
        sprite->setAnchorPoint({0, 0});
        sprite->setPosition(record.x, record.y);
        root->addChild(sprite, record.z, record.tag);
    }

    // The root layer takes every touch and keeps the girl it began on.
    root->setTouchDispatchEnabled(true);
    // Shared ownership, because the handler goes on using the value after create() has returned.
    auto pressed = std::make_shared<int>(0);
    root->setTouchHandler([pressed](engine::Node& layer, const engine::Touch& touch) {
        switch (touch.phase) {
            case engine::TouchPhase::Began:
                *pressed = girlAt(layer, touch.location);
                return true;
            case engine::TouchPhase::Moved:
                return true;
            case engine::TouchPhase::Ended: {
                int girl = girlAt(layer, touch.location);
                // Beginning on girl 2 and ending on 3 does nothing; the test for 0 stops a touch
                // that began and ended on no girl.
                if (girl != 0 && girl == *pressed) {
                    G::log("scene_first: girl %d tapped", girl);
                    engine::NodePtr node = layer.getChildByTag(girl);
                    // Action tag 1 marks a running hop: a tap during it is logged but starts no
                    // second one. The hop has no displacement, so she lands where she stood.
                    if (node && !node->getActionByTag(1)) {
                        auto hop = engine::JumpBy::create(0.3, {}, 30, 1);
                        hop->setTag(1);
                        node->runAction(hop);
                    }
                }
                *pressed = 0;
                return true;
            }
            case engine::TouchPhase::Cancelled:
                *pressed = 0;
                return true;
        }
        return true;
    });
    return scene;
}

}  // namespace FirstScene
