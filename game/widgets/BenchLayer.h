#pragma once
// BenchLayer: the paginated horizontal bench of tools (a ScrollLayer). Its scroll view does not
// clip, so a held tool and the shadows stay visible outside the view. Each tool may have a resting
// shadow, a sprite under it (z-order -1, tag kShadowTagBase + the tool's tag) that marks its place
// while it is held: the tool hides it when picked up and shows it again when released
// (toggleToolShadow). The bench keeps one list of tools per page in the order added; the lists do
// not keep the tools alive. A tool that stands out of the bench (the spa shower's head rises above
// it) is taken where it shows: the bench is hit on its own rectangle and on its tools.
//
//   auto bench = BenchLayer::create(G::device.canvasSize.width, 350, 5);
//   bench->addTool(ToolLayer::create("spa/tools/3a.png"), 12, 1, 120, 40, 1);
//   bench->getTool(1, 1);   // the first tool added to page 1 (the bench records name the slots)
//
// Widget rules (making, members, class values, customising an instance): Layer.h.
#include <memory>
#include <optional>
#include <vector>

#include "game/widgets/ButtonLayer.h"
#include "game/widgets/ScrollLayer.h"
#include "game/widgets/ToolLayer.h"

namespace game {

class BenchLayer : public ScrollLayer, public ToolBench {
  public:
    using Ptr = std::shared_ptr<BenchLayer>;
    // A shadow: absent, a sprite, or an image path.
    using ShadowSource = ButtonLayer::SpriteSource;
    static constexpr int kShadowTagBase = 246800000;

    // width x height, `pages` pages, set up, not clipping, one empty tool list per page.
    static Ptr create(float width, float height, int pages);
    BenchLayer();

    // The tool's lower-left corner at ((page - 1) * bench width + x, y) in the container, touch
    // priority 1, z-order z and the tag; a responder of the container. The shadow's lower-left
    // corner at ((page - 1) * bench width + shadowX, shadowY), x and y standing in for those that
    // are absent. The tool's benchParent becomes this bench and it is the next tool of its page.
    // A page outside 1..pages, a missing tool or a shadow path that makes no sprite throws a
    // GameError.
    void addTool(const ToolLayer::Ptr& tool, int tag, int page, float x, float y, int z,
                 ShadowSource shadow = {}, std::optional<float> shadowX = std::nullopt,
                 std::optional<float> shadowY = std::nullopt);
    // The container's child with that tag, or null.
    engine::NodePtr getTool(int tag) const;
    // The index-th tool (from 1) added to the page, or null.
    ToolLayer::Ptr getTool(int page, int index) const;
    // A tool's place: its page and its index there, named by the scene's bench records.
    struct Slot {
        int page, index;
    };
    ToolLayer::Ptr getTool(Slot slot) const { return getTool(slot.page, slot.index); }
    // The same, as the tool class the records give that slot; null for another class.
    template <class T>
    std::shared_ptr<T> getTool(Slot slot) const {
        return std::dynamic_pointer_cast<T>(getTool(slot));
    }
    // Shows or hides the shadow of the tool with that tag, if it has one.
    void toggleToolShadow(int tag, bool visible) override;

    // Its own rectangle, or a tool that takes touches there.
    bool touchHit(float x, float y) override;

    // The tools of each page, in the order added (pageTools[0] is page 1).
    std::vector<std::vector<std::weak_ptr<ToolLayer>>> pageTools;
};

}  // namespace game
