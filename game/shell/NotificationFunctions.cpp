/*
 * Carries out the player's choices in notice dialogs and opens the intercept dialog. The handlers
 * read their target from the notify fields of GameShell, so these must be set before a button
 * runs: an aircraft id, a map point, a city name or a base name. Those that send the player back
 * to the map first close the dialog and restart the clock through ResumeAtSpeed1, then look the
 * target up and act on it if it is still there. The intercept openers reduce each kind of target
 * to one string for the dialog script.
 */
#include "game/shell/NotificationFunctions.h"

#include "engine/foundation/TPoint.h"
#include "engine/ui/TButton.h"
#include "game/airtraffic/AlienDirector.h"
#include "game/airtraffic/FlightControl.h"
#include "game/campaign/FindSpeedButton.h"
#include "game/campaign/FormatLocalizedText.h"
#include "game/campaign/IsNavigationBarVisible.h"
#include "game/geoscape/AddWaypointUI.h"
#include "game/geoscape/EarthView.h"
#include "game/geoscape/NavigationBar.h"
#include "game/geoscape/PostToWindowManager.h"
#include "game/model/Airplane.h"
#include "game/model/Base.h"
#include "game/model/City.h"
#include "game/model/CityLookup.h"
#include "game/model/Item.h"
#include "game/shell/DialogCallbacks.h"
#include "game/shell/DialogScripts.h"
#include "game/shell/GameShell.h"
#include "game/shell/QueueMessageBox.h"
#include "game/shell/ServeNotifications.h"
#include "game/widgets/FormatMoney.h"

using namespace KW50;

namespace Skarvelans
{

namespace
{

constexpr int32_t kFirstSpeedButton = 1;
constexpr char kInterceptScript[] = "scripts/interceptdialog.lua";
constexpr char kWaypointKey[] = "Waypoint";
// Metres: a craft sent to a notice's point flies there at this altitude.
constexpr float kGoToAltitude = 10000.0f;
constexpr char kAirstrikeDone[] = "CRASHSITE.AIRSTRIKEDONE";

// The form of the string tells the kinds of target apart: a craft's bare name, "city:" with a
// city's name, "ab:" with a map point such as "ab:120;45", or the waypoint key.
void OpenInterceptDialog(const str& target)
{
    GameShell& shell = GetGameShell();
    // The intercept dialog keeps the resume rule it finds (a notice it was asked from set it).
    OpenNotice(shell, kInterceptScript, {{"targetName", target}}, shell.dialogAux);
}

// The shell keeps an id and not a pointer, because the craft may be gone by the time a button is
// pressed. An id of 0 means no aircraft and is not looked up; callers must expect null.
Airplane* NoticeAircraft(const GameShell& shell)
{
    return shell.notifyAircraftId != 0 ? AirplaneRegistry().Find(shell.notifyAircraftId) : nullptr;
}

} // namespace

void ResumeAtSpeed1(GameShell& shell)
{
    shell.dialogOpen = false;
    // The unlock has to come before the test below, which reads whether time is still locked for
    // another reason.
    shell.game.UnlockTime();
    // Time that stays locked (a base screen is open) is not started behind the lock.
    if (shell.game.timeLocked)
        return;
    SetSpeed1(shell);
}

void SetSpeed1(GameShell& shell)
{
    if (TButton* speed1 = FindSpeedButton(kFirstSpeedButton))
        speed1->SetToggleState(true);
    // The factor is set even when the speed button cannot be found, so the clock's speed does not
    // depend on the bar being there.
    shell.game.speedFactor = shell.config.gameSpeed1;
}

void ShowInterceptDialog(const Airplane* target)
{
    OpenInterceptDialog(target ? target->GetName() : str());
}

void ShowInterceptDialogForCity(const City* city)
{
    if (city)
        OpenInterceptDialog(str("city:") + city->GetName());
}

void ShowInterceptDialogForAlienBase(int32_t x, int32_t y)
{
    OpenInterceptDialog(str::Format("ab:%d;%d", x, y));
}

void ShowInterceptDialogForWaypoint(int32_t x, int32_t y)
{
    GameShell& shell = GetGameShell();
    // The waypoint key carries no coordinates, so the point goes into the notice fields, replacing
    // the point of the notice before it.
    shell.notifyX = x;
    shell.notifyY = y;
    OpenInterceptDialog(str(kWaypointKey));
}

void StockItemForFirstBase(GameShell& shell, const str& name, int32_t count)
{
    const std::vector<Base*>& bases = shell.game.corporation.bases;
    Item* item = shell.game.FindItem(name);
    if (bases.empty() || !item)
        return;
    bases.front()->AddItems(item, count);
}

void ShowLocation(GameShell& shell)
{
    ResumeAtSpeed1(shell);
    if (EarthView* view = FindEarthView())
        view->CenterOnMapPoint(TPoint(shell.notifyX, shell.notifyY));
}

void GoToLocation(GameShell& shell)
{
    ResumeAtSpeed1(shell);
    Airplane* aircraft = NoticeAircraft(shell);
    if (!aircraft)
        return;
    FlightControl& flights = shell.game.flightControl;
    const TVec2 point(static_cast<float>(shell.notifyX), static_cast<float>(shell.notifyY));
    flights.HoldPosition(aircraft);
    flights.FlyTo(aircraft, point, kGoToAltitude);
    PostToWindowManager(new AddWaypointUI(point, aircraft->id));
}

void ReturnHome(GameShell& shell)
{
    ResumeAtSpeed1(shell);
    if (Airplane* aircraft = NoticeAircraft(shell))
        shell.game.flightControl.ReturnHome(aircraft);
}

void RedirectAircraft(GameShell& shell)
{
    // This goes through MessageBoxClosed and not ResumeAtSpeed1, so the handler itself does not
    // choose a speed.
    MessageBoxClosed(shell);
    Airplane* aircraft = NoticeAircraft(shell);
    EarthView* view = FindEarthView();
    if (aircraft && view)
        view->EnterWaypointMode(aircraft, {});
}

void OnLaunchInterceptorsButton(GameShell&)
{
    if (EarthView* view = FindEarthView())
        view->EnterInterceptMode();
}

void ShowBase(GameShell& shell)
{
    // The test comes before the resume: without the navigation bar the call returns with the
    // dialog flag and the time lock untouched.
    if (!IsNavigationBarVisible())
        return;
    ResumeAtSpeed1(shell);
    if (NavigationBar* bar = FindNavigationBar())
        bar->OpenBase(shell.notifyBaseName);
}

void ShowBaseAtTab(GameShell& shell, const str& baseName, const str& tab)
{
    if (!IsNavigationBarVisible())
        return;
    ResumeAtSpeed1(shell);
    shell.notifyBaseName = baseName;
    if (NavigationBar* bar = FindNavigationBar())
        bar->OpenManagementTab(baseName, tab);
}

void InterceptUFO(GameShell& shell)
{
    // The old notice must be closed first. In the other order ResumeAtSpeed1 would clear the open
    // flag and the time lock of the intercept dialog just opened.
    ResumeAtSpeed1(shell);
    if (Airplane* ufo = NoticeAircraft(shell))
        ShowInterceptDialog(ufo);
    // Cleared only after the lookup above has used it; a second call then finds 0 and opens
    // nothing.
    shell.notifyAircraftId = 0;
}

void InterceptTerror(GameShell& shell)
{
    ResumeAtSpeed1(shell);
    // A city that is not found comes through as null, which opens no dialog; the name is cleared
    // either way.
    ShowInterceptDialogForCity(FindCity(shell.game.cities, shell.notifyCityName));
    shell.notifyCityName = str();
}

void AirstrikeUFO(GameShell& shell)
{
    // Closes the notice by hand instead of through ResumeAtSpeed1, so the speed factor and the
    // pressed button stay as they were.
    shell.dialogOpen = false;
    Game& game = shell.game;
    game.UnlockTime();
    Airplane* site = NoticeAircraft(shell);
    // Cleared before the early return, so a site that is left alone does not remain the notice's
    // target either.
    shell.notifyAircraftId = 0;
    if (!site || site->GetOwnName().IsNotEmpty())
        return;
    if (game.airstrikeAvailable)
    {
        game.airstrikeAvailable = false;
        QueueMessageBox(true, str(kAirstrikeDone), FormatMoney(site->airstrikeValue));
    }
    // The site is read for the last time here, before the call below takes it out of play.
    game.corporation.funds += site->airstrikeValue;
    // The strike leaves nothing to land at: the site goes out of play like a craft that got away.
    UFOEscaped(site, false, false, false);
}

} // namespace Skarvelans
