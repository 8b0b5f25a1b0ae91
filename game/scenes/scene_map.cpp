#include "game/scenes/scene_map.h"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "engine/audio/AudioEngine.h"
#include "engine/core/Actions.h"
#include "engine/core/Director.h"
#include "engine/nodes/ParticleSystem.h"
#include "engine/render/TextureCache.h"
#include "game/base/common.h"
#include "game/bridges/ads/AdsPopupManager.h"
#include "game/crosspromo/MoreGamesUI.h"
#include "game/loadings/scene_loading.h"
#include "game/menus/MenuLayer.h"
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

// What each destination is bound to, in the order of Destination.
struct Building {
    const char* image;
    float scale;
    int z;
    const char* voice;
    double delay;
    kit::Destination destination;
    void (*setState)();
};
const std::array<Building, 8> kBuildings = {{
    {"map/1.png", 1.0f, 12, "sfx/map/6 - SPA.mp3", 0.75, kit::Destination::spa,
     [] { G::session.handOver.spaFromMap = true; }},
    {"map/2.png", 1.0f, 12, "sfx/map/7 - MAKE UP.mp3", 1.25, kit::Destination::makeup,
     [] { G::session.handOver.makeupFromMap = true; }},
    {"map/4.png", 1.0f, 12, "sfx/map/8 - DRESS UP.mp3", 1.25, kit::Destination::dress,
     [] { G::session.handOver.dressFromMap = true; }},
    {"map/6.png", 0.7f, 12, "sfx/map/1.mp3", 0.75, kit::Destination::show,
     [] {
         G::session.sceneId = 1;
         G::session.isShowGroom = false;
     }},
    {"map/8.png", 1.0f, 12, "sfx/map/3.mp3", 0.75, kit::Destination::show,
     [] {
         G::session.sceneId = 0;
         G::session.isShowGroom = false;
     }},
    {"map/7.png", 1.0f, 12, "sfx/map/2.mp3", 1.25, kit::Destination::show,
     [] {
         G::session.sceneId = 2;
         G::session.isShowGroom = false;
     }},
    {"map/3.png", 0.7f, 13, "sfx/map/8 - My Partner.mp3", 1.25, kit::Destination::characters,
     [] { G::session.handOver.characterSceneFromMap = true; }},
    {"map/9.png", 1.0f, 12, "sfx/map/design.mp3", 1.25, kit::Destination::design, [] {}},
}};

// The buildings' centres on the running device class, in the map layer (the background's size),
// in the order of Destination. The top-left corner stays free for the two buttons.
// iPhones: four rows of two, every other row shifted a little, the three show stages together.
// iPad: rows of three, three and two.
std::array<engine::Vec2, 8> buildingCentres() {
    using V = engine::Vec2;
    using A = std::array<V, 8>;
    if (G::byDeviceClass(0, 1, 2) == 2)
        return A{V{134, 790}, V{384, 790}, V{634, 790}, V{134, 520},
                 V{634, 520}, V{384, 520}, V{259, 250}, V{509, 250}};
    const float r0 = G::byDeviceClass(745.0f, 880.0f, 0.0f), r1 = G::byDeviceClass(535.0f, 645.0f, 0.0f);
    const float r2 = G::byDeviceClass(325.0f, 410.0f, 0.0f), r3 = G::byDeviceClass(125.0f, 175.0f, 0.0f);
    return A{V{170, r0}, V{450, r0}, V{190, r1}, V{170, r2}, V{190, r3}, V{450, r2}, V{470, r3}, V{470, r1}};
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
class MapLayer : public SpriteLayer, public kit::BackAction {
  public:
    void build();
    void onEnter() override;
    // Escape: what the home button does.
    void onBack() override { onHome(); }

  private:
    void tapBuilding(size_t index, float x, float y);
    void restartTapBurst(engine::Vec2 at);
    void onHome();
};

void MapLayer::build() {
    const engine::Size size = getContentSize();
    const std::array<engine::Vec2, 8> centres = buildingCentres();
    const std::string hotSpotImage =
        std::string("map/button/") + G::byDeviceClass("i4.png", "i5.png", "ip.png");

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

    // The top-left corner: the home button, the More Games button to its right.
    const float margin = 10;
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
                           home.tapHandler = [this](Layer&) { onHome(); };
                       })});

    // Buttons made here press with the click sound; those made later elsewhere are left alone.
    {
        ScopedClassValue clickSound(ButtonLayer::classValues.defaultTouchSound,
                                    std::optional<std::string>(kClickSound));
        layout(records);
    }

    // The More Games button leaves the banner alone.
    if (Layer::Ptr button = MoreGamesUI::createSharedButton(false)) {
        const engine::NodePtr home = getChildByTag(kHomeButtonTag);
        const engine::Size s = button->getContentSize();
        const float left = home ? home->getPositionX() + home->getContentSize().width / 2 + margin : margin;
        button->setPosition(left + s.width / 2, size.height - margin - s.height / 2);
        addChild(button, 12, kMoreGamesTag);
        button->setTouchPriority(2);
        addToTouchResponders(button);
    }

    // The ambient flowers, all at the centre of the visible size.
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

void MapLayer::onEnter() {
    SpriteLayer::onEnter();
    kit::keepParticlesInside(*this);
    AdsPopupManager::sharedManager()->hideBannerAd();
    kit::musicOnEntry(G::session.handOver.mapFromOtherScene, kMusic);
}

void MapLayer::tapBuilding(size_t index, float x, float y) {
    const Building& b = kBuildings[index];
    engine::AudioEngine::shared().playEffect(b.voice, false);
    restartTapBurst(convertToNodeSpace({x, y}));
    if (engine::NodePtr building = getChildByTag(kBuildingTag + int(index)))
        building->runAction(engine::JumpBy::create(0.3, {0, 0}, 20, 1));
    // Committed: no control of the map reacts any more.
    enableTouchDispatching(false);
    kit::leave(
        *this,
        {.to = b.destination, .mode = scene_loading::FULLAD, .delay = b.delay, .handOver = b.setState});
}

void MapLayer::restartTapBurst(engine::Vec2 at) {
    engine::NodePtr node = getChildByTag(kTapBurstTag);
    auto* burst = dynamic_cast<engine::ParticleSystem*>(node.get());
    if (!burst) return;
    burst->setPosition(at);
    burst->resetSystem();
}

void MapLayer::onHome() {
    MenuLayer::confirmHome(*this, [this] { kit::leave(*this, {.to = kit::Destination::home}); });
}

}  // namespace

std::shared_ptr<engine::Scene> create() {
    // The map's pictures are kept through the purges (within the keep budget): the hub comes back.
    engine::TextureCache::Recording pictures(engine::TextureCache::shared());
    auto scene = engine::Scene::create();
    scene->setName(kModuleName);

    auto layer = engine::make<MapLayer>();
    layer->setSprite(
        G::byDeviceClass("map/background-6-3.png", "map/background-6-2.png", "map/background-6-1.png"));
    // Centred on the canvas; a canvas smaller than the picture (landscape, a short Android screen)
    // shows all of it, smaller.
    const engine::Size size = layer->getContentSize();
    layer->setPosition(G::device.canvasCenter);
    const float fit =
        std::min({1.0f, G::device.canvasSize.width / size.width, G::device.canvasSize.height / size.height});
    if (fit > 0 && fit < 1) layer->setScale(fit);

    layer->build();

    layer->enableTouchDispatching(true);
    scene->addChild(layer, 0, kMapLayerTag);
    engine::TextureCache::shared().keep(pictures.stop());
    return scene;
}

}  // namespace scene_map

}  // namespace game
