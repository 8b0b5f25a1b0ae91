#pragma once
// Screen-level operations many scenes use: a node's rectangle and saving a node as a picture.
#include <functional>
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
// 1 / canvasScaleFactor and centred) at once, and puts the node's scale and position back whatever
// happens; the picture is then encoded and saved as a JPEG file of that plain name in the writable
// folder on the file writer's thread (engine/io/AtomicFileWriter.h), replacing the file atomically.
// `done` runs on the main loop, never inside the call, with the writable folder's path followed by
// the file name, or absent when the picture could not be made or written (a name that would leave
// the folder counts as that), after the failure's log line.
using SavedImage = std::function<void(const std::optional<std::string>& path)>;
void saveImageFile(engine::Node& node, const std::string& fileName, SavedImage done);

}  // namespace G

}  // namespace game
