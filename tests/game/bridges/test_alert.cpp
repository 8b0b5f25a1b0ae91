/*
 * Checks the desktop bridge's yes/no alerts and message boxes, which are overlays added to the
 * running scene. An overlay is answered by a tap on one of its buttons or by a direct call such as
 * pressAlert, and either way it leaves the scene and its callback gets a result string. The
 * fixture records those results, and also the touches that reach the scene's root layer, which
 * shows whether an overlay let one through. A scene holding one child has just its root, so a
 * child count of 1 means no overlay is left.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Director.h"
#include "engine/core/Layer.h"
#include "engine/core/Scene.h"
#include "engine/platform/HeadlessHost.h"
#include "game/base/AppTestSupport.h"
#include "game/base/DeviceClass.h"
#include "game/bridges/utils/UtilsDesktop.h"

using namespace game;

namespace {

using testing_app::Device;
using testing_app::Lines;
using testing_app::useDesignScreen;

// Taps aim at the middle of a button's rectangle, so the tests don't depend on where the panel is
// laid out.
engine::Vec2 centre(const engine::Rect& r) {
    return {r.midX(), r.midY()};
}

// A running scene whose root layer takes every touch and counts it, and the desktop bridge.
class AlertTest : public testing_app::GameTest {
  protected:
    void SetUp() override {
        GameTest::SetUp();
        host = std::make_unique<engine::HeadlessHost>();
        scene = makeScene();
        host->director().runWithScene(scene);
        host->step(1);
    }
    void TearDown() override {
        // The bridge goes first, because closing it takes its overlays off the scene, and the host
        // is still there at that point.
        utils.reset();
        host.reset();
        GameTest::TearDown();
    }
    // The handler returns true to claim the touch, so the root also hears how it ends. Scenes made
    // here write to the same rootTouches list, which lets a test check a second scene too.
    std::shared_ptr<engine::Scene> makeScene() {
        auto s = engine::Scene::create();
        auto root = engine::Layer::create();
        root->setTouchDispatchEnabled(true);
        root->setTouchHandler([this](engine::Node&, const engine::Touch& t) {
            rootTouches.push_back(engine::touchPhaseName(t.phase));
            return true;
        });
        s->addChild(root);
        return s;
    }
    // The pointer is not owned by the test. Fetch it again after an alert has been answered,
    // because the overlay it named is then closed.
    AlertOverlay* front() { return utils->alerts().front(AlertStack::Kind::alert); }
    Utils::Callback record() {
        return [this](const std::string& r) { results.push_back(r); };
    }

    std::unique_ptr<engine::HeadlessHost> host;
    std::shared_ptr<engine::Scene> scene;
    // Built together with the fixture, before SetUp makes a host, so creating the bridge must not
    // need a running scene.
    std::unique_ptr<DesktopUtils> utils = std::make_unique<DesktopUtils>();
    Lines rootTouches, results;
};

// Button 0 answers alertViewYes and button 1 alertViewNo, whatever their labels say. Each pass
// opens a new alert, since a tap closes the old one.
TEST_F(AlertTest, TappingTheButtonsAnswersYesOrNo) {
    for (int button : {0, 1}) {
        results.clear();
        utils->startAlertView("Leave?", "Your look will be lost.", "Yes", "No", record());
        AlertOverlay* a = front();
        ASSERT_TRUE(a);
        EXPECT_EQ(a->getParent(), scene.get());
        EXPECT_EQ(a->getLocalZOrder(), AlertOverlay::kZOrder);
        EXPECT_EQ(a->buttons(), (Lines{"Yes", "No"}));
        // A frame passing by must not answer the alert; the result has to come from the tap.
        host->step(1);
        EXPECT_TRUE(results.empty());
        EXPECT_TRUE(host->tap(centre(a->buttonRect(button))));
        EXPECT_EQ(results, Lines{button == 0 ? "alertViewYes" : "alertViewNo"});
        EXPECT_FALSE(utils->isAlertOpen());
        EXPECT_EQ(scene->getChildrenCount(), 1u);
    }
    EXPECT_TRUE(rootTouches.empty());
}

TEST_F(AlertTest, TheOverlaySwallowsEveryTouchWhileUp) {
    utils->startAlertView("Title", "Message", "Yes", "No", record());
    AlertOverlay* a = front();
    const engine::Rect yes = a->buttonRect(0), no = a->buttonRect(1);
    // The drags below need two separate buttons. If they overlapped, a drag from one to the other
    // could end on the button it began on.
    ASSERT_FALSE(yes.intersects(no));

    host->tap({5, 5});                       // the backdrop
    // A press counts when it begins and ends on the same button, so neither of these drags
    // answers, yet the overlay still keeps them from the root.
    host->drag(centre(yes), centre(no), 5);  // began on one button, ended on the other
    host->drag(centre(yes), {5, 5}, 5);      // slid off the button
    EXPECT_TRUE(results.empty());
    EXPECT_TRUE(rootTouches.empty());
    EXPECT_TRUE(utils->isAlertOpen());

    host->tap(centre(no));
    EXPECT_EQ(results, Lines{"alertViewNo"});
    host->tap({5, 5});  // the scene has its touches back
    EXPECT_EQ(rootTouches, (Lines{"began", "ended"}));
}

// Three dialogs are open at once. The first press answers "Second" with no, the next answers
// "First" with yes, and a third finds no alert and returns false although the box is still up,
// because the two kinds are looked up separately.
TEST_F(AlertTest, TheDriverPressesTheFrontMostDialogOfItsKind) {
    EXPECT_FALSE(utils->pressAlert(true));
    EXPECT_FALSE(utils->closeMessageBox());

    utils->messageBox("Saved", "The picture is in your album.", "OK",
                      [this](const std::string& r) { results.push_back("box " + r); });
    utils->startAlertView("First", "", "Yes", "No",
                          [this](const std::string& r) { results.push_back("1 " + r); });
    utils->startAlertView("Second", "", "Yes", "No",
                          [this](const std::string& r) { results.push_back("2 " + r); });
    EXPECT_TRUE(utils->isAlertOpen());
    EXPECT_TRUE(utils->isMessageBoxOpen());
    EXPECT_EQ(front()->title(), "Second");

    EXPECT_TRUE(utils->pressAlert(false));
    EXPECT_TRUE(utils->pressAlert(true));
    EXPECT_FALSE(utils->pressAlert(true));
    EXPECT_TRUE(utils->isMessageBoxOpen());
    EXPECT_TRUE(utils->closeMessageBox());
    EXPECT_FALSE(utils->isMessageBoxOpen());
    EXPECT_EQ(results, (Lines{"2 alertViewNo", "1 alertViewYes", "box messageBoxClosed"}));
    EXPECT_EQ(scene->getChildrenCount(), 1u);
}

TEST_F(AlertTest, AMessageBoxClosesWithItsOneButton) {
    utils->messageBox("Oops", "No connection.", "OK", record());
    AlertOverlay* box = utils->alerts().front(AlertStack::Kind::messageBox);
    ASSERT_TRUE(box);
    EXPECT_EQ(box->buttons(), Lines{"OK"});
    // An open message box does not count as an open alert, so code waiting on one is not held up
    // by the other.
    EXPECT_FALSE(utils->isAlertOpen());
    host->tap(centre(box->buttonRect(0)));
    EXPECT_EQ(results, Lines{"messageBoxClosed"});
}

// A message longer than the screen has room for (a long folder name on a landscape phone) keeps
// the panel's button on the screen, a finger's size, and still answers.
TEST_F(AlertTest, ALongMessageKeepsTheButtonsOnAWideScreen) {
    for (Device d : {Device::iphone4, Device::iphone5, Device::ipad}) {
        // The screen is set before the box opens so that the panel is laid out for this size.
        useDesignScreen(d, true);
        std::string message;
        // Sixty copies of a 52-character text make 3,120 characters, far more than the panel can
        // show in full.
        for (int i = 0; i < 60; ++i) message += "A long folder name /home/someone/Pictures/Tarvennet ";
        utils->messageBox("Picture Saved!", message, "OK", record());
        AlertOverlay* box = utils->alerts().front(AlertStack::Kind::messageBox);
        ASSERT_TRUE(box);
        const engine::Rect button = box->buttonRect(0);
        const engine::Size screen = engine::Director::shared().getVisibleSize();
        EXPECT_GE(button.minY(), 0) << int(d);
        EXPECT_LE(button.maxY(), screen.height) << int(d);
        // The limit scales with the screen: on one 1000 units wide the button must be at least 50
        // wide.
        EXPECT_GE(button.size.width, screen.width * 0.05f) << int(d);
        host->tap(centre(button));
        EXPECT_EQ(results, Lines{"messageBoxClosed"}) << int(d);
        // Without this the next device would compare against the answers of the earlier ones as
        // well.
        results.clear();
    }
}

// The second alert opens while pressAlert is still handling the first, so the stack must cope with
// being changed from inside a callback. The new alert must stay open and become the front one,
// ready for the next press.
TEST_F(AlertTest, ACallbackMayOpenTheNextAlert) {
    utils->startAlertView("One", "", "Yes", "No", [this](const std::string& r) {
        results.push_back(r);
        utils->startAlertView("Two", "", "Yes", "No", record());
    });
    EXPECT_TRUE(utils->pressAlert(true));
    ASSERT_TRUE(front());
    EXPECT_EQ(front()->title(), "Two");
    EXPECT_TRUE(utils->pressAlert(false));
    EXPECT_EQ(results, (Lines{"alertViewYes", "alertViewNo"}));
}

TEST_F(AlertTest, AnAlertStaysUpAcrossASceneChange) {
    utils->startAlertView("Title", "", "Yes", "No", record());
    auto next = makeScene();
    host->director().replaceScene(next);
    // Gives the director time to switch scenes and the overlay time to move over to the new one.
    host->step(2);
    AlertOverlay* a = front();
    ASSERT_TRUE(a);
    EXPECT_EQ(a->getParent(), next.get());
    EXPECT_TRUE(a->isRunning());
    host->tap(centre(a->buttonRect(0)));
    EXPECT_EQ(results, Lines{"alertViewYes"});
    // The new scene's root records into the same list, so an empty list shows that the moved
    // overlay still swallows touches there.
    EXPECT_TRUE(rootTouches.empty());
}

TEST_F(AlertTest, AnAlertOpenedWithoutASceneWaitsForOne) {
    // Starts again with a fresh director and a host that has no scene, while the bridge from the
    // fixture lives on.
    engine::Director::reset();
    host = std::make_unique<engine::HeadlessHost>();
    utils->startAlertView("Early", "", "Yes", "No", record());
    // Frames without a scene must leave the alert waiting. It is attached once a scene runs and
    // one more frame has passed.
    host->step(2);
    auto s = makeScene();
    host->director().runWithScene(s);
    host->step(1);
    ASSERT_TRUE(front());
    EXPECT_EQ(front()->getParent(), s.get());
}

// Destroying the bridge removes the open overlay without calling its callback, so nobody receives
// an answer the player never gave. The reset in TearDown then finds the pointer already empty,
// which is harmless.
TEST_F(AlertTest, ClosingTheBridgeTakesItsOverlaysDown) {
    utils->startAlertView("Title", "", "Yes", "No", record());
    utils.reset();
    EXPECT_EQ(scene->getChildrenCount(), 1u);
    EXPECT_TRUE(results.empty());
}

}  // namespace
