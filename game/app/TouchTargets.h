#pragma once
// What a child can touch on the running scene, and what stands in the way: the controls on show,
// each with the rectangle that takes its touches, checked for the size of a finger, for lying inside
// the frame and for taking a tap at its own centre.
//
// A control is a widget that takes touches and passes none on: a responder of a scene root's tree
// (a button, a bench tool, a list or strip item, a carousel figure, ...) with no touchable
// responders of its own, visible, and smaller than half the frame on both sides (larger ones are
// surfaces: a background, a scratch area, the show's stage). It is on show when the centre of its
// touch rectangle lies in the frame and, for an item of a scrolling list or bench, in the list's
// window; the rest of a list is reached by scrolling and is not checked. While a dialog is up
// (G::showPopup), only its controls and those above it are on show. An open menu bar may stand over
// controls (a bench column in a landscape frame): they are back within reach once it closes, so a tap
// taken by an open menu's button is no finding.
//
// Whether a tap reaches a control follows the delivery the game uses: the scene's nodes that take
// touches, topmost drawn first; in a layer, its responders in priority order, each hit one taking
// part until one swallows; in a list, the first item hit. Nothing is delivered: the walk only asks
// each widget whether the point hits it.
//
// The script driver's expect-targets and expect-inside use this. Main thread only.
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Geometry.h"

namespace engine {
class Node;
class Scene;
}  // namespace engine

namespace game {

class Layer;

namespace app {

struct TouchTarget {
    Layer* widget = nullptr;
    std::string name;                    // the picture it shows, else its kind of widget
    engine::Rect touch;                  // world rectangle that takes its touches
    engine::Rect drawn;                  // world rectangle of the widget itself
    std::optional<engine::Rect> window;  // the scrolling list's window it shows in, if any
};

// The controls on show in the scene, in the order their layers offer touches.
std::vector<TouchTarget> touchTargets(engine::Scene& scene, const engine::Rect& frame);

// One line for each control on show that is smaller than minSide on a side of its touch rectangle,
// cut off by the frame's edge (a quarter of its rectangle or more outside; items of a scrolling list
// excepted: the list clips them), or that a tap at its centre does not reach (with what takes the tap
// instead). Empty when all is well.
std::vector<std::string> auditTouchTargets(engine::Scene& scene, const engine::Rect& frame, float minSide);

// Where a drag of dx design units across the widest bench or strip on show (the window a scrolling
// list's items show in; a bench column of a landscape frame pages sideways too) begins so that the
// bench itself takes it: a
// point of its window inside the frame that no control on show covers, as near the side the drag
// leaves from (the right one for dx < 0) as there is one. Absent when no such list is on show.
std::optional<engine::Vec2> benchSwipeStart(engine::Scene& scene, const engine::Rect& frame, float dx);

// The name a report gives a node: the picture of its front-most sprite (the image name a script
// taps), else its kind of widget.
std::string reportName(const engine::Node& node);

}  // namespace app

}  // namespace game
