#include "engine/render/TRenderer.h"

#include "engine/foundation/EngineTrace.h"
#include "engine/foundation/Log.h"
#include "engine/foundation/TMutex.h"

namespace KW50
{

namespace
{
TRenderer* g_renderer = nullptr;
}

TRenderer* TRenderer::GetInstance()
{
    if (!g_renderer)
        g_renderer = new TRenderer;
    return g_renderer;
}

TRenderer* TRenderer::GetExisting()
{
    return g_renderer;
}

void TRenderer::Destroy()
{
    delete g_renderer;
    g_renderer = nullptr;
}

TRenderer::TRenderer() : m_deviceMutex(std::make_unique<TMutex>())
{
    TraceEngineStep("renderer created");
}

TRenderer::~TRenderer()
{
    TraceEngineStep("renderer destroyed");
}

void TRenderer::SetOption(const str& key, const str& value)
{
    m_options[key] = value;
}

str TRenderer::GetOption(const str& key) const
{
    auto it = m_options.find(key);
    return it == m_options.end() ? str() : it->second;
}

bool TRenderer::BeginDraw()
{
    if (m_drawing)
    {
        LogWrite("TRenderer::BeginDraw called while already drawing");
        return false;
    }
    m_deviceMutex->Lock(kMutexWaitForever);
    m_drawing = true;
    return true;
}

void TRenderer::EndDraw(bool)
{
    if (!m_drawing)
    {
        LogWrite("TRenderer::EndDraw called without BeginDraw");
        return;
    }
    m_drawing = false;
    m_deviceMutex->Unlock();
}

void TRenderer::PushViewport(const TRect& viewport)
{
    m_viewports.push_back(viewport);
    m_viewport = viewport;
}

void TRenderer::PushClipRect(int32_t left, int32_t top, int32_t right, int32_t bottom)
{
    m_clipRects.push_back(TRect(left, top, right, bottom));
}

void TRenderer::PopClipRect()
{
    if (!m_clipRects.empty())
        m_clipRects.pop_back();
}

} // namespace KW50
