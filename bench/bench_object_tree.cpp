// One frame of the battlefield object tree: the root updates 500 idle objects, 50 of which (every tenth)
// finish in that frame and are released at its end. The 50 are replaced between frames, outside the timing.

#include "game/groundcombat/weapons/CRootGameObject.h"

#include <benchmark/benchmark.h>

using namespace Skarvelans;

namespace
{

constexpr int32_t kChildren = 500;
constexpr int32_t kFinishingEvery = 10;
constexpr float kFrameSeconds = 0.016f;

// Does nothing until it is told to finish in its next step.
class IdleObject : public IGameObject
{
public:
    explicit IdleObject(IGameObject* parentObject) : IGameObject(parentObject) {}
    bool Step(float) override
    {
        if (finishInStep)
            finished = 1;
        return true;
    }

    bool finishInStep = false;
};

void BM_ObjectTreeUpdate(benchmark::State& state)
{
    CRootGameObject root;
    for (int32_t i = 0; i < kChildren; ++i)
        new IdleObject(&root);
    for (auto _ : state)
    {
        state.PauseTiming();
        while (static_cast<int32_t>(root.children.size()) < kChildren)
            new IdleObject(&root);
        for (size_t i = 0; i < root.children.size(); i += kFinishingEvery)
            static_cast<IdleObject&>(*root.children[i]).finishInStep = true;
        state.ResumeTiming();
        root.Update(kFrameSeconds);
    }
    state.counters["left"] = static_cast<double>(root.children.size());
}
BENCHMARK(BM_ObjectTreeUpdate);

} // namespace
