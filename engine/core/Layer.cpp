/*
 * Reads the Director's window size once, in the constructor, to size the node.
 */
#include "engine/core/Layer.h"

#include "engine/core/Director.h"

namespace engine {

Layer::Layer() {
    setContentSize(Director::shared().getWinSize());
    setAnchorPoint({0.5f, 0.5f});
    setIgnoreAnchorPointForPosition(true);
}

}  // namespace engine
