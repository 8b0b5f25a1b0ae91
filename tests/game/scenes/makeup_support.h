#pragma once
// The makeup scene tests' fixture: the scene fixture (iPhone 5-class unless a test picks another
// class with testing_app::useView), the makeup scene entered and its touch pause over, and the
// gestures the player makes: tapping a bench tool on its page, picking an item of the list, dragging
// a tool's tip along a path over the face.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "SceneTestSupport.h"
#include "engine/core/Director.h"
#include "engine/render/TextureCache.h"
#include "game/app/ScriptDriver.h"
#include "game/base/OutfitState.h"
#include "game/benches/BenchTools.h"
#include "game/figures/FaceTags.h"
#include "game/menus/MenuLayer.h"
#include "game/scenes/kit/SceneKit.h"
#include "game/scenes/makeup_face.h"
#include "game/scenes/scene_makeup.h"
#include "game/widgets/BenchLayer.h"
#include "game/widgets/Sidebar.h"

using namespace game;

namespace makeuptest {

using engine::Vec2;

class MakeupTest : public scenetest::SceneTest {
  protected:
    // Builds and runs a new makeup scene and lets its entry pause (1.7 s) and bench scan run out.
    void enter() {
        engine::Director& director = host->director();
        if (director.getRunningScene())
            director.replaceScene(scene_makeup::create());
        else
            director.runWithScene(scene_makeup::create());
        host->step();
        host->advance(2);
    }
    // Leaves the running scene for an empty one (as the loading scene would).
    void leave() {
        host->director().replaceScene(engine::Scene::create());
        host->step(2);
    }

    Layer& root() const {
        return dynamic_cast<Layer&>(*host->director().getRunningScene()->getChildByTag(kit::kRootTag));
    }
    template <class T>
    T& child(int tag) const {
        return dynamic_cast<T&>(*root().getChildByTag(tag));
    }
    BenchLayer& bench() const { return child<BenchLayer>(scene_makeup::kBenchTag); }
    Sidebar& sidebar() const { return child<Sidebar>(scene_makeup::kSidebarTag); }
    MenuLayer& menu() const { return child<MenuLayer>(scene_makeup::kMenuTag); }
    SpriteLayer& panel() const { return child<SpriteLayer>(scene_makeup::kPanelTag); }
    engine::Node& model() const {
        return *root()
                    .getChildByTag(scene_makeup::kSceneLayerTag)
                    ->getChildByTag(scene_makeup::kModelLayerTag);
    }
    FaceLayer& face() const {
        return dynamic_cast<FaceLayer&>(*model().getChildByTag(scene_makeup::kFaceTag));
    }
    MakeupScratchLayer& layer(int tag) const { return *face().makeupLayer(tag); }
    nlohmann::ordered_json state() const { return dynamic_cast<const kit::Reporting&>(root()).sceneState(); }

    // The bench shows the page at once.
    void showPage(int page) {
        bench().scrollView->stopAllActions();
        bench().scrollView->setContentOffset({bench().pageOffset(page), 0});
        bench().currentPage = page;
        host->step();
    }
    ToolLayer& tool(int page, int slot) const { return *bench().getTool(page, slot); }
    static Vec2 centreOf(const engine::Node& node) {
        const engine::Size s = node.getContentSize();
        return node.convertToWorldSpace({s.width / 2, s.height / 2});
    }
    // A tap on the tool, on its page.
    void tapTool(int page, int slot) {
        showPage(page);
        host->tap(centreOf(tool(page, slot)));
        host->advance(0.5);
    }
    // A tap on the list's item of that tag, scrolled into the middle of the list first.
    void pick(int tag) {
        Sidebar& list = sidebar();
        engine::NodePtr item = list.container->getChildByTag(tag);
        ASSERT_TRUE(item) << "no item " << tag << " in the list";
        list.scrollView->stopAllActions();
        list.scrollView->setContentOffset({0, list.getContentSize().height / 2 - item->getPositionY()});
        host->step();
        host->tap(centreOf(*item));
        host->advance(0.3);
    }
    // The tool pulled up out of the bench, its tip then led along the points of the face (its own
    // coordinates), a move a frame, and let go. Each point goes to the screen at its move: the finger
    // follows the face where it stands once the tool is up (the close-up moves back when the list
    // slides out at the pick-up).
    void dragTip(int page, int slot, const std::vector<Vec2>& path) {
        showPage(page);
        ToolLayer& t = tool(page, slot);
        const Vec2 start = centreOf(t);
        host->touchBegan(start);
        for (int i = 1; i <= 4; ++i) {
            host->step();
            host->touchMoved(start + Vec2{0, 12.0f * float(i)});
        }
        // Held still until its pick-up turn is over, the working point is the tip's offset from the
        // finger; at a move the tool still stands where the move before left it, so each point of
        // the path is reached one move later.
        host->advance(0.3);
        const Vec2 held = start + Vec2{0, 48};
        host->touchMoved(held);
        const Vec2 tipFromFinger = t.toolPoint - held;
        Vec2 last = start;
        std::vector<Vec2> points = path;
        if (!points.empty()) points.push_back(points.back());
        for (const Vec2& p : points) {
            host->step();
            last = onFace(p) - tipFromFinger;
            host->touchMoved(last);
        }
        host->step();
        host->touchEnded(last);
        host->advance(0.5);
    }
    // A point of the face (its own coordinates) on the screen.
    Vec2 onFace(Vec2 p) const { return face().convertToWorldSpace(p); }
    // A line across a face rectangle (face coordinates), `steps` moves, along its middle.
    static std::vector<Vec2> across(float x0, float x1, float y, int steps = 12) {
        std::vector<Vec2> path;
        for (int i = 0; i <= steps; ++i) path.push_back({x0 + (x1 - x0) * float(i) / float(steps), y});
        return path;
    }
    // The lips: (320, 385) to (456, 441) on the face.
    static std::vector<Vec2> acrossLips() { return across(330, 446, 413); }

    // Whether the sprite shows that image.
    static bool shows(const engine::Sprite* sprite, const std::string& image) {
        return sprite && sprite->getTexture() &&
               sprite->getTexture() == engine::TextureCache::shared().get(image);
    }
    static bool shows(const SpriteLayer& part, const std::string& image) {
        return shows(part.getSprite().get(), image);
    }

    int plays(const std::string& sound) const {
        const std::string prefix = "playEffect " + sound + " ";
        return int(std::count_if(audio->calls().begin(), audio->calls().end(),
                                 [&](const std::string& l) { return l.rfind(prefix, 0) == 0; }));
    }
};

}  // namespace makeuptest
