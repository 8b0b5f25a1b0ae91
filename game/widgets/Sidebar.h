#pragma once
// Sidebar: the item sidebar, the vertical freely scrolling list of item images from which
// the player picks a hairstyle, a colour or a garment (and the rows of the More Games list).
//
//   auto list = Sidebar::create(204, 420, 25, 30);
//   for (int n = 12; n >= 1; --n)
//       list->addItem("makeup/hair/" + std::to_string(n) + ".png", n,
//                     [](Layer& item, float, float) { wear(item.getTag()); });
//   list->scanThroughAnimate(0.1, 0.3);
//
// Items are stacked from the bottom up, `spacing` apart with a gap of `spacing` above each, so the
// item added last is at the very top; each add shows the top of the list. An item is tapped when a
// touch on it did not scroll the list (ScrollLayer) and it moved at most 20 points up or down (40
// on iPad-class devices): then it grows to 1.2 times the items' base scale (the one selected before
// goes back; not with noScale), is scrolled fully into view in 0.1 s, clicks (not when silent) and
// its onTap runs. An item keeps its own touch behaviour and handlers: the sidebar sets its
// touchBeganHandler, touchMovedHandler and touchEndedHandler after the attributes, each running
// the sidebar's part first and then the handler the item had.
//
// Widget rules (making, members, class values, customising an instance): Layer.h.
#include <functional>
#include <memory>
#include <string>

#include "game/widgets/ScrollLayer.h"

namespace game {

class Sidebar : public ScrollLayer {
  public:
    using Ptr = std::shared_ptr<Sidebar>;
    // The click of a tapped item.
    static constexpr const char* kItemClickSound = "sfx/common/right side icon click.mp3";

    // A vertical, non-paginated sidebar of width x height. noScale: a tapped item is not enlarged;
    // silent: a tap plays no click.
    static Ptr create(float width, float height, float xOffset, float spacing, bool noScale = false,
                      bool silent = false);
    // Called when the item is tapped, with the release point (world coordinates).
    using TapHandler = std::function<void(Layer& item, float x, float y)>;
    // Set on the item after the sidebar's own set-up.
    using Attributes = std::function<void(Layer& item)>;

    Sidebar(float xOffset, float spacing, bool noScale, bool silent);

    int totalItems = 0;         // items added since the last clear
    float totalItemHeight = 0;  // the stacked items with their spacing; also the container's height
    std::weak_ptr<Layer> lastItemSelected;  // the item tapped last, or none

    // Removes every item (responders and children of the container), forgets the selection and
    // makes the container as large as the sidebar.
    void clear();
    // A SpriteLayer of the image as the next item (a path that makes no sprite throws a GameError).
    void addItem(const std::string& image, int tag, TapHandler onTap, Attributes attributes = {});
    // Any widget as the next item.
    void addSubLayer(const Layer::Ptr& layer, int tag, TapHandler onTap, Attributes attributes = {});
    // Shows the bottom of the list at once, then after `delay` seconds scrolls to the top over
    // `duration` seconds.
    void scanThroughAnimate(double delay, double duration);

    // Fixed at creation.
    const float xOffset, spacing;
    const bool noScale, silent;

  private:
    void itemTapped(const Layer::Ptr& item, const TapHandler& onTap, float x, float y);
    void scrollIntoView(const Layer& item);

    float baseScale_ = 1;  // the items' scale; a selected item has 1.2 times it
};

}  // namespace game
