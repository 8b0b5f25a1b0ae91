#pragma once
// The makeup scene's tools: what each tool of the makeup bench (config_bench.h) does on the face.
//
//   choosers   hair (1/1), pupils (1/2), headwear (6/1): open the item list at the right; a picked
//              item goes on the face, the take-off item (at the top of the list) takes it off
//   palettes   eyeshadow (2/6), eyeliner (3/2), mascara (3/4), blusher (4/1), and the eyebrow pencil
//              (2/1) and the two lipsticks (5/1, 5/2), which are their own palettes: open the list of
//              colours; a picked colour becomes the image their layer paints in
//   brushes    eyeshadow (2/2), eyeliner (3/1), mascara (3/3), blusher (4/2) take the colour last
//              picked on their palette at each touch; the starry brushes (2/3, 4/3, 5/3) a fixed
//              glitter image; all of them paint it in where their tip passes
//   pads       the cotton pads (2/5, 3/6, 4/5, 5/5) wipe the layers of their page off; the eye-area
//              pad paints the girl's own brows back where it wiped
//   next       the next-activity button (6/2)
//
// The list works for one tool at a time (SidebarWork): touching a chooser or palette that is not
// that tool refills it; touching it again only shows it. The tool and the item are held so that a
// refill never leaves a reference to a removed item: the tool weakly, the item by its number.
// Each chooser and palette speaks at the third pick of a visit; the palette colours are kept for
// the rest of the process (the session's paletteColours), the lipsticks' own images only for the
// scene.
//
// Every stroke ends with the log line "%.2f transparent of scratch layer" for each layer it worked.
//
// Main thread only.
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "game/benches/BenchTools.h"
#include "game/benches/config_tools.h"
#include "game/scenes/makeup_face.h"
#include "game/widgets/BenchLayer.h"
#include "game/widgets/Sidebar.h"
#include "game/widgets/ToolLayer.h"

namespace game {

namespace makeup_tools {

// The voice lines.
inline constexpr const char* kHairThirdPickVoice = "sfx/makeup/4 - I need perfect haircut.mp3";
// The take-off item of a chooser's list, and its tag.
inline constexpr const char* kTakeOffImage = "menu/18.png";
inline constexpr int kTakeOffTag = 1000;

// What the list is working for.
struct SidebarWork {
    std::weak_ptr<ToolLayer> workingBenchTool;  // the tool whose items the list shows
    std::optional<int> selectedItem;            // picked on that palette since it became the working tool
    std::string category;                       // its list: "hair", "eyeshadow", ...; empty before any
};

// The scene's parts that the tools work on.
struct Parts {
    BenchLayer::Ptr bench;
    Sidebar::Ptr sidebar;
    FaceLayer::Ptr face;                          // with its makeup layers
    std::function<void(bool show)> slideSidebar;  // animated
    config_tools::Brush smallBrush, mediumBrush;  // evaluated at each stroke's began
    std::function<void()> next;                   // the next-activity button's click
    bool headWasHeld = false;                     // the face is the head of an earlier visit
};

class MakeupTools {
  public:
    explicit MakeupTools(Parts parts);
    MakeupTools(const MakeupTools&) = delete;
    MakeupTools& operator=(const MakeupTools&) = delete;

    // Gives every tool of the bench its behaviour (once, on entering the scene).
    void wire();

    const SidebarWork& sidebarWork() const { return work_; }

    struct Chooser;
    struct Palette;

  private:
    using Slot = BenchLayer::Slot;
    template <class T = ToolLayer>
    std::shared_ptr<T> tool(Slot slot) const;
    MakeupScratchLayer::Ptr layer(int tag) const;
    // The list for a tool: the items from `count` down to 1, the take-off item on top when asked.
    void fill(const std::string& icons, int count, bool takeOff, std::function<void(int item)> pick);
    void wireChooser(const Chooser& chooser);
    void wirePalette(const Palette& palette);
    void wireBrush(Slot slot, int layerTag, std::function<std::string()> image);
    void wirePalettesAndBrushes();
    void wirePainting();
    void pickOnChooser(const Chooser& chooser, ItemListTool& tool, int item);
    void pickOnPalette(const Palette& palette, ItemListTool& tool, int item);

    Parts parts_;
    SidebarWork work_;
};

}  // namespace makeup_tools

}  // namespace game
