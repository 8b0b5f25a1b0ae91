#pragma once
// Every scene is one root layer that the kit builds, enters and leaves by the scene's entry record.
//
// A scene module declares its record once and exports the one operation the game calls:
//
//     constexpr kit::Entry kEntry{.module = kModuleName, .banner = kit::Banner::show,
//                                 .music = {kMusic, kit::Music::onFlag, &G::HandOverFlags::spaFromMap},
//                                 .touchPause = true};
//     std::shared_ptr<engine::Scene> create() { return kit::create<SpaLayer>(kEntry); }
//
// create() makes a scene named after the module holding the root (tag kRootTag), runs the root's
// build() and switches its touch dispatching on; with keepPictures the pictures the build loads are
// kept through the texture purges (within the keep budget).
//
// Entering, the first time the root enters the stage only, in this order: the banner rule, the music
// rule (its hand-over flag read and cleared), the scene's own enter(), then the touch pause (no touch
// for kEntryTouchPause seconds). Leaving: the purge rule, then the scene's own exit().
//
// Main thread only.
#include <memory>
#include <optional>
#include <utility>

#include "engine/core/Scene.h"
#include "engine/render/TextureCache.h"
#include "game/base/Session.h"
#include "game/widgets/Layer.h"

namespace game {

namespace kit {

// The tag of every scene's root in its scene.
inline constexpr int kRootTag = 1;

// What entering does with the ad service's banner.
enum class Banner {
    unchanged,
    show,                   // at once
    showLater,              // 0.5 s after entering (a delayed call of the root)
    showAndAgainOnAndroid,  // at once, and on Android again once the enter transition has finished
    hide,
    hideOnAndroid,
};
inline constexpr double kBannerDelay = 0.5;

// The music a scene starts on entering: `track` stopped (released) and started looping, always or
// by the hand-over flag, which entering reads and clears. No track: the music playing goes on.
struct Music {
    enum When { always, onFlag, unlessFlag };
    const char* track = nullptr;
    When when = always;
    bool G::HandOverFlags::*flag = nullptr;
};

// What leaving empties of the texture cache.
enum class Purge {
    none,
    unused,         // the textures nothing uses any more
    allButTheHead,  // everything but what the held made-up head shows (purgeTextures)
};

inline constexpr double kEntryTouchPause = 1.7;

struct Entry {
    const char* module = "";  // the scene's name, as the driver reports it ("scene_spa")
    Banner banner = Banner::unchanged;
    Music music{};
    bool touchPause = false;
    Purge purge = Purge::none;
    bool keepPictures = false;  // the hubs: their pictures stay through the purges
};

// Stops the music (releasing it) and starts `music` looping.
void restartMusic(const char* music);
// Ignores every touch on the root for `seconds` (its dispatch is off, so it claims nothing), then
// puts its dispatch back.
void ignoreTouchesFor(Layer& root, double seconds = kEntryTouchPause);

// The rules of an entry record, as the root applies them.
void applyEntering(const Entry& entry, Layer& root);
void applyEnterTransitionFinished(const Entry& entry);
void applyLeaving(const Entry& entry);

// A scene's root: Base is the layer class it is (a Layer, or a SpriteLayer showing the scene's
// picture). A scene's class derives from it and gives its own parts of create(), entering and
// leaving; the node events stay the kit's.
template <class Base = Layer>
class Root : public Base {
  public:
    explicit Root(const Entry& entry) : entry_(entry) {}

    // Builds the scene's nodes (create() calls it once).
    virtual void build() {}

    const Entry& entry() const { return entry_; }

  protected:
    // After the kit's entering rules, the first time the root enters the stage.
    virtual void enter() {}
    // After the kit's leaving rules, before the base's exit.
    virtual void exit() {}

  private:
    void onEnter() final {
        Base::onEnter();
        if (entered_) return;
        entered_ = true;
        applyEntering(entry_, *this);
        enter();
        if (entry_.touchPause) ignoreTouchesFor(*this);
    }
    void onEnterTransitionFinish() final {
        Base::onEnterTransitionFinish();
        applyEnterTransitionFinished(entry_);
    }
    void onExit() final {
        applyLeaving(entry_);
        exit();
        Base::onExit();
    }

    const Entry& entry_;
    bool entered_ = false;
};

// The scene of root class R, made with (entry, args...) (see the top of this file).
template <class R, class... Args>
std::shared_ptr<engine::Scene> create(const Entry& entry, Args&&... args) {
    std::optional<engine::TextureCache::Recording> pictures;
    if (entry.keepPictures) pictures.emplace(engine::TextureCache::shared());
    auto scene = engine::Scene::create();
    scene->setName(entry.module);
    auto root = engine::make<R>(entry, std::forward<Args>(args)...);
    root->build();
    root->enableTouchDispatching(true);
    scene->addChild(root, 0, kRootTag);
    if (pictures) engine::TextureCache::shared().keep(pictures->stop());
    return scene;
}

}  // namespace kit

}  // namespace game
