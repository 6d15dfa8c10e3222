#pragma once

#include "engine/foundation/EngineMain.h"
#include "engine/foundation/Log.h"
#include "engine/foundation/MainLoop.h"
#include "engine/foundation/TPlatform.h"
#include "engine/foundation/TPlatformData.h"
#include "engine/foundation/TSettings.h"
#include "engine/render/RendererImpl.h"
#include "engine/render/TRenderer.h"
#include "platform/DeviceFramework.h"
#include "platform/NullGraphicsDevice.h"
#include "tests/support/TempFolder.h"

#include <cstdint>
#include <cstdlib>

// The engine of a benchmark: the platform facade on a fake device with the renderer on the null device, a
// display of the size, and the user and log folders in scratch folders. What is measured then runs through
// the whole engine without waiting on a graphics driver.
class NullDeviceEngine
{
public:
    NullDeviceEngine(int32_t screenWidth, int32_t screenHeight)
    {
        setenv("XDG_DATA_HOME", m_home.Path().c_str(), 1);
        KW50::TFakeDevice fake;
        fake.caps.glMajorVersion = 3;
        fake.caps.glMinorVersion = 3;
        fake.caps.shadingLanguageVersion = 330;
        fake.caps.maxTextureSize = 4096;
        fake.caps.maxTextureUnits = 16;
        fake.caps.framebufferObjects = true;
        fake.caps.backBufferFormat = KW50::TBackBufferFormat::Xrgb8888;
        KW50::FrameworkSetFakeDevice(&fake);
        KW50::EnginePreInit();
        KW50::TPlatformData* data = KW50::CreatePlatformData("bench", 0, true);
        m_facade = new KW50::TPlatform(data);
        KW50::LogInit(m_log.Path().c_str());
        KW50::TSettings::Set("gfxnull", "1");
        KW50::RegisterFrameworkCallbacks(data);
        m_facade->SetDisplayMode(screenWidth, screenHeight, false, false, 0);
    }
    ~NullDeviceEngine()
    {
        delete m_facade;
        KW50::FrameworkSetFakeDevice(nullptr);
        KW50::LogInit(nullptr);
    }
    NullDeviceEngine(const NullDeviceEngine&) = delete;
    NullDeviceEngine& operator=(const NullDeviceEngine&) = delete;

private:
    TempFolder m_home;
    TempFolder m_log;
    KW50::TPlatform* m_facade = nullptr;
};

// The null device keeps a copy of every draw for the tests that read them. A benchmark that draws frame
// after frame forgets them after each frame, as a real device would: kept, they pile up without end and
// their copying and growing outweigh the frame measured. Nothing when the renderer is not on the null device.
inline void ForgetNullDeviceDraws()
{
    KW50::RendererImpl* renderer = KW50::TRenderer::GetDevice();
    if (auto* null = renderer ? dynamic_cast<KW50::TNullGraphicsDevice*>(renderer->GetGraphicsDevice()) : nullptr)
        null->ClearDraws();
}
