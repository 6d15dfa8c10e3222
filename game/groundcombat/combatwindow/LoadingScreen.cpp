/*
 * Runs the loading screen's tip and progress bar. PostChildrenInit puts a chosen tip into the tip
 * window, finds the status bar and sets it to zero. From then on Draw moves shownProgress towards
 * the combat window's progress and decides when to close the layer, while Update only copies
 * shownProgress into the bar. A missing status bar therefore does not keep the screen from
 * closing.
 */
#include "game/groundcombat/combatwindow/LoadingScreen.h"

#include "engine/foundation/XmlFiles.h"
#include "engine/ui/TWindowManager.h"
#include "game/campaign/CurrentGame.h"
#include "game/campaign/Game.h"
#include "game/groundcombat/combatwindow/CCombatWindow.h"
#include "game/widgets/ProgressBar.h"
#include "game/widgets/ScalingText.h"
#include "platform/CRuntimeRand.h"

#include <tinyxml.h>

#include <algorithm>
#include <cmath>
#include <strings.h>

using KW50::str;
using KW50::TWindow;

namespace Skarvelans
{

namespace
{
constexpr char kTipElement[] = "Tip";
constexpr char kFirstBattleAttribute[] = "showOnFirstGroundCombat";
constexpr char kTrue[] = "true";
constexpr char kTipWindow[] = "tip";
constexpr char kStatusWindow[] = "status";
constexpr int32_t kTipAnimationPeriodMs = 500;
constexpr int32_t kTipAnimationMode = 3;
constexpr float kPercent = 100.0f;
// A bar value a hair above a whole percent is float noise of the 0.05 steps, not a further percent.
constexpr float kPercentNoise = 1e-3f;
} // namespace

TWindow* LoadingScreen::Create()
{
    return new LoadingScreen;
}

TWindow::TTypeTag LoadingScreen::GetCreateFn()
{
    // The address of Create serves as the class's type tag, which IsKindOf compares before it asks
    // the base class.
    return reinterpret_cast<TTypeTag>(&LoadingScreen::Create);
}

const char* LoadingScreen::GetClassName() const
{
    return kTypeName;
}

bool LoadingScreen::IsKindOf(TTypeTag tag) const
{
    return tag == GetCreateFn() || NonUniformScaledImage::IsKindOf(tag);
}

bool LoadingScreen::IsA(TTypeTag tag) const
{
    return IsKindOf(tag);
}

std::vector<LoadingScreen::tTip> LoadingScreen::ReadTips(const str& file)
{
    std::vector<tTip> tips;
    TiXmlDocument document;
    if (!KW50::LoadXmlDocument(document, file))
        return tips;
    const TiXmlElement* root = document.FirstChildElement();
    for (const TiXmlElement* tip = root ? root->FirstChildElement(kTipElement) : nullptr; tip;
         tip = tip->NextSiblingElement(kTipElement))
    {
        // The text is the value of the tip's first child node; a tip without children stays in the
        // list with empty text.
        const TiXmlNode* first = tip->FirstChild();
        const char* marked = tip->Attribute(kFirstBattleAttribute);
        tips.push_back(tTip{str(first && first->Value() ? first->Value() : ""),
                            marked && strcasecmp(marked, kTrue) == 0});
    }
    return tips;
}

bool LoadingScreen::ChooseTip(const std::vector<tTip>& tips, bool crashSiteTooltipShown, int32_t randomValue,
                              str& text)
{
    // The pool holds pointers into tips, so no text is copied until the choice is made.
    std::vector<const str*> pool;
    const str* firstBattle = nullptr;
    for (const tTip& tip : tips)
    {
        // Once the tooltip was shown, marked tips are ordinary pool entries. Before that they stay
        // out of the pool, and a later one replaces an earlier one.
        if (crashSiteTooltipShown || !tip.firstBattle)
            pool.push_back(&tip.text);
        else
            firstBattle = &tip.text;
    }
    // A marked tip with empty text is passed over in favour of the pool.
    if (firstBattle && firstBattle->IsNotEmpty())
    {
        text = *firstBattle;
        return true;
    }
    if (pool.empty())
        return false;
    // A negative random value would turn into a huge index when cast, so it counts as 0. With
    // three entries, a value of 7 picks entry 1.
    text = *pool[static_cast<size_t>(std::max(randomValue, 0)) % pool.size()];
    return true;
}

int32_t LoadingScreen::BarValue(float shown)
{
    // At 0.333 this is ceil(33.299) = 34, while a 0.35 that comes out as 35.00001 still gives 35
    // and not 36.
    return static_cast<int32_t>(std::ceil(shown * kPercent - kPercentNoise));
}

void LoadingScreen::PostChildrenInit(KW50::TWindowStyle& style)
{
    TWindow::PostChildrenInit(style);
    const Game* game = GetCurrentGame();
    // Without a current game the tooltip counts as not shown, so a marked tip is preferred.
    const bool crashSiteShown = game && (static_cast<uint32_t>(game->shownHints) & kCrashSiteTooltipBit) != 0;
    str tip;
    // Without any tip to choose from, the screen keeps the text its script gave the tip window.
    if (ChooseTip(ReadTips(str(kTipsFile)), crashSiteShown, KW50::PlatformRand(), tip))
    {
        TWindow* tipWindow = FindChild(str(kTipWindow), kUnlimitedDepth);
        // The window is found by name only, so its kind is checked before the cast.
        if (tipWindow && tipWindow->IsKindOf(ScalingText::GetCreateFn()))
            static_cast<ScalingText*>(tipWindow)->SetText(tip);
    }
    TWindow* status = FindChild(str(kStatusWindow), kUnlimitedDepth);
    if (status && status->IsKindOf(ProgressBar::GetCreateFn()))
    {
        statusBar = static_cast<ProgressBar*>(status);
        statusBar->SetValue(0);
    }
    RunAnimTask(kTipAnimationPeriodMs, kTipAnimationMode);
}

void LoadingScreen::Draw()
{
    NonUniformScaledImage::Draw();
    const CCombatWindow* window = CCombatWindow::GetInstance();
    if (!window)
        return;
    // Read once, so that the closing test and the step below use the same value.
    const float progress = window->loadingProgress.load();
    // A battle that could not be loaded is reported by the battle window, which the screen uncovers.
    const bool failed = window->loaderFinished.load() && !window->loaderSucceeded.load();
    // A failure closes the screen at once, wherever the bar stands; a success waits until the bar
    // has caught up.
    if (failed || (window->loaded.load() && progress <= shownProgress))
    {
        if (KW50::TWindowManager* manager = KW50::GetWindowManager())
            manager->DoPopModal(str(kLayerName));
        return;
    }
    // The bar never moves back. With progress at 0.42, a bar at 0.30 goes to 0.35, and one at 0.40
    // goes to 0.42.
    if (progress > shownProgress)
        shownProgress = std::min(progress, shownProgress + kProgressStep);
    shownProgress = std::min(shownProgress, 1.0f);
}

bool LoadingScreen::Update()
{
    if (statusBar)
        statusBar->SetValue(BarValue(shownProgress));
    return true;
}

} // namespace Skarvelans
