// Temporary engine demo; the application shell replaces this program.
// Runs two small scenes for a few seconds of virtual time on the headless host and logs what happens:
// a hopping button with a tick, a tap that fades over to a second scene, eased moves and call actions.
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/core/Actions.h"
#include "engine/core/Layer.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Transition.h"
#include "engine/platform/HeadlessHost.h"

using namespace engine;

namespace {

double now() {
    return Director::shared().getTotalTime();
}

class DemoScene : public Scene {
  public:
    explicit DemoScene(std::string name) { setName(std::move(name)); }
    void onEnter() override { logLine("[%5.2f] %s: enter", now(), getName().c_str()); }
    void onEnterTransitionDidFinish() override { logLine("[%5.2f] %s: on stage", now(), getName().c_str()); }
    void onExit() override { logLine("[%5.2f] %s: exit", now(), getName().c_str()); }
    void onCleanup() override { logLine("[%5.2f] %s: cleanup", now(), getName().c_str()); }
};

std::shared_ptr<Scene> makeSecondScene() {
    auto scene = make<DemoScene>("map");
    auto house = Node::create();
    house->setContentSize({80, 60});
    house->setAnchorPoint({0.5f, 0.5f});
    house->setPosition(-100, 300);
    scene->addChild(house, 1, 2);
    Node* h = house.get();
    house->runAction(
        Sequence::create(EaseBackOut::create(MoveTo::create(0.8, {480, 300})), CallFunc::create([h] {
                             logLine("[%5.2f] map: house arrived at (%.1f, %.1f)", now(), h->getPositionX(),
                                     h->getPositionY());
                         }),
                         JumpBy::create(0.3, {}, 20, 1), CallFunc::create([h] {
                             logLine("[%5.2f] map: house hopped, back at y %.1f", now(), h->getPositionY());
                         })));
    return scene;
}

std::shared_ptr<Scene> makeFirstScene() {
    auto scene = make<DemoScene>("home");
    auto root = Layer::create();
    scene->addChild(root);

    auto button = Node::create();
    button->setContentSize({100, 50});
    button->setAnchorPoint({0.5f, 0.5f});
    button->setPosition(480, 200);
    root->addChild(button, 10, 1);
    button->runAction(RepeatForever::create(JumpBy::create(1, {}, 20, 1)));
    Node* b = button.get();
    button->schedule(
        [b](float) {
            logLine("[%5.2f] home: button at (%.1f, %.1f)", now(), b->getPositionX(), b->getPositionY());
        },
        0.5);
    button->scheduleOnce([] { logLine("[%5.2f] home: delayed call", now()); }, 1.25);

    // The root takes touches and hit-tests the button itself, as the game's layers will.
    root->setTouchDispatchEnabled(true);
    root->setTouchHandler([b](Node&, const Touch& t) {
        Vec2 local = b->convertToNodeSpace(t.location);
        bool hit = Rect(0, 0, b->getContentSize().width, b->getContentSize().height).contains(local);
        logLine("[%5.2f] home: touch %s at (%.0f, %.0f)%s", now(), touchPhaseName(t.phase), t.location.x,
                t.location.y, hit ? " on the button" : "");
        if (t.phase == TouchPhase::Ended && hit)
            Director::shared().replaceScene(TransitionFade::create(0.5, makeSecondScene()));
        return hit;
    });
    return scene;
}

}  // namespace

int main(int argc, char** argv) {
    double seconds = 5;
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], "--seconds") == 0) seconds = std::atof(argv[i + 1]);

    logLine("tarvennet: engine demo, %.1f s of virtual time", seconds);
    HeadlessHost host;
    int drawn = 0;
    host.director().setRenderHook([&](Scene&) { ++drawn; });
    host.director().runWithScene(makeFirstScene());

    host.advance(2);
    host.tap({300, 200});  // misses the button
    host.tap({480, 210});
    host.advance(seconds - 2 - 2.0 / 60);

    logLine("tarvennet: %llu frames, %d drawn, running scene %s",
            static_cast<unsigned long long>(host.frameCount()), drawn,
            host.director().getRunningScene()->getName().c_str());
    Director::reset();
    return 0;
}
