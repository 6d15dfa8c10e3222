#pragma once

#include "engine/foundation/TPlatformData.h"

namespace KW50
{

// Fixes the process's folders, gives the main thread engine thread index 0, reads the engine
// settings file and takes the cheat-code cipher's texts from it. The game calls it first, then sets its
// own settings, then EngineMain.
void EnginePreInit();
// The folder step of EnginePreInit: "exepath", "programdir", "startupdir"; the program folder
// becomes the current folder.
void InitPathSettings();
// Makes the folder the process was started in the current one again; the engine's shutdown (the
// facade's destruction) calls it, so a later start in the same process builds the same paths.
void RestoreStartupFolder();

// Runs the engine: start-up, the game's initialisation, the main loop and shutdown. Answers the
// process exit code.
int EngineMain(const char* commandLine, int showCommand, const TGameCallbacks& callbacks, bool allowMultiple);

// Builds the platform data; null when another instance runs (the process then ends with code 0).
TPlatformData* CreatePlatformData(const str& commandLine, int showCommand, bool allowMultiple);
// The user, common and desktop folders (unless hosted), then "-wd=" and the folder settings.
void InitDataFolders(TPlatformData* data, const str& title);
// Loads the game-state plug-ins: the top-level files of the assets folder whose names end in ".mwmod"
// (never those under "user:" or "common:", and never "scoutline.mwmod"), each registered with the
// game-state store when it loads.
void LoadPlugins();

} // namespace KW50
