#pragma once
// The scene kit: what the scenes share, so that each scene module holds only what is its own.
//
//   SceneRoot.h   the entry record, the root every scene is, create()
//   WayOut.h      the destinations, the one way out (leave) and the confirmations
//   MenuBar.h     an activity's menu bar, wired to the ways out
//   DressUp.h     the dress-up both dress-ups are
//
// and, here, the helpers several scenes use: the banner's band, slides to absolute places and scalings to
// absolute scales, the hubs' fitted picture, the particles kept inside a picture, the next-activity
// button's attention hop, the texture purge that keeps the made-up head, the Escape key's action, and the
// sceneState an activity scene reports to the script driver.
//
// Main thread only. reset() forgets the destinations and the pending leave.
#include <optional>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/Geometry.h"
#include "engine/core/Scene.h"
#include "game/scenes/kit/SceneRoot.h"
#include "game/scenes/kit/WayOut.h"
#include "game/widgets/Layer.h"
#include "game/widgets/SpriteLayer.h"

namespace game {

namespace kit {

// The band along the bottom of the canvas that the ad banner keeps free: AdsPopupManager's
// bannerHeight() where a banner can show (the phones; the desktop's --ads preview), 0 on the
// desktop. Every activity scene's places() takes it from here and lays its benches and buttons out
// above it; art drawn to reach down behind a banner (a bench's panel, its backdrop) goes lower by
// the banner's height less the band, partly below the canvas.
float bannerBand();

// Slides the node to an absolute place in `duration` seconds, first stopping a slide of it still
// running, so that slides never stack; a node already within `tolerance` of the place stays where it
// is. Returns whether it slides. (The item lists sliding in and out, the show's partner button.)
inline constexpr int kSlideActionTag = 0x736c6964;
bool slideTo(engine::Node& node, engine::Vec2 place, double duration, float tolerance = 0.5f);
// Where a node stands on the canvas's middle line at its bottom edge: resting on it (in) or just
// below it (out), lowered by `drop` (the dress-ups' benches and their panels).
engine::Vec2 bottomEdgePlace(const engine::Node& node, bool in, float drop = 0);
// Whether the node stands within `tolerance` of the place on both axes.
bool isAt(const engine::Node& node, engine::Vec2 place, float tolerance = 0.5f);
// slideTo's counterpart for the scale: to an absolute scale (both axes), a scaling still running
// stopped first; a node already within `tolerance` of it stays. Returns whether it scales. (The
// makeup's close-up making room for its item list.)
inline constexpr int kScaleActionTag = 0x7363616c;
bool scaleTo(engine::Node& node, float scale, double duration, float tolerance = 0.001f);

// The hubs' root picture: shown centred on the canvas; a canvas smaller than the picture (landscape,
// a short Android screen) shows all of it, smaller.
void showFitted(SpriteLayer& root, const std::string& picture);

// Keeps the particles of every particle system under `picture` inside the picture's rectangle on the
// screen, so that they never drift over the bars beside a picture fitted into the screen.
void keepParticlesInside(engine::Node& picture);

// The next-activity button draws attention: a jump in place of `height` every `period` seconds, for
// as long as the button lives.
void attentionHop(engine::Node& button, float height = 20, double period = 1);

// What the Escape or Back key does on a scene whose root offers it. First it closes what the scene
// has open on top of it (the dress-ups' and the makeup's item lists); with nothing open, a scene with
// a menu bar gets its home button, and one without it gets onBack (the map: home with its
// confirmation; the partner selection: its back button). Other scenes do nothing.
class BackAction {
  public:
    virtual ~BackAction() = default;
    // Closes what is open (an item list); false when nothing was.
    virtual bool closeOpen() { return false; }
    virtual void onBack() {}
};

// Leaving a scene that showed the made-up head: empties the texture cache, except the textures the
// held head (G::session.madeUpHead) shows and the hub pictures kept within the keep budget. Their
// entries stay, so the next scene that names one of them finds the same texture instead of loading
// a second copy. Returns how many textures went.
size_t purgeTextures();

// What an activity scene's root reports to the script driver under "sceneState".
class Reporting {
  public:
    virtual ~Reporting() = default;
    virtual nlohmann::ordered_json sceneState() const = 0;
};
// The scene's report: its first child's, when that child reports; absent otherwise.
std::optional<nlohmann::ordered_json> sceneStateOf(const engine::Scene& scene);

// No destinations and no pending leave.
void reset();

}  // namespace kit

}  // namespace game
