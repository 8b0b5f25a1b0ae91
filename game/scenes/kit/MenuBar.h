#pragma once
// An activity scene's menu bar, wired through the kit: its forward arrow leaves by the scene's
// record, its home button takes the way home (confirmHome), its reset button asks the reset
// question and then resets. The menu bar itself only reports its buttons (MenuLayer.h).
//
//     menu_ = kit::addMenuBar(*this, config_menu::createSpaMenu({.screenshotLayer = sceneLayer_}),
//                             {.forward = {.to = kit::Destination::map, .delay = 1, ...},
//                              .resetDelay = 0.5, .reset = [this] { resetFace(); }});
//
// Main thread only.
#include <functional>

#include "engine/core/Geometry.h"
#include "game/menus/MenuLayer.h"
#include "game/scenes/kit/WayOut.h"

namespace game {

namespace kit {

// The menu bar stands above every bench, list and button of a scene and takes touches before them,
// so that its open column is never under a bench; only dialogs (the popup presenter's z and
// priority 1000000) stand above it.
inline constexpr int kMenuZ = 500000;
inline constexpr int kMenuPriority = 500000;

struct MenuWays {
    Leave forward;                  // where the forward arrow leads
    double resetDelay = 0;          // seconds from the reset question's "Yes" to the reset
    std::function<void()> reset{};  // none: the class behaviour (nothing)
    int tag = -1;                   // the menu bar's tag in the root
};

// Adds the menu bar to the root (z kMenuZ, the ways' tag, a responder of the root at kMenuPriority)
// with its ways, and gives it back.
MenuLayer::Ptr addMenuBar(Layer& root, MenuLayer::Ptr menu, MenuWays ways);

// The menu bar's screenshot in the close-up scenes: a canvas-sized picture of `scene` (not the
// bench, the lists or the menu) drawn with `model` moved by `shift` (put back at once), presented
// in the save-picture dialog over the menu's parent.
void shiftedScreenshot(MenuLayer& menu, engine::Node& scene, engine::Node& model, engine::Vec2 shift);

}  // namespace kit

}  // namespace game
