// Temporary engine demo; the application shell replaces this program.
// Shows a small scene (a sky and a meadow of colour layers, a sun, turning and hopping sprites, a
// label, a picture painted into a render texture) in a window, or with --headless for a few seconds
// of virtual time, writing the last frame as a PNG. A tap on the sprite in the middle fades over to
// a second scene.
//
//   tarvennet [--headless] [--seconds S] [--screenshot PATH] [--zoom Z] [--fullscreen]
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/core/Actions.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Transition.h"
#include "engine/nodes/ColorLayer.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/RenderTexture.h"
#include "engine/nodes/Sprite.h"
#include "engine/platform/GameLoop.h"
#include "engine/platform/HeadlessHost.h"

using namespace engine;

namespace {

double now() {
    return Director::shared().getTotalTime();
}

// A soft disc of a colour, premultiplied.
std::shared_ptr<Texture> disc(int size, Color4B c) {
    Image img(size, size);
    const float r = size / 2.0f;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            float d = std::hypot(x + 0.5f - r, y + 0.5f - r);
            float a = std::clamp((r - d) / 2.0f, 0.0f, 1.0f);
            img.row(y)[x] = premultiply({c.r, c.g, c.b, uint8_t(float(c.a) * a)});
        }
    return Texture::create(std::move(img));
}

// A present box: red with a yellow ribbon, a darker top row so its orientation shows.
std::shared_ptr<Texture> present(int w, int h) {
    Image img(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            Color4B c{220, 40, 60, 255};
            if (std::abs(x - w / 2) < w / 10 || std::abs(y - h / 2) < h / 10) c = {250, 220, 40, 255};
            if (y < h / 6) c = {120, 20, 40, 255};
            img.setPixel(x, y, c);
        }
    return Texture::create(std::move(img));
}

std::shared_ptr<Scene> makeSecondScene() {
    auto scene = Scene::create();
    scene->setName("second");
    scene->addChild(ColorLayer::create({250, 200, 220, 255}));
    auto label = Label::create("Hello again!", "Marker Felt", 64);
    label->setTextColor({90, 30, 120, 255});
    label->setPosition(480, 320);
    scene->addChild(label);
    return scene;
}

std::shared_ptr<Scene> makeFirstScene() {
    auto scene = Scene::create();
    scene->setName("home");
    scene->addChild(ColorLayer::create({120, 190, 250, 255}), -2);          // sky
    scene->addChild(ColorLayer::create({80, 170, 70, 255}, 960, 200), -1);  // meadow along the bottom

    auto sun = Sprite::createWithTexture(disc(140, {255, 220, 60, 255}));
    sun->setPosition(840, 530);
    scene->addChild(sun);
    sun->runAction(
        RepeatForever::create(Sequence::create(ScaleTo::create(1.0, 1.15f), ScaleTo::create(1.0, 1.0f))));

    auto title =
        Label::create("Tarvennet", "Marker Felt", 72, {600, 100}, TextAlign::Center, VerticalAlign::Center);
    title->setTextColor({255, 255, 255, 255});
    title->setPosition(480, 560);
    scene->addChild(title, 5);

    auto box = Sprite::createWithTexture(present(120, 100));
    box->setPosition(480, 260);
    scene->addChild(box, 2, 1);
    box->runAction(RepeatForever::create(JumpBy::create(1.2, {}, 40, 1)));
    for (int i = 0; i < 2; ++i) {
        auto spinner = Sprite::createWithTexture(present(70, 60));
        spinner->setPosition(i ? 760 : 200, 250);
        spinner->setRotation(i ? 20 : -20);
        spinner->setFlippedY(i == 1);
        scene->addChild(spinner, 1);
        spinner->runAction(RepeatForever::create(RotateBy::create(3.0, i ? -360 : 360)));
    }

    // A picture painted once into a render texture: three dots, shown at the lower left.
    auto canvas = RenderTexture::create(160, 120);
    canvas->beginWithClear({255, 255, 255, 200});
    const Color4B colours[] = {{230, 50, 50, 255}, {40, 160, 60, 255}, {40, 80, 220, 255}};
    for (int i = 0; i < 3; ++i) {
        auto dot = Sprite::createWithTexture(disc(40, colours[i]));
        dot->setPosition(35 + 45 * i, 40 + 20 * i);
        canvas->drawNode(*dot);
    }
    canvas->end();
    canvas->setPosition(110, 100);
    scene->addChild(canvas, 3);

    // A tap on the box fades over to the second scene.
    Node* b = box.get();
    scene->setTouchDispatchEnabled(true);
    scene->setTouchHandler([b](Node&, const Touch& t) {
        Vec2 local = b->convertToNodeSpace(t.location);
        const Size s = b->getContentSize();
        bool hit = Rect(0, 0, s.width, s.height).contains(local);
        if (t.phase == TouchPhase::Ended && hit) {
            logLine("[%5.2f] home: box tapped", now());
            Director::shared().replaceScene(TransitionFade::create(0.6, makeSecondScene()));
        }
        return hit;
    });
    return scene;
}

}  // namespace

int main(int argc, char** argv) {
    bool headless = false, fullscreen = false;
    double seconds = 3, zoom = 0;
    std::string screenshot = "tarvennet-demo.png";
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--headless")
            headless = true;
        else if (a == "--fullscreen")
            fullscreen = true;
        else if (a == "--seconds" && i + 1 < argc)
            seconds = std::atof(argv[++i]);
        else if (a == "--screenshot" && i + 1 < argc)
            screenshot = argv[++i];
        else if (a == "--zoom" && i + 1 < argc)
            zoom = std::atof(argv[++i]);
    }
    Director& d = Director::shared();
    d.getView().setFrameSize({960, 640});
    d.getView().setDesignResolutionSize({960, 640}, ResolutionPolicy::ShowAll);

    if (headless) {
        logLine("tarvennet: engine demo, headless, %.1f s of virtual time", seconds);
        HeadlessHost host;
        d.runWithScene(makeFirstScene());
        host.advance(seconds);
        logLine("tarvennet: %llu frames, %llu drawn, running scene %s",
                static_cast<unsigned long long>(host.frameCount()),
                static_cast<unsigned long long>(host.framesDrawn()), d.getRunningScene()->getName().c_str());
        bool ok = host.screenshot(screenshot);
        if (ok) logLine("tarvennet: last frame written to %s", screenshot.c_str());
        Director::reset();
        return ok ? 0 : 1;
    }

    GameLoopOptions options;
    options.window.zoom = zoom;
    options.window.fullscreen = fullscreen;
    options.renderThreads = 3;  // four threads in all redraw the damaged tiles
    GameLoop loop(options);
    d.runWithScene(makeFirstScene());
    bool ok = loop.run();
    if (!ok) logLine("tarvennet: no window (%s); try --headless", loop.window().error().c_str());
    Director::reset();
    return ok ? 0 : 1;
}
