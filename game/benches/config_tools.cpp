/*
 * Gives bench tools their behaviour by attaching actions to a tool's touch began, moved and ended
 * events: bouncing a neighbour, particles, painting on a scratch layer and sounds. The setup calls
 * run once, and the attached lambdas do the work later. What must last from one event to the next,
 * such as the stroke's painter, sound handles and played flags, lives on the ToolLayer and not in
 * the lambdas. Other nodes are held weakly and looked up again at each event, so an action does
 * nothing for one that is gone.
 */
#include "game/benches/config_tools.h"

#include <algorithm>
#include <memory>

#include "engine/audio/AudioEngine.h"
#include "engine/core/Actions.h"
#include "engine/core/ErrorBoundary.h"
#include "engine/nodes/ParticleSystem.h"
#include "game/base/ErrorHandler.h"
#include "game/base/Random.h"
#include "game/bridges/brush/BrushPainter.h"

namespace game {

namespace config_tools {
namespace {

engine::AudioEngine& audio() {
    return engine::AudioEngine::shared();
}

// A handle of 0 means no sound. Clearing it makes a second call harmless and keeps an old handle
// from being stopped later.
void stop(engine::EffectHandle& handle) {
    if (handle) audio().stopEffect(handle);
    handle = 0;
}

engine::Vec2 pointOf(const ToolLayer& tool, const std::optional<engine::Vec2>& fixed) {
    return fixed ? *fixed : tool.toolPoint;
}

// 255 x the fraction, the remainder dropped; within 0..255.
uint8_t brushOpacity(float fraction) {
    // Clamped before the cast, because converting a double outside the range of uint8_t is
    // undefined. The eraser's default 0.9 gives 229.
    const double v = std::clamp(double(fraction) * 255.0, 0.0, 255.0);
    return uint8_t(v);
}

}  // namespace

// Picking up the holder makes the other tool hop once. The holder's action keeps a weak pointer,
// so it does not prolong the other tool's life.
void bounceAnotherTool(ToolLayer& holder, const ToolLayer::Ptr& tool) {
    std::weak_ptr<ToolLayer> weak = tool;
    holder.addTouchBeganAction([weak](ToolLayer& self, float, float) {
        ToolLayer::Ptr other = weak.lock();
        // The hop itself turns the touch off, so picking up the holder again during its 0.5 s does
        // not stack a second jump on the first.
        if (!other || !other->isTouchEnabled) return;
        // In front of the holder as it rests on the bench (while touched it is raised to the front).
        other->setLocalZOrder(self.restingZOrder() + 1);
        ToolLayer* o = other.get();
        auto shadow = [o](bool visible) {
            // The bench is looked up at each call, since it may be gone by the time the jump ends.
            if (auto bench = o->benchParent.lock()) bench->toggleToolShadow(o->getTag(), visible);
        };
        // The shadow is off and the tool cannot be picked up while it is in the air. The jump has
        // no displacement, so it lands where it began, and the last step restores both.
        other->runAction(engine::Sequence::create(engine::CallFunc::create([o, shadow] {
                                                      o->isTouchEnabled = false;
                                                      shadow(false);
                                                  }),
                                                  engine::JumpBy::create(0.5, {0, 0}, 30, 1),
                                                  engine::CallFunc::create([o, shadow] {
                                                      o->isTouchEnabled = true;
                                                      shadow(true);
                                                  })));
    });
}

// Without a host the emitter is the tool's child and moves with it. With a host it is the host's
// child, and its position is recomputed from the tool at each touch event. If the particle file
// gives no emitter, the tool is left unchanged.
void withParticleAnimation(ToolLayer& tool, const std::string& file, std::optional<engine::Vec2> point, int z,
                           const engine::NodePtr& host) {
    std::shared_ptr<engine::ParticleSystem> emitter = engine::ParticleSystem::create(file);
    if (!emitter) return;
    emitter->setPositionType(engine::PositionType::Free);
    emitter->stop();
    // Fixed at setup in the tool's own coordinates; a later change of toolPointLocal does not move
    // the emitter.
    const engine::Vec2 at = point.value_or(tool.toolPointLocal);
    std::weak_ptr<engine::ParticleSystem> weak = emitter;
    if (!host) {
        emitter->setPosition(at);
        tool.addChild(emitter, z);
        tool.addTouchBeganAction([weak](ToolLayer&, float, float) {
            if (auto e = weak.lock()) e->resetSystem();
        });
    } else {
        host->addChild(emitter, z);
        std::weak_ptr<engine::Node> weakHost = host;
        // Goes from tool to world to host coordinates, as the two nodes need not share a parent.
        auto follow = [weak, weakHost, at](ToolLayer& t) {
            auto e = weak.lock();
            auto h = weakHost.lock();
            if (e && h) e->setPosition(h->convertToNodeSpace(t.convertToWorldSpace(at)));
            return e;
        };
        tool.addTouchBeganAction([follow](ToolLayer& t, float, float) {
            // Moved before the restart, so the new particles do not start where the previous touch
            // ended.
            if (auto e = follow(t)) e->resetSystem();
        });
        tool.addTouchMovedAction([follow](ToolLayer& t, float, float) { follow(t); });
    }
    tool.addTouchEndedAction([weak](ToolLayer&, float, float) {
        if (auto e = weak.lock()) e->stop();
    });
}

// A stroke makes its painter on touch began, stamps at the tool's point on each move, and on
// release frees the painter and reports the transparent share of the layer.
void performScratch(ToolLayer& tool, const ScratchLayer::Ptr& layer, bool erase, Brush brush,
                    FractionHandler onEnded, std::optional<float> opacity, bool preErase) {
    const BrushPainter::Type type = erase ? BrushPainter::Type::Eraser : BrushPainter::Type::Brush;
    const float strength = opacity.value_or(erase ? 0.9f : 1.0f);
    const uint8_t stampOpacity = brushOpacity(strength);
    // Only a brush below full strength blends; an eraser does not, whatever its opacity.
    const bool blend = !erase && strength < 1;
    std::weak_ptr<ScratchLayer> weakLayer = layer;

    tool.addTouchBeganAction([weakLayer, brush = std::move(brush), blend](ToolLayer& t, float, float) {
        if (!t.strokePainter) {
            // Reported here, once per stroke: without a painter the moves paint nothing.
            engine::guarded([&] {
                engine::Sprite::Ptr sprite;
                // The brush is either a ready sprite, used again for every stroke, or a function
                // called for a new one each stroke. An empty function leaves the sprite null and
                // ends in the error below.
                if (const auto* fixed = std::get_if<engine::Sprite::Ptr>(&brush))
                    sprite = *fixed;
                else if (const auto* make = std::get_if<std::function<engine::Sprite::Ptr()>>(&brush); *make)
                    sprite = (*make)();
                if (!sprite) throw G::GameError("config_tools.performScratch: the brush gave no sprite");
                t.strokePainter = BrushPainter::create(sprite);
            });
        }
        ScratchLayer::Ptr l = weakLayer.lock();
        // Taken before the first stamp, so the painter has the canvas as it was when the stroke
        // began. The painter is tested again because its creation may have failed above.
        if (blend && t.strokePainter && l && l->renderTexture) t.strokePainter->saveCanvas(*l->renderTexture);
    });

    tool.addTouchMovedAction([weakLayer, type, stampOpacity, blend, preErase](ToolLayer& t, float, float) {
        ScratchLayer::Ptr l = weakLayer.lock();
        BrushPainter* painter = t.strokePainter.get();
        if (!painter || !l || !l->renderTexture || !l->scratchSprite) return;
        const engine::Sprite::Ptr& sprite = painter->getBrush();
        if (!sprite) return;
        // Clears the spot before the stamp goes on. Both passes use the same sprite and painter,
        // so opacity and type have to be set again afterwards.
        if (preErase) {
            sprite->setOpacity(0);
            painter->setType(BrushPainter::Type::Eraser, blend);
            painter->paint(*l->scratchSprite, *l->renderTexture, t.toolPoint);
        }
        sprite->setOpacity(stampOpacity);
        painter->setType(type, blend);
        painter->paint(*l->scratchSprite, *l->renderTexture, t.toolPoint);
    });

    tool.addTouchEndedAction([weakLayer, onEnded = std::move(onEnded)](ToolLayer& t, float, float) {
        // Dropped here so that the next touch builds a new painter; touch began keeps one that is
        // still present.
        if (t.strokePainter) {
            t.strokePainter->free();
            t.strokePainter.reset();
        }
        ScratchLayer::Ptr l = weakLayer.lock();
        // Asked for after the painter is freed. The handler is not called if the layer or its
        // texture is gone.
        if (onEnded && l && l->renderTexture) onEnded(l->getPercentageTransparent());
    });
}

// The chosen action runs on every move, not just on crossing the border, so an action meant to
// happen once needs its own flag, as the sound functions below have.
void actionInsideArea(ToolLayer& tool, engine::Rect area, std::optional<engine::Vec2> point,
                      ToolLayer::Action inside, ToolLayer::Action outside, ToolLayer::Action began,
                      ToolLayer::Action ended) {
    if (inside || outside)
        tool.addTouchMovedAction([area, point, inside = std::move(inside), outside = std::move(outside)](
                                     ToolLayer& t, float x, float y) {
            // Tests the tool's point, not the finger's x and y. With a fixed point the answer is
            // the same on every move, since the area is fixed too.
            const ToolLayer::Action& run = area.contains(pointOf(t, point)) ? inside : outside;
            if (run) run(t, x, y);
        });
    if (began) tool.addTouchBeganAction(std::move(began));
    if (ended) tool.addTouchEndedAction(std::move(ended));
}

void playLoopSoundInsideArea(ToolLayer& tool, engine::Rect area, std::optional<engine::Vec2> point,
                             const std::string& sound) {
    // Serves both as the outside action and as the release, so the loop ends whichever comes
    // first. The flag makes the repeated outside moves cheap.
    auto stopLoop = [](ToolLayer& t, float, float) {
        if (!t.playingSoundInside) return;
        t.playingSoundInside = false;
        stop(t.loopSoundHandle);
    };
    actionInsideArea(
        tool, area, point,
        [sound](ToolLayer& t, float, float) {
            if (t.playingSoundInside) return;
            t.playingSoundInside = true;
            // Touch began clears the flag without stopping anything, so a loop still held in the
            // handle is ended here before its handle is overwritten.
            stop(t.loopSoundHandle);
            t.loopSoundHandle = audio().playEffect(sound, true);
        },
        stopLoop, [](ToolLayer& t, float, float) { t.playingSoundInside = false; }, stopLoop);
}

// Plays at most once per touch: leaving the area and coming back does not repeat the sound, as
// just touch began and ended rearm it. With onceEver a second flag, which nothing here clears,
// blocks later touches too.
void playOneOffSoundInsideArea(ToolLayer& tool, engine::Rect area, std::optional<engine::Vec2> point,
                               const std::string& sound, bool onceEver) {
    auto rearm = [](ToolLayer& t, float, float) { t.oneOffSoundPlayed = false; };
    actionInsideArea(
        tool, area, point,
        [sound, onceEver](ToolLayer& t, float, float) {
            if (onceEver && t.oneOffSoundPlayedGlobally) return;
            if (t.oneOffSoundPlayed) return;
            t.oneOffSoundPlayed = true;
            t.oneOffSoundPlayedGlobally = true;
            audio().playEffect(sound, false);
        },
        {}, rearm, rearm);
}

void playSoundOnPickup(ToolLayer& tool, const std::string& sound, bool loop) {
    tool.addTouchBeganAction([sound, loop](ToolLayer& t, float, float) {
        t.soundOnPickupHandle = audio().playEffect(sound, loop);
    });
    // Ends a loop, and also cuts short a single sound that is still playing at release.
    tool.addTouchEndedAction([](ToolLayer& t, float, float) { stop(t.soundOnPickupHandle); });
}

void playSoundInArray(const std::vector<std::string>& sounds) {
    // There is no valid index to draw from an empty list.
    if (sounds.empty()) return;
    audio().playEffect(sounds[G::randomIndex(sounds.size())], false);
}

void playSoundOnBeginAndEnd(ToolLayer& tool, std::optional<std::string> beginSound,
                            std::optional<std::string> endSound, bool firstTimeOnly) {
    // Without a begin sound nothing is attached, even when an end sound is given.
    if (!beginSound) return;
    tool.addTouchBeganAction([sound = *beginSound, firstTimeOnly](ToolLayer& t, float, float) {
        if (firstTimeOnly) {
            if (t.oneOffSoundOnFirstPickup) return;
            t.oneOffSoundOnFirstPickup = true;
        }
        t.soundOnPickupHandle1 = audio().playEffect(sound, false);
    });
    // With no end sound the begin sound plays out, since the stop belongs to the action below.
    if (!endSound) return;
    tool.addTouchEndedAction([sound = *endSound, firstTimeOnly](ToolLayer& t, float, float) {
        if (firstTimeOnly) {
            // Pickup and putdown have separate flags, so the first of each is heard. Returning
            // before the stop is fine on later putdowns, because their pickups started no sound.
            if (t.oneOffSoundOnFirstPutdown) return;
            t.oneOffSoundOnFirstPutdown = true;
        }
        stop(t.soundOnPickupHandle1);
        audio().playEffect(sound, false);
    });
}

}  // namespace config_tools

}  // namespace game
