#include "game/scenes/scene_map.h"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "engine/audio/AudioEngine.h"
#include "engine/core/Actions.h"
#include "engine/nodes/ParticleSystem.h"
#include "game/base/common.h"
#include "game/crosspromo/MoreGamesUI.h"
#include "game/loadings/scene_loading.h"
#include "game/scenes/kit/SceneKit.h"
#include "game/widgets/ButtonLayer.h"
#include "game/widgets/LayoutRecord.h"
#include "game/widgets/SpriteLayer.h"

namespace game {

namespace scene_map {
namespace {

constexpr const char* kMusic = "sfx/bgs/scene-1.mp3";
constexpr const char* kClickSound = "sfx/common/menu-item-click.mp3";
constexpr const char* kHomeImage = "menu/8.png";

constexpr kit::Entry kEntry{.module = kModuleName,
                            .banner = kit::Banner::hide,
                            .music = {kMusic, kit::Music::onFlag, &G::HandOverFlags::mapFromOtherScene},
                            .keepPictures = true};

// What each destination is bound to, in the order of Destination: the hand-over flag it reads, or
// the show's stage it opens on (without the boy).
struct Building {
    const char* image;
    float scale;
    int z;
    const char* voice;
    double delay;
    kit::Destination destination;
    bool G::HandOverFlags::*flag = nullptr;
    int stage = -1;
};
const std::array<Building, 8> kBuildings = {{
    {"map/1.png", 1.0f, 12, "sfx/map/6 - SPA.mp3", 0.75, kit::Destination::spa,
     &G::HandOverFlags::spaFromMap},
    {"map/2.png", 1.0f, 12, "sfx/map/7 - MAKE UP.mp3", 1.25, kit::Destination::makeup,
     &G::HandOverFlags::makeupFromMap},
    {"map/4.png", 1.0f, 12, "sfx/map/8 - DRESS UP.mp3", 1.25, kit::Destination::dress,
     &G::HandOverFlags::dressFromMap},
    {"map/6.png", 0.7f, 12, "sfx/map/1.mp3", 0.75, kit::Destination::show, nullptr, 1},
    {"map/8.png", 1.0f, 12, "sfx/map/3.mp3", 0.75, kit::Destination::show, nullptr, 0},
    {"map/7.png", 1.0f, 12, "sfx/map/2.mp3", 1.25, kit::Destination::show, nullptr, 2},
    {"map/3.png", 0.7f, 13, "sfx/map/8 - My Partner.mp3", 1.25, kit::Destination::characters,
     &G::HandOverFlags::characterSceneFromMap},
    {"map/9.png", 1.0f, 12, "sfx/map/design.mp3", 1.25, kit::Destination::design},
}};

// Where things are on the running device class and orientation: the pictures, and the buildings'
// centres in the map layer (the background's size), in the order of Destination. The top-left
// corner stays free for the two buttons. Portrait iPhones: four rows of two, every other row shifted
// a little, the three show stages together; portrait iPad: rows of three, three and two.
// Landscape: two rows of four, the spa, makeup, dress-up and design studio above, the three show
// stages and the partner below.
struct Places {
    const char* background;
    const char* hotSpot;
    std::array<engine::Vec2, 8> buildings;
};

Places places() {
    using V = engine::Vec2;
    // Landscape: the columns' centres and the two rows' heights.
    auto rows = [](std::array<float, 4> x, float top, float bottom) {
        return std::array<V, 8>{V{x[0], top},    V{x[1], top},    V{x[2], top},    V{x[0], bottom},
                                V{x[2], bottom}, V{x[1], bottom}, V{x[3], bottom}, V{x[3], top}};
    };
    return G::byOrientation(G::byDeviceClass(Places{"map/background-6-3.png",
                                                    "map/button/i4.png",
                                                    {V{170, 745}, V{450, 745}, V{190, 535}, V{170, 325},
                                                     V{190, 125}, V{450, 325}, V{470, 125}, V{470, 535}}},
                                             Places{"map/background-6-2.png",
                                                    "map/button/i5.png",
                                                    {V{170, 880}, V{450, 880}, V{190, 645}, V{170, 410},
                                                     V{190, 175}, V{450, 410}, V{470, 175}, V{470, 645}}},
                                             Places{"map/background-6-1.png",
                                                    "map/button/ip.png",
                                                    {V{134, 790}, V{384, 790}, V{634, 790}, V{134, 520},
                                                     V{634, 520}, V{384, 520}, V{259, 250}, V{509, 250}}}),
                            G::byDeviceClass(Places{"map/landscape/background-6-3.png", "map/button/i4.png",
                                                    rows({125, 365, 605, 845}, 405, 145)},
                                             Places{"map/landscape/background-6-2.png", "map/button/i5.png",
                                                    rows({142, 426, 710, 994}, 405, 145)},
                                             Places{"map/landscape/background-6-1.png", "map/button/ip.png",
                                                    rows({128, 384, 640, 896}, 500, 170)}));
}

// A hot-spot: its touch began first takes the player to its destination, then presses as a button.
class HotSpot : public ButtonLayer {
  public:
    static std::shared_ptr<HotSpot> create() {
        auto spot = engine::make<HotSpot>();
        spot->setState("normal");
        return spot;
    }

    std::function<void(float x, float y)> onTap;

    bool onTouchBegan(float x, float y) override {
        if (onTap) onTap(x, y);
        ButtonLayer::onTouchBegan(x, y);
        return true;
    }
};

// The map layer: the background with everything on it, and what its handlers share.
class MapLayer : public kit::Root<SpriteLayer>, public kit::BackAction {
  public:
    using Root::Root;
    void build() override;
    // Escape: what the home button does.
    void onBack() override { kit::confirmHome(*this); }

  protected:
    void enter() override { kit::keepParticlesInside(*this); }

  private:
    // The records of the buildings, their hot-spots and the home button.
    std::vector<LayoutRecord> records(const Places& places);
    void addParticles();

    void tapBuilding(size_t index, float x, float y);
    void restartTapBurst(engine::Vec2 at);
};

constexpr float kMargin = 10;

void MapLayer::build() {
    const Places p = places();
    kit::showFitted(*this, p.background);

    // Buttons made here press with the click sound; those made later elsewhere are left alone.
    {
        ScopedClassValue clickSound(ButtonLayer::classValues.defaultTouchSound,
                                    std::optional<std::string>(kClickSound));
        layout(records(p));
    }

    // The More Games button, right of the home button, leaves the banner alone.
    if (Layer::Ptr button = MoreGamesUI::createSharedButton(false)) {
        const engine::NodePtr home = getChildByTag(kHomeButtonTag);
        const engine::Size s = button->getContentSize();
        const float left = home ? home->getPositionX() + home->getContentSize().width / 2 + kMargin : kMargin;
        button->setPosition(left + s.width / 2, getContentSize().height - kMargin - s.height / 2);
        addChild(button, 12, kMoreGamesTag);
        addToTouchResponders(button, 2);
    }
    addParticles();
}

std::vector<LayoutRecord> MapLayer::records(const Places& p) {
    const engine::Size size = getContentSize();
    const std::array<engine::Vec2, 8>& centres = p.buildings;
    const std::string hotSpotImage = p.hotSpot;

    // Elements are placed by their centre in the attributes (the records' corners would need each
    // image's size).
    auto at = [](engine::Vec2 centre) { return [centre](Layer& element) { element.setPosition(centre); }; };

    std::vector<LayoutRecord> records;
    for (size_t i = 0; i < kBuildings.size(); ++i) {
        const Building& b = kBuildings[i];
        const int index = int(i);
        records.push_back({.class_ = widget<SpriteLayer>,
                           .image = b.image,
                           .x = 0,
                           .y = 0,
                           .scale = b.scale,
                           .z = b.z,
                           .tag = kBuildingTag + index,
                           .touch = -1,
                           .attributes = at(centres[i])});
        records.push_back({.class_ = widget<HotSpot>,
                           .image = hotSpotImage,
                           .x = 0,
                           .y = 0,
                           .z = 11,
                           .tag = kHotSpotTag + index,
                           .touch = 1,
                           .attributes = attributes<HotSpot>([this, i, centre = centres[i]](HotSpot& spot) {
                               spot.setPosition(centre);
                               spot.enableOnTouchAnimation = false;
                               spot.minClickInterval = 1;
                               spot.onTap = [this, i](float x, float y) { tapBuilding(i, x, y); };
                           })});
    }

    // The top-left corner: the home button.
    const float margin = kMargin;
    records.push_back({.class_ = widget<ButtonLayer>,
                       .image = kHomeImage,
                       .x = 0,
                       .y = 0,
                       .z = 11,
                       .tag = kHomeButtonTag,
                       .touch = 2,
                       .attributes = attributes<ButtonLayer>([this, size, margin](ButtonLayer& home) {
                           const engine::Size s = home.getContentSize();
                           home.setPosition(margin + s.width / 2, size.height - margin - s.height / 2);
                           home.enableOnTouchAnimation = true;
                           home.minClickInterval = 1;
                           home.doClickHandlerOnTouchEnded = true;
                           home.clickHandler = [this](ButtonLayer&) { kit::confirmHome(*this); };
                       })});
    return records;
}

// The ambient flowers and the tap burst.
void MapLayer::addParticles() {
    // The flowers, all at the centre of the visible size.
    auto flowers = engine::Node::create();
    const engine::Vec2 centre =
        convertToNodeSpace({G::device.visibleOrigin.x + G::device.visibleSize.width / 2,
                            G::device.visibleOrigin.y + G::device.visibleSize.height / 2});
    for (int k = 1; k <= 5; ++k) {
        if (auto system = engine::ParticleSystem::create("particles/flower" + std::to_string(k) + ".plist")) {
            system->setPosition(centre);
            flowers->addChild(system);
        }
    }
    addChild(flowers, 12, kFlowersTag);

    // The tap burst: made once, stopped, restarted in place for each tap.
    if (auto burst = engine::ParticleSystem::create("particles/tap.plist")) {
        burst->stop();
        addChild(burst, 13, kTapBurstTag);
    }
}

void MapLayer::tapBuilding(size_t index, float x, float y) {
    const Building& b = kBuildings[index];
    engine::AudioEngine::shared().playEffect(b.voice, false);
    restartTapBurst(convertToNodeSpace({x, y}));
    if (engine::NodePtr building = getChildByTag(kBuildingTag + int(index)))
        building->runAction(engine::JumpBy::create(0.3, {0, 0}, 20, 1));
    // Committed: no control of the map reacts any more.
    enableTouchDispatching(false);
    const int stage = b.stage;
    kit::leave(*this, {.to = b.destination,
                       .mode = scene_loading::FULLAD,
                       .delay = b.delay,
                       .flag = b.flag,
                       .handOver = [stage] {
                           if (stage < 0) return;
                           G::session.sceneId = stage;
                           G::session.isShowGroom = false;
                       }});
}

void MapLayer::restartTapBurst(engine::Vec2 at) {
    engine::NodePtr node = getChildByTag(kTapBurstTag);
    auto* burst = dynamic_cast<engine::ParticleSystem*>(node.get());
    if (!burst) return;
    burst->setPosition(at);
    burst->resetSystem();
}

}  // namespace

std::shared_ptr<engine::Scene> create() {
    return kit::create<MapLayer>(kEntry);
}

}  // namespace scene_map

}  // namespace game
