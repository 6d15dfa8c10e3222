#pragma once

namespace KW50
{
struct TPlatformEvent;
class TWindowManager;
}

namespace Skarvelans
{

class Cue;
class GameShell;

// The five callbacks through which the engine runs the game. All on the main thread.
// Init: runs InitGame for the command line; false makes the engine shut down at once.
bool mwInit(const char* commandLine);
// One platform input event; always true.
bool OnEngineMessage(const KW50::TPlatformEvent* event);
void OnEngineFrame();
// Forwards to UpdateGeoscape.
void OnEngineUpdate(float seconds);
void OnEngineShutdown();

// The whole of the game's start-up after the engine is up.
bool InitGame(const char* commandLine);
// The game's per-frame update.
void UpdateGeoscape(float seconds);
// The windows that code inside the window manager's dispatch gave up (the shell's deferred deletes), each
// taken out of its parent and handed to the manager's safe destruction; the first step of an update.
void ApplyDeferredDeletes(GameShell& shell, KW50::TWindowManager* manager);
// The music-cue timers the geoscape update counts down.
void QueueCueTimer(Cue* cue, float seconds);
void RemoveCueTimers(Cue* cue);

} // namespace Skarvelans
