#pragma once
// A bar progress timer: shows part of a sprite in proportion to a percentage (0-100), which the
// ProgressTo / ProgressFromTo actions drive.
//
// The bar grows from the midpoint (normalised in the sprite, (0, 0) lower left) along the axes
// whose change rate is 1; on an axis with rate 0 the whole sprite shows. With x the fraction
// (percentage / 100), the shown part on an axis of rate r spans r * x + (1 - r) around the
// midpoint, pushed back inside the sprite where it would stick out. So midpoint (0, y) with rate
// (1, 0) fills from the left, (1, y) from the right, (0.5, y) from the centre outwards; a rate of
// (1, 1) grows a rectangle on both axes. Rates between 0 and 1 mix the two.
//
// The timer draws the sprite's texture (its texture rectangle and flips, its colour and opacity
// times the timer's own, its blend factors) restricted to the shown part: a source-rectangle draw,
// rounded to whole texels. The sprite is not a child; the timer's content size is the sprite's.
#include <memory>

#include "engine/core/Node.h"
#include "engine/core/ProgressTarget.h"

namespace engine {

class Sprite;

class ProgressTimer : public Node, public ProgressTarget {
  public:
    enum class Type { Bar };

    static std::shared_ptr<ProgressTimer> create(std::shared_ptr<Sprite> sprite);
    explicit ProgressTimer(std::shared_ptr<Sprite> sprite);

    void setSprite(std::shared_ptr<Sprite> sprite);
    const std::shared_ptr<Sprite>& getSprite() const { return sprite_; }

    void setType(Type type) { type_ = type; }
    Type getType() const { return type_; }

    // Each component clamped to [0, 1].
    void setMidpoint(Vec2 midpoint);
    Vec2 getMidpoint() const { return midpoint_; }
    void setBarChangeRate(Vec2 rate);
    Vec2 getBarChangeRate() const { return rate_; }

    // Clamped to [0, 100].
    void setPercentage(float percentage) override;
    float getPercentage() const override { return percentage_; }

    // The shown part of the sprite, normalised ((0, 0) lower left, (1, 1) upper right).
    Rect shownFraction() const;

    void draw(Renderer& renderer, const AffineTransform& nodeToWorld, float alpha) override;

  private:
    std::shared_ptr<Sprite> sprite_;
    Type type_ = Type::Bar;
    Vec2 midpoint_{0.5f, 0.5f};
    Vec2 rate_{1, 1};
    float percentage_ = 0;
};

}  // namespace engine
