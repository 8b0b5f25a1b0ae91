#pragma once
// A particle effect in the scene graph: a node that runs a ParticleEmitter and draws its particles.
//
// Made from a particle plist (read through FileUtils, its texture through the TextureCache; a
// missing texture falls back to a small soft white dot made in code) or from a parsed config. The
// node starts at the config's source position, active, with free positioning.
//
// Time: while the node is running it advances the emitter once every frame (a tick scheduled on
// enter, dropped on exit), passing the world position of its anchor point as the emitter's
// position. Free particles keep the world position they were emitted at while the node moves;
// relative particles are placed relative to the node and move, turn and scale with it. The frame
// is marked changed only while particles live or emission runs; an idle system costs a tick and
// nothing else.
//
// Drawing: each particle is the texture stretched over a size x size square centred on its
// position, turned by its rotation, tinted by its colour (straight colour: the texture's
// premultiplied channels are multiplied by it, and its alpha scales the draw's opacity along with
// the node's). Free particles are drawn in world space at their own size (the scale and turn of
// the node and its parents do not apply to them), relative ones through the node's transform. The config's
// blend pair (GL numbers) maps to a BlendFunc through blendFactorFromGL; a pair the compositor does not
// support is reported once per system to the error handler, and the system then draws nothing until a
// supported pair is set.
//
// Seeds: every system takes the next value of a process-wide counter as its seed, so two systems
// from one plist differ, and a run that makes its systems in the same order repeats exactly.
// resetSeedCounter() restarts the sequence (tests, a fresh game state).
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/Node.h"
#include "engine/nodes/ParticleConfig.h"
#include "engine/nodes/ParticleEmitter.h"
#include "engine/render/BlendFunc.h"
#include "engine/render/Texture.h"

namespace engine {

class ParticleSystem : public Node {
  public:
    // Reads the plist (a resource name or a path). Returns nullptr when the file is missing or not
    // a particle description (one log line says why).
    static std::shared_ptr<ParticleSystem> create(const std::string& plistFile);
    // From a config; a null texture takes the fallback dot.
    static std::shared_ptr<ParticleSystem> create(ParticleConfig config,
                                                  std::shared_ptr<Texture> texture = nullptr);
    ParticleSystem(ParticleConfig config, std::shared_ptr<Texture> texture, uint64_t seed);

    // --- Emission ---
    // Ends emission; live particles run out their lives.
    void stop();
    void stopSystem() { stop(); }
    // Removes every particle and starts emitting anew.
    void resetSystem();
    bool isActive() const { return emitter_.isActive(); }
    // Nothing live and nothing to come.
    bool isIdle() const { return emitter_.isIdle(); }
    size_t getParticleCount() const { return emitter_.particleCount(); }
    size_t getTotalParticles() const { return emitter_.totalParticles(); }
    const ParticleEmitter& emitter() const { return emitter_; }

    // For particles emitted from now on.
    void setPositionType(PositionType type) { emitter_.setPositionType(type); }
    PositionType getPositionType() const { return emitter_.positionType(); }

    uint64_t getSeed() const { return seed_; }
    // Restarts the random sequence with this seed.
    void setSeed(uint64_t seed);
    // The seed the next system takes, and restarting the count.
    static uint64_t peekNextSeed();
    static void resetSeedCounter();

    // --- Appearance ---
    void setTexture(std::shared_ptr<Texture> texture);
    const std::shared_ptr<Texture>& getTexture() const { return texture_; }
    void setBlendFunc(BlendFunc blend);
    BlendFunc getBlendFunc() const { return blend_; }
    // The texture used when a system has none: 32 x 32, white, alpha falling off from the centre.
    static std::shared_ptr<Texture> fallbackTexture();

    void draw(Renderer& renderer, const AffineTransform& nodeToWorld, float alpha) override;
    // Particles are drawn only inside this world rectangle (a scene's picture, so that free particles
    // do not drift over the letterbox bars); absent: anywhere.
    void setClipRect(std::optional<Rect> worldRect) { clip_ = worldRect; }

  protected:
    void onEnter() override;
    void onExit() override;

  private:
    void tick(float dt);
    Vec2 emitterWorldPosition() const;

    ParticleEmitter emitter_;
    std::shared_ptr<Texture> texture_;
    BlendFunc blend_;
    bool blendSupported_ = true;
    uint64_t seed_;
    void drawParticles(Renderer& renderer, const AffineTransform& nodeToWorld, float alpha);
    std::optional<Rect> clip_;
};

}  // namespace engine
