#pragma once
// A scene: the root of a tree the Director runs. A new scene has the design resolution's size.
#include <memory>

#include "engine/core/Node.h"

namespace engine {

class Scene : public Node {
  public:
    static std::shared_ptr<Scene> create() { return make<Scene>(); }
    Scene();
};

}  // namespace engine
