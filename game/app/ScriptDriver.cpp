#include "game/app/ScriptDriver.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>

#include "engine/audio/AudioEngine.h"
#include "engine/core/Director.h"
#include "engine/core/Log.h"
#include "engine/core/Transition.h"
#include "engine/io/FileUtils.h"
#include "engine/io/HttpClient.h"
#include "engine/nodes/Sprite.h"
#include "engine/nodes/SpriteFrameCache.h"
#include "engine/render/TextureCache.h"
#include "game/base/OutfitState.h"
#include "game/base/Sound.h"
#include "game/crosspromo/MoreGamesData.h"
#include "game/scenes/kit/SceneKit.h"

namespace game {

namespace app {
namespace {

using Kind = ScriptCommand::Kind;

// What a sprite must show to draw an image: the image file's texture (any part of it), or a
// sprite-sheet frame's rectangle of its sheet.
struct ImageMatch {
    std::shared_ptr<engine::Texture> texture;
    std::optional<engine::SpriteFrame> frame;

    bool operator()(const engine::Sprite& sprite) const {
        if (texture && sprite.getTexture() == texture) return true;
        return frame && sprite.getTexture() == frame->texture && sprite.getTextureRect() == frame->rect;
    }
};

// Draw order walk: children below zero, the node, children from zero; the last match wins.
void findFrontMost(engine::Node& node, const ImageMatch& match, engine::Node*& found) {
    if (!node.isVisible()) return;
    const std::vector<engine::Node*>& children = node.getSortedChildren();
    size_t i = 0;
    for (; i < children.size() && children[i]->getLocalZOrder() < 0; ++i)
        findFrontMost(*children[i], match, found);
    if (auto* sprite = dynamic_cast<engine::Sprite*>(&node); sprite && match(*sprite)) found = &node;
    for (; i < children.size(); ++i) findFrontMost(*children[i], match, found);
}

}  // namespace

nlohmann::ordered_json stateReport() {
    nlohmann::ordered_json report = nlohmann::ordered_json::object();
    report["scene"] = runningSceneModule();
    const nlohmann::ordered_json outfit = OutfitState::report();
    for (const auto& [key, value] : outfit.items()) report[key] = value;
    report["isSoundMute"] = G::sound.isSoundMute;
    if (engine::Scene* scene = runningContentScene())
        if (std::optional<nlohmann::ordered_json> state = kit::sceneStateOf(*scene))
            report["sceneState"] = *state;
    // Where downloaded icons are kept: a folder of their own inside the writable folder.
    report["moreGamesIcons"] = engine::FileUtils::shared().writablePath() + MoreGamesData::kIconFolder + "/";
    return report;
}

engine::Scene* runningContentScene() {
    engine::Scene* scene = engine::Director::shared().getRunningScene().get();
    while (auto* transition = dynamic_cast<engine::TransitionScene*>(scene)) scene = transition->getInScene();
    return scene;
}

std::string runningSceneModule() {
    engine::Scene* scene = runningContentScene();
    return scene ? scene->getName() : std::string();
}

engine::Node* findImageNode(engine::Node& root, const std::string& name) {
    ImageMatch match{engine::TextureCache::shared().get(name),
                     engine::SpriteFrameCache::shared().getSpriteFrame(name)};
    if (!match.texture && !match.frame) return nullptr;
    engine::Node* found = nullptr;
    findFrontMost(root, match, found);
    return found;
}

bool ScriptHost::frame() {
    // Every answer to a request sent before this frame is queued before the frame drains the queue;
    // each request's own deadline bounds the wait, so a stalled one costs its bound once.
    if (engine::HttpClient::shared().inFlight() > 0) engine::HttpClient::shared().waitIdle();
    bool drew = HeadlessHost::frame();
    engine::AudioEngine::shared().update();
    return drew;
}

ScriptDriver::ScriptDriver(engine::HeadlessHost& host, DriverServices services)
    : host_(host), services_(std::move(services)) {}

int ScriptDriver::runText(std::string_view script) {
    ScriptParse parsed = parseScript(script);
    if (!parsed.ok()) {
        std::fprintf(stderr, "script line %d: %s\n", parsed.errorLine, parsed.error.c_str());
        return kBadScript;
    }
    return run(parsed.commands);
}

int ScriptDriver::run(const std::vector<ScriptCommand>& commands) {
    quit_ = false;
    for (const ScriptCommand& command : commands) {
        failure_.clear();
        if (!execute(command)) {
            if (quit_) return kRanThrough;
            std::fflush(stdout);
            std::fprintf(stderr, "script line %d: %s\n", command.line, failure_.c_str());
            return kExpectationFailed;
        }
    }
    return kRanThrough;
}

bool ScriptDriver::fail(std::string message) {
    failure_ = std::move(message);
    return false;
}

int ScriptDriver::framesFor(double seconds) const {
    return std::max(1, static_cast<int>(host_.clock().framesFor(seconds)));
}

bool ScriptDriver::imageCentre(const ScriptCommand& command, engine::Vec2& centre) {
    engine::Scene* scene = runningContentScene();
    engine::Node* node = scene ? findImageNode(*scene, command.text) : nullptr;
    if (!node) return fail("no visible node draws the image '" + command.text + "'");
    engine::Rect box = node->worldRect();
    centre = {box.midX(), box.midY()};
    return true;
}

void ScriptDriver::renderNow() {
    engine::Director& director = host_.director();
    std::shared_ptr<engine::Scene> scene = director.getRunningScene();
    if (!scene) return;
    host_.renderer().syncView(director.getView());
    host_.renderer().renderScene(*scene);
}

bool ScriptDriver::execute(const ScriptCommand& c) {
    const std::vector<double>& n = c.numbers;
    auto point = [&](size_t i) {
        return engine::Vec2(static_cast<float>(n[i]), static_cast<float>(n[i + 1]));
    };
    switch (c.kind) {
        case Kind::Wait:
            host_.advance(n[0]);
            return true;
        case Kind::Tap:
            host_.tap(point(0));
            return true;
        case Kind::Down:
            host_.touchBegan(point(0));
            return true;
        case Kind::Move:
            host_.touchMoved(point(0));
            return true;
        case Kind::Up:
            host_.touchEnded(point(0));
            return true;
        case Kind::Cancel:
            host_.touchCancelled(point(0));
            return true;
        case Kind::Drag:
            host_.drag(point(0), point(2), framesFor(n[4]));
            return true;
        case Kind::TapImage: {
            engine::Vec2 centre;
            if (!imageCentre(c, centre)) return false;
            host_.tap(centre + point(0));
            return true;
        }
        case Kind::DragImage: {
            engine::Vec2 centre;
            if (!imageCentre(c, centre)) return false;
            host_.drag(centre, point(0), framesFor(n[2]));
            return true;
        }
        case Kind::Where: {
            engine::Scene* scene = runningContentScene();
            engine::Node* node = scene ? findImageNode(*scene, c.text) : nullptr;
            if (!node) {
                engine::logLine("where %s absent", c.text.c_str());
            } else {
                engine::Rect box = node->worldRect();
                engine::logLine("where %s %.2f %.2f %.2f %.2f", c.text.c_str(), box.minX(), box.minY(),
                                box.size.width, box.size.height);
            }
            return true;
        }
        case Kind::Alert:
            if (!services_.pressAlert || !services_.pressAlert(c.text == "yes"))
                return fail("alert " + c.text + ": no alert is open");
            return true;
        case Kind::MessageBox:
            if (!services_.closeMessageBox || !services_.closeMessageBox())
                return fail("messagebox ok: no message box is open");
            return true;
        case Kind::Ad:
            if (!services_.sendAdEvent || !services_.sendAdEvent(c.text))
                return fail("ad " + c.text + ": no ad service takes events");
            return true;
        case Kind::Gate:
            if (!services_.answerGate || !services_.answerGate(c.text == "pass"))
                return fail("gate " + c.text + ": no gate is open");
            return true;
        case Kind::Back:
            if (services_.back) services_.back();
            return true;
        case Kind::Wheel:
            host_.wheel(point(0), static_cast<float>(n[2]));
            return true;
        case Kind::Background:
            if (services_.background) services_.background();
            return true;
        case Kind::Foreground:
            if (services_.foreground) services_.foreground();
            return true;
        case Kind::Screenshot:
            renderNow();
            if (!host_.screenshot(c.text)) return fail("screenshot: could not write '" + c.text + "'");
            return true;
        case Kind::State:
            engine::logLine("state %s", stateReport().dump().c_str());
            return true;
        case Kind::ExpectScene: {
            std::string module = runningSceneModule();
            if (module != c.text)
                return fail("expect-scene " + c.text + ": the running scene is " +
                            (module.empty() ? std::string("(none)") : "'" + module + "'"));
            return true;
        }
        case Kind::Frames: {
            int count = static_cast<int>(n[0]);
            std::vector<double> ms;
            ms.reserve(count);
            for (int i = 0; i < count; ++i) {
                // A whole frame each time: everything counts as changed.
                host_.renderer().invalidate();
                engine::Director::markDirty();
                auto start = std::chrono::steady_clock::now();
                host_.step(1);
                ms.push_back(
                    std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                        .count());
            }
            std::sort(ms.begin(), ms.end());
            engine::logLine("frames %d render-ms %.3f %.3f %.3f", count, ms.front(), ms[ms.size() / 2],
                            ms.back());
            return true;
        }
        case Kind::Quit:
            quit_ = true;
            return false;
        case Kind::FrameStats: {
            if (!services_.frameStats)
                return fail("frame-stats: no frame statistics are kept (--frame-stats)");
            const std::string report = services_.frameStats();
            for (size_t start = 0; start < report.size();) {
                size_t end = report.find('\n', start);
                if (end == std::string::npos) end = report.size();
                engine::logLine("frame-stats %.*s", int(end - start), report.c_str() + start);
                start = end + 1;
            }
            return true;
        }
    }
    return true;
}

}  // namespace app

}  // namespace game
