#include "game/app/ScriptDriver.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>

#include "engine/audio/AudioEngine.h"
#include "engine/core/Director.h"
#include "engine/core/Log.h"
#include "engine/core/Transition.h"
#include "engine/io/HttpClient.h"
#include "engine/nodes/Sprite.h"
#include "engine/nodes/SpriteFrameCache.h"
#include "engine/render/TextureCache.h"
#include "game/base/OutfitState.h"
#include "game/base/Sound.h"
#include "game/scenes/kit/SceneKit.h"

namespace app {
namespace {

using Kind = ScriptCommand::Kind;

// How a command's arguments look: 'n' a number, 'w' a word; after '|' they are optional.
struct Syntax {
    const char* name;
    Kind kind;
    const char* args;
    std::vector<double> defaults;  // for the optional numbers, in order
};

const std::vector<Syntax>& syntaxTable() {
    static const std::vector<Syntax> table = {
        {"wait", Kind::Wait, "n", {}},
        {"tap", Kind::Tap, "nn", {}},
        {"down", Kind::Down, "nn", {}},
        {"move", Kind::Move, "nn", {}},
        {"up", Kind::Up, "nn", {}},
        {"cancel", Kind::Cancel, "nn", {}},
        {"drag", Kind::Drag, "nnnn|n", {0.3}},
        {"tap-image", Kind::TapImage, "w|nn", {0, 0}},
        {"drag-image", Kind::DragImage, "wnn|n", {0.3}},
        {"where", Kind::Where, "w", {}},
        {"alert", Kind::Alert, "w", {}},
        {"messagebox", Kind::MessageBox, "w", {}},
        {"ad", Kind::Ad, "w", {}},
        {"gate", Kind::Gate, "w", {}},
        {"background", Kind::Background, "", {}},
        {"foreground", Kind::Foreground, "", {}},
        {"screenshot", Kind::Screenshot, "w", {}},
        {"state", Kind::State, "", {}},
        {"expect-scene", Kind::ExpectScene, "w", {}},
        {"frames", Kind::Frames, "n", {}},
        {"quit", Kind::Quit, "", {}},
        {"frame-stats", Kind::FrameStats, "", {}},
    };
    return table;
}

std::optional<double> toNumber(const std::string& s) {
    if (s.empty()) return std::nullopt;
    char* end = nullptr;
    errno = 0;
    double v = std::strtod(s.c_str(), &end);
    if (errno != 0 || end != s.c_str() + s.size() || !std::isfinite(v)) return std::nullopt;
    return v;
}

// Splits a line into words: blanks separate, double quotes group, '#' outside quotes ends the line.
bool tokenize(std::string_view line, std::vector<std::string>& words, std::string& error) {
    size_t i = 0;
    while (i < line.size()) {
        char c = line[i];
        if (c == ' ' || c == '\t' || c == '\r') {
            ++i;
        } else if (c == '#') {
            break;
        } else if (c == '"') {
            size_t close = line.find('"', i + 1);
            if (close == std::string_view::npos) {
                error = "unclosed double quote";
                return false;
            }
            words.emplace_back(line.substr(i + 1, close - i - 1));
            i = close + 1;
            if (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') {
                error = "a quoted word must end at a blank";
                return false;
            }
        } else {
            size_t end = line.find_first_of(" \t\r#", i);
            if (end == std::string_view::npos) end = line.size();
            words.emplace_back(line.substr(i, end - i));
            i = end;
        }
    }
    return true;
}

std::string parseLine(const std::vector<std::string>& words, ScriptCommand& command) {
    const Syntax* syntax = nullptr;
    for (const Syntax& s : syntaxTable())
        if (words[0] == s.name) syntax = &s;
    if (!syntax) return "unknown command '" + words[0] + "'";
    command.kind = syntax->kind;

    std::string_view args = syntax->args;
    size_t bar = args.find('|');
    std::string_view required = args.substr(0, bar);
    std::string_view optional = bar == std::string_view::npos ? std::string_view() : args.substr(bar + 1);
    size_t given = words.size() - 1;
    std::string usage = std::string(syntax->name);
    if (given < required.size() || given > required.size() + optional.size() ||
        (given > required.size() && given != required.size() + optional.size())) {
        size_t want = required.size();
        if (optional.empty())
            return usage + " takes " + std::to_string(want) + " argument" + (want == 1 ? "" : "s") +
                   ", not " + std::to_string(given);
        return usage + " takes " + std::to_string(want) + " or " + std::to_string(want + optional.size()) +
               " arguments, not " + std::to_string(given);
    }
    std::string all = std::string(required) + std::string(optional);
    for (size_t i = 0; i < given; ++i) {
        const std::string& word = words[i + 1];
        if (all[i] == 'w') {
            command.text = word;
        } else {
            std::optional<double> v = toNumber(word);
            if (!v) return usage + ": '" + word + "' is not a number";
            command.numbers.push_back(*v);
        }
    }
    for (size_t i = given - required.size(); i < optional.size(); ++i) {
        // Optional arguments are all numbers; defaults fill those not given.
        command.numbers.push_back(syntax->defaults[i]);
    }

    const std::vector<double>& n = command.numbers;
    switch (command.kind) {
        case Kind::Wait:
            if (n[0] < 0) return "wait: the time must not be negative";
            break;
        case Kind::Drag:
            if (n[4] < 0) return "drag: the time must not be negative";
            break;
        case Kind::DragImage:
            if (n[2] < 0) return "drag-image: the time must not be negative";
            break;
        case Kind::Alert:
            if (command.text != "yes" && command.text != "no") return "alert takes yes or no";
            break;
        case Kind::MessageBox:
            if (command.text != "ok") return "messagebox takes ok";
            break;
        case Kind::Gate:
            if (command.text != "pass" && command.text != "leave") return "gate takes pass or leave";
            break;
        case Kind::Frames:
            if (n[0] < 1 || n[0] != std::floor(n[0]) || n[0] > 1e6)
                return "frames takes a whole number from 1";
            break;
        default:
            break;
    }
    return {};
}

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

ScriptParse parseScript(std::string_view text) {
    ScriptParse result;
    int lineNumber = 0;
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        std::string_view line =
            text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
        ++lineNumber;
        std::vector<std::string> words;
        std::string error;
        if (!tokenize(line, words, error)) {
            result.errorLine = lineNumber;
            result.error = std::move(error);
            return result;
        }
        if (!words.empty()) {
            ScriptCommand command;
            command.line = lineNumber;
            if (std::string err = parseLine(words, command); !err.empty()) {
                result.errorLine = lineNumber;
                result.error = std::move(err);
                return result;
            }
            result.commands.push_back(std::move(command));
        }
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    return result;
}

nlohmann::ordered_json stateReport() {
    nlohmann::ordered_json report = nlohmann::ordered_json::object();
    report["scene"] = runningSceneModule();
    const nlohmann::ordered_json outfit = OutfitState::report();
    for (const auto& [key, value] : outfit.items()) report[key] = value;
    report["isSoundMute"] = G::isSoundMute;
    if (engine::Scene* scene = runningContentScene())
        if (std::optional<nlohmann::ordered_json> state = kit::sceneStateOf(*scene))
            report["sceneState"] = *state;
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

engine::Rect worldBoundingBox(const engine::Node& node) {
    engine::Size size = node.getContentSize();
    return node.nodeToWorldTransform().applyToRect({0, 0, size.width, size.height});
}

bool ScriptHost::frame() {
    // Every answer to a request sent before this frame is queued before the frame drains the queue.
    if (engine::HttpClient::shared().inFlight() > 0) engine::HttpClient::shared().waitIdle(httpWait_);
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
    engine::Rect box = worldBoundingBox(*node);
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
                engine::Rect box = worldBoundingBox(*node);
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
