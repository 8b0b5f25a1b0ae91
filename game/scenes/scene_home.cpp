#include "game/scenes/scene_home.h"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "engine/audio/AudioEngine.h"
#include "engine/core/Actions.h"
#include "engine/nodes/ParticleSystem.h"
#include "game/base/common.h"
#include "game/bridges/ads/AdsPopupManager.h"
#include "game/crosspromo/MoreGamesUI.h"
#include "game/loadings/scene_loading.h"
#include "game/scenes/kit/SceneKit.h"
#include "game/widgets/ButtonLayer.h"
#include "game/widgets/LayoutRecord.h"
#include "game/widgets/SpriteLayer.h"

namespace game {

namespace scene_home {
namespace {

constexpr const char* kMusic = "sfx/bgs/scene-1.mp3";
constexpr const char* kTitleVoice = "sfx/home/1 - Tarvennet.mp3";
constexpr const char* kClickSound = "sfx/common/menu-item-click.mp3";
constexpr const char* kSoundOn = "menu/14.png";
constexpr const char* kSoundOff = "menu/15.png";

constexpr int kBubbleActionTag = 1;
constexpr float kBubbleScale = 0.8f;
constexpr float kGirlWidth = 280, kGirlHeight = 560;
constexpr float kBubbleWidth = 280, kBubbleHeight = 170;
constexpr float kButtonSize = 92;
constexpr float kTitleWidth = 600;

constexpr kit::Entry kEntry{.module = kModuleName,
                            .banner = kit::Banner::hide,
                            .music = {kMusic},
                            .purge = kit::Purge::unused,
                            .keepPictures = true};

// What each girl is bound to, girls 1-4.
struct Girl {
    int characterId;
    const char* image;
    const char* bubble;
    const char* voice;
    int z;
    int touch;
};
const std::array<Girl, 4> kGirls = {{
    {1, "home/character-1.png", "home/5.png", "sfx/home/1.mp3", 5, 14},
    {2, "home/character-2.png", "home/7.png", "sfx/home/3.mp3", 3, 3},
    {3, "home/character-3.png", "home/6.png", "sfx/home/2.mp3", 5, 4},
    {4, "home/character-4.png", "home/8.png", "sfx/home/4.mp3", 3, 2},
}};

// Where things rest on the running device class and orientation, in the home layer (the
// background's size). The girls stand in a zig-zag, girls 3 and 1 in front, 2 and 4 behind and
// higher, so that each front girl overlaps the back girls beside her: left to right 3, 2, 1, 4.
// Portrait: the girls across the width under the title, the two buttons at the top-left corner.
// Landscape: the girls, smaller, on the right; the title on the left under the two buttons, side by
// side at the top-left corner.
struct Placement {
    engine::Vec2 girl[4];  // lower-left corners of the unscaled pictures, girls 1-4
    float girlScale;       // about each picture's centre
    engine::Vec2 title;    // the title's centre
    float titleScale;
    engine::Vec2 soundToggle;  // lower-left corners of the two buttons
    engine::Vec2 moreGames;
    float sparkleHeight;
};

Placement placement(engine::Size layer) {
    const float w = layer.width, h = layer.height;
    const float margin = 10;
    struct Row {
        float step, front, back;  // the places' distance and the two rows' feet
        float scale;
    };
    const Row row =
        G::byOrientation(Row{G::byDeviceClass(140.0f, 140.0f, 160.0f), G::byDeviceClass(-10.0f, 20.0f, 0.0f),
                             G::byDeviceClass(100.0f, 200.0f, 115.0f), 1.0f},
                         Row{G::phoneOrTablet(115.0f, 125.0f), G::phoneOrTablet(6.0f, 10.0f),
                             G::phoneOrTablet(64.0f, 86.0f), G::phoneOrTablet(0.75f, 0.88f)});
    Placement p{};
    p.girlScale = row.scale;
    const float span = 3 * row.step + kGirlWidth * row.scale;
    const float centre = G::byOrientation(w / 2, w - margin - span / 2);  // of the four places
    // A scaled picture keeps its centre: its corner stands lower by the part the scale takes off.
    const float lift = -kGirlHeight * (1 - row.scale) / 2;
    auto place = [&](int slot, float feet) {
        return engine::Vec2{centre + (float(slot) - 1.5f) * row.step - kGirlWidth / 2, feet + lift};
    };
    p.girl[2] = place(0, row.front);  // girl 3
    p.girl[1] = place(1, row.back);   // girl 2
    p.girl[0] = place(2, row.front);  // girl 1
    p.girl[3] = place(3, row.back);   // girl 4
    p.soundToggle = {margin, h - margin - kButtonSize};
    // Landscape: the title in the middle of what the girls leave free on the left, below the buttons.
    const float free = w - span - 2 * margin;
    using V = engine::Vec2;
    p.titleScale = G::byOrientation(G::phoneOrTablet(0.8f, 1.0f), std::min(0.8f, free / kTitleWidth));
    p.title = G::byOrientation(V{w / 2, h - G::byDeviceClass(108.0f, 120.0f, 135.0f)},
                               V{margin + free / 2, (h - margin - kButtonSize) / 2});
    p.moreGames = G::byOrientation(V{margin, h - 2 * (margin + kButtonSize)},
                                   V{2 * margin + kButtonSize, h - margin - kButtonSize});
    p.sparkleHeight = G::byOrientation(G::byDeviceClass(836.0f, 1050.0f, 900.0f), h * 0.85f);
    return p;
}

// A bubble's lower-left corner: its tail just above the girl's head, kept inside the width.
engine::Vec2 bubbleCorner(engine::Vec2 girl, float girlScale, float layerWidth) {
    const float half = kBubbleWidth * kBubbleScale / 2;
    float centre = girl.x + kGirlWidth / 2;
    centre = std::clamp(centre, half + 4, layerWidth - half - 4);
    const float bottomOfBubble = girl.y + kGirlHeight / 2 + (kGirlHeight / 2 - 22) * girlScale;  // her hair
    const float centreY = bottomOfBubble + kBubbleHeight * kBubbleScale / 2;
    return {centre - kBubbleWidth / 2, centreY - kBubbleHeight / 2};
}

// The home layer: the background with everything on it, and what its handlers share.
class HomeLayer : public kit::Root<SpriteLayer> {
  public:
    using Root::Root;
    void build() override;

  protected:
    void enter() override;
    void exit() override;

  private:
    // The records of the title, the sound toggle, the girls and their bubbles.
    std::vector<LayoutRecord> records();
    void addParticles();

    void tapGirl(int index, float x, float y);
    void bubbleSelection(int index);
    void restartTapBurst(engine::Vec2 at);
    void leaveForMap();
    void toggleSound(ButtonLayer& button);

    Placement place_{};
};

void HomeLayer::build() {
    kit::showFitted(*this,
                    G::byOrientation(G::byDeviceClass("home/bgi4.png", "home/bgi5.png", "home/bgipad.png"),
                                     G::byDeviceClass("home/landscape/bgi4.png", "home/landscape/bgi5.png",
                                                      "home/landscape/bgipad.png")));
    place_ = placement(getContentSize());

    // Buttons made here press with the click sound; those made later elsewhere are left alone.
    {
        ScopedClassValue clickSound(ButtonLayer::classValues.defaultTouchSound,
                                    std::optional<std::string>(kClickSound));
        layout(records());
    }

    // The More Games button leaves the banner alone.
    if (Layer::Ptr button = MoreGamesUI::createSharedButton(false)) {
        const engine::Size size = button->getContentSize();
        button->setPosition(place_.moreGames.x + size.width / 2, place_.moreGames.y + size.height / 2);
        addChild(button, 11, kMoreGamesTag);
        addToTouchResponders(button, 10);
    }
    addParticles();
}

std::vector<LayoutRecord> HomeLayer::records() {
    const float w = getContentSize().width;
    std::vector<LayoutRecord> records;
    const float titleOffset = 980;  // starts off the screen, above its resting place
    records.push_back({.class_ = widget<SpriteLayer>,
                       .image = "home/title1.png",
                       .x = place_.title.x - 300,
                       .y = place_.title.y - 140 + titleOffset,
                       .scale = place_.titleScale,
                       .z = 10,
                       .tag = kTitleTag,
                       .touch = -1});
    records.push_back({.class_ = widget<ButtonLayer>,
                       .image = G::sound.isSoundMute ? kSoundOff : kSoundOn,
                       .x = place_.soundToggle.x,
                       .y = place_.soundToggle.y,
                       .z = 11,
                       .tag = kSoundToggleTag,
                       .touch = 10,
                       .attributes = attributes<ButtonLayer>([this](ButtonLayer& b) {
                           b.minClickInterval = 0.5f;
                           b.clickHandler = [this](ButtonLayer& button) { toggleSound(button); };
                       })});
    // Girls 1 and 4 come from the right, 2 and 3 from the left.
    const float startOffset[4] = {1000, -1000, -1000, 950};
    for (int i = 0; i < 4; ++i) {
        const Girl& g = kGirls[size_t(i)];
        records.push_back({.class_ = widget<SpriteLayer>,
                           .image = g.image,
                           .x = place_.girl[i].x + startOffset[i],
                           .y = place_.girl[i].y,
                           .scale = place_.girlScale,
                           .z = g.z,
                           .tag = kGirlTag + g.characterId,
                           .touch = g.touch,
                           .attributes = attributes<SpriteLayer>([this, i](SpriteLayer& girl) {
                               girl.touchThroughTransparentStrict = true;
                               girl.touchBeganHandler = [this, i](Layer&, float x, float y) {
                                   tapGirl(i, x, y);
                                   return std::optional<bool>(true);
                               };
                           })});
    }
    for (int i = 0; i < 4; ++i) {
        const Girl& g = kGirls[size_t(i)];
        const engine::Vec2 corner = bubbleCorner(place_.girl[i], place_.girlScale, w);
        records.push_back({.class_ = widget<SpriteLayer>,
                           .image = g.bubble,
                           .x = corner.x,
                           .y = corner.y,
                           .scale = 0.0f,
                           .z = 11,
                           .tag = kBubbleTag + g.characterId,
                           .touch = -1});
    }
    return records;
}

// The ambient sparkles, and the tap burst.
void HomeLayer::addParticles() {
    // The sparkles, both at the horizontal centre.
    const float centreX =
        convertToNodeSpace({G::device.visibleOrigin.x + G::device.visibleSize.width / 2, 0}).x;
    const engine::Vec2 sparkles{centreX, place_.sparkleHeight};
    int tag = kStarlightTag;
    for (const char* plist : {"particles/starlight.plist", "particles/littlestar.plist"}) {
        if (auto system = engine::ParticleSystem::create(plist)) {
            system->setPosition(sparkles);
            addChild(system, 8, tag);
        }
        ++tag;
    }

    // The tap burst: four systems 30 points below its origin, made once and stopped.
    auto burst = engine::Node::create();
    for (const char* plist : {"particles/blue-bubble.plist", "particles/pink-bubble.plist",
                              "particles/green-bubble.plist", "particles/purple-bubble.plist"}) {
        if (auto system = engine::ParticleSystem::create(plist)) {
            system->setPosition(0, -30);
            system->stop();
            burst->addChild(system);
        }
    }
    addChild(burst, 13, kTapBurstTag);
}

void HomeLayer::enter() {
    kit::keepParticlesInside(*this);
    // The map opened from here goes on with the music playing.
    G::session.handOver.mapFromOtherScene = false;
    scheduleOnce([] { engine::AudioEngine::shared().playEffect(kTitleVoice, false); }, 2.5);

    // The slide-ins: a move past the resting place, then the settle back.
    struct Slide {
        int tag;
        double delay;
        engine::Vec2 first, second;
    };
    const Slide slides[] = {
        {kGirlTag + 1, 0.2, {-1050, 0}, {50, 0}}, {kGirlTag + 2, 0.5, {1050, 0}, {-50, 0}},
        {kGirlTag + 3, 1.0, {1050, 0}, {-50, 0}}, {kGirlTag + 4, 1.5, {-1000, 0}, {50, 0}},
        {kTitleTag, 1.7, {0, -1000}, {0, 20}},
    };
    for (const Slide& s : slides) {
        if (engine::NodePtr node = getChildByTag(s.tag))
            node->runAction(engine::Sequence::create(engine::DelayTime::create(s.delay),
                                                     engine::MoveBy::create(0.5, s.first),
                                                     engine::MoveBy::create(0.2, s.second)));
    }

    // The news blast, once per process: left within 3 s, the scene takes the call with it.
    if (G::session.isHomeInit) {
        scheduleOnce([] { AdsPopupManager::sharedManager()->showNewsBlast(); }, 3);
        G::session.isHomeInit = false;
    }
}

void HomeLayer::exit() {
    G::log("__G__characterId   -- %d", G::session.characterId);
    OutfitState::newGameReset();
}

void HomeLayer::tapGirl(int index, float x, float y) {
    restartTapBurst(convertToNodeSpace({x, y}));
    bubbleSelection(index);
    const char* voice = kGirls[size_t(index)].voice;
    scheduleOnce([voice] { engine::AudioEngine::shared().playEffect(voice, false); }, 0.5);
}

void HomeLayer::restartTapBurst(engine::Vec2 at) {
    engine::NodePtr burst = getChildByTag(kTapBurstTag);
    if (!burst) return;
    burst->setPosition(at);
    for (const engine::NodePtr& child : burst->getChildren())
        if (auto* system = dynamic_cast<engine::ParticleSystem*>(child.get())) system->resetSystem();
}

void HomeLayer::bubbleSelection(int index) {
    const Girl& girl = kGirls[size_t(index)];
    engine::NodePtr bubble = getChildByTag(kBubbleTag + girl.characterId);
    if (!bubble) return;
    if (bubble->getScale() < 0.1f) {
        for (const Girl& other : kGirls) {
            engine::NodePtr b = getChildByTag(kBubbleTag + other.characterId);
            if (!b) continue;
            const float to = &other == &girl ? kBubbleScale : 0.0f;
            b->stopActionByTag(kBubbleActionTag);
            auto grow =
                engine::Sequence::create(engine::DelayTime::create(0.2), engine::ScaleTo::create(0.3, to));
            grow->setTag(kBubbleActionTag);
            b->runAction(grow);
        }
        return;
    }
    G::session.characterId = girl.characterId;
    leaveForMap();
}

void HomeLayer::leaveForMap() {
    kit::leave(*this, {.to = kit::Destination::map, .mode = scene_loading::crossPromote});
}

void HomeLayer::toggleSound(ButtonLayer& button) {
    G::soundMute(!G::sound.isSoundMute);
    button.setStateSprite(G::sound.isSoundMute ? kSoundOff : kSoundOn, "normal");
}

}  // namespace

// What nothing uses any more goes when the home scene is left; the hub scenes' pictures stay while
// they fit the keep budget.
std::shared_ptr<engine::Scene> create() {
    return kit::create<HomeLayer>(kEntry);
}

}  // namespace scene_home

}  // namespace game
