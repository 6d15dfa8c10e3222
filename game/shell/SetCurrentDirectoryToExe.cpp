#include "game/shell/SetCurrentDirectoryToExe.h"

#include "engine/foundation/CommandLine.h"
#include "engine/foundation/Log.h"
#include "engine/foundation/TPlatformData.h"
#include "platform/ProgramFolder.h"

#include <string>

using namespace KW50;

namespace Skarvelans
{

namespace
{

void EnterFolder(const std::string& folder)
{
    if (!SetCurrentFolder(folder.c_str()))
        LogWrite(str::Format("SetCurrentDirectoryToExe: the folder %s could not be entered.", folder.c_str()));
}

} // namespace

void SetCurrentDirectoryToExe()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    const std::string program = GetProgramFolder();
    if (program.empty())
    {
        LogWrite("SetCurrentDirectoryToExe: the program's folder is unknown.");
        return;
    }
    // As the engine's start does: the program's folder, then a "-wd=" folder, which may be relative to it.
    EnterFolder(program);
    const str working = GetWorkingFolder(GetEngineCommandLine());
    if (working.IsNotEmpty())
        EnterFolder(working.CStr());
}

} // namespace Skarvelans
