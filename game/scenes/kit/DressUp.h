#pragma once
// The dress-up: the scene both dress-ups are (the girl's, scene_dress, and the boy's,
// scene_boy_dress). Each gives its record (the category table, its art, voices and ways) and a
// figure adapter (the figure, what a pick and a take-off do to it and to the outfit, the defaults,
// what the driver sees); the dress-up does the rest, once for both.
//
// The root holds, back to front: the figure's background (what the menu bar photographs) -1000; the
// bench panel, the item list panel, the close button (and the girl's design button) 1; the sparkle
// 100; the menu bar 1000; the bench 1001 (the wardrobe strip: six category tiles and the
// next-activity button); the item list 1002. Touch priorities: the buttons 1, the menu bar 20, the
// bench 30, the list 40.
//
// A tile opens its category: the bench slides out at the bottom, the list slides in at the right
// (the panel, the list and the close button together, 0.2 s, to absolute places; a new slide
// replaces one still running). A category opened again keeps its list and its pick count; another
// one rebuilds the list (items from the top: take off, 1, 2, ...) and drops the textures nobody
// uses any more. A pick goes to the figure; the sparkle plays (2 s, not restarted while it runs) and
// the second pick of a list says one of the record's voice lines. The close button slides the list
// out and the bench in. The menu bar's reset, after its question and 0.2 s: the figure's defaults,
// the list out and the bench in (and, by the record, the bench scanned). Entering: the figure shows
// the outfit, the list out, the next-activity button hops, the bench scans.
//
// Main thread only.
#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/Geometry.h"
#include "game/benches/WardrobeStrip.h"
#include "game/bridges/ads/AdsPopupManager.h"
#include "game/menus/MenuLayer.h"
#include "game/scenes/kit/SceneKit.h"
#include "game/scenes/kit/SceneRoot.h"
#include "game/widgets/ButtonLayer.h"
#include "game/widgets/Sidebar.h"
#include "game/widgets/SpriteLayer.h"

namespace engine {
class ParticleSystem;
}

namespace game {

namespace kit {

class DressUp;

// Tags: the root's children, and the take-off item in the list.
namespace dressup {
inline constexpr int kBackgroundTag = 10;
inline constexpr int kBenchPanelTag = 11;
inline constexpr int kListPanelTag = 12;
inline constexpr int kCloseButtonTag = 13;
inline constexpr int kDesignButtonTag = 14;
inline constexpr int kSparkleTag = 15;
inline constexpr int kMenuTag = 16;
inline constexpr int kBenchTag = 17;
inline constexpr int kListTag = 18;
inline constexpr int kTakeOffTag = 7;
inline constexpr int kCategories = WardrobeStrip::kTiles;
inline constexpr double kSlideTime = 0.2;
inline constexpr double kSparkleTime = 2;
}  // namespace dressup

// A category, by its tile (1 to 6).
struct DressUpCategory {
    const char* name;   // as the driver's report shows it
    const char* icons;  // the list's item images, "%d" for the item number
    int items;
};

// A dress-up's places and art on the running device class: the bench's panel, where the item list
// stands: its panel's bottom above the canvas origin (none: centred on the canvas's height), the
// list and the close button from the panel's centre (none: the close button at the panel's top, 16
// in, the list centred below it), and how much lower the bench and its panel stand than above a
// banner (the strip and its panel are drawn to reach down behind one): the banner's height less the
// band the kit keeps free for it.
struct DressUpPlaces {
    const char* benchPanel = nullptr;
    std::optional<float> listPanelBottom = std::nullopt;
    std::optional<engine::Vec2> listOnPanel = std::nullopt, closeOnPanel = std::nullopt;
    float benchDrop = AdsPopupManager::bannerHeight() - bannerBand();
};

struct DressUpRecord {
    std::array<DressUpCategory, dressup::kCategories> categories;
    WardrobeStrip::Ptr (*createBench)(float width, float height);
    const char* listPanel;
    const char* closeImage;
    const char* takeOffImage;
    const char* designImage;  // the design studio's button beside the figure; none: no button
    std::vector<std::string> voices;
    Leave forward;  // the menu bar's forward
    Leave next;     // the next-activity button
    bool scanOnReset;
    DressUpPlaces (*places)();
};

// What a dress-up's figure does; the dress-up calls it.
class DressUpFigure {
  public:
    virtual ~DressUpFigure() = default;
    // The background with the figure on it (built once).
    virtual Layer::Ptr createBackground() = 0;
    // Entering: the figure shows the outfit as the session has it.
    virtual void show() = 0;
    // Item n of a category, and the category's take-off item.
    virtual void pick(int category, int n) = 0;
    virtual void takeOff(int category) = 0;
    // The menu bar's reset.
    virtual void defaults() = 0;
    // Leaving.
    virtual void leave() {}
    // The driver's sceneState.
    virtual nlohmann::ordered_json report(const DressUp& dressUp) const = 0;
};

class DressUp : public Root<>, public Reporting, public BackAction {
  public:
    DressUp(const Entry& entry, const DressUpRecord& record, std::unique_ptr<DressUpFigure> figure);
    void build() override;
    nlohmann::ordered_json sceneState() const override;
    // Escape: the open list closes as its close button closes it.
    bool closeOpen() override;

    // What the figures' reports read.
    std::optional<int> openCategory() const { return workingCategory_; }
    const char* categoryName(int category) const;
    int picks() const { return workingCategory_ ? picks_[size_t(*workingCategory_ - 1)] : 0; }
    bool listIn() const;                               // the list stands in its place
    bool listAskedIn() const { return listAskedIn_; }  // the last slide asked for it in
    bool benchIn() const;

  protected:
    void enter() override;
    void exit() override;

  private:
    engine::Vec2 listPanelPlace(bool in) const;
    engine::Vec2 benchPanelPlace(bool in) const;
    engine::Vec2 benchPlace(bool in) const;
    void slideList(bool in, double duration);
    void slideBench(bool in);

    void open(int category);
    void buildList(int category);
    void pick(int category, int n);
    void closeList();
    void reset();
    void sparkle();

    const DressUpRecord& record_;
    const DressUpPlaces places_;
    std::unique_ptr<DressUpFigure> figure_;
    Layer::Ptr background_;
    SpriteLayer::Ptr benchPanel_, listPanel_;
    ButtonLayer::Ptr close_;
    std::shared_ptr<engine::ParticleSystem> sparkle_;
    MenuLayer::Ptr menu_;
    WardrobeStrip::Ptr bench_;
    Sidebar::Ptr list_;
    // The category the list shows, and each category's picks since its list was built.
    std::optional<int> workingCategory_;
    std::array<int, dressup::kCategories> picks_{};
    bool listAskedIn_ = false;
};

}  // namespace kit

}  // namespace game
