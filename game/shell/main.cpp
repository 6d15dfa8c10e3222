#include "engine/foundation/EngineMain.h"
#include "engine/foundation/FileTable.h"
#include "engine/foundation/Log.h"
#include "engine/foundation/TSettings.h"
#include "engine/render/ImageFiles.h"
#include "engine/render/RendererImpl.h"
#include "engine/render/TRenderer.h"
#include "engine/ui/TModalWindow.h"
#include "engine/ui/TWindowManager.h"
#include "game/launcher/RunLauncher.h"
#include "game/shell/ArePicturesIn.h"
#include "game/shell/EngineCallbacks.h"
#include "game/shell/InitGame.h"

#include <cstdint>
#include <string>
#include <vector>

using namespace KW50;

namespace
{

// Test support: the setting "testframecapture" (given as "options=testframecapture=<png path>") names a
// PNG file that receives the first frame drawn once the top modal window's pictures are in. The game
// then runs on as usual.
constexpr const char* kCaptureSetting = "testframecapture";
constexpr int kCaptureMinFrames = 3;
constexpr int kCaptureMaxFrames = 600;
// The back buffer keeps no alpha: the written frame is opaque.
constexpr uint32_t kOpaqueAlpha = 0xFF000000u;

str g_capturePath;
int g_framesDrawn = 0;

// The engine's own settings that the game fixes before the engine starts, over the settings file.
void SetEngineProperties()
{
    TSettings::Set("gamename", "Skarvelans");
    TSettings::Set("softwaretextureculling", "1");
}

// The engine reads its switches from one command line, as the desktop hands it to a program.
std::string JoinCommandLine(int argc, char** argv)
{
    std::string commandLine;
    for (int i = 0; i < argc; ++i)
    {
        if (i > 0)
            commandLine += ' ';
        commandLine += argv[i];
    }
    return commandLine;
}

void WriteCapturedFrame()
{
    TWindowManager* manager = GetWindowManager();
    RendererImpl* device = TRenderer::GetDevice();
    if (!manager || !device)
        return;
    const TRect root = manager->GetRootRect();
    const int width = root.right - root.left;
    const int height = root.bottom - root.top;
    std::vector<uint32_t> pixels;
    if (!device->ReadPixels(TRect(0, 0, width, height), pixels))
    {
        LogWrite("The frame to capture could not be read.");
        return;
    }
    for (uint32_t& pixel : pixels)
        pixel |= kOpaqueAlpha;
    if (!SavePngImage(str(kProgramRoot) + g_capturePath, reinterpret_cast<const uint8_t*>(pixels.data()),
                      width, height, width * static_cast<int>(sizeof(uint32_t))))
        LogWrite("The captured frame could not be written.");
}

void OnFrameWithCapture()
{
    Skarvelans::OnEngineFrame();
    if (g_capturePath.IsEmpty())
        return;
    ++g_framesDrawn;
    TWindowManager* manager = GetWindowManager();
    const TModalWindow* top = manager ? manager->GetTopModal() : nullptr;
    const bool ready = g_framesDrawn >= kCaptureMinFrames && top && Skarvelans::ArePicturesIn(*top);
    if (!ready && g_framesDrawn < kCaptureMaxFrames)
        return;
    WriteCapturedFrame();
    g_capturePath = str();
}

bool InitWithCapture(const char* commandLine)
{
    g_capturePath = TSettings::Get(kCaptureSetting, "");
    return Skarvelans::mwInit(commandLine);
}

} // namespace

int main(int argc, char** argv)
{
    EnginePreInit();
    SetEngineProperties();
    Skarvelans::SetLauncher(&Skarvelans::RunLauncher);
    TGameCallbacks callbacks;
    callbacks.init = &InitWithCapture;
    callbacks.message = &Skarvelans::OnEngineMessage;
    callbacks.frame = &OnFrameWithCapture;
    callbacks.update = &Skarvelans::OnEngineUpdate;
    callbacks.shutdown = &Skarvelans::OnEngineShutdown;
    const std::string commandLine = JoinCommandLine(argc, argv);
    return EngineMain(commandLine.c_str(), 0, callbacks, false);
}
