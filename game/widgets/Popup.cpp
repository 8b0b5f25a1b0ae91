/*
 * Shows dialogs centred over a layer and keeps one static list of those shown, so that the front
 * one can be found and closed from elsewhere. showPopup makes the close operation first, hands it
 * to the factory, then places, registers and animates what the factory returns. closeFrontPopup
 * runs that same stored operation. The list holds weak pointers, so its readers check that a
 * dialog is alive, has a parent and is running before counting it as up.
 */
#include "game/widgets/Popup.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/Actions.h"
#include "engine/nodes/ColorLayer.h"
#include "game/base/common.h"
#include "game/bridges/ads/AdsPopupManager.h"

namespace game {

namespace G {
namespace {

// The dialogs up, in the order shown: each with its close operation.
struct OpenPopup {
    std::weak_ptr<Layer> popup;
    PopupClose close;
};
std::vector<OpenPopup>& openPopups() {
    static std::vector<OpenPopup> open;
    return open;
}

constexpr int kPopupPriority = 1000000;
constexpr int kPopupZOrder = 1000000;
constexpr double kCloseDelay = 0.1;
constexpr uint8_t kDimOpacity = 153;
constexpr int kDimZOrder = -100;

}  // namespace

Layer::Ptr showPopup(const PopupFactory& factory, Layer& parent, std::optional<bool> hideBanner) {
    // Decided once and captured by the close operation, so that closing brings the banner back
    // only when opening hid it.
    const bool hide = hideBanner ? *hideBanner : AdsPopupManager::sharedManager()->bannerIsShowing();

    // The close operation exists before the popup does; it learns the popup once made.
    struct Shared {
        std::weak_ptr<Layer> popup;
        std::weak_ptr<Layer> parent;
        bool closing = false;
    };
    auto shared = std::make_shared<Shared>();
    shared->parent = std::static_pointer_cast<Layer>(parent.shared_from_this());

    PopupClose close = [shared, hide] {
        auto popup = shared->popup.lock();
        if (!popup || shared->closing) return;
        shared->closing = true;
        Layer* raw = popup.get();
        // The popup owns this delayed call, so the call holds a raw pointer: a shared one would
        // make the popup keep itself alive.
        popup->scheduleOnce(
            [shared, raw, hide] {
                if (auto owner = shared->parent.lock()) {
                    owner->removeFromTouchResponders(
                        std::static_pointer_cast<Layer>(raw->shared_from_this()));
                }
                raw->removeFromParent(true);
                if (hide) AdsPopupManager::sharedManager()->showBannerAd();
            },
            kCloseDelay);
    };

    Layer::Ptr popup = factory(close);
    if (!popup) return nullptr;
    shared->popup = popup;
    std::erase_if(openPopups(), [](const OpenPopup& p) { return p.popup.expired(); });
    openPopups().push_back({popup, close});

    // At the centre of what is shown, at its designed size, whatever the parent's place and scale
    // (a hub picture scaled down into a landscape screen).
    const engine::AffineTransform toWorld = parent.nodeToWorldTransform();
    // The length of the parent's x axis on the screen, which is its scale even when it is turned.
    // A parent at 0.5 gives the popup a scale of 2; a scale of zero falls back to 1 instead of
    // dividing by zero.
    const float parentScale = std::hypot(toWorld.a, toWorld.b);
    const float scale = parentScale > 0 ? 1 / parentScale : 1;
    popup->setPosition(parent.convertToNodeSpace(device.canvasCenter));
    popup->setScale(scale);
    parent.addChild(popup, kPopupZOrder);
    parent.addToTouchResponders(popup, kPopupPriority);
    if (hide) AdsPopupManager::sharedManager()->hideBannerAd();
    popup->runAction(engine::Sequence::create(engine::ScaleTo::create(0.1, 1.1f * scale),
                                              engine::ScaleTo::create(0.1, scale)));
    return popup;
}

bool closeFrontPopup() {
    std::vector<OpenPopup>& open = openPopups();
    while (!open.empty()) {
        // Copied and taken off the list before closing: the popup stays up during the close delay,
        // and a second call in that time must reach the dialog beneath it.
        OpenPopup front = open.back();
        open.pop_back();
        Layer::Ptr popup = front.popup.lock();
        if (popup && popup->getParent() && popup->isRunning()) {
            front.close();
            return true;
        }
    }
    return false;
}

bool isOpenPopup(const Layer& layer) {
    return std::any_of(openPopups().begin(), openPopups().end(), [&layer](const OpenPopup& p) {
        Layer::Ptr popup = p.popup.lock();
        // An expired entry locks to null, which cannot equal &layer, so the calls after the
        // comparison are not made on null.
        return popup.get() == &layer && popup->getParent() && popup->isRunning();
    });
}

void resetPopups() {
    openPopups().clear();
}

Layer& outermostLayer(Layer& widget) {
    Layer* outermost = &widget;
    for (engine::Node* node = widget.getParent(); node; node = node->getParent())
        if (auto* layer = dynamic_cast<Layer*>(node)) outermost = layer;
    return *outermost;
}

SpriteLayer::Ptr createDimBackdrop() {
    const engine::Size size = G::device.canvasSize;
    SpriteLayer::Ptr backdrop = SpriteLayer::create(size.width, size.height);
    backdrop->addChild(engine::ColorLayer::create({0, 0, 0, kDimOpacity}, size.width, size.height),
                       kDimZOrder);
    return backdrop;
}

}  // namespace G

}  // namespace game
