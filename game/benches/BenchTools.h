#pragma once
// The bench tools that keep state of their own between touches, as typed members of their own
// class (the bench records name the class: BenchToolRecord::make):
//   ForcepsTool       the spa's forceps (3/3), which snap over the stray brow hair
//   PowderSpongeTool  the spa's powder sponge (5/3), which fades the freckles once
//   ItemListTool      the makeup choosers and palettes, which count the items picked in their list
//
// Main thread only.
#include <memory>

#include "engine/core/Action.h"
#include "engine/nodes/ParticleSystem.h"
#include "game/widgets/ToolLayer.h"

namespace game {

class ForcepsTool : public ToolLayer {
  public:
    bool playingForcepsAnimation = false;  // the snap runs
    bool noAnimation = false;              // the stray brow hair is gone: the forceps snap no more
    engine::ActionPtr forcepsAnim;
    std::shared_ptr<engine::ParticleSystem> forcepsEmitter;  // the hairs pulled, a child of the forceps
};

class PowderSpongeTool : public ToolLayer {
  public:
    bool isFade = false;  // the freckles have been faded
};

class ItemListTool : public ToolLayer {
  public:
    int itemChangedCount = 0;  // items picked through the tool's list
};

}  // namespace game
