/*
 * Either queues a tip in the shell record or opens it at once as a modal script. During a battle
 * the frame update takes queued tips from the front and calls back here with now set.
 */
#include "game/shell/ShowExplanatoryTooltip.h"

#include "engine/ui/TWindowManager.h"
#include "engine/ui/TWindowScript.h"
#include "game/shell/DialogScripts.h"
#include "game/shell/GameShell.h"

using namespace KW50;

namespace Skarvelans
{

namespace
{
constexpr char kScriptFolder[] = "scripts/";
constexpr char kTitleGlobal[] = "explanatoryTooltipTitle";
constexpr char kTextGlobal[] = "explanatoryTooltipText";
} // namespace

void ShowExplanatoryTooltip(const str& title, const str& text, const str& script, bool now)
{
    GameShell& shell = GetGameShell();
    if (!now)
    {
        shell.explanatoryTooltips.push_back(GameShell::TextTriple{title, text, script});
        return;
    }
    // Set before the script runs: the frame update tests dialogOpen and so opens no queued tip
    // over this one.
    shell.dialogOpen = true;
    shell.dialogAux = false;
    TWindowManager* manager = GetWindowManager();
    if (TWindowScript* host = manager ? manager->GetScript() : nullptr)
    {
        host->SetGlobalString(str(kTitleGlobal), title);
        host->SetGlobalString(str(kTextGlobal), text);
    }
    // Locked before the tip opens: shown from a script, the call returns only once the tip has closed.
    shell.game.LockTime();
    DoModalScript(str(kScriptFolder) + script);
}

} // namespace Skarvelans
