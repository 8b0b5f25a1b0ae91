#pragma once
// The spa tests' fixture: the scene fixture (SceneTest.h) with the spa entered, its parts found by
// their tags, and a finger that picks a bench tool up and brings its working point where a test
// wants it, a little at a time as a finger moves.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "SceneTestSupport.h"
#include "game/benches/BenchTools.h"
#include "game/menus/MenuLayer.h"
#include "game/scenes/kit/SceneKit.h"
#include "game/scenes/scene_spa.h"
#include "game/scenes/spa_treatments.h"
#include "game/widgets/BenchLayer.h"

using namespace game;

namespace spatest {

using engine::Vec2;
using testing_app::Device;

// Points of the close-up art, in the model layer's coordinates (tools/assetgen/DrawPeople.cpp).
inline constexpr Vec2 kLeftEye{290, 540}, kRightEye{486, 540}, kFaceCentre{388, 545};
inline constexpr Vec2 kLeftBrow{290, 614}, kRightBrow{486, 614};

class SpaTest : public scenetest::SceneTest {
  protected:
    // A portrait screen of that class, set up as start-up does, with a new host.
    void useDevice(Device d) {
        host.reset();
        testing_app::useView(d);
        host = std::make_unique<engine::HeadlessHost>();
    }

    void enter(bool fromMap = true) {
        G::session.handOver.spaFromMap = fromMap;
        host->director().runWithScene(scene_spa::create());
        host->step();
    }
    // Entered, the touches back and the bench's scan over.
    void enterAndSettle(bool fromMap = true) {
        enter(fromMap);
        host->advance(1.8);
    }

    Layer& root() const {
        return dynamic_cast<Layer&>(*host->director().getRunningScene()->getChildByTag(kit::kRootTag));
    }
    Layer& sceneLayer() const {
        return dynamic_cast<Layer&>(*root().getChildByTag(scene_spa::kSceneLayerTag));
    }
    Layer& model() const { return dynamic_cast<Layer&>(*sceneLayer().getChildByTag(scene_spa::kModelTag)); }
    engine::Node& part(int tag) const { return *model().getChildByTag(tag); }
    template <class T = ScratchLayer>
    T& scratch(int tag) const {
        return dynamic_cast<T&>(part(tag));
    }
    BenchLayer& bench() const {
        return dynamic_cast<BenchLayer&>(*root().getChildByTag(scene_spa::kBenchTag));
    }
    MenuLayer& menu() const { return dynamic_cast<MenuLayer&>(*root().getChildByTag(scene_spa::kMenuTag)); }
    ToolLayer& tool(int page, int slot) const { return *bench().getTool(page, slot); }
    nlohmann::ordered_json state() const { return dynamic_cast<const kit::Reporting&>(root()).sceneState(); }
    float transparent(const char* layer) const { return state()["transparent"][layer].get<float>(); }
    bool eyesClosed() const { return state()["eyesClosed"].get<bool>(); }
    int maskCount() const { return state()["maskCount"].get<int>(); }
    bool eyeMask(int eye) const { return state()["eyeMasks"][eye].get<bool>(); }
    bool closedEyesShown() const { return part(scene_spa::kClosedEyesTag).isVisible(); }

    // A point of the art on the screen.
    Vec2 onFace(Vec2 modelPoint) const { return model().convertToWorldSpace(modelPoint); }

    // One swipe of the bench towards the next page (dx < 0) or the previous one.
    void swipe(float dx) {
        const float y = G::device.canvasOrigin.y + 150, x = G::device.canvasCenter.x - dx / 2;
        host->drag({x, y}, {x + dx, y}, 10);
        host->advance(0.5);
    }
    void toPage(int page) {
        while (bench().currentPage < page) swipe(-300);
        while (bench().currentPage > page) swipe(300);
    }

    // Takes the tool up at its working point, pulls it out of the bench and lets its pick-up turn
    // finish.
    void pickUp(ToolLayer& t) {
        finger_ = t.convertToWorldSpace(t.toolPointLocal);
        host->touchBegan(finger_);
        host->step();
        glide(finger_ + Vec2{0, 40});
        host->advance(0.3);
    }
    // Moves the finger a little at a time to `to`.
    void glide(Vec2 to) {
        const Vec2 d = to - finger_;
        const int steps = std::max(1, int(std::ceil(std::hypot(d.x, d.y) / 8)));
        const Vec2 from = finger_;
        for (int i = 1; i <= steps; ++i) {
            finger_ = from + d * (float(i) / float(steps));
            host->touchMoved(finger_);
        }
    }
    // Brings the held tool's working point to `target` (the last move repeated: the working point of
    // a move is read before the tool follows the finger).
    void bringTo(ToolLayer& t, Vec2 target) {
        glide(finger_ + (target - t.convertToWorldSpace(t.toolPointLocal)));
        host->touchMoved(finger_);
    }
    // Rubs the held tool's working point along rows across the rectangle, top to bottom.
    void rub(ToolLayer& t, engine::Rect area, float step = 40) {
        bool leftToRight = true;
        for (float y = area.maxY(); y >= area.minY(); y -= step) {
            bringTo(t, {leftToRight ? area.minX() : area.maxX(), y});
            bringTo(t, {leftToRight ? area.maxX() : area.minX(), y});
            leftToRight = !leftToRight;
        }
    }
    void release() {
        host->touchEnded(finger_);
        host->step();
    }
    // A tap on a bench item, at its centre.
    void tapTool(ToolLayer& t) {
        const engine::Size s = t.getContentSize();
        host->tap(t.convertToWorldSpace({s.width / 2, s.height / 2}));
        host->step();
    }
    // A press of the menu bar's button of that type (the menu opened first for the column's).
    void press(int type) {
        if (!MenuLayer::isMetaType(type)) menu().expandMenu(false);
        ButtonLayer& button = *menu().getButton(type);
        const engine::Size s = button.getContentSize();
        host->tap(button.convertToWorldSpace({s.width / 2, s.height / 2}));
        host->step();
    }
    // A tap on a node of the face, at its centre.
    void tapPart(int tag) {
        const engine::Size s = part(tag).getContentSize();
        host->tap(part(tag).convertToWorldSpace({s.width / 2, s.height / 2}));
        host->step();
    }
    // Puts the page-4 slice of that slot on an eye.
    void sliceOn(int slot, Vec2 eye) {
        pickUp(tool(4, slot));
        bringTo(tool(4, slot), onFace(eye));
        release();
        host->advance(0.3);
    }

    int count(const std::string& prefix) const {
        return int(std::count_if(audio->calls().begin(), audio->calls().end(),
                                 [&](const std::string& l) { return l.rfind(prefix, 0) == 0; }));
    }
    int played(const std::string& sound) const { return count("playEffect " + sound + " "); }

    Vec2 finger_;
};

}  // namespace spatest
