/*
 * Creates, places, refreshes and removes the markers on the geoscape view. A message from the
 * model runs a script that adds a child window; the child is renamed to a key built from its base,
 * craft, place or number, and the refresh methods later find it by that key and place it from the
 * model's coordinates. Names must therefore be set before a refresh, and built the same way in
 * both places. Waypoint names are also kept in m_waypointMarkers and button actions in
 * m_buttonActions, and RemoveChild keeps both in step with the children.
 */
#include "engine/foundation/FormatString.h"
#include "engine/foundation/TRect.h"
#include "engine/ui/TButton.h"
#include "engine/ui/TMessage.h"
#include "engine/ui/TWindowManager.h"
#include "game/airtraffic/FlightControl.h"
#include "game/geoscape/ABDisplay.h"
#include "game/geoscape/ATDisplay.h"
#include "game/geoscape/AddAerialTerrorUI.h"
#include "game/geoscape/AddAlienBaseUI.h"
#include "game/geoscape/AddBaseUI.h"
#include "game/geoscape/AddCrashSiteUI.h"
#include "game/geoscape/AddEventUI.h"
#include "game/geoscape/AddInterceptorUI.h"
#include "game/geoscape/AddUFOUI.h"
#include "game/geoscape/AddWaypointUI.h"
#include "game/geoscape/BaseDisplay.h"
#include "game/geoscape/CSDisplay.h"
#include "game/geoscape/CityDisplay.h"
#include "game/geoscape/EarthView.h"
#include "game/geoscape/EventMarker.h"
#include "game/geoscape/GetModTexture.h"
#include "game/geoscape/InterceptorDisplay.h"
#include "game/geoscape/PostToWindowManager.h"
#include "game/geoscape/RemoveStr.h"
#include "game/geoscape/UFODisplay.h"
#include "game/geoscape/WaypointDisplay.h"
#include "game/model/Airplane.h"
#include "game/model/Base.h"
#include "game/model/City.h"
#include "game/shell/GameShell.h"
#include "game/widgets/NonUniformScaledButton.h"

#include <cmath>

using namespace KW50;

namespace Skarvelans
{

namespace
{

constexpr char kBaseScript[] = "scripts/humanbase.lua";
constexpr char kUfoScript[] = "scripts/ufo.lua";
constexpr char kInterceptorScript[] = "scripts/interceptor.lua";
constexpr char kWaypointScript[] = "scripts/waypoint.lua";
constexpr char kCrashSiteScript[] = "scripts/crashsite.lua";
constexpr char kAerialTerrorScript[] = "scripts/aerialterror.lua";
constexpr char kAlienBaseScript[] = "scripts/alienbase.lua";
constexpr char kCityScript[] = "scripts/city.lua";
// The prefixes are part of the lookup keys: a craft called X has the marker "ufo:X" or "cs:X"
// according to its kind. Creation, lookup and removal by prefix must agree on them.
constexpr char kUfoPrefix[] = "ufo:";
constexpr char kInterceptorPrefix[] = "interceptor:";
constexpr char kWaypointPrefix[] = "waypoint:";
constexpr char kCrashSitePrefix[] = "cs:";
constexpr char kAerialTerrorPrefix[] = "at:";
constexpr char kAlienBasePrefix[] = "ab:";
constexpr char kCityPrefix[] = "city:";
constexpr char kButton[] = "button";
constexpr int32_t kDirectChildren = 1;
// Detail levels of the city markers.
constexpr int32_t kCityDetailed = 2;
constexpr int32_t kCityNamed = 1;
// Headings are rounded up to tenths so that a craft's picture turns in steps.
constexpr float kHeadingSteps = 10.0f;

constexpr char kUfoButtonPrefix[] = "uitextures/ufobuttons/UFO_";
constexpr char kDropshipButton[] = "uitextures/dropshipbuttonup";
constexpr char kInterceptorButtonUp[] = "uitextures/interceptorbuttonup";
constexpr char kInterceptorButtonOver[] = "uitextures/interceptorbuttonover";
constexpr char kInterceptorButtonDown[] = "uitextures/interceptorbuttondown";

// Numbers the waypoint markers for the whole run; never saved.
int32_t g_waypointCounter = 0;

// The children whose names begin with the prefix, in child order.
std::vector<TWindow*> ChildrenNamed(const TWindow& parent, const char* prefix)
{
    // Collected into a separate list so that callers can remove children while walking it.
    std::vector<TWindow*> found;
    for (TWindow* child : parent.GetChildren())
        if (child && StartsWith(child->GetName(), prefix))
            found.push_back(child);
    return found;
}

FlightControl& Flights()
{
    return GetGameShell().game.flightControl;
}

// Names the marker of an aircraft or alien craft, fills it, links the craft to it and places it.
template <class Display>
void BindCraftMarker(EarthView& view, TWindow& marker, const str& name, Airplane& craft)
{
    marker.SetName(name);
    if (Display* display = CastToMarker<Display>(&marker))
        display->SetAirplane(&craft, &view);
    // The refresh below looks for the marker under the craft's GetMarkerName(), so both the
    // window's name and this link have to be in place before it runs.
    craft.SetMarker(&marker);
    view.RefreshAircraftMarkers();
}

} // namespace

// --- placing ---

void EarthView::PlaceMarker(TWindow& marker, int32_t x, int32_t y)
{
    TWindow* button = marker.FindChild(kButton, kDirectChildren);
    if (!button)
        return;
    // The map wraps round sideways, so a point off one edge is shown at the other: with a scaled
    // width of 1000, x = -30 becomes 970 and x = 1000 becomes 0. Only one width is added or taken
    // away, so the point may lie at most one width outside.
    TPoint s = MapToScreen(x, y);
    const auto width =
        static_cast<int32_t>(std::trunc(GetZoom() * static_cast<float>(Skarvelans::GetMapWidth())));
    if (s.x < 0)
        s.x += width;
    else if (s.x >= width)
        s.x -= width;
    // Centres the button, not the whole marker window, on the point. With the point at x = 100 and
    // a button 40 wide starting 10 inside the marker, the marker goes to 100 - 20 - 10 = 70, which
    // puts the button's middle back at 100.
    const TRect& rect = button->GetRect();
    marker.SetPosition(s.x - button->GetWidth() / 2 - rect.left, s.y - button->GetHeight() / 2 - rect.top);
}

void EarthView::SetButtonAction(TButton& button, EarthViewButtonAction* action)
{
    // The action is also recorded under the button's address, so the entry has to be erased before
    // the button is destroyed; ForgetButtonActions does that when a marker is removed.
    button.SetAction(action);
    m_buttonActions[&button] = action;
}

void EarthView::EarthViewButtonAction::Execute(TButton* button)
{
    if (m_view)
        m_view->HandleButtonClick(button);
}

TWindow* EarthView::RunMarkerScript(const char* script, const char* child)
{
    TWindowManager* manager = GetWindowManager();
    if (!manager)
        return nullptr;
    // The script is expected to add a direct child with the given stock name; null comes back if
    // it did not or if there is no window manager. Callers rename the child at once, which frees
    // the stock name so that the next run finds its own new window.
    manager->RunScriptFile(this, str(script));
    return FindChild(child, kDirectChildren);
}

// --- the model's messages ---

void EarthView::OnAddMessage(TMessage& message)
{
    // The type decides which class the message is cast to, so each cast must stay under its own
    // type check. Requests whose base or craft cannot be found are dropped without running a
    // script.
    const int32_t type = message.GetType();
    if (type == AddBaseUI::kType)
    {
        Base* base = static_cast<AddBaseUI&>(message).base;
        TWindow* marker = base ? RunMarkerScript(kBaseScript, "humanBase") : nullptr;
        if (!marker)
            return;
        marker->SetName(BaseDisplay::NameFor(base->name));
        if (BaseDisplay* display = CastToBaseDisplay(marker))
            display->SetBase(base->name);
        // Finds the marker by the name set above and takes the position from the corporation's
        // list, so a base that is not yet in that list is left unplaced.
        RefreshBaseMarkers();
        if (TButton* button = FindMarkerButton(*marker, kButton))
            SetButtonAction(*button, new OpenBaseAction(this));
    }
    else if (type == AddUFOUI::kType)
    {
        Airplane* craft = AirplaneRegistry().Find(static_cast<AddUFOUI&>(message).airplaneId);
        if (!craft)
            return;
        const str name = str(kUfoPrefix) + craft->GetName();
        // A repeated request reuses the craft's marker and binds it again instead of adding a
        // second one.
        TWindow* marker = FindChild(name, kUnlimitedDepth);
        if (!marker)
            marker = RunMarkerScript(kUfoScript, "newUFO");
        if (marker)
            BindCraftMarker<UFODisplay>(*this, *marker, name, *craft);
    }
    else if (type == AddInterceptorUI::kType)
    {
        Airplane* airplane = AirplaneRegistry().Find(static_cast<AddInterceptorUI&>(message).airplaneId);
        if (!airplane)
            return;
        const str name = str(kInterceptorPrefix) + airplane->GetName();
        // RefreshAircraftMarkers can post this request more than once before a marker exists, so
        // repeats are ignored here. A craft without a flight gets no marker either, since the
        // refresh walks the flights and would never place it.
        if (FindChild(name, kUnlimitedDepth) || !Flights().HasFlight(airplane))
            return;
        TWindow* marker = RunMarkerScript(kInterceptorScript, "newinterceptor");
        if (marker)
            BindCraftMarker<InterceptorDisplay>(*this, *marker, name, *airplane);
    }
    else if (type == AddWaypointUI::kType)
    {
        const auto& request = static_cast<AddWaypointUI&>(message);
        Airplane* airplane = AirplaneRegistry().Find(request.airplaneId);
        TWindow* marker = airplane ? RunMarkerScript(kWaypointScript, "newwaypoint") : nullptr;
        if (!marker)
            return;
        // One aircraft can have several waypoints, so the key uses a running number instead of the
        // craft's name: "waypoint:0", "waypoint:1" and so on.
        const str name = str(kWaypointPrefix) + IntToStr(g_waypointCounter++);
        marker->SetName(name);
        if (WaypointDisplay* display = CastToWaypointDisplay(marker))
        {
            display->airplane = airplane;
            display->point = request.point;
            display->button = FindMarkerButton(*marker, kButton);
        }
        // The refresh visits only the names in this list and reads the point from the display, so
        // both must be filled in before it is called.
        m_waypointMarkers.push_back(name);
        RefreshWaypointMarkers();
    }
    else if (type == AddCrashSiteUI::kType || type == AddAerialTerrorUI::kType)
    {
        const bool crash = type == AddCrashSiteUI::kType;
        const int32_t id = crash ? static_cast<AddCrashSiteUI&>(message).airplaneId
                                 : static_cast<AddAerialTerrorUI&>(message).airplaneId;
        Airplane* craft = AirplaneRegistry().Find(id);
        TWindow* marker = !craft  ? nullptr
                          : crash ? RunMarkerScript(kCrashSiteScript, "newCS")
                                  : RunMarkerScript(kAerialTerrorScript, "newAT");
        if (marker && crash)
            BindCraftMarker<CSDisplay>(*this, *marker, str(kCrashSitePrefix) + craft->GetName(), *craft);
        else if (marker)
            BindCraftMarker<ATDisplay>(*this, *marker, str(kAerialTerrorPrefix) + craft->GetName(), *craft);
    }
    else if (type == AddAlienBaseUI::kType)
    {
        const auto& request = static_cast<AddAlienBaseUI&>(message);
        TWindow* marker = RunMarkerScript(kAlienBaseScript, "newAB");
        if (!marker)
            return;
        marker->SetName(ABDisplay::NameFor(request.x, request.y));
        if (ABDisplay* display = CastToABDisplay(marker))
            display->SetLocation(TPoint(request.x, request.y), this);
        RefreshAlienBaseMarkers();
    }
    else if (type == AddEventUI::kType)
    {
        const auto& request = static_cast<AddEventUI&>(message);
        // Event markers are built directly, without a script or a lookup name; the refresh
        // recognises them by their type.
        AddChild(EventMarker::Make(TPoint(request.x, request.y), request.text, request.eventId), true);
        RefreshEventPositions();
    }
}

void EarthView::CreateCityMarkers()
{
    const std::vector<City>& cities = GetGameShell().game.cities;
    for (size_t i = 0; i < cities.size(); ++i)
    {
        TWindow* marker = RunMarkerScript(kCityScript, "city");
        if (!marker)
            continue;
        const str name = GetLocalizedText(cities[i].name);
        if (CityDisplay* display = CastToCityDisplay(marker))
            display->SetValues(name, GetLocalizedText(cities[i].country), static_cast<int32_t>(i), this);
        // RefreshCityMarkers rebuilds this key from the localized name, so the text must be the
        // same at both times for the marker to be found.
        marker->SetName(str(kCityPrefix) + name);
        RefreshCityMarkers();
    }
}

// --- refreshes ---

void EarthView::RepositionMarkers()
{
    // Markers hold screen positions worked out from the map position and zoom, so they are out of
    // date after either changes until this has run.
    RefreshBaseMarkers();
    RefreshAlienBaseMarkers();
    RefreshCityMarkers();
    RefreshEventPositions();
    RefreshAircraftMarkers();
    RefreshWaypointMarkers();
}

void EarthView::RefreshBaseMarkers()
{
    for (const Base* base : GetGameShell().game.corporation.bases)
        if (TWindow* marker = FindChild(BaseDisplay::NameFor(base->name), kDirectChildren))
            PlaceMarker(*marker, base->position.x, base->position.y);
}

void EarthView::RefreshAlienBaseMarkers()
{
    for (const AlienCorporations::AlienBaseRecord& base : GetGameShell().game.alienCorporations.alienBases)
        if (TWindow* marker = FindChild(ABDisplay::NameFor(base.x, base.y), kDirectChildren))
            PlaceMarker(*marker, base.x, base.y);
}

void EarthView::RefreshCityMarkers()
{
    const float zoom = GetZoom();
    for (const City& city : GetGameShell().game.cities)
    {
        CityDisplay* marker =
            CastToCityDisplay(FindChild(str(kCityPrefix) + GetLocalizedText(city.name), kDirectChildren));
        if (!marker)
            continue;
        PlaceMarker(*marker, city.x, city.y);
        // Both comparisons are strict and the detailed level is tested first. With popupDistance 1
        // and detailDistance 2, a zoom of 1 gives level 0, 1.5 and 2 give the named level, and 2.5
        // gives the detailed one.
        marker->SetDetailLevel(city.detailDistance < zoom  ? kCityDetailed
                               : city.popupDistance < zoom ? kCityNamed
                                                           : 0);
    }
}

void EarthView::RefreshWaypointMarkers()
{
    for (const str& name : m_waypointMarkers)
        if (WaypointDisplay* marker = CastToWaypointDisplay(FindChild(name, kDirectChildren)))
            PlaceMarker(*marker, static_cast<int32_t>(std::floor(marker->point.x)),
                        static_cast<int32_t>(std::floor(marker->point.y)));
}

void EarthView::RefreshAircraftMarkers()
{
    FlightControl& flights = Flights();
    // Only the leader of a flight is handled; its squadron shows up merely as a different picture
    // on an alien craft's marker.
    for (size_t i = 0; i < flights.flights.size(); ++i)
    {
        const FlightControl::Flight& flight = flights.flights[i];
        Airplane* airplane = flight.leader;
        if (!airplane)
            continue;
        // A transferring leader without a marker has one requested here. The name is read again
        // just below, so a leader that still has none is skipped until a later refresh.
        if (airplane->status == Airplane::kTransferring && airplane->GetMarkerName().IsEmpty())
            PostToWindowManager(new AddInterceptorUI(airplane->id));
        if (airplane->GetMarkerName().IsEmpty())
            continue;
        TWindow* marker = FindChild(airplane->GetMarkerName(), kDirectChildren);
        if (!marker || marker == this)
            continue;
        // Markers come to the front in flight order, so those of later flights end up above those
        // of earlier ones.
        marker->Reorder(kReorderToFront);
        TWindow* buttonWindow = marker->FindChild(kButton, kDirectChildren);
        if (!buttonWindow)
            continue;
        PlaceMarker(*marker, static_cast<int32_t>(std::floor(airplane->position.x)),
                    static_cast<int32_t>(std::floor(airplane->position.y)));
        NonUniformScaledButton* button = CastToNonUniformScaledButton(buttonWindow);
        // Crash site and aerial terror markers are moved like the others but keep their own
        // picture and are not rotated.
        if (!button || CastToCSDisplay(marker) || CastToATDisplay(marker))
            continue;
        const TVec2 heading = flight.heading;
        if (UFODisplay* ufo = CastToUFODisplay(marker))
        {
            str base = str(kUfoButtonPrefix) + ufo->GetTypeName();
            // Rounding goes upwards, not to the nearest tenth: 0.52 becomes 0.6 and -0.52 becomes
            // -0.5. A y of -0.05 becomes zero and so does not count as negative in the test below.
            TVec2 direction(std::ceil(kHeadingSteps * heading.x) / kHeadingSteps,
                            std::ceil(kHeadingSteps * heading.y) / kHeadingSteps);
            if (direction.y < 0.0f)
            {
                // Headings with negative y use a separate "_d" picture turned by the opposite
                // vector: (0.3, -0.8) becomes (-0.3, 0.8) with "_d". The rotation given to the
                // button therefore never has a negative y.
                direction = TVec2(-direction.x, -direction.y);
                base += "_d";
            }
            if (!flight.squadron.empty())
                base += "_escorts";
            // The mask is chosen before "_landed" is added, so a landed craft shares the mask of
            // the flying one. Suffixes are added in a fixed order that the texture names have to
            // follow, for example "_d_escorts_landed".
            button->SetMask(GetModTexture(base + "_mask"));
            if (airplane->altitude == 0.0f)
            {
                // A craft on the ground is shown upright whatever its heading, though "_d" stays
                // in the picture's name if the heading called for it.
                direction = TVec2(0.0f, 1.0f);
                base += "_landed";
            }
            button->LoadStateImages(base, base + "_over", base + "_over");
            button->SetRotation(direction);
            continue;
        }
        // Seats for soldiers mark a craft as a dropship, which has one picture for all three
        // button states. Unlike alien craft, these turn with the exact heading.
        if (airplane->soldierSeats > 0)
            button->LoadStateImages(kDropshipButton, kDropshipButton, kDropshipButton);
        else
            button->LoadStateImages(kInterceptorButtonUp, kInterceptorButtonDown, kInterceptorButtonOver);
        button->SetRotation(heading);
    }
}

// --- removal ---

void EarthView::RemoveMarkers(Airplane* airplane)
{
    // A null airplane removes the waypoint markers of every craft. Names in the list that match no
    // waypoint child are passed over.
    for (size_t i = 0; i < m_waypointMarkers.size(); ++i)
    {
        WaypointDisplay* marker = CastToWaypointDisplay(FindChild(m_waypointMarkers[i], kDirectChildren));
        if (!marker || (airplane && marker->airplane != airplane))
            continue;
        RemoveChild(marker);
        delete marker;
        // RemoveChild has taken the name out of the list, so the next one has moved into this
        // index. At index 0 the unsigned value wraps round and the loop's ++i brings it back to 0.
        --i;
    }
}

void EarthView::RemoveMarkers(Airplane& airplane)
{
    RemoveMarkers(&airplane);
}

void EarthView::ForgetButtonActions(const TWindow& window)
{
    if (m_buttonActions.empty())
        return;
    // Works through the whole subtree, because the buttons are children of the marker and the map
    // is keyed by the address of the button itself.
    m_buttonActions.erase(&window);
    for (const TWindow* child : window.GetChildren())
        if (child)
            ForgetButtonActions(*child);
}

bool EarthView::RemoveChild(TWindow* child)
{
    if (!child)
        return TWindow::RemoveChild(child);
    // Needs the child intact for its type, name and children, so callers must remove a marker
    // first and delete it afterwards.
    if (CastToWaypointDisplay(child))
        RemoveStr(m_waypointMarkers, child->GetName());
    // The buttons go with the marker: a later button at the same address must not find their actions.
    ForgetButtonActions(*child);
    return TWindow::RemoveChild(child);
}

void EarthView::RemoveBaseMarker(const str& baseName)
{
    TWindow* marker = FindChild(BaseDisplay::NameFor(baseName), kDirectChildren);
    if (!marker || marker == this)
        return;
    // The marker is only queued for deletion here and does not go through RemoveChild, so its
    // button's action has to be dropped by hand.
    if (TButton* button = CastToTButton(marker->FindChild(kButton, kUnlimitedDepth)))
        m_buttonActions.erase(button);
    GetGameShell().deferredDeletes.push_back(marker);
}

void EarthView::RemoveBaseMarker(Base& base)
{
    RemoveBaseMarker(base.name);
}

void EarthView::RemoveAlienBaseMarker(int32_t x, int32_t y)
{
    TWindow* marker = FindChild(ABDisplay::NameFor(x, y), kUnlimitedDepth);
    if (!marker || marker == this)
        return;
    // RemoveChild only detaches the marker, which is why it is deleted separately.
    RemoveChild(marker);
    delete marker;
}

void EarthView::RemoveSavedMarkers()
{
    // The null argument clears all waypoints. Base, city and flying craft markers stay, and event
    // markers are replaced by LoadEventMarkers itself.
    RemoveMarkers(nullptr);
    RemoveCrashSiteMarkers();
    RemoveAerialTerrorMarkers();
    RemoveAlienBaseMarkers();
}

void EarthView::RemoveMarkersNamed(const char* prefix)
{
    for (TWindow* marker : ChildrenNamed(*this, prefix))
    {
        // The craft forgets the marker now: a loaded craft of the same name will have one of its own,
        // which this craft's end must not take away.
        Airplane* craft = nullptr;
        if (const CSDisplay* site = CastToCSDisplay(marker))
            craft = site->GetAirplane();
        else if (const ATDisplay* run = CastToATDisplay(marker))
            craft = run->GetAirplane();
        // The name is cleared only if it still refers to this marker; a craft that has since been
        // linked to another one keeps that link. Alien base markers have no craft, so nothing is
        // cleared for them.
        if (craft && craft->markerName == marker->GetName())
            craft->markerName = str();
        RemoveChild(marker);
        // The marker is detached at once, so lookups by name no longer find it, while the window
        // itself is left to the deferred list.
        GetGameShell().deferredDeletes.push_back(marker);
    }
}

void EarthView::RemoveCrashSiteMarkers()
{
    RemoveMarkersNamed(kCrashSitePrefix);
}

void EarthView::RemoveAerialTerrorMarkers()
{
    RemoveMarkersNamed(kAerialTerrorPrefix);
}

void EarthView::RemoveAlienBaseMarkers()
{
    // Relies on the names made by ABDisplay::NameFor beginning with this prefix.
    RemoveMarkersNamed(kAlienBasePrefix);
}

} // namespace Skarvelans
