#pragma once

#include "engine/foundation/Log.h"
#include "engine/foundation/MainLoop.h"
#include "engine/foundation/TRect.h"
#include "engine/foundation/TSettings.h"
#include "engine/render/RendererImpl.h"
#include "engine/render/TMwMiniVecDraw.h"
#include "engine/render/TRenderer.h"
#include "platform/DeviceFramework.h"
#include "tests/engine/render/GlTestDevice.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace KW50
{

// The renderer on the OpenGL device of an offscreen test window of the size the fixture gives: a back
// buffer of that size, the draw cache reserved, the viewport and clip stacks based on the whole back
// buffer, empty settings and the log in a scratch folder. The text rasterizer made by a test goes with
// the renderer.
class GlRendererTest : public testing::Test
{
protected:
    GlRendererTest(int32_t width, int32_t height) : m_width(width), m_height(height) {}

    void SetUp() override
    {
        TSettings::Clear();
        LogInit(m_folder.Path().c_str());
        ASSERT_TRUE(OpenGlTestDevice(m_width, m_height));
        m_renderer = TRenderer::GetInstance();
        m_device = TRenderer::GetDevice();
        ASSERT_TRUE(m_device->HasDevice());
        m_renderer->SetOption("initcache", "1");
        m_renderer->SetOption("width", std::to_string(m_width).c_str());
        m_renderer->SetOption("height", std::to_string(m_height).c_str());
        m_device->SetTargetSize(m_width, m_height);
        m_renderer->PushViewport(TRect(0, 0, m_width, m_height));
        m_renderer->PushClipRect(TRect(0, 0, m_width, m_height));
    }
    void TearDown() override
    {
        TMwMiniVecDraw::DeleteInstance();
        TRenderer::Destroy();
        FrameworkShutdown(0);
        FrameworkSetExitCode(0);
        LogInit(nullptr);
        TSettings::Clear();
    }

    TempFolder m_folder;
    TRenderer* m_renderer = nullptr;
    RendererImpl* m_device = nullptr;

private:
    int32_t m_width;
    int32_t m_height;
};

} // namespace KW50
