/*
 * Connects a particle simulation to the scene: it loads the description and texture, advances the
 * emitter from a scheduled tick and turns each live particle into a textured quad. create() hands
 * out seeds and the constructor settles the texture, position and blend pair. While the node is
 * entered, tick() moves the simulation on and marks the frame dirty; draw() only reads the result.
 * blendSupported_ links the two sides: whatever sets the blend pair decides it, and draw() does
 * nothing while it is false.
 */
#include "engine/nodes/ParticleSystem.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <stdexcept>

#include "engine/core/ErrorBoundary.h"
#include "engine/core/Log.h"
#include "engine/io/FileUtils.h"
#include "engine/nodes/Renderer.h"
#include "engine/render/TextureCache.h"

namespace engine {
namespace {

// onEnter() and onExit() must use the same key, or the tick would not be found when it is removed.
constexpr const char* kTickKey = "ParticleSystem.update";
constexpr int kFallbackSize = 32;

// The process-wide seed count: system n takes kDefaultSeed + n.
uint64_t seedCount = 0;

uint64_t takeSeed() {
    // The count rises after it is read, so the first system after a reset takes 0x5eed itself and
    // the second 0x5eee.
    return ParticleEmitter::kDefaultSeed + seedCount++;
}

uint8_t toByte(float v) {
    // Rounds to the nearest step rather than down: 0.5 becomes 127.5 and then 128.
    return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}

// The blend pair the config names, or absent (after reporting why) when we cannot draw it.
std::optional<BlendFunc> blendFromConfig(const ParticleConfig& config) {
    auto src = blendFactorFromGL(static_cast<int>(config.blendSource));
    auto dst = blendFactorFromGL(static_cast<int>(config.blendDestination));
    if (!src || !dst) {
        // The exception is built and reported, not thrown, so the constructor that calls this
        // still completes.
        reportError(std::make_exception_ptr(
            std::invalid_argument(formatString("particle system: unknown blend factors (%u, %u)",
                                               config.blendSource, config.blendDestination))));
        return std::nullopt;
    }
    return BlendFunc{*src, *dst};
}

}  // namespace

std::shared_ptr<ParticleSystem> ParticleSystem::create(const std::string& plistFile) {
    FileUtils& files = FileUtils::shared();
    auto path = files.fullPath(plistFile);
    auto text = path ? files.readText(*path) : std::nullopt;
    if (!text) {
        logLine("particle system: cannot read %s", plistFile.c_str());
        return nullptr;
    }
    // The resolved path is passed, not the name asked for, because the texture is looked up beside
    // the plist.
    auto config = ParticleConfig::parse(*text, *path);
    if (!config) return nullptr;  // parse() logged the reason
    std::shared_ptr<Texture> texture;
    // A missing texture is not a failure: the pointer stays null and the constructor substitutes
    // the dot.
    if (files.exists(config->texturePath)) {
        texture = TextureCache::shared().addImage(config->texturePath);  // logs a bad image
    } else {
        logLine("particle system: no texture \"%s\" for %s; using a soft dot",
                config->textureFileName.c_str(), path->c_str());
    }
    return create(std::move(*config), std::move(texture));
}

std::shared_ptr<ParticleSystem> ParticleSystem::create(ParticleConfig config,
                                                       std::shared_ptr<Texture> texture) {
    // The seed is taken only here, so a plist that failed to load uses up no number and does not
    // shift the seeds of later systems. Calling the constructor directly leaves the counter alone
    // too.
    return make<ParticleSystem>(std::move(config), std::move(texture), takeSeed());
}

ParticleSystem::ParticleSystem(ParticleConfig config, std::shared_ptr<Texture> texture, uint64_t seed)
    : emitter_(std::move(config), seed), seed_(seed) {
    setTexture(std::move(texture));
    setAnchorPoint({0.5f, 0.5f});
    // Read back from the emitter because the config parameter has already been moved into it.
    setPosition(emitter_.config().sourcePosition);
    if (auto blend = blendFromConfig(emitter_.config())) {
        setBlendFunc(*blend);
    } else {
        // Covers factors with no known meaning; a pair of known factors that cannot be combined is
        // caught and reported inside setBlendFunc().
        blendSupported_ = false;
    }
}

// --- Emission ---

void ParticleSystem::stop() {
    emitter_.stop();
}

void ParticleSystem::resetSystem() {
    // Must be read before the reset empties the emitter. With nothing on screen there is nothing
    // to erase, so the frame is left unmarked.
    bool hadParticles = emitter_.particleCount() > 0;
    emitter_.resetSystem();
    if (hadParticles) markDirty();
}

void ParticleSystem::setSeed(uint64_t seed) {
    seed_ = seed;
    emitter_.setSeed(seed);
}

uint64_t ParticleSystem::peekNextSeed() {
    return ParticleEmitter::kDefaultSeed + seedCount;
}

void ParticleSystem::resetSeedCounter() {
    seedCount = 0;
}

void ParticleSystem::onEnter() {
    schedule([this](float dt) { tick(dt); }, 0, kTickKey);
}

void ParticleSystem::onExit() {
    unschedule(kTickKey);
}

Vec2 ParticleSystem::emitterWorldPosition() const {
    return convertToWorldSpace(getAnchorPointInPoints());
}

void ParticleSystem::tick(float dt) {
    // Taken before the update so that the step in which the last particle dies still marks the
    // frame; otherwise its final picture would stay on screen.
    bool wasIdle = emitter_.isIdle();
    emitter_.update(dt, emitterWorldPosition());
    if (!wasIdle || !emitter_.isIdle()) markDirty();
}

// --- Appearance ---

void ParticleSystem::setTexture(std::shared_ptr<Texture> texture) {
    texture_ = texture ? std::move(texture) : fallbackTexture();
    markDirty();
}

void ParticleSystem::setBlendFunc(BlendFunc blend) {
    // An unsupported pair is stored as well, so getBlendFunc() returns what was set even though
    // nothing is drawn with it.
    blend_ = blend;
    blendSupported_ = blendOpFor(blend).has_value();
    if (!blendSupported_) reportError(std::make_exception_ptr(UnsupportedBlendFunc(blend)));
    markDirty();
}

std::shared_ptr<Texture> ParticleSystem::fallbackTexture() {
    // Built on the first call and shared by every system that needs it.
    static const std::shared_ptr<Texture> dot = [] {
        Image image(kFallbackSize, kFallbackSize);
        const float radius = kFallbackSize / 2.0f;
        for (int y = 0; y < kFallbackSize; ++y) {
            for (int x = 0; x < kFallbackSize; ++x) {
                // Half a pixel is added to measure from pixel centres, which keeps the dot
                // symmetric. The distance is 1 at the rim and more in the corners, where the clamp
                // below makes it clear.
                float dx = (static_cast<float>(x) + 0.5f - radius) / radius;
                float dy = (static_cast<float>(y) + 0.5f - radius) / radius;
                float d = std::sqrt(dx * dx + dy * dy);
                // A smooth fall-off: opaque at the centre, clear at the rim.
                float t = std::clamp(1.0f - d, 0.0f, 1.0f);
                // The curve flattens at both ends: t 0.25 gives about 0.156, or 40. The same byte
                // goes in all four channels because white at that alpha is stored premultiplied.
                uint8_t a = toByte(t * t * (3 - 2 * t));
                image.setPixel(x, y, {a, a, a, a});
            }
        }
        return Texture::create(std::move(image));
    }();
    return dot;
}

void ParticleSystem::draw(Renderer& renderer, const AffineTransform& nodeToWorld, float alpha) {
    // Leaving before the clip is pushed keeps the push and pop paired. The negated test also stops
    // a NaN alpha.
    if (!blendSupported_ || emitter_.particleCount() == 0 || !(alpha > 0)) return;
    if (clip_) renderer.pushClip(*clip_);
    drawParticles(renderer, nodeToWorld, alpha);
    if (clip_) renderer.popClip();
}

void ParticleSystem::drawParticles(Renderer& renderer, const AffineTransform& nodeToWorld, float alpha) {
    const bool world = emitter_.positionsAreWorld();
    // Relative positions are measured from the anchor point, so it is added to each of them in
    // node space.
    const Vec2 origin = getAnchorPointInPoints();
    // One quad is reused for the whole loop; texture and blend stay fixed and the other fields are
    // overwritten for each particle.
    TextureDraw quad;
    quad.texture = texture_;
    quad.blend = blend_;
    for (const Particle& p : emitter_.particles()) {
        float opacity = alpha * p.color.a;
        if (!(p.size > 0) || !(opacity > 0)) continue;
        float rad = p.rotation * (std::numbers::pi_v<float> / 180.0f);
        float s = std::sin(rad), c = std::cos(rad);
        Vec2 at = world ? p.position : origin + p.position;
        // Turned clockwise about the particle's centre, then placed at its position.
        AffineTransform place{c, -s, s, c, at.x, at.y};
        // World positions already include the node's place at emission, so applying nodeToWorld to
        // them would move them twice.
        quad.nodeToWorld = world ? place : place.then(nodeToWorld);
        // Centred on zero so that the rotation turns the square about its middle: size 8 spans -4
        // to 4.
        quad.quad = {-p.size / 2, -p.size / 2, p.size, p.size};
        quad.alpha = opacity;
        // The tint carries no alpha, because the particle's alpha is already part of opacity.
        quad.tint = {toByte(p.color.r), toByte(p.color.g), toByte(p.color.b)};
        renderer.drawTexture(quad);
    }
}

}  // namespace engine
