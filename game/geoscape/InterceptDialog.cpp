/*
 * Lets the player choose aircraft to send at a target and launches them as one group. Init turns
 * the target string into a city, an alien base, a waypoint or a craft, and this must happen before
 * PostChildrenInit, which builds the title and the aircraft list from it. Each change of selection
 * runs through OnSelectionChanged, which drops aircraft that cannot fly together and shows or
 * hides the launch button. OnLaunchButton, called from the window script, gives the first selected
 * aircraft the flight order and lets the others join its squadron. The destructor unlocks game
 * time and, unless it is still locked, returns the game to the first speed.
 */
#include "game/geoscape/InterceptDialog.h"

#include "engine/foundation/Log.h"
#include "engine/foundation/TVec2.h"
#include "engine/ui/LuaMemberBinding.h"
#include "engine/ui/TButton.h"
#include "engine/ui/TText.h"
#include "engine/ui/TWindowStyle.h"
#include "game/airtraffic/FlightControl.h"
#include "game/campaign/FindSpeedButton.h"
#include "game/campaign/FormatLocalizedText.h"
#include "game/geoscape/AddInterceptorUI.h"
#include "game/geoscape/EarthView.h"
#include "game/geoscape/InterceptorListMenuItem.h"
#include "game/geoscape/MarkerWindow.h"
#include "game/geoscape/PostToWindowManager.h"
#include "game/model/Airplane.h"
#include "game/model/Base.h"
#include "game/model/City.h"
#include "game/model/CityLookup.h"
#include "game/shell/GameShell.h"
#include "game/shell/InitGame.h"
#include "game/shell/ScreenLayout.h"
#include "game/shell/ShellFlags.h"

#include <algorithm>
#include <cmath>
#include <vector>

using namespace KW50;

namespace Skarvelans
{

namespace
{

constexpr char kInterceptCityPrefix[] = "city:";
constexpr char kInterceptAlienBasePrefix[] = "ab:";
constexpr char kWaypointKey[] = "Waypoint";
constexpr char kAlienBaseTitle[] = "AlienBase";
constexpr char kTargetKey[] = "target";
constexpr char kTitleChild[] = "target";
constexpr char kListChild[] = "airplanelist";
constexpr char kLaunchChild[] = "launch";
constexpr int32_t kFirstSpeed = 1;
// Rows are this much narrower than the list's row width.
constexpr int32_t kRowWidthMargin = 5;
constexpr float kRowHeight = 17.0f;
// Empty rows between the aircraft of two bases.
constexpr int32_t kGapRows = 4;
// FlyTo's altitude: 0 and a negative value both take the default.
constexpr float kGroundTargetAltitude = 0.0f;
constexpr float kWaypointAltitude = -1.0f;

// Equal speeds fall back to the display name, so the order of the rows does not depend on the
// order in the base.
bool FasterFirst(const Airplane* a, const Airplane* b)
{
    if (a->topSpeed != b->topSpeed)
        return a->topSpeed > b->topSpeed;
    return a->GetDisplayName() < b->GetDisplayName();
}

// The base's aircraft that can be listed, interceptors first, each group fastest first.
std::vector<Airplane*> ListedAircraft(const Base& base)
{
    std::vector<Airplane*> interceptors;
    std::vector<Airplane*> dropships;
    for (Airplane* airplane : base.airplanes)
    {
        // Aircraft in transfer are left out, so they can be neither selected nor launched from
        // here.
        if (!airplane || airplane->status == Airplane::kTransferring)
            continue;
        (IsDropship(*airplane) ? dropships : interceptors).push_back(airplane);
    }
    std::stable_sort(interceptors.begin(), interceptors.end(), &FasterFirst);
    std::stable_sort(dropships.begin(), dropships.end(), &FasterFirst);
    interceptors.insert(interceptors.end(), dropships.begin(), dropships.end());
    return interceptors;
}

bool IsSameHomeBase(const Airplane& a, const Airplane& b)
{
    return a.GetOwnName() == b.GetOwnName();
}

} // namespace

InterceptDialog::InterceptDialog()
{
    // Makes the handler callable by this name from the window's Lua script.
    BindLuaMember("OnLaunchButton", this, &InterceptDialog::OnLaunchButton, m_luaBindings);
}

InterceptDialog::~InterceptDialog()
{
    // A way out that did not unlock (a script may skip "MessageBoxClosed") would otherwise leave time
    // running while it counts as locked, and the next dialog's lock could not stop it.
    GameShell& shell = GetGameShell();
    // It was the open notice: with it gone, none is.
    shell.dialogOpen = false;
    shell.game.UnlockTime();
    // If time is still locked after the unlock, the speed is left alone.
    if (shell.game.timeLocked)
        return;
    // The button and the speed factor are set together so that the display agrees with the actual
    // speed.
    if (TButton* speed1 = FindSpeedButton(kFirstSpeed))
        speed1->SetToggleState(true);
    shell.game.speedFactor = shell.config.gameSpeed1;
}

TWindow* InterceptDialog::Create()
{
    return new InterceptDialog;
}

TWindow::TTypeTag InterceptDialog::GetCreateFn()
{
    return reinterpret_cast<TTypeTag>(&InterceptDialog::Create);
}

const char* InterceptDialog::GetClassName() const
{
    return "InterceptDialog";
}

bool InterceptDialog::IsKindOf(TTypeTag tag) const
{
    return tag == GetCreateFn() || GSDialog::IsKindOf(tag);
}

bool InterceptDialog::IsA(TTypeTag tag) const
{
    return IsKindOf(tag);
}

void InterceptDialog::Init(TWindowStyle& style)
{
    GSDialog::Init(style);
    m_target = style.GetString(str(kTargetKey), str());
    ParseTarget(m_target);
}

// Sets at most one kind of target. An empty string sets none, and the launch button then leads to
// choosing a waypoint on the map.
void InterceptDialog::ParseTarget(const str& target)
{
    if (target.IsEmpty())
        return;
    GameShell& shell = GetGameShell();
    Game& game = shell.game;
    if (StartsWith(target, kInterceptCityPrefix))
    {
        // sizeof counts the terminator, so the - 1 gives the prefix's length: "city:Paris" is cut
        // at 5 and leaves "Paris".
        m_targetCity =
            FindCity(game.cities, target.Substr(static_cast<int32_t>(sizeof(kInterceptCityPrefix) - 1)));
        return;
    }
    if (StartsWith(target, kInterceptAlienBasePrefix))
    {
        const str key = target.Substr(static_cast<int32_t>(sizeof(kInterceptAlienBasePrefix) - 1));
        if (const AlienCorporations::AlienBaseRecord* base = game.alienCorporations.FindAlienBaseByKey(key))
        {
            // The position is copied, so the dialog keeps no pointer to the record. The flag is
            // needed because a position alone cannot tell whether a base was found.
            m_hasAlienBase = true;
            m_alienBase = TPoint(base->x, base->y);
        }
        return;
    }
    if (target == kWaypointKey)
    {
        // The point is read from the shell once, so it must be in place there before the dialog is
        // initialised.
        m_waypoint = TPoint(shell.notifyX, shell.notifyY);
        return;
    }
    // Whatever matches none of the forms above is taken as an aircraft's name, so this has to stay
    // last.
    m_targetCraft = game.flightControl.FindAirplaneByName(target);
}

// Works from the target string rather than from the parsed members, so the title appears even if
// the lookup found nothing. A craft's name is shown as it is, without localisation.
str InterceptDialog::TitleText() const
{
    if (StartsWith(m_target, kInterceptCityPrefix))
        return FormatLocalizedText(m_target.Substr(static_cast<int32_t>(sizeof(kInterceptCityPrefix) - 1)));
    if (StartsWith(m_target, kInterceptAlienBasePrefix))
        return FormatLocalizedText(str(kAlienBaseTitle));
    if (m_target == kWaypointKey)
        return FormatLocalizedText(str(kWaypointKey));
    return m_target;
}

// With no other target this returns the waypoint, which equals TPoint() when none was chosen. A
// craft's position is rounded down to whole map units and is only a snapshot of where it is now.
TPoint InterceptDialog::TargetPoint() const
{
    if (m_targetCity)
        return TPoint(m_targetCity->x, m_targetCity->y);
    if (m_hasAlienBase)
        return m_alienBase;
    if (m_targetCraft)
        return TPoint(static_cast<int32_t>(std::floor(m_targetCraft->position.x)),
                      static_cast<int32_t>(std::floor(m_targetCraft->position.y)));
    return m_waypoint;
}

bool InterceptDialog::IsGroundTarget() const
{
    if (m_targetCity || m_hasAlienBase)
        return true;
    // A craft at altitude 0 counts as a ground target even if flight control does not report it as
    // landed.
    return m_targetCraft &&
           (GetGameShell().game.flightControl.IsLanded(m_targetCraft) || m_targetCraft->altitude == 0.0f);
}

// Narrower than IsGroundTarget: a craft that is merely at altitude 0 does not block an empty
// dropship, a landed one does.
bool InterceptDialog::BlocksEmptyDropship() const
{
    return m_targetCity || m_hasAlienBase ||
           (m_targetCraft && GetGameShell().game.flightControl.IsLanded(m_targetCraft));
}

void InterceptDialog::PostChildrenInit(TWindowStyle& style)
{
    GSDialog::PostChildrenInit(style);
    if (TText* title = CastToTText(FindChild(str(kTitleChild), kUnlimitedDepth)))
        title->SetText(TitleText());
    if (ListControl* list = FindList())
        FillList(*list);
    // Without a list the selection is empty, so the launch button starts out hidden.
    OnSelectionChanged(str(), nullptr);
}

void InterceptDialog::FillList(ListControl& list)
{
    list.SetListener(this);
    const TPoint target = TargetPoint();
    const TVec2 targetPoint(static_cast<float>(target.x), static_cast<float>(target.y));
    const bool ground = IsGroundTarget();
    // TPoint() stands for "no waypoint" here and in OnLaunchButton.
    const bool waypoint = m_waypoint != TPoint();
    // The km the aircraft would fly along the map to the target.
    struct BaseDistance
    {
        Base* base;
        float km;
    };
    std::vector<BaseDistance> bases;
    for (Base* base : GetGameShell().game.corporation.bases)
    {
        // Null entries in the corporation's list are skipped, so the rows below can use each base
        // unchecked.
        if (!base)
            continue;
        TVec2 nearest;
        const TVec2 from(static_cast<float>(base->position.x), static_cast<float>(base->position.y));
        // The distance is measured to the point this call stores in nearest, not to the target's
        // raw coordinates.
        MapWrapDistance(nearest, targetPoint, from);
        bases.push_back(BaseDistance{base, MapLineKm(from, nearest)});
    }
    // Nearest base first; bases at equal distance keep the corporation's order.
    std::stable_sort(bases.begin(), bases.end(),
                     [](const BaseDistance& a, const BaseDistance& b) { return a.km < b.km; });
    const int32_t rowWidth = list.GetItemWidth() - kRowWidthMargin;
    // The height follows the screen's vertical scale and is rounded down: a scale of 1.5 gives
    // 25.5 and so 25.
    const int32_t rowHeight = static_cast<int32_t>(std::floor(GetScreenLayout().screenScaleY * kRowHeight));
    for (const BaseDistance& entry : bases)
    {
        const std::vector<Airplane*> aircraft = ListedAircraft(*entry.base);
        for (Airplane* airplane : aircraft)
        {
            auto* row = new InterceptorListMenuItem;
            // The selection reports rows by this name, and FindRowAircraft uses it to find both
            // the row and the aircraft, so it has to be the aircraft's GetName.
            row->SetName(airplane->GetName());
            row->SetSize(rowWidth, rowHeight);
            list.AddChild(row, true);
            row->SetData(airplane, entry.base, ground, waypoint, entry.km);
        }
        // A base that lists nothing adds no gap either, so gaps do not pile up between the others.
        if (aircraft.empty())
            continue;
        // The gap rows take no clicks: a click there would empty the selection.
        for (int32_t gap = 0; gap < kGapRows; ++gap)
            list.AddItem(ListControl::kUnset, str(), str(), false, false, true, nullptr, true,
                         ListControl::kUnset);
    }
}

ListControl* InterceptDialog::FindList() const
{
    return CastToListControl(FindChild(str(kListChild), kUnlimitedDepth));
}

void InterceptDialog::SetLaunchEnabled(bool enabled)
{
    SetWindowFlag(FindChild(str(kLaunchChild), kUnlimitedDepth), kFlagShown, enabled);
}

// Resolves a row afresh through the corporation instead of keeping pointers. An unknown row or
// base gives two nulls, but a base that no longer has the aircraft comes back with a null
// aircraft, so callers that need both must test both.
std::pair<Base*, Airplane*> InterceptDialog::FindRowAircraft(const str& rowName) const
{
    const ListControl* list = FindList();
    const InterceptorListMenuItem* row =
        list ? CastToInterceptorListMenuItem(list->FindChild(rowName, kUnlimitedDepth)) : nullptr;
    if (!row)
        return {nullptr, nullptr};
    Base* base = GetGameShell().game.corporation.FindBase(row->GetBaseName());
    return {base, base ? base->FindAirplane(rowName) : nullptr};
}

// The first selected aircraft sets the terms: the others must share its home base, and the group
// may hold one dropship at most. The checks run on a local copy of the selection, which is kept in
// step with the list as rows are deselected.
void InterceptDialog::OnSelectionChanged(const str& clicked, ListControl* list)
{
    std::vector<str> selection = list ? list->GetSelection() : std::vector<str>();
    Airplane* first = selection.empty() ? nullptr : FindRowAircraft(selection.front()).second;
    const Airplane* dropship = first && IsDropship(*first) ? first : nullptr;
    // The index advances in the body only, because erasing an entry moves the next one into its
    // place.
    for (size_t index = 1; index < selection.size();)
    {
        const Airplane* airplane = FindRowAircraft(selection[index]).second;
        // A name that does not resolve stays selected but takes no part in the grouping rules.
        if (!first || !airplane)
        {
            ++index;
            continue;
        }
        // A super-heavy aircraft flies alone; the launch button stays as it was.
        if (first->superheavyWeapons > 0 || airplane->superheavyWeapons > 0)
        {
            list->DeselectItem(clicked);
            return;
        }
        // With dropship A, interceptor B and dropship C from one base selected in that order, B
        // stays and C is dropped, because A already fills the dropship's place.
        if ((IsDropship(*airplane) && dropship) || !IsSameHomeBase(*airplane, *first))
        {
            list->DeselectItem(selection[index]);
            selection.erase(selection.begin() + static_cast<std::ptrdiff_t>(index));
            continue;
        }
        if (IsDropship(*airplane))
            dropship = airplane;
        ++index;
    }
    // An empty selection cannot be launched, and a single aircraft that is not ready holds up the
    // whole group.
    bool launchable = !selection.empty();
    for (const str& name : selection)
    {
        // A row that no longer resolves is skipped at launch, so it holds nothing up.
        const Airplane* airplane = FindRowAircraft(name).second;
        if (airplane && !IsReadyToLaunch(*airplane))
        {
            launchable = false;
            break;
        }
    }
    // A dropship with neither soldiers nor vehicles may still join a chase or fly to a waypoint,
    // but not go to a city, an alien base or a landed craft.
    if (dropship && dropship->seatsUsed == 0 && dropship->vehiclesAboard == 0 && BlocksEmptyDropship())
        launchable = false;
    SetLaunchEnabled(launchable);
    // Past this point list cannot be null, since the selection came from it.
    if (selection.empty())
        return;
    const Airplane* clickedAircraft = FindRowAircraft(clicked).second;
    // A click on an aircraft that is not ready or belongs to another home is taken back, and
    // g_clickInvalid records that it was refused.
    if (first && clickedAircraft &&
        (!IsReadyToLaunch(*clickedAircraft) || !IsSameHomeBase(*clickedAircraft, *first)))
    {
        list->DeselectItem(clicked);
        g_clickInvalid = true;
    }
}

void InterceptDialog::OnLaunchButton()
{
    ListControl* list = FindList();
    const std::vector<str> selection = list ? list->GetSelection() : std::vector<str>();
    if (selection.empty())
        return;
    // The first selected aircraft leads, so the launch is abandoned if it does not resolve. Others
    // that do not resolve are just left out.
    const auto [base, first] = FindRowAircraft(selection.front());
    if (!base || !first)
        return;
    std::vector<std::pair<Base*, Airplane*>> others;
    for (size_t index = 1; index < selection.size(); ++index)
    {
        const std::pair<Base*, Airplane*> other = FindRowAircraft(selection[index]);
        if (other.first && other.second)
            others.push_back(other);
    }
    EarthView* view = FindEarthView();
    // With no target of any kind nothing takes off yet: the group is handed to the globe view so
    // that a waypoint can be picked for it.
    if (!m_targetCraft && !m_targetCity && !m_hasAlienBase && m_waypoint == TPoint())
    {
        std::vector<Airplane*> group;
        for (const auto& other : others)
            group.push_back(other.second);
        if (view)
            view->EnterWaypointMode(first, group);
        return;
    }
    Game& game = GetGameShell().game;
    FlightControl& flights = game.flightControl;
    // Tested before anything is changed, so a refused launch leaves the crew and the flights as
    // they were.
    if (flights.HasFlight(first))
    {
        LogWrite(str("InterceptDialog: ") + first->GetName() + " is already flying; nothing is launched.");
        return;
    }
    // The flight starts at the base's position and has to be registered before it is given its
    // destination below.
    flights.AddMissionFlight(
        TVec2(static_cast<float>(base->position.x), static_cast<float>(base->position.y)), first,
        &game.corporation);
    base->RemoveCrewFromWounded(first);
    // ParseTarget sets at most one target, so the order of these branches does not decide between
    // rivals; the last one is the waypoint, already known to be set.
    if (m_targetCraft)
        flights.Intercept(first, m_targetCraft);
    else if (m_hasAlienBase)
        flights.FlyTo(first, TVec2(static_cast<float>(m_alienBase.x), static_cast<float>(m_alienBase.y)),
                      kGroundTargetAltitude);
    else if (m_targetCity)
        flights.FlyTo(first, TVec2(static_cast<float>(m_targetCity->x), static_cast<float>(m_targetCity->y)),
                      kGroundTargetAltitude);
    else
        flights.FlyTo(first, TVec2(static_cast<float>(m_waypoint.x), static_cast<float>(m_waypoint.y)),
                      kWaypointAltitude);
    // The new interface element is given the aircraft's id rather than a pointer to it.
    PostToWindowManager(new AddInterceptorUI(first->id));
    flights.UpdateMarker(first);
    for (const auto& [otherBase, airplane] : others)
    {
        // Only the leader was given a destination; the others are attached to it and receive no
        // order of their own here.
        flights.JoinSquadron(first, airplane);
        otherBase->RemoveCrewFromWounded(airplane);
    }
    // The launch itself works without a globe view; only leaving its modes depends on one.
    if (view)
        view->CancelModes();
}

// Gives null for a null window or one of another class. The tag test must come first, as
// static_cast checks nothing at run time.
InterceptDialog* CastToInterceptDialog(TWindow* window)
{
    return window && window->IsKindOf(InterceptDialog::GetCreateFn()) ? static_cast<InterceptDialog*>(window)
                                                                      : nullptr;
}

} // namespace Skarvelans
