#pragma once
// The first scene start-up runs until the home scene takes its place: the home background and the
// four girls, laid out from layout records on one root layer that takes the touches itself.
// A tap on a girl (touch began and ended on her) logs "scene_first: girl %d tapped" and makes her
// hop. The scene's module name is "scene_first".
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Scene.h"

namespace FirstScene {

inline constexpr const char* kModuleName = "scene_first";

// One widget: its image, lower-left corner (design units, in the root layer), z-order and tag.
struct LayoutRecord {
    std::string image;
    float x = 0, y = 0;
    int z = 0;
    int tag = -1;
};

// The records for the running device class and canvas.
std::vector<LayoutRecord> layout();

std::shared_ptr<engine::Scene> create();

}  // namespace FirstScene
