// Cost of the widget toolkit's touch dispatch. Run: scripts/bench bench_widgets
//
//   Dispatch/plain        one touch (began, moved, ended) from the engine through a scene root to
//                         the topmost of 16 overlapping responders; no replacements anywhere.
//   Dispatch/replaced     the same with a replacement set on every widget for an operation the
//                         dispatch does not use (onEnter): what a filled replacement table costs.
//   Dispatch/forwarding   the same with every widget's onTouch replaced by one that only calls
//                         the class version: the cost of running a replacement.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "game/widgets/Layer.h"

namespace {

enum class Mode { plain, replaced, forwarding };

void Dispatch(benchmark::State& state, Mode mode) {
    engine::Director::reset();
    auto& director = engine::Director::shared();
    auto scene = engine::Scene::create();
    auto root = Layer::create();
    root->enableTouchDispatching(true);
    scene->addChild(root);
    std::vector<Layer::Ptr> widgets;
    for (int i = 0; i < 16; ++i) {
        auto w = Layer::create();
        w->setContentSize({100, 100});
        w->setTouchPriority(i);
        root->addChild(w);
        root->addToTouchResponders(w);
        widgets.push_back(w);
    }
    widgets.push_back(root);
    for (auto& w : widgets) {
        if (mode == Mode::replaced) w->replace<&Layer::onEnter>([](Layer& self) { self.Layer::onEnter(); });
        if (mode == Mode::forwarding)
            w->replace<&Layer::onTouch>([](Layer& self, const std::string& e, float x, float y) {
                return self.Layer::onTouch(e, x, y);
            });
    }
    director.runWithScene(scene);
    for (auto _ : state) {
        benchmark::DoNotOptimize(director.dispatchTouch(engine::TouchPhase::Began, {50, 50}));
        director.dispatchTouch(engine::TouchPhase::Moved, {51, 51});
        director.dispatchTouch(engine::TouchPhase::Ended, {51, 51});
    }
    widgets.clear();
    root.reset();
    scene.reset();
    engine::Director::reset();
}

}  // namespace

BENCHMARK_CAPTURE(Dispatch, plain, Mode::plain);
BENCHMARK_CAPTURE(Dispatch, replaced, Mode::replaced);
BENCHMARK_CAPTURE(Dispatch, forwarding, Mode::forwarding);
BENCHMARK_MAIN();
