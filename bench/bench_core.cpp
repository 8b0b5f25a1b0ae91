// Cost of one Director frame step. Run: scripts/bench bench_core
//
//   Sequences/1000        1,000 nodes, each running a repeating three-action sequence (move, hop,
//                         turn); no drawing.
//   SequencesDrawn/1000   the same with a render hook that walks the tree through visit().
//   IdleStep/10000        10,000 idle nodes (100 groups of 100): nothing changed, so nothing is drawn.
//   IdleStepRedraw/10000  the same, forced to redraw every frame (the render hook walks the tree).
//   TreeWalk/10000        visit() of that tree alone: what an idle redraw should cost at most.
#include <benchmark/benchmark.h>

#include <cstddef>

#include "engine/core/Actions.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"

using namespace engine;

namespace {

constexpr double kFrame = 1.0 / 60.0;

// The render layer defines Renderer; the default draw() never touches it.
Renderer& nullRenderer() {
    alignas(std::max_align_t) static unsigned char storage[64];
    return *reinterpret_cast<Renderer*>(storage);
}

void visitHook(Scene& scene) {
    scene.visit(nullRenderer(), AffineTransform::identity(), 1.0f);
}

std::shared_ptr<Scene> sequenceScene(int count) {
    auto scene = Scene::create();
    for (int i = 0; i < count; ++i) {
        auto n = Node::create();
        n->setPosition(static_cast<float>(i % 40) * 20, static_cast<float>(i / 40) * 20);
        scene->addChild(n);
        n->runAction(RepeatForever::create(Sequence::create(
            MoveBy::create(0.5, {10, 0}), JumpBy::create(0.3, {}, 10, 1), RotateBy::create(0.7, 90))));
    }
    return scene;
}

std::shared_ptr<Scene> idleScene(int count) {
    auto scene = Scene::create();
    const int groups = 100;
    for (int g = 0; g < groups; ++g) {
        auto group = Node::create();
        group->setPosition(static_cast<float>(g), 0);
        scene->addChild(group, g % 3);
        for (int i = 0; i < count / groups; ++i) {
            auto n = Node::create();
            n->setPosition(static_cast<float>(i), static_cast<float>(g));
            n->setContentSize({10, 10});
            group->addChild(n, (i % 5) - 2);
        }
    }
    return scene;
}

void run(benchmark::State& state, std::shared_ptr<Scene> (*build)(int), bool hook, bool forceRedraw) {
    Director::reset();
    Director& d = Director::shared();
    auto scene = build(static_cast<int>(state.range(0)));
    d.runWithScene(scene);
    if (hook) d.setRenderHook(visitHook);
    d.step(kFrame);  // settle: first draw, sorted child lists
    size_t drawn = 0;
    for (auto _ : state) {
        if (forceRedraw) Director::markDirty();
        drawn += d.step(kFrame);
    }
    state.counters["nodes"] = static_cast<double>(state.range(0));
    state.counters["actions"] = static_cast<double>(d.getActionManager().totalActionCount());
    state.counters["drawn"] =
        benchmark::Counter(static_cast<double>(drawn), benchmark::Counter::kAvgIterations);
    Director::reset();
}

void Sequences(benchmark::State& state) {
    run(state, sequenceScene, false, false);
}
void SequencesDrawn(benchmark::State& state) {
    run(state, sequenceScene, true, false);
}
void IdleStep(benchmark::State& state) {
    run(state, idleScene, true, false);
}
void IdleStepRedraw(benchmark::State& state) {
    run(state, idleScene, true, true);
}

void TreeWalk(benchmark::State& state) {
    Director::reset();
    auto scene = idleScene(static_cast<int>(state.range(0)));
    Director::shared().runWithScene(scene);
    visitHook(*scene);
    for (auto _ : state) visitHook(*scene);
    state.counters["nodes"] = static_cast<double>(state.range(0));
    Director::reset();
}

}  // namespace

BENCHMARK(Sequences)->Arg(1000)->Unit(benchmark::kMicrosecond);
BENCHMARK(SequencesDrawn)->Arg(1000)->Unit(benchmark::kMicrosecond);
BENCHMARK(IdleStep)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(IdleStepRedraw)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(TreeWalk)->Arg(10000)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
