#pragma once
// Screen-level operations many scenes use: a node's rectangle and saving a node as a picture.
#include <optional>
#include <string>

#include "engine/core/Geometry.h"
#include "engine/core/Node.h"

namespace game {

namespace G {

// The rectangle of the node's content size centred on its position, in its parent's coordinates:
// (x - w/2, y - h/2, w, h). Scale and rotation are ignored.
engine::Rect nodeRect(const engine::Node& node);

// Draws the node into an off-screen picture the size of the canvas in device pixels (scaled by
// 1 / canvasScaleFactor and centred), then saves it as a JPEG file of that plain name in the
// writable folder. Returns the writable folder's path followed by the file name, or absent when the
// picture cannot be made or written (a name that would leave the folder counts as that). The node's
// scale and position are put back whatever happens.
std::optional<std::string> saveImageFile(engine::Node& node, const std::string& fileName);

}  // namespace G

}  // namespace game
