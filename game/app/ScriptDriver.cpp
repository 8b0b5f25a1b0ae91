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
#include "engine/io/Json.h"
#include "engine/nodes/Sprite.h"
#include "engine/nodes/SpriteFrameCache.h"
#include "engine/render/TextureCache.h"
#include "game/app/TouchTargets.h"
#include "game/base/DeviceProfile.h"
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
    // Either member may be absent; findImageNode gives up only when both are.
    std::shared_ptr<engine::Texture> texture;
    std::optional<engine::SpriteFrame> frame;

    // The texture test ignores the rectangle, so a sprite showing part of the file counts too. The
    // frame test needs the rectangle as well, because the frames of one sheet share its texture.
    bool operator()(const engine::Sprite& sprite) const {
        if (texture && sprite.getTexture() == texture) return true;
        return frame && sprite.getTexture() == frame->texture && sprite.getTextureRect() == frame->rect;
    }
};

// Draw order walk: children below zero, the node, children from zero; the last match wins.
void findFrontMost(engine::Node& node, const ImageMatch& match, engine::Node*& found) {
    // Ends the walk for the whole subtree, so a visible child of a hidden parent is not found.
    if (!node.isVisible()) return;
    const std::vector<engine::Node*>& children = node.getSortedChildren();
    size_t i = 0;
    // Relies on the children being sorted by z order; i carries over to the second loop. With
    // orders -2, 0 and 5, the first child is visited here, then the node itself, then the other
    // two.
    for (; i < children.size() && children[i]->getLocalZOrder() < 0; ++i)
        findFrontMost(*children[i], match, found);
    // Overwrites an earlier match instead of stopping at it, because what is visited later is
    // drawn further in front.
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
    // Where downloaded icons are kept: a folder of their own inside the cache folder.
    report["moreGamesIcons"] = engine::FileUtils::shared().cachePath() + MoreGamesData::kIconFolder + "/";
    return report;
}

// Loops because the incoming scene of a transition may itself be a transition. With no running
// scene the cast of null gives null, and null is returned. The result is a plain pointer that does
// not keep the scene alive, so use it at once and don't store it across frames.
engine::Scene* runningContentScene() {
    engine::Scene* scene = engine::Director::shared().getRunningScene().get();
    while (auto* transition = dynamic_cast<engine::TransitionScene*>(scene)) scene = transition->getInScene();
    return scene;
}

std::string runningSceneModule() {
    engine::Scene* scene = runningContentScene();
    return scene ? scene->getName() : std::string();
}

// The same name is looked up both as an image file and as a sheet frame. If neither is known, the
// tree is not walked.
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
    // Runs whether or not a frame was drawn; the base class's answer is passed on unchanged.
    engine::AudioEngine::shared().update();
    return drew;
}

ScriptDriver::ScriptDriver(engine::HeadlessHost& host, DriverServices services)
    : host_(host), services_(std::move(services)) {}

// Parsing is complete before run() sees a command, so an error in the last line means that none of
// the earlier lines are played.
int ScriptDriver::runText(std::string_view script) {
    ScriptParse parsed = parseScript(script);
    if (!parsed.ok()) {
        std::fprintf(stderr, "script line %d: %s\n", parsed.errorLine, parsed.error.c_str());
        return kBadScript;
    }
    return run(parsed.commands);
}

int ScriptDriver::run(const std::vector<ScriptCommand>& commands) {
    // Cleared so that the same driver can run another script after one that ended with quit.
    quit_ = false;
    for (const ScriptCommand& command : commands) {
        failure_.clear();
        // False has two meanings here: with quit_ set the script ended as asked and counts as a
        // success, otherwise failure_ holds the message to print.
        if (!execute(command)) {
            if (quit_) return kRanThrough;
            // Pushes out buffered standard output first, so the lines printed so far come before
            // the error when both streams go to the same place.
            std::fflush(stdout);
            std::fprintf(stderr, "script line %d: %s\n", command.line, failure_.c_str());
            return kExpectationFailed;
        }
    }
    return kRanThrough;
}

// The constant false lets a caller record the message and leave in one statement.
bool ScriptDriver::fail(std::string message) {
    failure_ = std::move(message);
    return false;
}

// Never less than one frame, so a drag with a time of 0 still has a frame to move in.
int ScriptDriver::framesFor(double seconds) const {
    return std::max(1, static_cast<int>(host_.clock().framesFor(seconds)));
}

bool ScriptDriver::require(bool done, const std::string& failure) {
    return done || fail(failure);
}

bool ScriptDriver::imageCentre(const ScriptCommand& command, engine::Vec2& centre) {
    engine::Scene* scene = runningContentScene();
    engine::Node* node = scene ? findImageNode(*scene, command.text) : nullptr;
    if (!node) return fail("no visible node draws the image " + quotedWord(command.text));
    engine::Rect box = node->worldRect();
    centre = {box.midX(), box.midY()};
    return true;
}

// Draws the current state without stepping the host. It takes the director's running scene itself,
// so during a transition the transition is drawn, not just its incoming scene.
void ScriptDriver::renderNow() {
    engine::Director& director = host_.director();
    std::shared_ptr<engine::Scene> scene = director.getRunningScene();
    if (!scene) return;
    host_.renderer().syncView(director.getView());
    host_.renderer().renderScene(*scene);
}

bool ScriptDriver::where(const ScriptCommand& c) {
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

bool ScriptDriver::expectScene(const ScriptCommand& c) {
    const std::string module = runningSceneModule();
    return require(module == c.text, "expect-scene " + engine::cappedSummary(c.text, 60) +
                                         ": the running scene is " +
                                         (module.empty() ? std::string("(none)") : quotedWord(module)));
}

namespace {

engine::Rect visibleFrame() {
    return {G::device.visibleOrigin, G::device.visibleSize};
}

// A failure message that lists findings, at most a dozen of them.
std::string listed(const std::string& head, const std::vector<std::string>& findings) {
    std::string message = head;
    const size_t shown = std::min<size_t>(findings.size(), 12);
    for (size_t i = 0; i < shown; ++i) message += "\n  " + findings[i];
    if (findings.size() > shown) message += "\n  (" + std::to_string(findings.size() - shown) + " more)";
    return message;
}

float overlapArea(const engine::Rect& a, const engine::Rect& b) {
    const float w = std::min(a.maxX(), b.maxX()) - std::max(a.minX(), b.minX());
    const float h = std::min(a.maxY(), b.maxY()) - std::max(a.minY(), b.minY());
    return w > 0 && h > 0 ? w * h : 0;
}

}  // namespace

bool ScriptDriver::expectTargets() {
    engine::Scene* scene = runningContentScene();
    if (!scene) return fail("expect-targets: no scene is running");
    const engine::Rect frame = visibleFrame();
    const std::vector<std::string> findings = auditTouchTargets(*scene, frame, frame.size.width * 0.05f);
    return require(findings.empty(),
                   listed("expect-targets: " + std::to_string(findings.size()) +
                              " control(s) out of a child's reach in " + runningSceneModule(),
                          findings));
}

bool ScriptDriver::expectInside(const ScriptCommand& c) {
    engine::Scene* scene = runningContentScene();
    engine::Node* node = scene ? findImageNode(*scene, c.text) : nullptr;
    if (!node) return fail("expect-inside: no visible node draws the image " + quotedWord(c.text));
    const engine::Rect frame = visibleFrame();
    const engine::Rect box = node->worldRect();
    std::vector<std::string> findings;
    if (box.minX() < frame.minX() - 1 || box.maxX() > frame.maxX() + 1 || box.minY() < frame.minY() - 1 ||
        box.maxY() > frame.maxY() + 1)
        findings.push_back("it reaches out of the frame");
    // A control standing over more than a sliver of it hides part of it.
    const float area = box.size.width * box.size.height;
    for (const TouchTarget& t : touchTargets(*scene, frame))
        if (overlapArea(t.drawn, box) > 0.02f * area) findings.push_back(t.name + " stands over it");
    char where[96];
    std::snprintf(where, sizeof where, " at (%.0f, %.0f, %.0f x %.0f)", box.minX(), box.minY(),
                  box.size.width, box.size.height);
    return require(findings.empty(), listed("expect-inside " + quotedWord(c.text) + where + ":", findings));
}

bool ScriptDriver::frames(const ScriptCommand& c) {
    const int count = static_cast<int>(c.numbers[0]);
    std::vector<double> ms;
    ms.reserve(count);
    for (int i = 0; i < count; ++i) {
        // A whole frame each time: everything counts as changed.
        host_.renderer().invalidate();
        engine::Director::markDirty();
        auto start = std::chrono::steady_clock::now();
        host_.step(1);
        ms.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    std::sort(ms.begin(), ms.end());
    engine::logLine("frames %d render-ms %.3f %.3f %.3f", count, ms.front(), ms[ms.size() / 2], ms.back());
    return true;
}

bool ScriptDriver::frameStats() {
    if (!services_.frameStats) return fail("frame-stats: no frame statistics are kept (--frame-stats)");
    const std::string report = services_.frameStats();
    for (size_t start = 0; start < report.size();) {
        size_t end = report.find('\n', start);
        if (end == std::string::npos) end = report.size();
        engine::logLine("frame-stats %.*s", int(end - start), report.c_str() + start);
        start = end + 1;
    }
    return true;
}

namespace {

// Calls a service the driver may have been given; nothing to fail either way.
template <typename Service>
bool callIfSet(const Service& service) {
    if (service) service();
    return true;
}

engine::Vec2 point(const ScriptCommand& c, size_t i) {
    return engine::Vec2(static_cast<float>(c.numbers[i]), static_cast<float>(c.numbers[i + 1]));
}

}  // namespace

ScriptDriver::Run ScriptDriver::commandFor(Kind kind) {
    using D = ScriptDriver;
    using C = const ScriptCommand&;
    struct Entry {
        Kind kind;
        Run run;
    };
    static const Entry table[] = {
        {Kind::Wait,
         [](D& d, C c) {
             d.host_.advance(c.numbers[0]);
             return true;
         }},
        {Kind::Tap,
         [](D& d, C c) {
             d.host_.tap(point(c, 0));
             return true;
         }},
        {Kind::Down,
         [](D& d, C c) {
             d.host_.touchBegan(point(c, 0));
             return true;
         }},
        {Kind::Move,
         [](D& d, C c) {
             d.host_.touchMoved(point(c, 0));
             return true;
         }},
        {Kind::Up,
         [](D& d, C c) {
             d.host_.touchEnded(point(c, 0));
             return true;
         }},
        {Kind::Cancel,
         [](D& d, C c) {
             d.host_.touchCancelled(point(c, 0));
             return true;
         }},
        {Kind::Drag,
         [](D& d, C c) {
             d.host_.drag(point(c, 0), point(c, 2), d.framesFor(c.numbers[4]));
             return true;
         }},
        {Kind::TapImage,
         [](D& d, C c) {
             engine::Vec2 centre;
             if (!d.imageCentre(c, centre)) return false;
             d.host_.tap(centre + point(c, 0));
             return true;
         }},
        {Kind::DragImage,
         [](D& d, C c) {
             engine::Vec2 centre;
             if (!d.imageCentre(c, centre)) return false;
             d.host_.drag(centre, point(c, 0), d.framesFor(c.numbers[2]));
             return true;
         }},
        {Kind::Where, [](D& d, C c) { return d.where(c); }},
        {Kind::Alert,
         [](D& d, C c) {
             const auto& press = d.services_.pressAlert;
             return d.require(press && press(c.text == "yes"), "alert " + c.text + ": no alert is open");
         }},
        {Kind::MessageBox,
         [](D& d, C) {
             const auto& close = d.services_.closeMessageBox;
             return d.require(close && close(), "messagebox ok: no message box is open");
         }},
        {Kind::Ad,
         [](D& d, C c) {
             const auto& send = d.services_.sendAdEvent;
             return d.require(send && send(c.text), "ad " + c.text + ": no ad service takes events");
         }},
        {Kind::Gate,
         [](D& d, C c) {
             const auto& answer = d.services_.answerGate;
             return d.require(answer && answer(c.text == "pass"), "gate " + c.text + ": no gate is open");
         }},
        {Kind::Back, [](D& d, C) { return callIfSet(d.services_.back); }},
        {Kind::Wheel,
         [](D& d, C c) {
             d.host_.wheel(point(c, 0), static_cast<float>(c.numbers[2]));
             return true;
         }},
        {Kind::Background, [](D& d, C) { return callIfSet(d.services_.background); }},
        {Kind::Foreground, [](D& d, C) { return callIfSet(d.services_.foreground); }},
        {Kind::Screenshot,
         [](D& d, C c) {
             d.renderNow();
             return d.require(d.host_.screenshot(c.text),
                              "screenshot: could not write " + quotedWord(c.text));
         }},
        {Kind::State,
         [](D&, C) {
             engine::logLine("state %s", stateReport().dump().c_str());
             return true;
         }},
        {Kind::ExpectScene, [](D& d, C c) { return d.expectScene(c); }},
        {Kind::ExpectTargets, [](D& d, C) { return d.expectTargets(); }},
        {Kind::ExpectInside, [](D& d, C c) { return d.expectInside(c); }},
        {Kind::Frames, [](D& d, C c) { return d.frames(c); }},
        {Kind::FrameStats, [](D& d, C) { return d.frameStats(); }},
        {Kind::Quit,
         [](D& d, C) {
             d.quit_ = true;
             return false;
         }},
    };
    for (const Entry& e : table)
        if (e.kind == kind) return e.run;
    return nullptr;
}

bool ScriptDriver::execute(const ScriptCommand& command) {
    Run run = commandFor(command.kind);
    return run ? run(*this, command) : fail("no such command");
}

}  // namespace app

}  // namespace game
