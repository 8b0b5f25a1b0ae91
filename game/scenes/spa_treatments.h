#pragma once
// The spa's treatments: what each tool of the spa bench (config_bench.h: page and slot) does to the
// girl's face in the spa scene (scene_spa.h). The scene builds its face (the model layer with its
// parts and six scratch layers), fills a Face with it and calls wire() once as it enters; the tools
// then keep a plain pointer to that Face, which the scene's root owns for as long as its tools live.
//
//   page 1  foam: the holder makes the sponge hop; the sponge paints the cleanser mask in (its loop
//           while over the face); the shower rinses the mask and the dirt off
//   page 2  frosting: the same with the applicator ("my friends" at every touch)
//   page 3  the steam machine (steam at its nozzle, hosted on the bench; its voice lines); the pimple
//           tool rubs the acne away; the forceps pluck the stray brow hair: while over the brows they
//           snap, sound and shed hair, and once a stroke leaves the hair more than 99 % gone they
//           fall quiet for good (until the reset)
//   page 4  ice mask: the scrub paints the ice mask in and rubs the same spot at 0.9 at every move;
//           the cucumber slices lie on the eyes (either slice fits either eye, one slice an eye) and
//           close them; a tap slides a slice off; the shower, with "awesome" the first time its
//           working point reaches the face in a touch
//   page 5  the cream tube's tap makes the skin colour and the eyelid cream finger-paintable for one
//           stroke; the powder sponge fades the freckles at its first touch
//
// Areas are where the nodes stand on the screen when the wiring runs (the model layer's scale and
// its place per device class included): the face mask area is the mask layer's rectangle, an eye's
// area its cucumber mask's, the brow area the stray hair's.
//
// The shower (pages 1, 2 and 4) closes the eyes while held, sprays from its head (hosted on the root,
// so the spray stays where it fell), hisses, rinses the mask and the dirt off with one painter, says
// "cool" after every rinse, opens the eyes unless a slice lies on them, and splashes water.
#include <array>
#include <functional>
#include <memory>
#include <string>

#include "engine/core/Geometry.h"
#include "engine/core/Node.h"
#include "engine/nodes/Sprite.h"
#include "game/bridges/brush/BrushPainter.h"
#include "game/widgets/BenchLayer.h"
#include "game/widgets/Layer.h"
#include "game/widgets/ScratchLayer.h"
#include "game/widgets/SpriteLayer.h"
#include "game/widgets/ToolLayer.h"

namespace game {

// A scratch layer of the spa's face. When it leaves the stage it releases its image and logs
// "cleanup the scratch layer (tag N) on exit"; should it come back, it makes its image again from
// `image` (the file its scratchSprite shows, kept by setImage). With fingerPaint on, a touch on it paints its
// image in under the finger (not a tool's working point) with a painter of its own made from fingerBrush, and
// hands each event on to `forward` as well (the skin colour to the eyelid cream), then runs Layer's
// handling (its handler members); otherwise it scratches as any ScratchLayer.
class SpaScratchLayer : public ScratchLayer {
  public:
    using Ptr = std::shared_ptr<SpaScratchLayer>;
    static Ptr create();

    std::string image;
    // The scratch image: a new sprite of that file.
    void setImage(const std::string& file);

    bool fingerPaint = false;
    engine::Sprite::Ptr fingerBrush;
    std::weak_ptr<SpaScratchLayer> forward;
    BrushPainter::Ptr fingerPainter;  // during a finger stroke

    bool onTouchBegan(float x, float y) override;
    void onTouchMoved(float x, float y) override;
    void onTouchEnded(float x, float y) override;
    void onEnter() override;
    void onExit() override;
};

namespace spa_treatments {

// The voice after every rinse.
inline constexpr const char* kCoolVoice = "sfx/spa/voice/13 - cool.mp3";
// The cream dab's image.
inline constexpr const char* kDabImage = "spa/tools/14b.png";
// The tag of a cucumber mask's slide off the eye.
inline constexpr int kMaskRemovalTag = 0x63756375;
// The tag of the water splash's fade.
inline constexpr int kSplashTag = 0x73706c61;

enum Eye { left = 0, right = 1 };

// What the treatments work on. The scene fills it before wire() and keeps it for the scene's life.
struct Face {
    BenchLayer::Ptr bench;
    Layer* root = nullptr;        // hosts the shower's spray (z 1)
    Layer* sceneLayer = nullptr;  // hosts the powder (z 100)
    Layer* model = nullptr;       // the finger-painted layers become its responders
    SpaScratchLayer::Ptr dirt, acne, brows, mask, skin, eyelids;
    engine::Sprite::Ptr largeBrush, mediumBrush, smallBrush;
    std::array<SpriteLayer::Ptr, 2> eyeMasks;     // the cucumber slices lying on the eyes
    std::array<SpriteLayer::Ptr, 2> darkCircles;  // under them
    SpriteLayer::Ptr freckles, water;
    SpriteLayer::Ptr dab, rubHint, fingerHint;  // the cream step's hints: 14b, 14d, 14e
    std::function<void(bool open)> winkEyes;
    int maskCount = 0;  // slices lying on the eyes
};

// Where the tools act, on the screen (see the top of this file).
struct Areas {
    engine::Rect faceMask;
    std::array<engine::Rect, 2> eyes;
    engine::Rect brows;
};
Areas areasOf(const Face& face);

// Gives every tool of the face's bench its behaviour (once per bench).
void wire(Face& face);

// A page change: the slices slide off no more, both masks leave the eyes (hidden, back in place) and
// the slices lie on the bench again; no slice lies on the eyes.
void takeMasksOff(Face& face);
// Finger painting ends: the skin colour and the eyelid cream take no more touches.
void endFingerPainting(Face& face);
// The scene's reset, for the tools: the freckles stop fading and show fully, the powder fades them
// again at its next touch, the forceps snap again.
void resetTools(Face& face);

}  // namespace spa_treatments

}  // namespace game
