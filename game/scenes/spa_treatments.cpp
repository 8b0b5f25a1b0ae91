/*
 * Gives the spa's tools their effect on the face. wire() measures the face once and adds handlers
 * to the tools page by page; these paint or rub out the scratch layers, play sounds, close the
 * eyes and move the cucumber slices. They share one Face record, kept by address, which must be
 * filled before wire() runs and must outlive the handlers. The scene calls takeMasksOff(),
 * endFingerPainting() and resetTools() to undo what a step left behind. SpaScratchLayer adds
 * painting by finger, used for the cream.
 */
#include "game/scenes/spa_treatments.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "engine/audio/AudioEngine.h"
#include "engine/core/Actions.h"
#include "engine/nodes/ParticleSystem.h"
#include "game/base/GameLog.h"
#include "game/base/common.h"
#include "game/benches/BenchTools.h"
#include "game/benches/config_bench.h"
#include "game/benches/config_tools.h"
#include "game/benches/toolsGet.h"

namespace game {

// --- SpaScratchLayer ---

SpaScratchLayer::Ptr SpaScratchLayer::create() {
    return engine::make<SpaScratchLayer>();
}

// Without fingerPaint the layer behaves as a plain ScratchLayer, worked by a tool. With it, the
// finger paints here and the same touch goes on to the layer in forward, so one stroke can cover
// two layers.
bool SpaScratchLayer::onTouchBegan(float x, float y) {
    if (!fingerPaint) return ScratchLayer::onTouchBegan(x, y);
    // Made on the first touch of a stroke and freed at its end. Without a brush there is no
    // painter: moves then paint nothing here but are still passed on.
    if (!fingerPainter && fingerBrush) fingerPainter = BrushPainter::create(fingerBrush);
    // Held weakly, so a layer that is gone is skipped. The links must not form a ring, or a touch
    // would be passed round without end.
    if (Ptr next = forward.lock()) next->onTouchBegan(x, y);
    // Goes to Layer and skips ScratchLayer, whose own handling belongs to the other mode.
    return Layer::onTouchBegan(x, y);
}

void SpaScratchLayer::onTouchMoved(float x, float y) {
    if (!fingerPaint) return ScratchLayer::onTouchMoved(x, y);
    // The sprite is null between onExit() and the next onEnter(), so a move in that time paints
    // nothing.
    if (fingerPainter && scratchSprite && renderTexture) {
        fingerPainter->setType(BrushPainter::Type::Brush, false);
        fingerPainter->paint(*scratchSprite, *renderTexture, {x, y});
    }
    if (Ptr next = forward.lock()) next->onTouchMoved(x, y);
    Layer::onTouchMoved(x, y);
}

void SpaScratchLayer::onTouchEnded(float x, float y) {
    if (!fingerPaint) return ScratchLayer::onTouchEnded(x, y);
    // The next stroke makes a new painter, so a brush changed in between takes effect then.
    if (fingerPainter) {
        fingerPainter->free();
        fingerPainter.reset();
    }
    if (Ptr next = forward.lock()) next->onTouchEnded(x, y);
    Layer::onTouchEnded(x, y);
}

// Keeps the name as well as the sprite, so that onEnter() can load the picture again. The scene
// follows a change of picture with setupScratch() and reset().
void SpaScratchLayer::setImage(const std::string& file) {
    image = file;
    scratchSprite = engine::Sprite::createOrPlaceholder(file);
}

// Loads again what onExit() let go; a sprite that is already there is kept, and a layer never
// given a picture stays without one.
void SpaScratchLayer::onEnter() {
    ScratchLayer::onEnter();
    if (!scratchSprite && !image.empty()) setImage(image);
}

// Drops the sprite but not the image name, which onEnter() needs.
void SpaScratchLayer::onExit() {
    ScratchLayer::onExit();
    scratchSprite.reset();
    G::log("cleanup the scratch layer (tag %d) on exit", getTag());
}

namespace spa_treatments {
namespace {

using config_tools::performScratch;
using Slot = config_bench::Slot;
using namespace config_bench::spa_slots;

// Sounds and voice lines.
constexpr const char* kShowerLoop = "sfx/spa/sounds/p1_p2_p4_shower.mp3";
constexpr const char* kBubbleLoop = "sfx/spa/sounds/p1_bubble on face.mp3";
constexpr const char* kScrubLoop = "sfx/spa/sounds/p2_facial scrub on face.mp3";
constexpr const char* kIceMaskLoop = "sfx/spa/sounds/p4_facial mask on face.mp3";
constexpr const char* kSteamLoop = "sfx/spa/sounds/p3_steam face.mp3";
constexpr const char* kForcepsLoop = "sfx/spa/sounds/p3_forcep sound on eyebrow.mp3";
constexpr const char* kCucumberSound = "sfx/spa/sounds/p4_cucumber eye mask on & off eyes.mp3";
constexpr const char* kPowderLoop = "sfx/spa/sounds/p6_powder on face 4.mp3";
constexpr const char* kFriendsVoice = "sfx/spa/voice/2 - my friends.mp3";
constexpr const char* kDateVoice = "sfx/spa/voice/4 - Do you have any date idea.mp3";
constexpr const char* kStressVoice = "sfx/spa/voice/4 - Spa is the easiest way to relieve my stress.mp3";
constexpr const char* kCoolBangVoice = "sfx/spa/voice/3 - Cool!.mp3";
constexpr const char* kGreatVoice = "sfx/spa/voice/8 - Great.mp3";
constexpr const char* kForcepsVoice = "sfx/spa/voice/3 - tarvennet.mp3";
constexpr const char* kAwesomeVoice = "sfx/spa/voice/10 - awesome.mp3";
constexpr const char* kNiceVoice = "sfx/spa/voice/12 - nice.mp3";
constexpr const char* kFoundationVoice = "sfx/spa/voice/10 - foundation is ready now.mp3";

constexpr const char* kForcepsOpen = "spa/tools/8a.png";
constexpr const char* kForcepsClosed = "spa/tools/8c.png";
// The name under which wireForceps() registers the closed picture; startSnapping() switches
// between it and "normal".
constexpr const char* kSnapState = "snap";

constexpr engine::Vec2 kSteamNozzle{45, 202};
// These count among the children of different parents: the spray is given to the root, the powder
// to the scene layer and the steam to the bench. The hairs are children of the forceps, and their
// negative z draws them behind.
constexpr int kSteamZ = 10086, kSprayZ = 1, kPowderZ = 100, kHairZ = -100;
constexpr int kSkinPriority = 2, kEyelidPriority = 1;  // the skin colour wins ties

void play(const char* sound) {
    engine::AudioEngine::shared().playEffect(sound, false);
}

// "shower" gives "particles/shower.plist" on a phone and "particles/shower-ipad.plist" on a
// tablet.
std::string particles(const char* name) {
    return G::phoneOrTablet(std::string("particles/") + name + ".plist",
                            std::string("particles/") + name + "-ipad.plist");
}

// The tool in that slot, as the bench records make it.
template <class T = ToolLayer>
T& tool(const Face& face, Slot slot) {
    // Null here means an empty slot or a tool of another type. Throwing stops the wiring at once
    // with the page and slot, where a null would fail later and further away.
    std::shared_ptr<T> t = face.bench->getTool<T>(slot);
    if (!t)
        throw G::GameError("spa: the bench has no such tool on page " + std::to_string(slot.page) +
                           ", slot " + std::to_string(slot.index));
    return *t;
}

void began(ToolLayer& t, std::function<void()> run) {
    // Adds to the handlers the tool already has, so several calls on one tool work side by side;
    // the tool and the touch point are dropped.
    t.addTouchBeganAction([run = std::move(run)](ToolLayer&, float, float) { run(); });
}
void ended(ToolLayer& t, std::function<void()> run) {
    t.addTouchEndedAction([run = std::move(run)](ToolLayer&, float, float) { run(); });
}

// A tool that paints the current mask onto the face.
void configMaskScratchInTool(Face& f, const Areas& areas, ToolLayer& t, const char* loopSound,
                             config_tools::FractionHandler onEnded = {}) {
    // The eyes close as the tool is picked up and open when it is let go, whether or not it
    // reached the face.
    began(t, [&f] { f.winkEyes(false); });
    config_tools::playLoopSoundInsideArea(t, areas.faceMask, std::nullopt, loopSound);
    // False paints the mask in; the showers pass true for the same layer to rub it out.
    performScratch(t, f.mask, false, f.mediumBrush, std::move(onEnded));
    ended(t, [&f] { f.winkEyes(true); });
}

// The water splash after a rinse: in over 0.2 s, out over 2 s.
void splash(Face& f) {
    SpriteLayer& water = *f.water;
    // A second rinse within the 2.2 s of the first would otherwise have two fades working on the
    // same opacity.
    water.stopActionByTag(kSplashTag);
    // Shown at opacity 0 first, so the fade-in starts from nothing instead of flashing the full
    // picture.
    water.setVisible(true);
    water.setOpacity(0);
    auto fade = engine::Sequence::create(engine::FadeIn::create(0.2), engine::FadeOut::create(2),
                                         engine::Hide::create());
    fade->setTag(kSplashTag);
    water.runAction(fade);
}

// A shower that rinses the mask and the dirt off.
void configShower(Face& f, ToolLayer& t, config_tools::FractionHandler onEnded) {
    // One movement works on two layers, the mask and the dirt, each with its own performScratch()
    // call.
    began(t, [&f] { f.winkEyes(false); });
    config_tools::withParticleAnimation(t, particles("shower"), std::nullopt, kSprayZ,
                                        f.root->shared_from_this());
    config_tools::playSoundOnPickup(t, kShowerLoop, true);
    // The handler goes with the mask and not with the dirt below, so one rinse does not call it
    // twice.
    performScratch(t, f.mask, true, f.mediumBrush, std::move(onEnded), 0.9f);
    performScratch(t, f.dirt, true, f.mediumBrush, {}, 0.9f);
    ended(t, [&f] {
        // The eyes stay closed while a slice lies on them.
        if (f.maskCount <= 0) f.winkEyes(true);
        splash(f);
    });
}

void wireShower(Face& f, ToolLayer& t) {
    // The fraction rinsed is ignored, so the line does not depend on how much mask is left.
    configShower(f, t, [](float) { config_tools::playSoundInArray({kCoolVoice}); });
}

// --- forceps ---

void stopSnapping(ForcepsTool& t) {
    // Two of the handlers in wireForceps() end here, so a call while nothing is snapping must do
    // nothing.
    if (!t.playingForcepsAnimation) return;
    t.playingForcepsAnimation = false;
    if (t.forcepsAnim) t.stopAction(t.forcepsAnim);
    t.forcepsAnim.reset();
    // The snap may be stopped in its closed half, so the open picture is put back by hand.
    t.setState("normal");
    if (t.loopSoundHandle) engine::AudioEngine::shared().stopEffect(t.loopSoundHandle);
    t.loopSoundHandle = 0;
    // The emitter is stopped but kept, and startSnapping() uses it again.
    if (t.forcepsEmitter) t.forcepsEmitter->stop();
}

void startSnapping(ForcepsTool& t) {
    // Does nothing while a snap is already running, or once the brows are done and noAnimation is
    // set.
    if (t.playingForcepsAnimation || t.noAnimation) return;
    t.playingForcepsAnimation = true;
    ToolLayer* self = &t;
    // A cycle lasts 0.4 s, open for 0.2 and closed for 0.2. The plain pointer is enough because
    // the action runs on the forceps themselves.
    auto snap = engine::RepeatForever::create(engine::Sequence::create(
        engine::DelayTime::create(0.2), engine::CallFunc::create([self] { self->setState(kSnapState); }),
        engine::DelayTime::create(0.2), engine::CallFunc::create([self] { self->setState("normal"); })));
    t.forcepsAnim = snap;
    t.runAction(snap);
    // A loop still sounding has to be stopped before its handle is overwritten, as nothing could
    // stop it afterwards.
    if (t.loopSoundHandle) engine::AudioEngine::shared().stopEffect(t.loopSoundHandle);
    t.loopSoundHandle = engine::AudioEngine::shared().playEffect(kForcepsLoop, true);
    if (t.forcepsEmitter) t.forcepsEmitter->resetSystem();
}

void wireForceps(Face& f, const Areas& areas, ForcepsTool& t) {
    t.setStateSprite(kForcepsClosed, kSnapState);
    t.setState("normal");
    config_tools::playSoundOnPickup(t, kForcepsVoice, false);
    // The flag follows the fraction both ways: 0.995 sets it and 0.98 clears it. It quiets the
    // snapping, not the rubbing.
    performScratch(
        t, f.brows, true, f.smallBrush, [self = &t](float fraction) { self->noAnimation = fraction > 0.99f; },
        0.9f);
    // The actions run on the forceps themselves.
    auto forceps = [](ToolLayer& self) -> ForcepsTool& { return static_cast<ForcepsTool&>(self); };
    // The casts to ForcepsTool hold because wire() fetched this tool by that type.
    config_tools::actionInsideArea(
        t, areas.brows, std::nullopt,
        [forceps](ToolLayer& self, float, float) { startSnapping(forceps(self)); },
        [forceps](ToolLayer& self, float, float) { stopSnapping(forceps(self)); },
        [forceps](ToolLayer& tool, float, float) {
            ForcepsTool& self = forceps(tool);
            self.playingForcepsAnimation = false;
            // The emitter is made once, on first need, and not at all when the brows are already
            // done.
            if (self.forcepsEmitter || self.noAnimation) return;
            self.forcepsEmitter = engine::ParticleSystem::create(particles("eyebrow2"));
            // If the particle file yields no emitter the forceps still work, without hairs; the
            // other functions test the pointer.
            if (!self.forcepsEmitter) return;
            // Hairs already let go stay where they are while the forceps move on.
            self.forcepsEmitter->setPositionType(engine::PositionType::Free);
            // No hairs may fall before startSnapping() calls resetSystem().
            self.forcepsEmitter->stop();
            self.forcepsEmitter->setPosition(self.toolPointLocal);
            self.addChild(self.forcepsEmitter, kHairZ);
        },
        [forceps](ToolLayer& self, float, float) { stopSnapping(forceps(self)); });
}

// --- cucumber slices ---

void placeBack(Face& f, Eye eye) {
    // Also used in the middle of a slide, so the slide is stopped first; otherwise it would go on
    // moving the mask after it was put back.
    SpriteLayer& mask = *f.eyeMasks[eye];
    mask.stopActionByTag(kMaskRemovalTag);
    mask.setVisible(false);
    // The mask's resting place is its dark circle, so the next slice covers exactly that.
    mask.setPosition(f.darkCircles[eye]->getPosition());
}

void showSlices(Face& f) {
    for (Slot slot : {firstSlice, secondSlice})
        if (ToolLayer::Ptr slice = f.bench->getTool(slot)) slice->setVisible(true);
}

// A tap slides the mask off the eye. From the start of the slide until the eye takes a slice again
// the mask takes no touches, so a second tap repeats nothing.
void slideOff(Face& f, Eye eye, std::weak_ptr<ToolLayer> slice) {
    SpriteLayer& mask = *f.eyeMasks[eye];
    // Refuses a mask that is already sliding or has no slice on it; takeSlice() is what enables it
    // again.
    if (!mask.isTouchEnabled || mask.getActionByTag(kMaskRemovalTag)) return;
    mask.isTouchEnabled = false;
    f.darkCircles[eye]->setVisible(false);
    Face* face = &f;
    // Straight down to below the model layer's lower edge, keeping its x.
    auto off = engine::Sequence::create(engine::MoveTo::create(0.5, {mask.getPositionX(), -100}),
                                        engine::CallFunc::create([face, eye, slice] {
                                            // Counted off at the end of the slide, not at the tap.
                                            // With two slices on, the first to go leaves 1 and the
                                            // eyes stay shut; the second leaves 0 and they open.
                                            face->maskCount = std::max(0, face->maskCount - 1);
                                            if (face->maskCount <= 0) face->winkEyes(true);
                                            face->darkCircles[eye]->setVisible(false);
                                            if (ToolLayer::Ptr s = slice.lock()) s->setVisible(true);
                                            // Comes last, because it stops the very action this
                                            // step belongs to.
                                            placeBack(*face, eye);
                                        }));
    // The tag serves the check at the top, and lets placeBack() cut the slide short on a page
    // change.
    off->setTag(kMaskRemovalTag);
    mask.runAction(off);
    play(kCucumberSound);
}

// Lays the slice on the eye and returns true, or changes nothing and returns false.
bool takeSlice(Face& f, const Areas& areas, Eye eye, ToolLayer& slice) {
    SpriteLayer& mask = *f.eyeMasks[eye];
    // A visible mask means the eye is taken, which includes one still sliding off. The slice is
    // hidden once laid, so later moves of the same drag stop at the first test.
    if (!slice.isVisible() || mask.isVisible() || !areas.eyes[eye].contains(slice.toolPoint)) return false;
    play(kCucumberSound);
    mask.setVisible(true);
    mask.isTouchEnabled = true;
    slice.setVisible(false);
    f.winkEyes(false);
    ++f.maskCount;
    Face* face = &f;
    // Weak, so that the mask's tap handler does not keep the slice alive. The handler is set anew
    // each time, so the slice that returns to the bench is the one that was laid.
    std::weak_ptr<ToolLayer> weak = std::static_pointer_cast<ToolLayer>(slice.shared_from_this());
    mask.tapHandler = [face, eye, weak](Layer&) { slideOff(*face, eye, weak); };
    return true;
}

void wireSlice(Face& f, const Areas& areas, ToolLayer& slice) {
    Face* face = &f;
    // The areas are captured by value, because they are a local of wire() and are gone by the time
    // a slice moves. The right eye is tried only if the left refuses, so one slice never covers
    // both.
    slice.addTouchMovedAction([face, areas](ToolLayer& s, float, float) {
        if (!takeSlice(*face, areas, left, s)) takeSlice(*face, areas, right, s);
    });
}

// --- cream and powder ---

void hideCreamHints(Face& f) {
    f.rubHint->setVisible(false);
    f.fingerHint->setVisible(false);
}

void restDab(Face& f, bool takesTouches) {
    f.dab->setSprite(kDabImage);
    f.dab->setVisible(false);
    // This outlasts the hiding and applies when the tube next shows the dab.
    f.dab->isTouchEnabled = takesTouches;
}

void wireTube(Face& f, ToolLayer& tube) {
    Face* face = &f;
    ToolLayer* t = &tube;
    // Picking the tube up starts the step afresh: the old cream is wiped, the hints appear and the
    // skin begins to listen for a finger. One stroke on the skin then ends it, so more cream needs
    // the tube again.
    began(tube, [face, t] {
        Face& f = *face;
        // Takes the layers out of the responders first, so picking the tube up twice does not list
        // them twice.
        endFingerPainting(f);
        f.skin->reset();
        f.eyelids->reset();
        t->setVisible(false);
        f.rubHint->setVisible(true);
        f.fingerHint->setVisible(true);
        f.model->addToTouchResponders(f.skin, kSkinPriority);
        f.model->addToTouchResponders(f.eyelids, kEyelidPriority);
        for (SpaScratchLayer* layer : {f.skin.get(), f.eyelids.get()}) {
            layer->fingerPaint = true;
            layer->fingerBrush = f.mediumBrush;
        }
        // The skin wins the touch where both layers lie, so it has to pass the stroke on for the
        // eyelids to get any cream.
        f.skin->forward = f.eyelids;
        f.dab->setVisible(true);
    });
    // The first touch on the skin clears the hints away and closes the eyes, which also brings the
    // eyelid cream into view. The empty result gives no answer of its own about the touch.
    f.skin->touchBeganHandler = [face, t](Layer&, float, float) -> std::optional<bool> {
        t->setVisible(false);
        restDab(*face, true);
        hideCreamHints(*face);
        face->winkEyes(false);
        return std::nullopt;
    };
    // Undoes what the pick-up and the stroke changed: the tube returns, the skin stops listening
    // and the eyes open.
    f.skin->touchEndedHandler = [face, t](Layer&, float, float) {
        t->setVisible(true);
        endFingerPainting(*face);
        play(kNiceVoice);
        face->winkEyes(true);
    };
}

void wirePowder(Face& f, PowderSpongeTool& powder, ToolLayer& tube) {
    Face* face = &f;
    ToolLayer* t = &tube;
    toolsGet::playSoundOnEnd(powder, kFoundationVoice, false);
    powder.addTouchBeganAction([face, t, sponge = &powder](ToolLayer&, float, float) {
        // The freckles fade on the first pick-up alone; resetTools() clears the flag so that they
        // can fade again.
        if (!sponge->isFade) {
            face->freckles->runAction(engine::FadeOut::create(2));
            sponge->isFade = true;
        }
        // Reaching for the powder also closes the cream step: the tube comes back, and the dab and
        // hints go.
        t->setVisible(true);
        restDab(*face, false);
        hideCreamHints(*face);
    });
    began(powder, [face] { face->winkEyes(false); });
    config_tools::withParticleAnimation(powder, particles("powder2"), std::nullopt, kPowderZ,
                                        f.sceneLayer->shared_from_this());
    config_tools::playSoundOnPickup(powder, kPowderLoop, true);
    ended(powder, [face] { face->winkEyes(true); });
}

}  // namespace

// A snapshot in world coordinates: it does not follow nodes that move later, and the mask, brows
// and both eye masks must exist.
Areas areasOf(const Face& f) {
    return {.faceMask = f.mask->worldRect(),
            .eyes = {f.eyeMasks[left]->worldRect(), f.eyeMasks[right]->worldRect()},
            .brows = f.brows->worldRect()};
}

// Meant to run once for a bench, as the scene does from enter(): handlers are added to the tools,
// so a second run would double them.
void wire(Face& f) {
    const Areas areas = areasOf(f);
    Face* face = &f;

    // Page 1: foam.
    config_tools::bounceAnotherTool(tool(f, spongeHolder), f.bench->getTool(sponge));
    configMaskScratchInTool(f, areas, tool(f, sponge), kBubbleLoop);
    wireShower(f, tool(f, cleansingShower));

    // Page 2: frosting.
    config_tools::bounceAnotherTool(tool(f, frostingHolder), f.bench->getTool(frosting));
    configMaskScratchInTool(f, areas, tool(f, frosting), kScrubLoop);
    toolsGet::playSoundOnBegin(tool(f, frosting), kFriendsVoice, false);
    wireShower(f, tool(f, frostingShower));

    // Page 3: steam, pimples, brows.
    ToolLayer& steam = tool(f, steamer);
    began(steam, [face] {
        face->winkEyes(false);
        play(kDateVoice);
    });
    ended(steam, [face] { face->winkEyes(true); });
    // Gives its own starting point for the particles, where the shower and the powder pass none.
    config_tools::withParticleAnimation(steam, particles("steam"), kSteamNozzle, kSteamZ, f.bench);
    config_tools::playSoundOnPickup(steam, kSteamLoop, true);
    config_tools::playSoundOnBeginAndEnd(steam, kStressVoice, kCoolBangVoice);

    ToolLayer& pimple = tool(f, pimpleTool);
    performScratch(pimple, f.acne, true, f.smallBrush, {}, 0.9f);
    toolsGet::playSoundOnBegin(pimple, kGreatVoice, false);

    wireForceps(f, areas, tool<ForcepsTool>(f, forceps));

    // Page 4: ice mask and cucumbers.
    config_tools::bounceAnotherTool(tool(f, scrubHolder), f.bench->getTool(scrub));
    ToolLayer& ice = tool(f, scrub);
    configMaskScratchInTool(f, areas, ice, kIceMaskLoop);
    performScratch(ice, f.mask, true, f.mediumBrush, {}, 0.9f);
    // Neither slice belongs to an eye; each can go on whichever is free.
    wireSlice(f, areas, tool(f, firstSlice));
    wireSlice(f, areas, tool(f, secondSlice));
    ToolLayer& shower = tool(f, iceMaskShower);
    wireShower(f, shower);
    config_tools::playOneOffSoundInsideArea(shower, areas.faceMask, std::nullopt, kAwesomeVoice);

    // Page 5: cream and powder (the next-activity button, slot 4, is the scene's).
    ToolLayer& tube = tool(f, creamTube);
    wireTube(f, tube);
    config_tools::bounceAnotherTool(tool(f, powderHolder), f.bench->getTool(powderSponge));
    wirePowder(f, tool<PowderSpongeTool>(f, powderSponge), tube);
}

// Clears both eyes at once, without the slide, and is safe to call when no slice is on. It does
// not open the eyes; the scene does that afterwards.
void takeMasksOff(Face& f) {
    for (Eye eye : {left, right}) {
        placeBack(f, eye);
        f.eyeMasks[eye]->isTouchEnabled = false;
    }
    // A slide cut short never reaches its last step, which would have shown its slice and lowered
    // the count, so both are done here.
    showSlices(f);
    f.maskCount = 0;
}

// Only unhooks the layers from touch; fingerPaint, the brush and the painted cream remain. It also
// runs on page changes when nothing was hooked.
void endFingerPainting(Face& f) {
    f.model->removeFromTouchResponders(f.skin);
    f.model->removeFromTouchResponders(f.eyelids);
}

void resetTools(Face& f) {
    // A fade still running would go on lowering the opacity set in the next line.
    f.freckles->stopAllActions();
    f.freckles->setOpacity(255);
    if (auto powder = f.bench->getTool<PowderSpongeTool>(powderSponge)) powder->isFade = false;
    // The brows are whole again after a reset, so the forceps may snap once more.
    if (auto tweezers = f.bench->getTool<ForcepsTool>(forceps)) tweezers->noAnimation = false;
}

}  // namespace spa_treatments

}  // namespace game
