#include "engine/ui/TLuaThread.h"
#include "engine/ui/TScript.h"
#include "platform/PlatformFiber.h"

#include <benchmark/benchmark.h>
#include <lua.hpp>

using namespace KW50;

namespace
{

// A fiber that switches straight back every time it is switched to.
void SwitchBackForever(void*)
{
    while (true)
        SwitchToFiber(GetThreadFiber());
}

// One round trip: into the fiber and back.
void BM_FiberSwitchRoundTrip(benchmark::State& state)
{
    TFiber* fiber = CreateFiber(0, &SwitchBackForever, nullptr);
    for (auto _ : state)
        SwitchToFiber(fiber);
    state.SetItemsProcessed(state.iterations() * 2);
    // Its frame stays on the dropped stack; the loop holds nothing that needs unwinding.
    DeleteFiber(fiber);
}

int Wait(lua_State* L)
{
    return TLuaThread::Yield(L, lua_gettop(L));
}

// One wait and resume of a screen coroutine: the fiber round trip plus the host's bookkeeping.
void BM_CoroutineWaitAndResume(benchmark::State& state)
{
    TScript script;
    lua_register(script.GetMainLuaState(), "Wait", &Wait);
    script.DoLuaString("return function() while true do Wait() end end");
    for (auto _ : state)
        script.Resume(0);
}

void BM_DoLuaStringSmallChunk(benchmark::State& state)
{
    TScript script;
    for (auto _ : state)
        benchmark::DoNotOptimize(script.DoLuaString("gCount = (gCount or 0) + 1"));
}

} // namespace

BENCHMARK(BM_FiberSwitchRoundTrip);
BENCHMARK(BM_CoroutineWaitAndResume);
BENCHMARK(BM_DoLuaStringSmallChunk);
