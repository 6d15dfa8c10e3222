#include "engine/render/TMwMiniVecDraw.h"

#include "engine/foundation/EngineTrace.h"

namespace KW50
{

namespace
{
TMwMiniVecDraw* g_rasterizer = nullptr;
}

TMwMiniVecDraw* TMwMiniVecDraw::GetInstance()
{
    if (!g_rasterizer)
    {
        g_rasterizer = new TMwMiniVecDraw;
        g_rasterizer->Calibrate();
    }
    return g_rasterizer;
}

void TMwMiniVecDraw::DeleteInstance()
{
    delete g_rasterizer;
    g_rasterizer = nullptr;
}

TMwMiniVecDraw::TMwMiniVecDraw() = default;

TMwMiniVecDraw::~TMwMiniVecDraw()
{
    TraceEngineStep("rasterizer deleted");
}

void TMwMiniVecDraw::Calibrate()
{
    TraceEngineStep("rasterizer calibrated");
}

} // namespace KW50
