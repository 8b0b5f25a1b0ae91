#pragma once
// The dress-up tests' fixture: the scene fixture on a chosen device class, the dress-up entered for
// a girl, and taps where a player's finger goes (a tile of the bench, an item of the list scrolled
// into view, the close and design buttons), with the scene's report at hand.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <tuple>

#include "SceneTestSupport.h"
#include "engine/render/TextureCache.h"
#include "game/base/OutfitState.h"
#include "game/benches/WardrobeStrip.h"
#include "game/figures/CharacterFigures.h"
#include "game/figures/figure_support.h"
#include "game/menus/MenuLayer.h"
#include "game/scenes/kit/DressUp.h"
#include "game/scenes/kit/SceneKit.h"
#include "game/scenes/scene_dress.h"
#include "game/widgets/Sidebar.h"

using namespace game;

namespace dresstest {

using engine::Vec2;
using json = nlohmann::ordered_json;

// A look test's name and its screenshots': the class, and "_landscape" in landscape.
inline std::string lookName(const std::tuple<testing_app::Device, bool>& p) {
    return std::string(testing_app::name(std::get<0>(p))) + (std::get<1>(p) ? "_landscape" : "");
}

// Scrolls the strip so that the item is in the middle of its window (as far as the strip goes),
// along a row or a column.
inline void scrollIntoView(WardrobeStrip& b, const engine::Node& onStrip) {
    const engine::Size window = b.getContentSize(), content = b.container->getContentSize();
    if (b.direction == SCROLL_DIRECTION_VERTICAL) {
        const float want = window.height / 2 - onStrip.getPositionY();
        b.scrollView->setContentOffset({0, std::clamp(want, window.height - content.height, 0.0f)});
    } else {
        const float want = window.width / 2 - onStrip.getPositionX();
        b.scrollView->setContentOffset({std::clamp(want, window.width - content.width, 0.0f), 0});
    }
}

class DressTest : public scenetest::SceneTest {
  protected:
    // A device of that class (portrait unless asked), as start-up sets it, and a new host.
    void useDevice(testing_app::Device d, bool landscape = false) {
        host.reset();
        engine::Director::reset();
        testing_app::useView(d, landscape);
        host = std::make_unique<engine::HeadlessHost>();
    }

    // The dress-up entered for girl k; `settle` lets the entry's touch pause and the scans run out.
    void enter(int k, bool settle = true) {
        G::session.characterId = k;
        host->director().runWithScene(scene_dress::create());
        host->step();
        if (settle) host->advance(1.8);
    }

    Layer& root() const {
        return dynamic_cast<Layer&>(*host->director().getRunningScene()->getChildByTag(kit::kRootTag));
    }
    template <class T>
    T& child(int tag) const {
        return dynamic_cast<T&>(*root().getChildByTag(tag));
    }
    SpriteLayer& girl() const {
        return dynamic_cast<SpriteLayer&>(
            *child<Layer>(kit::dressup::kBackgroundTag).getChildByTag(scene_dress::kFigureTag));
    }
    WardrobeStrip& bench() const { return child<WardrobeStrip>(kit::dressup::kBenchTag); }
    Sidebar& list() const { return child<Sidebar>(kit::dressup::kListTag); }
    json state() const { return *kit::sceneStateOf(*host->director().getRunningScene()); }
    json layers() const { return state()["layers"]; }

    static Vec2 centreOf(const engine::Node& n) {
        return n.convertToWorldSpace({n.getContentSize().width / 2, n.getContentSize().height / 2});
    }
    void bringIntoView(const engine::Node& onStrip) {
        scrollIntoView(bench(), onStrip);
        host->step();
    }
    // Taps tile n of the bench and lets the slides and the list's scan run out.
    void openCategory(scene_dress::Category c) {
        bringIntoView(*bench().tile(int(c)));
        host->tap(centreOf(*bench().tile(int(c))));
        host->advance(0.5);
    }
    // The list item of that tag (the take-off item is `takeOff`; it shares tag 7 with item 7).
    Layer& item(int n) const {
        const auto& items = list().container->getChildren();
        if (n == kTakeOff) return dynamic_cast<Layer&>(*items.back());
        for (const engine::NodePtr& c : items)
            if (c->getTag() == n) return dynamic_cast<Layer&>(*c);
        throw std::runtime_error("no list item " + std::to_string(n));
    }
    static constexpr int kTakeOff = -1;
    // Scrolls the item to the middle of the list and taps it.
    void tapItem(int n) {
        Layer& it = item(n);
        list().scrollView->setContentOffset({0, list().getContentSize().height / 2 - it.getPositionY()});
        host->step();
        host->tap(centreOf(it));
        host->advance(0.2);
    }
    // Taps a button of the menu bar, opening the menu first for one that is not fixed.
    void tapMenu(int type) {
        auto& menu = child<MenuLayer>(kit::dressup::kMenuTag);
        if (!menu.buttonPlaces[type].isFixed && !menu.isExpanded) {
            host->tap(centreOf(*menu.getButton(MenuLayer::typeMenu)));
            host->advance(0.7);
        }
        host->tap(centreOf(*menu.getButton(type)));
        host->advance(0.3);
    }
    void pick(scene_dress::Category c, int n) {
        openCategory(c);
        tapItem(n);
    }
    // The figure part shows that item's art and is shown.
    bool wears(CharacterFigures::GirlPart p, int n) const {
        const SpriteLayer::Ptr part = CharacterFigures::part(girl(), p);
        return part->isVisible() && part->getSprite() &&
               part->getSprite()->getTexture() ==
                   engine::TextureCache::shared().get(CharacterFigures::girlArt(p, n));
    }
    bool shown(CharacterFigures::GirlPart p) const { return CharacterFigures::part(girl(), p)->isVisible(); }
    int voices() const {
        int n = 0;
        for (const std::string& call : audio->calls())
            if (call.rfind("playEffect sfx/dress/", 0) == 0 && call.find("/1 - ") == std::string::npos) ++n;
        return n;
    }
    int played(const std::string& prefix) const {
        int n = 0;
        for (const std::string& call : audio->calls())
            if (call.rfind(prefix, 0) == 0) ++n;
        return n;
    }
};

}  // namespace dresstest
