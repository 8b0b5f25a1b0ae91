/*
 * Plays the game by itself with seeded random touches and counts what comes up. A run puts a log
 * sink in front of the existing one to count error blocks, launches the game on a ScriptHost, then
 * repeats one random action, a note of the running scene and a dead-end check until the game time
 * is used up. Targets are gathered afresh from the live scene tree for each pick, so no node is
 * held between steps. Time is summed over launches, because a relaunch replaces the host and its
 * clock. At the end the totals become log lines and the former sink goes back.
 */
#include "game/app/Monkey.h"

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <random>
#include <set>

#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/nodes/Sprite.h"
#include "engine/render/TextureCache.h"
#include "game/app/ProcessState.h"
#include "game/app/ScriptDriver.h"
#include "game/app/Startup.h"
#include "game/base/ErrorHandler.h"
#include "game/base/common.h"
#include "game/bridges/utils/Utils.h"
#include "game/scenes/kit/SceneKit.h"
#include "game/widgets/ParentalGate.h"

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
// Clang reports the address sanitizer through __has_feature, GCC through the __SANITIZE_ADDRESS__
// macro tested below. The tests are nested because a compiler without __has_feature could not
// parse the inner condition.
#define TV_MONKEY_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define TV_MONKEY_ASAN 1
#endif
#ifdef TV_MONKEY_ASAN
#include <sanitizer/common_interface_defs.h>
#endif

namespace game {

namespace app {
namespace {

// Where the run is, for the line a sanitizer's finding leaves behind.
struct Whereabouts {
    uint64_t seed = 0;
    double seconds = 0;
    double gameTime = 0;
    int action = 0;
    std::string scene;
};
// Global because the sanitizer's death callback takes no arguments and so cannot be handed the
// running Monkey. run() fills it at the start, and step() and noteScene() keep it current.
Whereabouts whereabouts;

#ifdef TV_MONKEY_ASAN
// Called while the process is going down, so it only reads the global record and writes straight
// to stderr instead of going through the log sink.
void onSanitizerFinding() {
    std::fprintf(
        stderr,
        "monkey: a sanitizer finding at %.2f s of game time, action %d, in %s (seed %llu): replay with "
        "--monkey %g --seed %llu\n",
        whereabouts.gameTime, whereabouts.action, whereabouts.scene.c_str(),
        static_cast<unsigned long long>(whereabouts.seed), whereabouts.seconds,
        static_cast<unsigned long long>(whereabouts.seed));
}
#endif

const char* sanitizersBuiltIn() {
#ifdef TV_MONKEY_ASAN
    return "address and undefined behaviour (a finding ends the run with its own report)";
#else
    return "none built in (the asan preset has them)";
#endif
}

// The peak covers the whole life of the process, including whatever ran before the monkey. Linux
// gives ru_maxrss in kilobytes. The zeroed struct makes a failed call report 0.
long peakResidentKB() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// The scenes a run may reach: every destination of the scene kit, and the loading scene.
std::vector<std::string> everyScene() {
    using kit::Destination;
    // This list serves only the report's "not reached" line and does not steer the play. A new
    // destination has to be added by hand, or its absence goes unreported.
    std::vector<std::string> names;
    for (Destination d :
         {Destination::home, Destination::map, Destination::spa, Destination::makeup, Destination::dress,
          Destination::show, Destination::characters, Destination::design, Destination::boyDress})
        names.emplace_back(kit::moduleName(d));
    names.emplace_back("scene_loading");
    return names;
}

struct Target {
    engine::Rect box;  // world space
    std::string key;   // the same picture in the same place of the same scene, across launches
};

// Walks the tree depth first. An invisible node ends its whole branch, so its children neither
// become targets nor count as touchable. The two results are independent: touchable is set by a
// node that takes touches, while targets are textured sprites, whether or not they react
// themselves. The caller must pass touchable as false, since it is only ever raised here.
void collect(engine::Node& node, const engine::Rect& visible, const std::string& module,
             std::vector<Target>& out, bool& touchable) {
    if (!node.isVisible()) return;
    if (node.isTouchDispatchEnabled()) touchable = true;
    if (auto* sprite = dynamic_cast<engine::Sprite*>(&node); sprite && sprite->getTexture()) {
        engine::Rect box = node.worldRect();
        if (box.size.width >= 4 && box.size.height >= 4 && box.intersects(visible)) {
            // Position and width are cut to steps of 16 units, so a picture that shifts a little
            // usually keeps its key. A centre of (330, 500) and a width of 120 in scene_map give
            // "scene_map:20,31,7".
            char key[96];
            std::snprintf(key, sizeof key, "%s:%d,%d,%d", module.c_str(), int(box.midX()) / 16,
                          int(box.midY()) / 16, int(box.size.width) / 16);
            out.push_back({box, key});
        }
    }
    for (engine::Node* child : node.getSortedChildren()) collect(*child, visible, module, out, touchable);
}

class Monkey {
  public:
    Monkey(const MonkeyOptions& options, const std::function<void()>& launch)
        : options_(options), launch_(launch), random_(options.seed) {}

    MonkeyReport run() {
        // Taking the old sink out first gives the new one something to pass lines on to, so the
        // log still reads as it would without the monkey.
        previous_ = engine::setLogSink(nullptr);
        engine::setLogSink([this](std::string_view line) {
            if (line.starts_with(G::kErrorPrefix)) {
                ++report_.errorBlocks;
                // Only the first 240 characters form the key, so blocks that differ after that are
                // counted as one error. errorBlocks still counts each block.
                ++report_.errors[std::string(line.substr(0, 240))];
            }
            if (previous_)
                previous_(line);
            else
                std::printf("%.*s\n", static_cast<int>(line.size()), line.data());
        });
        whereabouts = {options_.seed, options_.seconds, 0, 0, ""};
#ifdef TV_MONKEY_ASAN
        __sanitizer_set_death_callback(onSanitizerFinding);
#endif
        start(false);
        while (gameTime() < options_.seconds) {
            // The order matters: noteScene() restarts the scene's clock after a change, so
            // deadEnd() does not charge a scene just entered with the time of the one before. The
            // time limit is tested between steps, so the last action may run past it.
            step();
            noteScene();
            if (deadEnd()) start(true);
        }
        report_.gameSeconds = gameTime();
        report_.peakResidentKB = peakResidentKB();
        report_.texturesMB = double(engine::TextureCache::shared().bytes()) / (1024.0 * 1024.0);
        for (const std::string& name : everyScene())
            if (!reached_.count(name)) report_.scenesMissed.push_back(name);
        for (const std::string& line : monkeyReportLines(options_, report_))
            engine::logLine("%s", line.c_str());
        // Without a former sink the lines went out through printf, and may still sit in its
        // buffer.
        std::fflush(stdout);
#ifdef TV_MONKEY_ASAN
        __sanitizer_set_death_callback(nullptr);
#endif
        // The installed sink captures this, so it must be replaced before the Monkey is destroyed.
        engine::LogSink previous = std::move(previous_);
        engine::setLogSink(std::move(previous));
        return report_;
    }

  private:
    // Time over all launches: with 40 s behind it and a host at 5 s, the run stands at 45 s.
    double gameTime() const {
        return before_ + (host_ ? host_->time() : 0);
    }
    double uniform(double lo, double hi) {
        return std::uniform_real_distribution<double>(lo, hi)(random_);
    }
    bool chance(double p) {
        return uniform(0, 1) < p;
    }
    // At 60 frames a second, 0.5 s becomes 30 frames. A very short time still gives one frame,
    // never none.
    int frames(double seconds) const {
        return std::max(1, int(seconds * 60));
    }

    // The first launch, or a relaunch: the game closed (its process state reset) and started anew.
    void start(bool again) {
        // The old host's time has to be read before the host goes, and the host goes before the
        // process state is reset.
        if (again) {
            before_ += host_->time();
            host_.reset();
            resetProcessState();
        }
        host_ = std::make_unique<ScriptHost>();
        launch_();
        ++report_.launches;
        // Set here explicitly, because a relaunch that comes up in the scene it left would not
        // look like a scene change to noteScene(). Without this, the stuck timer would still be
        // expired and restart the game again at once.
        sceneSince_ = gameTime();
        touchableSince_ = gameTime();
        lastTap_.reset();
        noteScene();
    }

    void noteScene() {
        const std::string module = runningSceneModule();
        whereabouts.gameTime = gameTime();
        whereabouts.scene = module;
        // A scene change also forgets the last tap, since repeating it would hit a different
        // screen.
        if (module != scene_) {
            scene_ = module;
            sceneSince_ = gameTime();
            lastTap_.reset();
        }
        if (!module.empty() && reached_.insert(module).second)
            report_.scenesReached.push_back({module, gameTime()});
    }

    // Nothing to touch for a while, or the same scene for long: close the game and start it again.
    bool deadEnd() {
        engine::Scene* scene = runningContentScene();
        bool touchable = false;
        if (scene) {
            std::vector<Target> ignored;
            collect(*scene, visibleRect(), scene_, ignored, touchable);
        }
        // Having no content scene counts as nothing to touch, so a start-up that never brings one
        // up is also ended by the dead-end limit.
        if (touchable) touchableSince_ = gameTime();
        return gameTime() - touchableSince_ > kDeadEndSeconds || gameTime() - sceneSince_ > kStuckSeconds;
    }

    engine::Rect visibleRect() const {
        return {G::device.visibleOrigin.x, G::device.visibleOrigin.y, G::device.visibleSize.width,
                G::device.visibleSize.height};
    }

    // A braced list is evaluated left to right, so x is always drawn before y and a seed gives the
    // same point.
    engine::Vec2 anywhere() {
        const engine::Rect v = visibleRect();
        return {float(uniform(v.minX(), v.maxX())), float(uniform(v.minY(), v.maxY()))};
    }

    // Stays in the middle 60% of the box, away from edges that may be transparent: a box 100 wide
    // centred on 200 gives x from 170 to 230. The clamp is for pictures that are partly off
    // screen, which collect() accepts as soon as they overlap the visible area.
    engine::Vec2 inside(const engine::Rect& box) {
        const engine::Rect v = visibleRect();
        const float x = box.midX() + float(uniform(-0.3, 0.3)) * box.size.width;
        const float y = box.midY() + float(uniform(-0.3, 0.3)) * box.size.height;
        return {std::clamp(x, v.minX(), v.maxX() - 1), std::clamp(y, v.minY(), v.maxY() - 1)};
    }

    // A picture to touch: one not yet touched in this scene first, most of the time.
    std::optional<engine::Rect> pickTarget() {
        engine::Scene* scene = runningContentScene();
        if (!scene) return std::nullopt;
        std::vector<Target> targets;
        bool touchable = false;
        collect(*scene, visibleRect(), scene_, targets, touchable);
        if (targets.empty()) return std::nullopt;
        std::vector<const Target*> fresh;
        for (const Target& t : targets)
            if (!touched_.count(t.key)) fresh.push_back(&t);
        // The other 30% draws from all targets, fresh ones included. With 2 fresh among 10, a
        // fresh one comes up 0.7 + 0.3 * 0.2 = 76% of the time.
        const Target* chosen = nullptr;
        if (!fresh.empty() && chance(0.7))
            chosen = fresh[size_t(uniform(0, double(fresh.size())))];
        else
            chosen = &targets[size_t(uniform(0, double(targets.size())))];
        // Marked as touched at the pick, whether the caller then taps, drags or holds. The box is
        // returned by value because the target list ends with this call.
        touched_.insert(chosen->key);
        return chosen->box;
    }

    // Open dialogs and gates are answered now and then, as a child presses what it sees.
    void answerWhatIsOpen() {
        Utils* utils = Utils::sharedUtils();
        if ((utils->isAlertOpen() || kit::isConfirmationOpen()) && chance(0.5)) {
            const bool yes = chance(0.5);
            // An open confirmation takes the answer first; the alert is pressed only when there
            // was none to answer.
            if (!kit::answerOpenConfirmation(yes)) utils->pressAlert(yes);
            ++report_.answers;
        }
        if (utils->isMessageBoxOpen() && chance(0.5)) {
            utils->closeMessageBox();
            ++report_.answers;
        }
        // Per step this tries to pass a gate 3% of the time and to leave one 7%. It counts as an
        // answer only when the call reports that it did something.
        if (chance(0.1) && (chance(0.3) ? G::passOpenParentalGate() : G::leaveOpenParentalGate()))
            ++report_.answers;
    }

    void step() {
        ++whereabouts.action;
        answerWhatIsOpen();
        // A second tap on the same spot, as a child taps twice.
        if (lastTap_ && chance(0.4)) {
            // The repeat replaces the step's random action. When the 40% chance fails, lastTap_
            // stays, so a later step in the same scene may still repeat it.
            host_->advance(uniform(0.2, 0.9));
            host_->tap(*lastTap_);
            lastTap_.reset();
            ++report_.taps;
            return;
        }
        // The bounds are running sums: 45% tap a picture, 8% tap anywhere, 14% drag, 4% hold, 26%
        // wait and 3% go to the background. Only picture taps are remembered for a repeat.
        const double roll = uniform(0, 100);
        if (roll < 45) {
            if (std::optional<engine::Rect> box = pickTarget()) {
                lastTap_ = inside(*box);
                host_->tap(*lastTap_);
            } else {
                host_->tap(anywhere());
            }
            ++report_.taps;
        } else if (roll < 53) {
            host_->tap(anywhere());
            ++report_.taps;
        } else if (roll < 67) {
            std::optional<engine::Rect> box = pickTarget();
            const engine::Vec2 from = box ? inside(*box) : anywhere();
            host_->drag(from, anywhere(), frames(uniform(0.1, 1.2)));
            ++report_.drags;
        } else if (roll < 71) {
            std::optional<engine::Rect> box = pickTarget();
            const engine::Vec2 at = box ? inside(*box) : anywhere();
            host_->touchBegan(at);
            host_->advance(uniform(0.3, 3.5));
            host_->touchEnded(at);
            host_->step(1);
            ++report_.holds;
        } else if (roll < 97) {
            host_->advance(uniform(0.1, 2.0));
            ++report_.waits;
        } else {
            const DriverServices services = gameDriverServices();
            services.background();
            host_->advance(uniform(0.2, 2.0));
            services.foreground();
            host_->step(1);
            ++report_.trips;
        }
    }

    MonkeyOptions options_;
    // A reference to the caller's function, valid because runMonkey() finishes the run before it
    // returns.
    const std::function<void()>& launch_;
    engine::LogSink previous_;
    // The single source of chance for the run. Adding, removing or reordering a draw changes
    // everything that follows for a given seed.
    std::mt19937_64 random_;
    std::unique_ptr<ScriptHost> host_;
    double before_ = 0;  // game time of the launches before this one
    std::string scene_;
    double sceneSince_ = 0, touchableSince_ = 0;
    std::optional<engine::Vec2> lastTap_;
    // Kept across relaunches, so a new launch favours pictures that earlier ones did not get to.
    std::set<std::string> touched_;
    std::set<std::string> reached_;
    MonkeyReport report_;
};

std::string megabytes(double mb) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", mb);
    return text;
}

}  // namespace

std::vector<std::string> monkeyReportLines(const MonkeyOptions& o, const MonkeyReport& r) {
    std::vector<std::string> lines;
    lines.push_back(
        engine::formatString("monkey: seed %llu, %.1f s of game time, %d launches, %d actions (%d taps, %d "
                             "drags, %d holds, %d waits, "
                             "%d trips to the background, %d dialog and gate answers)",
                             static_cast<unsigned long long>(o.seed), r.gameSeconds, r.launches, r.actions(),
                             r.taps, r.drags, r.holds, r.waits, r.trips, r.answers));
    std::string reached = "monkey: scenes reached:";
    for (size_t i = 0; i < r.scenesReached.size(); ++i)
        reached += engine::formatString("%s %s at %.1f s", i ? "," : "", r.scenesReached[i].first.c_str(),
                                        r.scenesReached[i].second);
    lines.push_back(reached);
    std::string missed = "monkey: scenes not reached:";
    for (size_t i = 0; i < r.scenesMissed.size(); ++i) missed += (i ? ", " : " ") + r.scenesMissed[i];
    if (r.scenesMissed.empty()) missed += " none";
    lines.push_back(missed);
    lines.push_back(engine::formatString("monkey: error blocks: %d", r.errorBlocks));
    // The map orders the errors by text, not by when they occurred.
    for (const auto& [text, count] : r.errors)
        lines.push_back(engine::formatString("monkey:   %dx %s", count, text.c_str()));
    lines.push_back("monkey: peak memory: " + megabytes(double(r.peakResidentKB) / 1024.0) +
                    " MB resident, textures at the end " + megabytes(r.texturesMB) + " MB");
    lines.push_back(std::string("monkey: sanitizers: ") + sanitizersBuiltIn());
    return lines;
}

MonkeyReport runMonkey(const MonkeyOptions& options, const std::function<void()>& launch) {
    return Monkey(options, launch).run();
}

}  // namespace app

}  // namespace game
