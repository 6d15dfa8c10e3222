#include "engine/foundation/EngineMain.h"
#include "engine/foundation/TPlatform.h"
#include "engine/foundation/TSettings.h"
#include "engine/ui/TWindowManager.h"

#include <string>

using namespace KW50;

// Until the game's own shell is built, the program runs the engine with callbacks that open an
// empty window and quit when it is closed.
namespace
{

constexpr int kWindowWidth = 800;
constexpr int kWindowHeight = 600;

bool OnInit(const char*)
{
    TPlatform::Get()->SetDisplayMode(kWindowWidth, kWindowHeight, false, false, 0);
    return true;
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
    // The window manager begins and ends the renderer's frame itself.
    if (TWindowManager* manager = GetWindowManager())
        manager->Draw();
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
    EnginePreInit();
    TSettings::Set("gamename", "Skarvelans");
    TSettings::Set("softwaretextureculling", "1");
    std::string commandLine;
    for (int i = 0; i < argc; ++i)
    {
        if (i > 0)
            commandLine += ' ';
        commandLine += argv[i];
    }
    TGameCallbacks callbacks;
    callbacks.init = &OnInit;
    callbacks.message = &OnMessage;
    callbacks.frame = &OnFrame;
    callbacks.update = &OnUpdate;
    callbacks.shutdown = &OnShutdown;
    return EngineMain(commandLine.c_str(), 0, callbacks, false);
}
