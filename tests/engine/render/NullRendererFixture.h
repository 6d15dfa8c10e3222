/*
 * Sets up a renderer on a graphics device that draws nothing but records its calls, so tests can
 * check what would have been drawn. SetUp builds the renderer from settings and then empties the
 * records; tests draw through m_renderer or m_device and look at Draws, State or the log. A
 * derived fixture that overrides SetUp or TearDown has to call the ones here.
 */
#pragma once

#include "engine/foundation/Log.h"
#include "engine/foundation/TSettings.h"
#include "engine/render/RendererImpl.h"
#include "engine/render/TRenderer.h"
#include "engine/render/TRendererState.h"
#include "engine/render/TVertexSet.h"
#include "platform/NullGraphicsDevice.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <array>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

// A renderer on the null device, with a back buffer of 640 x 480, the draw cache reserved and the log
// written to a temporary folder.
class NullRendererTest : public testing::Test
{
protected:
    static constexpr int32_t kWidth = 640;
    static constexpr int32_t kHeight = 480;

    void SetUp() override
    {
        // The settings must be in place before GetInstance, as they select the device the renderer
        // is created with.
        KW50::TSettings::Clear();
        KW50::TSettings::Set("gfxnull", "1");
        KW50::TSettings::Set("virtualvram", "54525952");
        KW50::LogInit(m_folder.Path().c_str());
        m_renderer = KW50::TRenderer::GetInstance();
        m_device = KW50::TRenderer::GetDevice();
        // The cast holds because "gfxnull" was set above; with another device the pointer would be
        // of the wrong type.
        m_null = static_cast<KW50::TNullGraphicsDevice*>(m_device->GetGraphicsDevice());
        m_null->SetBackBufferSize(kWidth, kHeight);
        m_device->SetTargetSize(kWidth, kHeight);
        m_renderer->SetOption("initcache", "1");
        m_renderer->SetOption("width", "640");
        m_renderer->SetOption("height", "480");
        // Setting up may already have drawn or made calls, so the records start empty for the test
        // itself.
        m_null->ClearDraws();
        m_null->ResetCallCounts();
    }
    void TearDown() override
    {
        // The renderer goes first, while its log and settings still exist.
        KW50::TRenderer::Destroy();
        KW50::LogInit(nullptr);
        KW50::TSettings::Clear();
    }

    std::string Log() const
    {
        std::ifstream file(m_folder / "logfile.txt");
        std::stringstream text;
        text << file.rdbuf();
        return text.str();
    }
    int CountInLog(const std::string& text) const
    {
        const std::string log = Log();
        int count = 0;
        // The search goes on behind each match, so overlapping matches count once: "aa" is found
        // twice in "aaaa".
        for (size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + text.size()))
            ++count;
        return count;
    }

    const std::vector<KW50::TNullGraphicsDevice::TDraw>& Draws() const { return m_null->GetDraws(); }
    KW50::TRendererState& State() const { return m_renderer->GetState(); }

    // A textured quad as a four-vertex fan in the 2D format, texture coordinates (0, 0) to (1, 1).
    static std::array<KW50::TVertexColoured, 4> Quad(float x, float y, float w, float h)
    {
        // The corners run from the top left along the top, then down and back: Quad(10, 20, 30,
        // 40) gives (10, 20), (40, 20), (40, 60) and (10, 60).
        return {{{x, y, 0.1f, 0xffffffffu, 0.0f, 0.0f},
                 {x + w, y, 0.1f, 0xffffffffu, 1.0f, 0.0f},
                 {x + w, y + h, 0.1f, 0xffffffffu, 1.0f, 1.0f},
                 {x, y + h, 0.1f, 0xffffffffu, 0.0f, 1.0f}}};
    }
    static KW50::TVertexSet FanOf(const std::array<KW50::TVertexColoured, 4>& quad)
    {
        return KW50::TVertexSet(quad.data(), static_cast<int32_t>(quad.size()));
    }

    TempFolder m_folder;
    KW50::TRenderer* m_renderer = nullptr;
    KW50::RendererImpl* m_device = nullptr;
    KW50::TNullGraphicsDevice* m_null = nullptr;
};
