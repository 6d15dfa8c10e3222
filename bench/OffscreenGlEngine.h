#pragma once

#include "engine/foundation/EngineMain.h"
#include "engine/foundation/Log.h"
#include "engine/foundation/MainLoop.h"
#include "engine/foundation/TPlatform.h"
#include "engine/foundation/TPlatformData.h"
#include "platform/DeviceFramework.h"
#include "tests/support/TempFolder.h"

#include <cstdint>
#include <cstdlib>

// The engine of a benchmark on the OpenGL device of an offscreen window of the size, with the user and log
// folders in scratch folders: what is measured runs through the real driver.
class OffscreenGlEngine
{
public:
    OffscreenGlEngine(int32_t screenWidth, int32_t screenHeight)
    {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        setenv("XDG_DATA_HOME", m_home.Path().c_str(), 1);
        KW50::EnginePreInit();
        KW50::TPlatformData* data = KW50::CreatePlatformData("bench", 0, true);
        m_facade = new KW50::TPlatform(data);
        KW50::LogInit(m_log.Path().c_str());
        KW50::RegisterFrameworkCallbacks(data);
        m_facade->SetDisplayMode(screenWidth, screenHeight, false, false, 0);
    }
    ~OffscreenGlEngine()
    {
        delete m_facade;
        KW50::LogInit(nullptr);
    }
    OffscreenGlEngine(const OffscreenGlEngine&) = delete;
    OffscreenGlEngine& operator=(const OffscreenGlEngine&) = delete;

    // Whether the OpenGL device could be made.
    bool IsReady() const { return m_facade->IsDeviceReady(); }

private:
    TempFolder m_home;
    TempFolder m_log;
    KW50::TPlatform* m_facade = nullptr;
};
