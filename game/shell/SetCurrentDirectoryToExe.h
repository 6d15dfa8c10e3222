#pragma once

namespace Skarvelans
{

// Makes the folder the engine's start made current (the program's folder, or the "-wd=" folder when the
// command line names one) the current folder again; only the first call does anything. The file layer
// finds the game's data from that folder.
void SetCurrentDirectoryToExe();

} // namespace Skarvelans
