// Cost of the widget toolkit's touch dispatch. Run: scripts/bench bench_widgets
//
//   Dispatch/plain        one touch (began, moved, ended) from the engine through a scene root to
//                         the topmost of 16 overlapping responders.
//   Dispatch/subclassed   the same with every widget a subclass whose onTouch only calls the
//                         class version: the cost of an override on the touch path.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "game/widgets/Layer.h"

using namespace game;

namespace {

enum class Mode { plain, subclassed };

struct Forwarding : Layer {
    bool onTouch(engine::TouchPhase phase, float x, float y) override { return Layer::onTouch(phase, x, y); }
};

void Dispatch(benchmark::State& state, Mode mode) {
    engine::Director::reset();
    auto& director = engine::Director::shared();
    auto scene = engine::Scene::create();
    Layer::Ptr root = mode == Mode::subclassed ? engine::make<Forwarding>() : Layer::create();
    root->enableTouchDispatching(true);
    scene->addChild(root);
    std::vector<Layer::Ptr> widgets;
    for (int i = 0; i < 16; ++i) {
        Layer::Ptr w = mode == Mode::subclassed ? engine::make<Forwarding>() : Layer::create();
        w->setContentSize({100, 100});
        w->setTouchPriority(i);
        root->addChild(w);
        root->addToTouchResponders(w);
        widgets.push_back(w);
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
BENCHMARK_CAPTURE(Dispatch, subclassed, Mode::subclassed);
BENCHMARK_MAIN();
