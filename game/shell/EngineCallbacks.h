#pragma once

namespace KW50
{
struct TPlatformEvent;
}

namespace Skarvelans
{

class Cue;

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
// The music-cue timers the geoscape update counts down.
void QueueCueTimer(Cue* cue, float seconds);
void RemoveCueTimers(Cue* cue);

} // namespace Skarvelans
