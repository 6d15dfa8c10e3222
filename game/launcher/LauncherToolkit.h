#pragma once

namespace Skarvelans
{

struct LauncherData;

// Starts the launcher's widget toolkit: its application object, every picture format, and a log target
// that writes the toolkit's messages to the game's log (they never wait in a message box). The C numeric
// locale stays in force: number conversions and Lua read "0.5" as one half only under it. False, with a log
// line, when the toolkit cannot start (it is then cleaned up again). Once per process: the cleanup closes
// the toolkit's display connection for good.
bool StartLauncherToolkit();

// Cleans the toolkit up again; the C numeric locale is still in force afterwards.
void StopLauncherToolkit();

// Starts the toolkit, shows the launcher dialog on the record modally, and cleans the toolkit up. False when
// the toolkit could not start; the record is then untouched.
bool RunLauncherDialog(LauncherData& data);

} // namespace Skarvelans
