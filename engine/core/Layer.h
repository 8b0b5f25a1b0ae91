#pragma once
// A layer: a node the size of the design resolution (the whole screen) when made. Its position is
// its lower-left corner (ignoreAnchorPointForPosition); it scales and turns about its centre.
#include <memory>

#include "engine/core/Node.h"

namespace engine {

class Layer : public Node {
  public:
    static std::shared_ptr<Layer> create() { return make<Layer>(); }
    Layer();
};

}  // namespace engine
