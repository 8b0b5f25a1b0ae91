#pragma once
// What every dialog of the game stands on: the dim backdrop, and the brand code that names the
// folders of the branded dialog art.
//
// The backdrop is a SpriteLayer of the canvas size with a black colour layer of opacity 153 covering
// it behind everything else (z -100). As the popup presenter's responder its hit area is the whole
// canvas, so a touch anywhere is the dialog's: its own buttons react, and a touch outside them is
// claimed and does nothing (tapping outside a dialog never closes it).
#include <string>

#include "game/widgets/SpriteLayer.h"

namespace DialogBackdrop {

inline constexpr unsigned char kDimOpacity = 153;
inline constexpr int kDimZOrder = -100;

// "TAZ" on Android, "DOV" elsewhere.
std::string brandCode();

// A new backdrop of the current canvas size.
SpriteLayer::Ptr create();

}  // namespace DialogBackdrop
