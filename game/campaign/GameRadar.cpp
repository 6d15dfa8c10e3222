/*
 * Decides which craft the player's radar finds, keeps in sight or loses, and which alien bases its
 * aircraft discover. UpdateRadar drives it: a target without a marker name is swept for, and one
 * with a marker is checked for tracking. Finding a craft needs both range and a lucky roll, while
 * keeping it needs range alone. DetectCraft posts the request for a marker and LoseCraft takes the
 * marker away, so the marker is the state that links one update to the next.
 */
#include "game/campaign/Game.h"

#include "game/campaign/FormatLocalizedText.h"
#include "game/geoscape/AddUFOUI.h"
#include "game/geoscape/PostToWindowManager.h"
#include "game/model/Airplane.h"
#include "game/model/Base.h"
#include "game/shell/NotifyFlightEvents.h"

using namespace KW50;

namespace Skarvelans
{

namespace
{

// Crash sites fly no more: the radar neither finds nor loses them.
constexpr char kRadarCrashSiteMark[] = "Crashsite";
constexpr char kUfoNameLabel[] = "UFO";
constexpr char kUfoNumberFormat[] = "-%02d";

// Compares squares to spare the root, and the edge counts as inside: offsets 3 and 4 with range 5
// give 25 <= 25. A range of 0 matches only the very same point.
bool WithinRange(const TVec2& from, const TVec2& to, float range)
{
    const float dx = to.x - from.x;
    const float dy = to.y - from.y;
    return dx * dx + dy * dy <= range * range;
}

TVec2 BasePoint(const Base& base)
{
    return TVec2(static_cast<float>(base.position.x), static_cast<float>(base.position.y));
}

} // namespace

// Scales a 32-bit draw to a value from 0 up to just below 1, so a chance of 1 always succeeds.
// With a chance of 0.25, draws up to 1073741824 succeed.
bool RadarRollSucceeds(uint32_t bits, float chance)
{
    constexpr double kUnitPerDraw = 1.0 / 4294967296.0;
    return static_cast<double>(bits) * kUnitPerDraw <= static_cast<double>(chance);
}

// Stops at the first success, so the count of random numbers used varies. Three rolls at a chance
// of 0.5 succeed about 87.5 percent of the time; zero rolls draw nothing and fail.
bool Game::RollRadar(int32_t rolls, float chance)
{
    for (int32_t roll = 0; roll < rolls; ++roll)
    {
        if (RadarRollSucceeds(random.NextUInt32(), chance))
            return true;
    }
    return false;
}

bool Game::IsRadarTarget(const Airplane& craft) const
{
    if (craft.GetOwnName().IsNotEmpty() || !craft.detectable)
        return false;
    // A crash site is the flights' landed craft, whatever name the string table gives it: found again by a
    // sweep before its own marker is made, it would take a second marker that outlives it.
    if (flightControl.IsLanded(&craft))
        return false;
    return craft.callsign.Find(str(kRadarCrashSiteMark), TStrFlags(kStrIgnoreCase)) < 0;
}

// Bases sweep first, then aircraft in flight. The first success returns, so a craft is detected at
// most once per sweep.
bool Game::SweepForCraft(Airplane& craft, int32_t rolls)
{
    for (Base* base : corporation.bases)
    {
        const float range = GetRadarRange(base->radarStrength);
        // The roll comes last, so random numbers are drawn only for a craft in range.
        if (range > 0.0f && WithinRange(BasePoint(*base), craft.position, range) &&
            RollRadar(rolls, m_config.radarDetectionChance))
        {
            DetectCraft(base->quantumDecryptors > 0, craft);
            return true;
        }
    }
    for (Base* base : corporation.bases)
    {
        for (Airplane* aircraft : base->airplanes)
        {
            if (flightControl.HasFlight(aircraft) &&
                WithinRange(aircraft->position, craft.position, aircraft->radarRange) &&
                RollRadar(rolls, aircraft->radarChance))
            {
                // The aircraft reports with the decryptors of the base it belongs to.
                DetectCraft(base->quantumDecryptors > 0, craft);
                return true;
            }
        }
    }
    return false;
}

bool Game::IsCraftTracked(const Airplane& craft) const
{
    for (const Base* base : corporation.bases)
    {
        // Tracking stretches or shrinks the base's detection range by a factor: a range of 100
        // with a factor of 1.5 holds a craft out to 150. Aircraft below track at their plain radar
        // range.
        if (WithinRange(BasePoint(*base), craft.position,
                        GetRadarRange(base->radarStrength) * m_config.trackingRange))
            return true;
        for (const Airplane* aircraft : base->airplanes)
        {
            if (flightControl.HasFlight(aircraft) &&
                WithinRange(aircraft->position, craft.position, aircraft->radarRange))
                return true;
        }
    }
    return false;
}

void Game::UpdateRadar(int32_t rolls)
{
    // By index: a detection or loss posts messages and reports but never adds or ends a flight.
    for (size_t index = 0; index < flightControl.flights.size(); ++index)
    {
        Airplane* craft = flightControl.flights[index].leader;
        if (!craft || !IsRadarTarget(*craft))
            continue;
        if (craft->GetMarkerName().IsEmpty())
            SweepForCraft(*craft, rolls);
        else if (!IsCraftTracked(*craft))
            LoseCraft(*craft);
    }
    for (AlienCorporations::AlienBaseRecord& alienBase : alienCorporations.alienBases)
    {
        if (alienBase.discoveryTimer <= 0.0f)
            continue;
        const TVec2 point(static_cast<float>(alienBase.x), static_cast<float>(alienBase.y));
        for (const FlightControl::Flight& flight : flightControl.flights)
        {
            const Airplane* aircraft = flight.leader;
            // Only craft with an own name scout for alien bases, the same craft that IsRadarTarget
            // rules out as targets.
            if (aircraft && aircraft->GetOwnName().IsNotEmpty() &&
                WithinRange(aircraft->position, point, aircraft->radarRange))
            {
                alienCorporations.DiscoverAlienBase(alienBase);
                break;
            }
        }
    }
}

void Game::DetectCraft(bool fullReport, Airplane& craft)
{
    // Only ever raised here, so a later detection by a base without decryptors does not take it
    // back.
    if (fullReport)
        craft.decryptorDetected = true;
    // A number is used up only for a craft without a callsign; one found again keeps its name.
    // With the counter at 7 the name ends in "-07" and the counter moves to 8.
    if (craft.callsign.IsEmpty())
        craft.callsign =
            FormatLocalizedText(str(kUfoNameLabel)) + str::Format(kUfoNumberFormat, ufoCounter++);
    PostToWindowManager(new AddUFOUI(craft.id));
    // A craft found again gets its marker request above, but the player is notified only the first
    // time.
    if (craft.reported)
        return;
    craft.reported = true;
    NotifyUfoDetected(craft);
}

void Game::LoseCraft(Airplane& craft)
{
    // A landed craft keeps its marker even out of range. HasFlight is asked before GetFlight looks
    // the flight up.
    if (flightControl.HasFlight(&craft) &&
        flightControl.GetFlight(&craft).order == FlightControl::kOrderLanded)
        return;
    craft.SetMarker(nullptr);
    for (const FlightControl::Flight& flight : flightControl.flights)
    {
        // Each flight that was chasing the lost craft is reported; its target and order are not
        // changed here.
        if (flight.target == &craft && flight.leader)
            NotifyTargetLost(craft, *flight.leader);
    }
}

} // namespace Skarvelans
