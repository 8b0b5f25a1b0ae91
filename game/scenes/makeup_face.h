#pragma once
// The makeup scene's face layer: the girl's head close up (hair, eyes, pupils, lips, headwear) with
// the nine makeup layers painted on it. It outlives its scene as the made-up head
// (G::session.madeUpHead): the dress-up and the show put it on their girl figures, and the next
// makeup scene takes it up again, so the makeup carries on where it stopped until a new game.
//
//   FaceLayer::Ptr face = FaceLayer::create(girl);   // the children, no makeup layers yet
//   face->createMakeupLayers();                      // on entering the scene
//   face->wear(FaceTags::pupils, "makeup/pupil/%d.png", 4);
//   face->makeupLayer(FaceTags::lipstick)->give("makeup/lipstick/normal/single/3.png", false, false);
//
// Every part has its fixed tag of FaceTags.h (the figures find the hair and headwear by them). The
// face is anchored at its lower-left corner; its parts are placed by their lower-left corners in
// the close-up girl's coordinates (the spa model's).
//
// Main thread only.
#include <memory>
#include <optional>
#include <string>

#include "game/widgets/ScratchLayer.h"
#include "game/widgets/SpriteLayer.h"

namespace game {

namespace makeup_face {

// "%d" of an image name filled with n ("makeup/hair/%d.png" with 7 gives "makeup/hair/7.png").
std::string format(const std::string& pattern, int n);

// The girl's own art, girls 1-4 (another number throws std::out_of_range).
std::string defaultHairImage(int girl);  // "makeup/hair/%d.png" with 3, 8, 11, 28
std::string lipsImage(int girl);         // "makeup/lipstick/normal/single/%d.png" with 6, 7, 7, 5
std::string eyebrowImage(int girl);      // "makeup/eyebrow/%d.png" with 21 to 24

}  // namespace makeup_face

// One makeup layer: a scratch layer that knows the image its source shows. When it leaves the stage
// it logs "cleanup the scratch layer (tag %d) on exit" and lets its source sprite go (what has been
// painted stays on its surface); when it enters again without a source it makes a new one from that
// image, so it can be painted again in the makeup scene.
class MakeupScratchLayer : public ScratchLayer {
  public:
    using Ptr = std::shared_ptr<MakeupScratchLayer>;

    // A layer showing nothing yet: scratch in (false) or out, with a sprite of the image as source,
    // set up and reset (scratch out then shows the whole image).
    static Ptr create(const std::string& image, bool scratchOut);

    // The image its source shows (or showed before it left the stage).
    const std::string& image() const { return image_; }

    // Giving the layer an image: the mode, a new source sprite of the image, set up again, and reset
    // only when `reset` (what is painted stays otherwise). An image that makes no sprite throws a
    // G::GameError.
    void give(const std::string& image, bool scratchOut, bool reset);

    void onEnter() override;
    void onExit() override;

  private:
    std::string image_;
};

// The face layer: a SpriteLayer without an image of its own, anchored at its lower-left corner.
class FaceLayer : public SpriteLayer {
  public:
    using Ptr = std::shared_ptr<FaceLayer>;

    // Girl 1-4's face with its children (FaceTags.h), as a new game shows it: her default hair, the
    // eye line, her eyes and whites, her lips; the pupils "makeup/pupil/<girl>.png" and the headwear
    // "makeup/headwear/1.png" hidden. No makeup layers yet.
    static Ptr create(int girl);
    FaceLayer() = default;

    int girl = 1;

    // The nine makeup layers (FaceTags::makeupLayers) as a new game has them, added at their places
    // and depths: brows (scratch in, the girl's brows), lashes, eyeliner, eyeshadow, starry
    // eyeshadow, starry lipstick, blusher and starry blusher scratch in and empty, the lipstick
    // scratch out showing the girl's lips in full.
    void createMakeupLayers();
    // The makeup layer of that tag, or null.
    MakeupScratchLayer::Ptr makeupLayer(int tag) const;
    // The child of that tag (FaceTags.h), or null.
    SpriteLayer::Ptr part(int tag) const;

    // The part shows the pattern's image for item n and is shown; takeOff hides it. The numbers
    // shown are kept (hairShown, pupilsShown, headwearShown; 0 while hidden).
    void wear(int tag, const std::string& pattern, int n);
    void takeOff(int tag);
    // The item number the part shows, 0 while it is hidden (the hair: the hairstyle it shows).
    int shown(int tag) const;

  private:
    int hairShown_ = 0, pupilsShown_ = 0, headwearShown_ = 0;
};

}  // namespace game
