#pragma once
// WardrobeStrip: the dress-up scenes' bench, a scrolling strip (a free ScrollLayer: a row, or a
// column) of six category tiles followed by the next-activity button. config_bench::createDressBench
// and createDressGroomBench build it.
//
// The scene wires it by giving every item a clickHandler: the tiles (tags 1 to 6 in the container,
// tile(1) to tile(6)) open their category, the button (tag 21, nextButton()) leaves the scene. An
// item without one does nothing. A touch on an item is a click when it does not scroll the strip
// (the tap rule of ScrollLayer.h) and the item's own movement along the strip during the touch, back
// and forth counted alike, is at most tapThreshold() (20 points, 40 on iPad-class screens); while
// touched the item is drawn dimmed. The button rests 2 s after each touch and clicks with the bench
// click. scanThroughAnimate shows the right end at once and scrolls back to the left end; it is not
// an action of the strip (the dress-up scene's slide leaves a strip alone while it runs an action).
//
//   auto strip = config_bench::createDressBench(width, height);
//   for (int n = 1; n <= 6; ++n) strip->tile(n)->clickHandler = [n] { openCategory(n); };
//   strip->nextButton()->clickHandler = [] { leaveForTheDesignStudio(); };
//   strip->scanThroughAnimate(0.5, 0.5);
//
// Geometry (iPhone-class / iPad-class): the first tile's lower-left corner at (14, 140) / (17, 117),
// cells of 165 x 97, gaps of 14 / 17; the container is 7 cells and gaps long; the button stands just
// right of the sixth tile, made as tall as a tile, on the tiles' centre line. A strip taller than
// wide is a column (the landscape dress-ups' side bench): it scrolls vertically, the tiles stacked
// from its top down, centred on its width, a gap apart, the button below the sixth with room
// above it for a hop of a quarter of its height (the scene's attention hop); the click rule
// counts the movement along the column, and scanThroughAnimate shows its bottom end and scrolls to
// its top.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Geometry.h"
#include "game/widgets/ButtonLayer.h"
#include "game/widgets/ScrollLayer.h"
#include "game/widgets/SpriteLayer.h"

namespace game {

// What the tiles and the button share: the click rule above.
class WardrobeTap {
  public:
    virtual ~WardrobeTap() = default;
    // The most sideways movement of a touch that still clicks: 20, 40 on iPad-class screens.
    static float tapThreshold();

    std::function<void()> clickHandler;  // set by the scene; absent: a click does nothing
    float movedDistance = 0;             // the current touch's accumulated movement along the strip
    bool alongY = false;                 // set by a strip that stands as a column
    engine::Vec2 lastTouch;              // where the current touch was last

  protected:
    void tapBegan(Layer& item, float x, float y);
    void tapMoved(float x, float y);
    void tapEnded(Layer& item);
};

// A widget of the strip: Base's touch handling with the click rule around it.
template <class Base>
class WardrobeTapping : public Base, public WardrobeTap {
  public:
    bool onTouchBegan(float x, float y) override {
        tapBegan(*this, x, y);
        return Base::onTouchBegan(x, y);
    }
    void onTouchMoved(float x, float y) override {
        tapMoved(x, y);
        Base::onTouchMoved(x, y);
    }
    void onTouchEnded(float x, float y) override {
        Base::onTouchEnded(x, y);
        auto keep = this->shared_from_this();  // the click may take the strip down
        tapEnded(*this);
    }
};

// A category tile: its image, placed by its centre.
class WardrobeTile : public WardrobeTapping<SpriteLayer> {
  public:
    using Ptr = std::shared_ptr<WardrobeTile>;
    static Ptr create(const std::string& image);
};

// The next-activity button: a ButtonLayer (touch sound, press animation when the scene turns it on,
// rest time) whose click is the strip's rule: its clickHandler is the strip's (ButtonLayer's own
// stays empty).
class WardrobeButton : public WardrobeTapping<ButtonLayer> {
  public:
    using Ptr = std::shared_ptr<WardrobeButton>;
    using WardrobeTap::clickHandler;
    static Ptr create(const std::string& image);
};

class WardrobeStrip : public ScrollLayer {
  public:
    using Ptr = std::shared_ptr<WardrobeStrip>;
    static constexpr int kNextButtonTag = 21;
    static constexpr int kTiles = 6;
    static constexpr const char* kNextButtonImage = "menu/29a.png";

    // width x height, horizontal and free, with a tile of each image (tags 1, 2, ...) and the
    // button. An image that makes no sprite throws a GameError.
    static Ptr create(float width, float height, const std::vector<std::string>& tileImages);
    WardrobeStrip();

    // The n-th tile (from 1), or null.
    WardrobeTile::Ptr tile(int n) const;
    WardrobeButton::Ptr nextButton() const;

    // The content offset at once to (width - container width, 0), the right end; after `delay`
    // seconds back to (0, 0) over `duration` seconds (a column: from its bottom end to its top).
    void scanThroughAnimate(double delay, double duration);
};

}  // namespace game
