#include "engine/foundation/FormatString.h"
#include "engine/foundation/Rounding.h"
#include "engine/foundation/TRect.h"
#include "engine/ui/LuaMemberBinding.h"
#include "engine/ui/TButton.h"
#include "engine/ui/TModalWindow.h"
#include "engine/ui/TText.h"
#include "engine/ui/TWindowManager.h"
#include "engine/ui/TWindowScript.h"
#include "engine/ui/TWindowSpider.h"
#include "game/airtraffic/FlightControl.h"
#include "game/campaign/FormatLocalizedText.h"
#include "game/campaign/GameConfig.h"
#include "game/geoscape/ABDisplay.h"
#include "game/geoscape/ATDisplay.h"
#include "game/geoscape/AddInterceptorUI.h"
#include "game/geoscape/AddWaypointUI.h"
#include "game/geoscape/BaseDisplay.h"
#include "game/geoscape/ButtonChooser.h"
#include "game/geoscape/CSDisplay.h"
#include "game/geoscape/CityDisplay.h"
#include "game/geoscape/EarthView.h"
#include "game/geoscape/EnterBaseName.h"
#include "game/geoscape/InterceptorDisplay.h"
#include "game/geoscape/NavigationBar.h"
#include "game/geoscape/PostToWindowManager.h"
#include "game/geoscape/UFODisplay.h"
#include "game/model/Airplane.h"
#include "game/model/Base.h"
#include "game/model/City.h"
#include "game/shell/GameShell.h"
#include "game/shell/NotificationFunctions.h"
#include "game/shell/ShellFlags.h"
#include "game/widgets/FormatMoney.h"
#include "game/widgets/ScalingText.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

using namespace KW50;

namespace Skarvelans
{

namespace
{

constexpr char kInterceptLinkName[] = "interceptLink";
constexpr char kCancelWaypoint[] = "cancelwaypoint";
constexpr char kNormalModeGlobal[] = "NormalMode";
constexpr char kDefaultBaseNameGlobal[] = "defaultBaseName";
constexpr char kEnterBaseNameText[] = "DoModal(\"scripts/enterbasename.lua\");";
constexpr char kButtonListText[] = "DisplayDialog { \"scripts/buttonlist.lua\" };";
constexpr char kEnterBaseNameDialog[] = "enterbasename";
constexpr char kButtonChooserName[] = "buttonlist";
constexpr char kAlienBaseChooserLabel[] = "AlienBase";
constexpr char kMapLocation[] = "maplocation";
constexpr char kInfoHeader[] = "bgtextheader";
constexpr char kInfoStats[] = "bgtextstats";
constexpr char kInfoValue[] = "bgtextvalue";
constexpr char kMarkerButton[] = "button";
constexpr char kPanelLineBreak[] = "<br/>";
// A map click sends the aircraft at this altitude in metres; an order flies at the craft's own height.
constexpr float kMapClickAltitude = 16000.0f;
constexpr float kOrderAltitude = 0.0f;

FlightControl& OrderFlights()
{
    return GetGameShell().game.flightControl;
}

Corporation& Organisation()
{
    return GetGameShell().game.corporation;
}

TVec2 ToVec(const TPoint& point)
{
    return TVec2(static_cast<float>(point.x), static_cast<float>(point.y));
}

// The point with x brought into [0, W).
TPoint WrapIntoMap(TPoint point)
{
    const int32_t width = Skarvelans::GetMapWidth();
    if (point.x < 0)
        point.x += width;
    if (width > 0)
        point.x %= width;
    return point;
}

TPoint CentreOf(const TWindow& window)
{
    const TRect rect = window.GetScreenRectCopy();
    return TPoint(rect.left + (rect.right - rect.left) / 2, rect.top + (rect.bottom - rect.top) / 2);
}

str JoinLines(std::initializer_list<str> lines)
{
    str joined;
    for (const str& line : lines)
        joined += joined.IsEmpty() ? line : str(kPanelLineBreak) + line;
    return joined;
}

// The label of a region's standing: its relation at the last funding against its starting relation.
const char* RelationLabel(const Game& game, int32_t region)
{
    struct Step
    {
        float from;
        const char* label;
    };
    static constexpr Step kSteps[] = {{2.0f, "Relation.Superb"}, {1.5f, "Relation.Excellent"},
                                      {1.1f, "Relation.Good"},   {0.9f, "Relation.Average"},
                                      {0.5f, "Relation.Poor"},   {0.0f, "Relation.Bad"}};
    const float maximum = GetGameShell().config.continentInitRelation[region];
    const float q = maximum != 0.0f ? game.continents[region].monthEndRelation / maximum : 0.0f;
    for (const Step& step : kSteps)
        if (q >= step.from)
            return step.label;
    return "Relation.Lost";
}

// Collects the marker buttons near a clicked one, with the names a chooser lists them under.
class NearbyButtons : public TWindowSpider
{
public:
    NearbyButtons(const TButton& clicked, std::vector<EarthView::ButtonChoice>& found)
        : m_centre(CentreOf(clicked)), m_radius(clicked.GetWidth() / 2), m_found(found)
    {
    }
    bool Visit(TWindow* window) override
    {
        TButton* button = nullptr;
        str name;
        Describe(*window, button, name);
        if (button && !name.IsEmpty() && IsNear(*button))
            m_found.emplace_back(button, name);
        return true;
    }

private:
    static void Describe(TWindow& window, TButton*& button, str& name)
    {
        if (BaseDisplay* base = CastToBaseDisplay(&window))
            name = base->GetChooserName();
        else if (UFODisplay* ufo = CastToUFODisplay(&window))
            name = ufo->GetChooserName();
        else if (InterceptorDisplay* interceptor = CastToInterceptorDisplay(&window))
        {
            const Airplane* airplane = interceptor->GetAirplane();
            if (airplane && airplane->status != Airplane::kTransferring)
                name = interceptor->GetChooserName();
        }
        else if (CastToABDisplay(&window))
            name = FormatLocalizedText(kAlienBaseChooserLabel);
        else if (CityDisplay* city = CastToCityDisplay(&window))
        {
            if (city->GetFlags() & TWindow::kFlagVisible)
            {
                button = city->GetActiveButton();
                name = city->GetChooserName();
            }
            return;
        }
        else if (CSDisplay* site = CastToCSDisplay(&window))
            name = site->GetChooserName();
        else if (ATDisplay* run = CastToATDisplay(&window))
            name = run->GetChooserName();
        else
            return;
        button = FindMarkerButton(window, kMarkerButton);
    }
    bool IsNear(const TButton& button) const
    {
        const TPoint centre = CentreOf(button);
        const auto dx = static_cast<double>(centre.x - m_centre.x);
        const auto dy = static_cast<double>(centre.y - m_centre.y);
        const double distance = std::floor(std::sqrt(dx * dx + dy * dy));
        const double reach = (static_cast<double>(button.GetWidth()) * 0.5 + static_cast<double>(m_radius)) *
                             static_cast<double>(GetGameShell().config.buttonsOverlapAdjust);
        return distance < reach;
    }

    TPoint m_centre;
    int32_t m_radius;
    std::vector<EarthView::ButtonChoice>& m_found;
};

} // namespace

// --- modes ---

TWindow* EarthView::FindInParent(const char* name) const
{
    TWindow* parent = GetParent();
    return parent ? parent->FindChild(name, kUnlimitedDepth) : nullptr;
}

void EarthView::HighlightLink(const char* name, bool on)
{
    TWindow* window = FindInParent(name);
    if (!window || !window->IsKindOf(ScalingText::GetCreateFn()))
        return;
    auto* link = static_cast<ScalingText*>(window);
    link->SetHoverSuspended(on);
    link->SetColor(on ? link->GetHoverColour() : link->GetNormalColour());
}

void EarthView::SetCancelWaypointShown(bool on)
{
    if (TWindow* cancel = FindInParent(kCancelWaypoint))
    {
        const uint32_t flags = cancel->GetFlags();
        cancel->SetFlags(on ? flags | kFlagVisible : flags & ~kFlagVisible);
    }
}

void EarthView::SetNavigationEnabled(bool enabled)
{
    // While a map mode waits for its click, the bar's other controls take no input.
    if (NavigationBar* bar = FindNavigationBar())
        bar->SetControlsEnabled(enabled);
}

void EarthView::ToggleBuildBaseMode()
{
    if (m_waypointMode)
        CancelModes();
    if (m_buildBaseMode)
    {
        if (!Organisation().bases.empty())
            CancelModes();
        else
            HighlightLink(kBuildBaseLink, false);
        return;
    }
    GetGameShell().game.LockTime();
    m_buildBaseMode = true;
    SetNavigationEnabled(false);
    HighlightLink(kBuildBaseLink, true);
}

void EarthView::EnterWaypointMode(Airplane* airplane, const std::vector<Airplane*>& group)
{
    if (m_buildBaseMode)
        CancelModes();
    if (m_waypointMode)
        return;
    GetGameShell().game.LockTime();
    m_waypointMode = true;
    m_chosenAircraft = airplane;
    m_chosenGroup = group;
    SetCancelWaypointShown(true);
    SetNavigationEnabled(false);
}

void EarthView::EnterInterceptMode()
{
    if (m_waypointMode)
        return;
    GetGameShell().game.LockTime();
    m_waypointMode = true;
    m_chosenAircraft = nullptr;
    m_chosenGroup.clear();
    SetCancelWaypointShown(true);
    SetNavigationEnabled(false);
    HighlightLink(kInterceptLinkName, true);
}

void EarthView::CancelModes()
{
    Game& game = GetGameShell().game;
    if (m_buildBaseMode)
    {
        m_buildBaseMode = false;
        game.UnlockTime();
        HighlightLink(kBuildBaseLink, false);
    }
    if (m_waypointMode)
    {
        m_waypointMode = false;
        m_chosenAircraft = nullptr;
        m_chosenGroup.clear();
        game.UnlockTime();
        SetCancelWaypointShown(false);
        HighlightLink(kInterceptLinkName, false);
    }
    SetNavigationEnabled(true);
}

void EarthView::BindNormalMode()
{
    BindLuaMember(kNormalModeGlobal, this, &EarthView::CancelModes, m_luaBindings);
}

// --- clicks on the map ---

str EarthView::DefaultBaseName(const TPoint& site)
{
    const int32_t region = Skarvelans::FindRegionAtMapPoint(*this, site);
    if (region < 0 || static_cast<size_t>(region) >= m_regions.size())
        return str();
    const str name = GetLocalizedText(m_regions[static_cast<size_t>(region)].GetCode());
    int32_t count = 0;
    for (const Base* base : Organisation().bases)
        count += base->name == name ? 1 : 0;
    return count > 0 ? name + " " + IntToStr(count + 1) : name;
}

void EarthView::OnModeClick(const TPoint& point)
{
    if (m_buildBaseMode)
    {
        const int32_t region = Skarvelans::FindRegionAtMapPoint(*this, ScreenToMap(point));
        if (region < 0)
            return;
        m_chosenBaseSite = WrapIntoMap(ScreenToMap(point));
        TWindowManager* manager = GetWindowManager();
        TWindowScript* script = manager ? manager->GetScript() : nullptr;
        if (!script)
            return;
        script->SetGlobalString(kDefaultBaseNameGlobal, DefaultBaseName(m_chosenBaseSite));
        script->DoLuaString(kEnterBaseNameText);
        TModalWindow* top = manager->GetTopModal();
        TWindow* dialog = top ? top->FindChild(kEnterBaseNameDialog, kUnlimitedDepth) : nullptr;
        if (dialog && dialog->IsKindOf(EnterBaseName::GetCreateFn()))
            static_cast<EnterBaseName*>(dialog)->SetPlacement(
                m_chosenBaseSite, GetLocalizedText(m_regions[static_cast<size_t>(region)].GetCode()));
        return;
    }
    if (m_waypointMode)
        SendChosenAircraftToPoint(WrapIntoMap(ScreenToMap(point)));
}

void EarthView::SendChosenAircraftToPoint(const TPoint& target)
{
    if (!m_waypointMode)
        return;
    Airplane* chosen = m_chosenAircraft;
    if (!chosen)
    {
        CancelModes();
        ShowInterceptDialogForWaypoint(target.x, target.y);
        return;
    }
    FlightControl& flights = OrderFlights();
    // With Shift a flying aircraft keeps its route and the click appends to it.
    if (!flights.HasFlight(chosen) || !g_shiftHeld)
    {
        if (!LaunchChosenAircraft())
            return;
        m_chosenGroup.clear();
    }
    flights.FlyTo(chosen, ToVec(target), kMapClickAltitude);
    PostToWindowManager(new AddWaypointUI(ToVec(target), chosen->id));
    if (!g_shiftHeld)
        CancelModes();
}

// --- orders ---

bool EarthView::LaunchChosenAircraft()
{
    Airplane* chosen = m_chosenAircraft;
    if (!chosen)
        return false;
    FlightControl& flights = OrderFlights();
    if (flights.HasFlight(chosen))
    {
        flights.Patrol(chosen, chosen->position);
        RemoveMarkers(chosen);
        return true;
    }
    const Base* base = Organisation().FindBase(chosen->homeBase);
    if (!base)
        return false;
    flights.AddMissionFlight(ToVec(base->position), chosen, &Organisation());
    for (Airplane* member : m_chosenGroup)
        flights.JoinSquadron(chosen, member);
    PostToWindowManager(new AddInterceptorUI(chosen->id));
    return true;
}

void EarthView::SendChosenAircraftToCraft(Airplane* target)
{
    LaunchChosenAircraft();
    if (m_chosenAircraft)
        OrderFlights().Intercept(m_chosenAircraft, target);
    CancelModes();
}

void EarthView::SendChosenAircraftToCity(const City* city)
{
    if (city)
        SendChosenAircraftToPoint(city->x, city->y);
}

void EarthView::SendChosenAircraftToAlienBase(int32_t x, int32_t y)
{
    SendChosenAircraftToPoint(x, y);
}

void EarthView::SendChosenAircraftToPoint(int32_t x, int32_t y)
{
    LaunchChosenAircraft();
    if (m_chosenAircraft)
        OrderFlights().FlyTo(m_chosenAircraft, ToVec(TPoint(x, y)), kOrderAltitude);
    CancelModes();
}

bool EarthView::ChosenGroupHasEmptyDropship() const
{
    const auto empty = [](const Airplane* airplane)
    {
        return airplane && airplane->soldierSeats > 0 && airplane->seatsUsed == 0 &&
               airplane->vehiclesAboard == 0;
    };
    if (empty(m_chosenAircraft))
        return true;
    for (const Airplane* member : m_chosenGroup)
        if (empty(member))
            return true;
    return false;
}

bool EarthView::RefusesGroundTarget() const
{
    const FlightControl& flights = OrderFlights();
    if (m_chosenAircraft && flights.HasFlight(m_chosenAircraft))
        return flights.HasEmptyTroopCarrier(m_chosenAircraft);
    return ChosenGroupHasEmptyDropship();
}

// --- clicks on markers ---

std::vector<EarthView::ButtonChoice> EarthView::GatherNearbyButtons(TButton* clicked)
{
    std::vector<ButtonChoice> found;
    if (!clicked)
        return found;
    NearbyButtons spider(*clicked, found);
    ApplySpider(&spider, false);
    return found;
}

void EarthView::HandleButtonClick(TButton* clicked)
{
    if (m_buildBaseMode || !clicked)
        return;
    const std::vector<ButtonChoice> found = GatherNearbyButtons(clicked);
    if (found.size() == 1)
    {
        // A button without an entry belongs to a marker on its way out.
        const auto entry = m_buttonActions.find(found.front().first);
        if (entry != m_buttonActions.end())
            entry->second->Activate(found.front().first);
        return;
    }
    TWindowManager* manager = GetWindowManager();
    if (!manager || !manager->GetScript())
        return;
    manager->GetScript()->DoLuaString(kButtonListText);
    TModalWindow* top = manager->GetTopModal();
    TWindow* chooser = top ? top->FindChild(kButtonChooserName, kUnlimitedDepth) : nullptr;
    if (chooser && chooser->IsKindOf(ButtonChooser::GetCreateFn()))
        static_cast<ButtonChooser*>(chooser)->SetData(found);
}

// --- the texts under the mouse ---

void EarthView::UpdateMouseTexts(const TPoint& point)
{
    const auto lookUp = [this](TWindow*& cached, const char* name)
    {
        if (!cached)
            cached = FindInParent(name);
        return cached;
    };
    const TPoint map = ScreenToMap(point);
    if (TText* location = CastToTText(lookUp(m_mapLocation, kMapLocation)))
        location->SetText(map.y >= 0 && map.y < GetMapHeight() ? str::Format("X: %04d, Y: %04d", map.x, map.y)
                                                               : str("X: ----, Y: ----"));
    TText* header = CastToTText(lookUp(m_infoHeader, kInfoHeader));
    TText* stats = CastToTText(lookUp(m_infoStats, kInfoStats));
    TText* value = CastToTText(lookUp(m_infoValue, kInfoValue));
    if (!header || !stats || !value)
        return;
    if (m_buildBaseMode && !Organisation().bases.empty())
    {
        header->SetText(FormatLocalizedText("BaseConstructionHeader"));
        stats->SetText(FormatLocalizedText("BaseConstructionCost"));
        value->SetText(FormatMoney(Config().newBaseCost));
        return;
    }
    const Game& game = GetGameShell().game;
    const int32_t rounding = std::max(Config().forecastChangeRounding, 1);
    // The forecast change, rounded to the configured step.
    const auto forecast = [rounding](int32_t next, int32_t last)
    {
        const auto change = static_cast<float>(static_cast<int64_t>(next) - last);
        return RoundToInt(change / static_cast<float>(rounding)) * rounding;
    };
    const int32_t region = Skarvelans::FindRegionAtMapPoint(*this, map);
    if (region < 0 || region >= kRegionCount)
    {
        header->SetText(FormatLocalizedText("KEYINFORMATION"));
        stats->SetText(FormatLocalizedText("KEYINFORMATIONSTATS"));
        value->SetText(JoinLines({FormatMoney(game.GetTotalLastFunding()),
                                  FormatMoney(Organisation().GetMonthlyUpkeep()),
                                  FormatMoney(forecast(game.GetTotalFunding(), game.GetTotalLastFunding())),
                                  FormatThousands(game.GetTotalRegionTally())}));
        return;
    }
    header->SetText(FormatLocalizedText(m_regions[static_cast<size_t>(region)].GetCode()));
    stats->SetText(FormatLocalizedText("CONTINENTINFORMATIONSTATS"));
    const str change =
        game.IsRegionRelationCapped(region)
            ? FormatLocalizedText("Funding.PredictedChange.Maxed")
            : FormatMoneyChange(forecast(game.GetRegionFunding(region), game.GetRegionLastFunding(region)));
    value->SetText(JoinLines({FormatLocalizedText(RelationLabel(game, region)),
                              FormatMoney(game.GetRegionLastFunding(region)), change,
                              FormatThousands(game.continents[region].tally)}));
}

} // namespace Skarvelans
