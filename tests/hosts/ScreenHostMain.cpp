// A small engine program for the tests: it opens a window of 320 x 240, starts the main-loop screen, shows
// one dialog script with DisplayDialog, draws frames until the dialog's pictures are in, writes one
// frame's pixels to a PNG file and exits.
//
//   screen_host <scripts folder> <dialog script> <output png>
//
// The scripts folder is scanned under the virtual folder "scripts/" (beside the assets' own scripts);
// the dialog script is a virtual name such as "scripts/testdialog.lua". The program makes its own folder
// the current one, so the folder and the output file are given as absolute paths. The exit code is 0 once the
// frame is written, and 1 on a wrong command line or a frame that could not be read or written.
#include "engine/foundation/EngineMain.h"
#include "engine/foundation/FileTable.h"
#include "engine/foundation/Log.h"
#include "engine/foundation/TPlatform.h"
#include "engine/foundation/TSettings.h"
#include "engine/render/ImageFiles.h"
#include "engine/render/RendererImpl.h"
#include "engine/render/TRenderer.h"
#include "engine/render/TTexture.h"
#include "engine/ui/TImage.h"
#include "engine/ui/TModalWindow.h"
#include "engine/ui/TWindowManager.h"
#include "engine/ui/TWindowScript.h"

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

using namespace KW50;

namespace
{

constexpr int kWindowWidth = 320;
constexpr int kWindowHeight = 240;
// Frames drawn before the capture at the least, and at the most while pictures are still loading.
constexpr int kMinFrames = 3;
constexpr int kMaxFrames = 300;
constexpr int kExitFailure = 1;
constexpr int kArgumentCount = 4;
// The back buffer keeps no alpha: the written frame is opaque.
constexpr uint32_t kOpaqueAlpha = 0xFF000000u;

std::string g_scriptsFolder;
std::string g_dialogScript;
std::string g_outputFile;
int g_frames = 0;

// Dialog script names go into Lua text: only plain path characters are accepted.
bool IsPlainScriptName(const std::string& name)
{
    if (name.empty())
        return false;
    for (char c : name)
    {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                           c == '_' || c == '-' || c == '.' || c == '/';
        if (!plain)
            return false;
    }
    return true;
}

// Whether every picture of the top modal window has its texture loaded.
bool PicturesAreIn(const TWindow* window)
{
    if (const auto* image = dynamic_cast<const TImage*>(window))
    {
        const std::shared_ptr<TTexture>& texture = image->GetImageTexture();
        if (texture && !texture->IsFinished())
            return false;
    }
    for (const TWindow* child : window->GetChildren())
        if (!PicturesAreIn(child))
            return false;
    return true;
}

// The back buffer as a PNG file; the read-back pixels (0xAARRGGBB) are the writer's blue, green, red,
// alpha bytes.
bool WriteFrame()
{
    std::vector<uint32_t> pixels;
    if (!TRenderer::GetDevice()->ReadPixels(TRect(0, 0, kWindowWidth, kWindowHeight), pixels))
        return false;
    for (uint32_t& pixel : pixels)
        pixel |= kOpaqueAlpha;
    // The file layer writes only over a file that exists.
    std::ofstream(g_outputFile).close();
    return SavePngImage(str(kProgramRoot) + g_outputFile.c_str(),
                        reinterpret_cast<const uint8_t*>(pixels.data()), kWindowWidth, kWindowHeight,
                        kWindowWidth * static_cast<int>(sizeof(uint32_t)));
}

bool OnInit(const char*)
{
    TPlatform::Get()->SetDisplayMode(kWindowWidth, kWindowHeight, false, false, 0);
    TWindowManager* manager = GetWindowManager();
    TWindowScript* script = manager ? manager->GetScript() : nullptr;
    if (!script)
        return false;
    ScanFolder(g_scriptsFolder.c_str(), "scripts/");
    if (script->DoLuaString("return dofile('scripts/mainloop.lua')") != 0 || !script->IsYielded())
    {
        LogWrite("screen host: the main-loop screen did not start");
        return false;
    }
    return script->DoLuaString(str("DisplayDialog { '") + g_dialogScript.c_str() + str("' }")) == 0;
}

bool OnMessage(const TPlatformEvent* event)
{
    if (event->type == kEventQuit)
        TPlatform::Get()->Exit(0);
    else if (TWindowManager* manager = GetWindowManager())
        manager->DispatchEvent(event);
    return true;
}

void OnFrame()
{
    TWindowManager* manager = GetWindowManager();
    if (!manager)
        return;
    manager->Draw();
    ++g_frames;
    const TModalWindow* top = manager->GetTopModal();
    const bool ready = g_frames >= kMinFrames && top && PicturesAreIn(top);
    if (!ready && g_frames < kMaxFrames)
        return;
    if (!ready)
        LogWrite("screen host: the pictures did not come in; the frame is written as it is");
    TPlatform::Get()->Exit(WriteFrame() ? 0 : kExitFailure);
}

void OnUpdate(float)
{
    if (TWindowManager* manager = GetWindowManager())
        manager->Update();
}

void OnShutdown() {}

} // namespace

int main(int argc, char** argv)
{
    if (argc != kArgumentCount || !IsPlainScriptName(argv[2]))
        return kExitFailure;
    g_scriptsFolder = argv[1];
    g_dialogScript = argv[2];
    g_outputFile = argv[3];
    EnginePreInit();
    TSettings::Set("gamename", "Skarvelans screen host");
    TGameCallbacks callbacks;
    callbacks.init = &OnInit;
    callbacks.message = &OnMessage;
    callbacks.frame = &OnFrame;
    callbacks.update = &OnUpdate;
    callbacks.shutdown = &OnShutdown;
    return EngineMain(argv[0], 0, callbacks, true);
}
