#pragma once
// The popup presenter: shows a dialog widget over a layer, modal through touch priority.
#include <functional>
#include <memory>
#include <optional>

#include "game/widgets/Layer.h"
#include "game/widgets/SpriteLayer.h"

namespace game {

namespace G {

// Takes no meaningful argument; closes the popup it was handed to.
using PopupClose = std::function<void()>;
using PopupFactory = std::function<Layer::Ptr(PopupClose close)>;

// Builds the popup with `factory`, places it at the centre of the canvas on the screen at its own size
// (scaled against the parent's scale, so a dialog over a picture scaled down to fit a landscape
// screen is neither smaller nor off-centre, and its dim backdrop covers the whole canvas),
// gives it touch priority 1000000, adds it to the parent at z 1000000 and to the parent's touch
// responders, and pops it in (scale 1.1 in 0.1 s, then 1.0 in 0.1 s). hideBanner absent: taken from
// the ad service's bannerIsShowing(); when it holds, the banner is hidden while the popup is up and
// shown again when it closes. The close operation waits 0.1 s (a delayed call owned by the popup),
// then takes the popup out of the parent's responders and removes it with clean-up; calling it
// again, or after the popup is gone, does nothing. Returns the popup (nullptr when the factory made
// none).
Layer::Ptr showPopup(const PopupFactory& factory, Layer& parent,
                     std::optional<bool> hideBanner = std::nullopt);

// Closes the front-most dialog shown by showPopup that is still up (as its close operation would);
// false when none is up.
bool closeFrontPopup();
// Whether the layer is a dialog shown by showPopup that is still up (it takes every touch: nothing
// under it can be reached).
bool isOpenPopup(const Layer& layer);
// Forgets every dialog shown (the process reset).
void resetPopups();

// The outermost widget layer among the widget's ancestors, through any engine nodes between them
// (a scroll view's), or the widget itself: where a dialog opened from inside another dialog or a
// list goes.
Layer& outermostLayer(Layer& widget);

// The dim backdrop every dialog stands on: a SpriteLayer of the canvas size with a black colour
// layer of opacity 153 covering it behind everything else (z -100). As the presenter's responder
// its hit area is the whole canvas, so a touch anywhere is the dialog's: its buttons react, and a
// touch outside them is claimed and does nothing.
SpriteLayer::Ptr createDimBackdrop();

}  // namespace G

}  // namespace game
