#include "game/campaign/Game.h"

#include "engine/foundation/FormatString.h"
#include "engine/foundation/Log.h"
#include "engine/ui/TWindowManager.h"
#include "engine/ui/TWindowScript.h"
#include "game/campaign/FormatLocalizedText.h"
#include "game/campaign/SaveFolder.h"
#include "game/geoscape/NavigationBar.h"
#include "game/shell/DialogScripts.h"

using namespace KW50;

namespace Skarvelans
{

namespace
{

constexpr char kVictoryDescriptionGlobal[] = "victoryDescription";
constexpr char kVictoryDescriptionLabel[] = "GameOver.Victory.Description";

} // namespace

void Game::EndGame(int32_t reason, const str& screenScript)
{
    if (endReason != kCampaignGoesOn)
        return;
    // Counted before the snapshot replaces the campaign.
    const int32_t tally = GetTotalRegionTally();
    const auto dead = static_cast<int32_t>(corporation.fallenSoldiers.size());
    if (m_shell.clearNewsLists)
        m_shell.clearNewsLists();
    if (reason < kEndVictory || reason > kEndQuit)
    {
        LogWrite(str::Format("EndGame: there is no ending %d; the campaign goes on.", reason));
        return;
    }
    if (!Load(str(kNewCampaignSnapshot)))
        LogWrite("EndGame: the new-campaign snapshot could not be loaded; the ended campaign stays behind.");
    // Set after the load, which starts every campaign it reads afresh.
    endReason = reason;
    timeLocked = false;
    LockTime();
    // The snapshot has no base: the bar's controls wait for the next campaign's first one, and the
    // geoscape's music ends with this one.
    if (NavigationBar* bar = FindNavigationBar())
    {
        bar->StopMusic();
        bar->SetControlsEnabled(false);
    }
    if (reason == kEndVictory)
    {
        TWindowManager* manager = GetWindowManager();
        if (TWindowScript* script = manager ? manager->GetScript() : nullptr)
            script->SetGlobalString(
                str(kVictoryDescriptionGlobal),
                FormatLocalizedText(str(kVictoryDescriptionLabel), IntToStr(tally), IntToStr(dead)));
    }
    if (reason <= kEndEradicated)
        DoModalScript(screenScript);
    else
        DisplayDialogScript(screenScript);
}

} // namespace Skarvelans
