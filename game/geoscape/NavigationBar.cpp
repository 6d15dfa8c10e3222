/*
 * Runs the geoscape's top bar on the shell's shared game state. The constructor binds the Lua
 * commands, the set-up after the children exist lays the bar out and switches the tabs' input off,
 * and each draw copies funds, clock and mission state into the texts. Commands change the game
 * speed, toggle the Earth view's building mode, or hide the bar and start the management script.
 * The music methods share one cue, created when first needed and kept until the bar is destroyed.
 */
#include "game/geoscape/NavigationBar.h"

#include "engine/foundation/Log.h"
#include "engine/sound/TSoundInstance.h"
#include "engine/ui/LuaMemberBinding.h"
#include "engine/ui/TButton.h"
#include "engine/ui/TText.h"
#include "engine/ui/TWindowManager.h"
#include "engine/ui/TWindowScript.h"
#include "game/basescreens/FindChildAs.h"
#include "game/geoscape/Cue.h"
#include "game/geoscape/EarthView.h"
#include "game/model/Base.h"
#include "game/shell/DialogScripts.h"
#include "game/shell/GameShell.h"
#include "game/shell/QueueMessageBox.h"
#include "game/widgets/FormatMoney.h"
#include "game/widgets/ScalingText.h"

using namespace KW50;

namespace Skarvelans
{

namespace
{

constexpr char kBarClassName[] = "NavigationBar";

// The texts of the per-frame refresh and the depth each is looked up to.
constexpr char kFundsText[] = "funds";
constexpr int32_t kFundsDepth = 2;
constexpr char kTimeText[] = "time";
constexpr char kDateText[] = "date";
constexpr int32_t kClockDepth = 3;
constexpr char kFinalMissionLink[] = "finalMissionLink";
constexpr int32_t kFinalMissionDepth = 1;
constexpr char kTimeFormat[] = "%02d:%02d:%02d";
constexpr char kDateFormat[] = "%02d %s %d";
constexpr float kSecondsPerMinute = 60.0f;

constexpr char kEarthViewName[] = "earthview";
constexpr char kNotEnoughMoney[] = "NotEnoughMoney";
constexpr char kTooManyBases[] = "TooManyBases";

constexpr char kManagementScript[] = "scripts/managementbar.lua";
constexpr char kBaseNameGlobal[] = "baseNameToOpen";
constexpr char kActiveTabField[] = "activeTab";
constexpr char kBaseTab[] = "base";

// Everything that SetControlsEnabled switches; "geoscape" stands for the screen shown and is left alone.
constexpr const char* kControlNames[] = {"bases",     "research",      "workshop",      "personnel",
                                         "store",     "equip",         "vehicle",       "aircraft",
                                         "vaskpedia", "speed1",        "speed2",        "speed3",
                                         "speed4",    "buildBaseLink", "interceptLink", "finalMissionLink"};

constexpr float kMusicStart = 1.0f;
constexpr float kMusicFade = 1.0f;
constexpr float kFullVolume = 1.0f;

} // namespace

NavigationBar::NavigationBar()
{
    // Each binding holds this bar's address, so none may be called once the bar is gone.
    BindLuaMember("SetSpeed1", this, &NavigationBar::SetSpeed1, m_luaBindings);
    BindLuaMember("SetSpeed2", this, &NavigationBar::SetSpeed2, m_luaBindings);
    BindLuaMember("SetSpeed3", this, &NavigationBar::SetSpeed3, m_luaBindings);
    BindLuaMember("SetSpeed4", this, &NavigationBar::SetSpeed4, m_luaBindings);
    BindLuaMember("BuildNewBaseMode", this, &NavigationBar::BuildNewBaseMode, m_luaBindings);
    BindLuaMember("OpenBase", this, &NavigationBar::OpenBase, m_luaBindings);
    BindLuaMember("OpenFirstBaseTab", this, &NavigationBar::OpenFirstBaseTab, m_luaBindings);
}

// Defined here because the header only forward declares Cue, and the unique_ptr needs the complete
// type to delete it.
NavigationBar::~NavigationBar() = default;

TWindow* NavigationBar::Create()
{
    return new NavigationBar;
}

TWindow::TTypeTag NavigationBar::GetCreateFn()
{
    // The address of Create doubles as the class's type tag, which IsKindOf compares.
    return reinterpret_cast<TTypeTag>(&NavigationBar::Create);
}

const char* NavigationBar::GetClassName() const
{
    return kBarClassName;
}

bool NavigationBar::IsKindOf(TTypeTag tag) const
{
    return tag == GetCreateFn() || TWindow::IsKindOf(tag);
}

bool NavigationBar::IsA(TTypeTag tag) const
{
    return IsKindOf(tag);
}

void NavigationBar::PostChildrenInit(TWindowStyle& style)
{
    TWindow::PostChildrenInit(style);
    // Comes after the base call, because the layout looks its pieces up by name among the
    // children.
    LayOut();
    if (TWindow* geoscape = FindChild(kTabNames[0], kUnlimitedDepth))
    {
        if (geoscape->IsKindOf(TButton::GetCreateFn()))
            static_cast<TButton*>(geoscape)->SetToggleState(true);
        geoscape->SetFlag(kFlagShown, false);
    }
    // Starts at 1 because entry 0, the geoscape tab, was handled above.
    for (size_t i = 1; i < kTabNames.size(); ++i)
        if (TWindow* tab = FindChild(kTabNames[i], kUnlimitedDepth))
            tab->SetFlag(kFlagShown, false);
}

void NavigationBar::Draw()
{
    TWindow::Draw();
    RefreshFunds();
    RefreshTopBarClock(*this);
    const Game& game = GetGameShell().game;
    // Set on every draw, so unlocking the mission needs no separate call to the bar.
    if (TWindow* link = FindChild(kFinalMissionLink, kFinalMissionDepth))
        link->SetFlag(kFlagVisible, game.finalMissionUnlocked);
}

// Takes a plain window so that other top bars can use it too. A bar with only one of the two texts
// still gets that one refreshed.
void RefreshTopBarClock(const TWindow& bar)
{
    const GameClock& clock = GetGameShell().game.clock;
    if (TText* time = FindChildAs<TText>(bar, kTimeText, kClockDepth))
    {
        // The clock keeps fractional minutes: 12.75 is cut to 12, and the remaining 0.75 times 60
        // gives 45 seconds.
        const auto minutes = static_cast<int32_t>(clock.minutes);
        const auto seconds =
            static_cast<int32_t>((clock.minutes - static_cast<float>(minutes)) * kSecondsPerMinute);
        time->SetText(str::Format(kTimeFormat, clock.hour, minutes, seconds));
    }
    if (TText* date = FindChildAs<TText>(bar, kDateText, kClockDepth))
        date->SetText(str::Format(kDateFormat, clock.day, clock.GetMonthName().CStr(), clock.year));
}

// The index counts from 1, matching the numbers in the Lua names.
void NavigationBar::SetSpeed(int32_t index)
{
    GameShell& shell = GetGameShell();
    shell.game.speedFactor = shell.config.GetGameSpeedFactor(index);
}

void NavigationBar::SetSpeed1()
{
    SetSpeed(1);
}

void NavigationBar::SetSpeed2()
{
    SetSpeed(2);
}

void NavigationBar::SetSpeed3()
{
    SetSpeed(3);
}

void NavigationBar::SetSpeed4()
{
    SetSpeed(4);
}

void NavigationBar::BuildNewBaseMode()
{
    GameShell& shell = GetGameShell();
    const Corporation& corporation = shell.game.corporation;
    // Having exactly the cost is enough, and nothing is paid here. Money is tested before the
    // number of bases, so a player who fails both tests gets the money message.
    if (corporation.funds < shell.config.newBaseCost)
    {
        RefuseNewBase(kNotEnoughMoney);
        return;
    }
    // With 8 bases a ninth may still be started; with 9 the request is refused.
    if (static_cast<int32_t>(corporation.bases.size()) >= kMaxBases)
    {
        RefuseNewBase(kTooManyBases);
        return;
    }
    if (EarthView* view = CastToEarthView(FindChild(kEarthViewName, kUnlimitedDepth)))
        view->ToggleBuildBaseMode();
}

void NavigationBar::RefuseNewBase(const char* messageKey)
{
    QueueMessageBox(false, messageKey);
    if (ScalingText* link = CastToScalingText(FindChild(kBuildBaseLink, kUnlimitedDepth)))
    {
        // The highlight is undone here because a refused request never reaches the Earth view.
        link->SetHoverSuspended(false);
        link->SetColor(link->GetNormalColour());
    }
}

void NavigationBar::OpenBase(const str& baseName)
{
    TWindowManager* manager = GetWindowManager();
    // The name goes out twice: here as a Lua global, and below in the table given to the
    // management script. Without a manager or script only the global is skipped.
    if (TWindowScript* script = manager ? manager->GetScript() : nullptr)
        script->SetGlobalString(kBaseNameGlobal, baseName);
    OpenManagementScreen(baseName, kBaseTab);
}

void NavigationBar::OpenManagementTab(const str& baseName, const str& tab)
{
    OpenManagementScreen(baseName, tab);
}

void NavigationBar::OpenFirstBaseTab(const str& tab)
{
    const std::vector<Base*>& bases = GetGameShell().game.corporation.bases;
    // A null first entry counts as having no base; later entries are not tried.
    if (bases.empty() || !bases.front())
    {
        LogWrite(str::Format("NavigationBar: no base to open the tab %s for", tab.CStr()));
        return;
    }
    // The player picks another base on the management screen itself.
    OpenManagementScreen(bases.front()->name, tab);
}

void NavigationBar::OpenManagementScreen(const str& baseName, const str& tab)
{
    // Only the visible flag changes, so the music carries on as it was, unlike SetShown with
    // music.
    SetFlag(kFlagVisible, false);
    // The names go to the script as values of its table, never as Lua source: a base name is typed by the
    // player.
    DisplayDialogScript(kManagementScript, {{kActiveTabField, tab}, {kBaseNameGlobal, baseName}});
}

void NavigationBar::SetControlsEnabled(bool enabled)
{
    // Names the layout does not contain are skipped.
    for (const char* name : kControlNames)
        if (TWindow* control = FindChild(name, kUnlimitedDepth))
            control->SetFlag(kFlagShown, enabled);
}

void NavigationBar::SetShown(bool show, bool music)
{
    SetFlag(kFlagVisible, show);
    if (!music)
        return;
    // With no cue yet, showing starts one and hiding has nothing to pause.
    if (!m_music)
    {
        if (show)
            StartMusic();
        return;
    }
    const std::shared_ptr<TSoundInstance>& instance = m_music->GetInstance();
    // A cue without an instance has no sound to act on, so its pause state stays unchanged as
    // well.
    if (!instance)
        return;
    if (show)
    {
        // A paused tune resumes with a fade, while one that was not paused is only put back to
        // full volume.
        if (m_music->IsPaused())
            instance->SetPaused(false, kMusicFade);
        else
            instance->SetVolume(kFullVolume);
        // Must follow the test above: cleared earlier, the cue would no longer count as paused and
        // the instance would never be resumed.
        m_music->SetPaused(false);
    }
    else
    {
        instance->SetPaused(true, kMusicFade);
        m_music->SetPaused(true);
    }
}

void NavigationBar::StartMusic()
{
    // The bar takes ownership of the new cue. Later calls keep that cue and only move it to its
    // next tune.
    if (!m_music)
        m_music.reset(PlayCue(kMusicCue, kMusicStart));
    else
        m_music->PlayNextTune(kMusicStart);
}

void NavigationBar::StopMusic()
{
    // Because the cue survives, a later StartMusic takes its next-tune branch instead of creating
    // another.
    if (m_music && m_music->GetInstance())
        m_music->GetInstance()->Stop(kMusicFade);
}

void NavigationBar::RefreshFunds()
{
    if (TText* funds = FindChildAs<TText>(*this, kFundsText, kFundsDepth))
        funds->SetText(FormatMoney(GetGameShell().game.corporation.funds));
}

NavigationBar* CastToNavigationBar(TWindow* window)
{
    return window && window->IsKindOf(NavigationBar::GetCreateFn()) ? static_cast<NavigationBar*>(window)
                                                                    : nullptr;
}

NavigationBar* FindNavigationBar()
{
    // A missing manager, a missing screen and a child of another class all end in null, so callers
    // must test the result.
    TWindowManager* manager = GetWindowManager();
    TWindow* screen = manager ? manager->GetScreenWindow() : nullptr;
    return screen
               ? CastToNavigationBar(screen->FindChild(NavigationBar::kWindowName, TWindow::kUnlimitedDepth))
               : nullptr;
}

} // namespace Skarvelans
