#pragma once

#include "engine/foundation/TMersenneTwister.h"
#include "game/airtraffic/AlienDirector.h"
#include "game/airtraffic/FlightControl.h"
#include "game/airtraffic/TerrorMission.h"
#include "game/campaign/Game.h"
#include "game/geoscape/EarthView.h"
#include "game/model/Airplane.h"
#include "game/model/AlienBase.h"
#include "game/model/Base.h"
#include "game/model/City.h"
#include "game/model/EarthViewLink.h"
#include "game/model/IdRegistry.h"
#include "game/shell/GameShell.h"
#include "game/shell/GroundCombatHandOver.h"

#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace Skarvelans
{

// How often each of the player's answers was given.
struct PlayerFigures
{
    int32_t interceptorsLaunched = 0;
    int32_t shotDown = 0;
    int32_t drivenOff = 0;
    int32_t aircraftLost = 0;
    int32_t brokenOff = 0;
    int32_t dropshipsToCrashSites = 0;
    int32_t dropshipsToTerror = 0;
    int32_t groundWon = 0;
    int32_t groundLost = 0;
    int32_t baseDefences = 0;
    int32_t basesLost = 0;
};

// The player's side, played through the model as the geoscape's dialogs and the Earth view's orders play
// it, with answers drawn from the player's own generator: interceptors go after every tracked craft in the
// air, each meeting ends as the auto-resolve ends it, dropships go to every crash site and terrorised city
// in sight, and each ground combat ends with a drawn result as the return from a battle ends it.
class SoakPlayer
{
public:
    static constexpr uint32_t kDefaultSeed = 5151;

    SoakPlayer(Game& game, EarthView& view, uint32_t seed = kDefaultSeed) : m_game(game), m_view(view)
    {
        m_random.Seed(seed);
    }

    void Turn()
    {
        SettleEngagements();
        SettleGroundCombats();
        DefendBases();
        LoseCrashedDropships();
        SendDropships();
        LaunchInterceptors();
    }

    PlayerFigures figures;
    // What went wrong on the player's side (a turn that could not be played as asked); the caller reports
    // them.
    std::vector<std::string> faults;
    // Heard after a won ground combat, before the fought craft leaves the map: the beaten craft (the
    // attacker of a defended base) and the base whose soldiers fought. A player who also researches takes
    // the battle's spoils here.
    std::function<void(Airplane& target, Base* base)> afterGroundVictory;

private:
    FlightControl& Flights() { return m_game.flightControl; }
    bool Draw(double chance) { return m_random.NextDouble() < chance; }

    // A craft in a base's hangar, ready and out of the air, that carries troops (or only weapons).
    Airplane* ReadyCraft(bool troops)
    {
        for (Base* base : m_game.corporation.bases)
            for (Airplane* craft : base->airplanes)
            {
                const bool carrier = craft->soldierSeats > 0;
                if (craft->status == Airplane::kReady && !Flights().HasFlight(craft) && carrier == troops &&
                    (troops || !craft->weaponNames.empty()) &&
                    craft->typeName != KW50::str(kBaseDefenceCraftType))
                    return craft;
            }
        return nullptr;
    }

    // The Earth view's orders: the craft is chosen, launched from its base and sent. Choosing locks time,
    // which the running test unlocks.
    void SendToCraft(Airplane* craft, Airplane* target)
    {
        m_view.EnterWaypointMode(craft, {});
        m_view.SendChosenAircraftToCraft(target);
        Unlock();
    }
    void SendToCity(Airplane* craft, const City& city)
    {
        m_view.EnterWaypointMode(craft, {});
        m_view.SendChosenAircraftToCity(&city);
        Unlock();
    }
    void Unlock()
    {
        m_game.timeLocked = false;
        m_game.speedFactor = m_game.GetConfig().gameSpeed4;
    }

    void LaunchInterceptors()
    {
        std::vector<Airplane*> targets;
        for (const FlightControl::Flight& flight : Flights().flights)
        {
            Airplane* ufo = flight.leader;
            if (ufo->homeBase.IsEmpty() && ufo->GetMarkerName().IsNotEmpty() && ufo->altitude > 0.0f &&
                flight.order != FlightControl::kOrderAerialTerror && !Flights().IsTargeted(ufo))
                targets.push_back(ufo);
        }
        for (Airplane* ufo : targets)
        {
            Airplane* interceptor = ReadyCraft(false);
            if (!interceptor)
                return;
            SendToCraft(interceptor, ufo);
            ++figures.interceptorsLaunched;
        }
    }

    void SendDropships()
    {
        std::vector<Airplane*> sites;
        for (const FlightControl::Flight& flight : Flights().flights)
        {
            Airplane* craft = flight.leader;
            if (craft->homeBase.IsEmpty() && craft->GetMarkerName().IsNotEmpty() && craft->altitude == 0.0f &&
                !Flights().IsTargeted(craft))
                sites.push_back(craft);
        }
        for (Airplane* site : sites)
        {
            Airplane* dropship = ReadyCraft(true);
            if (!dropship)
                return;
            SendToCraft(dropship, site);
            ++figures.dropshipsToCrashSites;
        }
        for (const City& city : m_game.cities)
        {
            const auto* terror = dynamic_cast<const AlienMission::Terror*>(city.terrorMission);
            if (!terror || terror->state != AlienMission::Terror::kTerrorizing ||
                Flights().HasWaypointAt(city.x, city.y))
                continue;
            Airplane* dropship = ReadyCraft(true);
            if (!dropship)
                return;
            SendToCity(dropship, city);
            ++figures.dropshipsToTerror;
        }
    }

    // Each meeting as the engage dialog serves it, answered with the auto-resolve: the craft shot down
    // (a crash site where it falls over land), driven off, the aircraft lost, or the pursuit broken off.
    void SettleEngagements()
    {
        GameShell& shell = GetGameShell();
        while (!shell.engagements.empty())
        {
            const GameShell::Engagement engagement = shell.engagements.front();
            shell.engagements.pop_front();
            Airplane* aircraft = AirplaneRegistry().Find(engagement.aircraftId);
            Airplane* ufo = AirplaneRegistry().Find(engagement.ufoId);
            if (!aircraft || !Flights().HasFlight(aircraft))
                continue;
            if (!ufo || !Flights().HasFlight(ufo) || Flights().IsLanded(ufo))
            {
                Flights().ReturnHome(aircraft);
                continue;
            }
            const double roll = m_random.NextDouble();
            if (roll < 0.5)
            {
                ++aircraft->kills;
                UFOEscaped(ufo, true, false, false);
                ++figures.shotDown;
            }
            else if (roll < 0.75)
            {
                UFODrivenOff(ufo);
                ++figures.drivenOff;
            }
            else if (roll < 0.9)
            {
                if (Base* base = m_game.corporation.FindBase(aircraft->GetOwnName()))
                {
                    base->RemoveAirplane(aircraft);
                    ++figures.aircraftLost;
                    continue;
                }
            }
            else
                ++figures.brokenOff;
            if (Flights().HasFlight(aircraft))
                Flights().ReturnHome(aircraft);
        }
    }

    // Each ground combat the dropships asked for, ended with a drawn result as the return from the battle
    // ends it: the crew's fate, the missions told, then the fought craft leaves the map quietly.
    void SettleGroundCombats()
    {
        GameShell& shell = GetGameShell();
        while (!shell.groundCombatRequests.empty())
        {
            const GameShell::GroundCombatRequest request = shell.groundCombatRequests.front();
            shell.groundCombatRequests.pop_front();
            Airplane* target = AirplaneRegistry().Find(request.targetId);
            Airplane* dropship = AirplaneRegistry().Find(request.dropshipId);
            if (!target || !dropship)
                continue;
            EndGroundCombat(target, dropship, Draw(0.75));
        }
    }

    void EndGroundCombat(Airplane* target, Airplane* dropship, bool won)
    {
        Base* base = m_game.corporation.FindBase(dropship->GetOwnName());
        if (won)
        {
            ++figures.groundWon;
            if ((target->altitude == 0.0f && !target->IsCrashSite()) ||
                (target->IsCrashSite() && m_game.GetConfig().crashsiteFundingBonus))
                target->AwardVictory(
                    FindRegionAtMapPoint(static_cast<int32_t>(std::floor(target->position.x)),
                                         static_cast<int32_t>(std::floor(target->position.y))));
            Flights().ReturnHome(dropship);
            if (base)
                base->AfterGroundMission(dropship);
            m_game.corporation.AdvanceObjective();
            if (afterGroundVictory)
                afterGroundVictory(*target, base);
        }
        else
        {
            ++figures.groundLost;
            if (base)
                base->AfterGroundMission(dropship);
            // An empty bay flies nobody home: the dropship is lost with the battle.
            if (!dropship->bay.empty())
                Flights().ReturnHome(dropship);
            else if (base)
            {
                base->RemoveAirplane(dropship);
                dropship = nullptr;
            }
        }
        m_game.alienDirector.NotifyGroundMissionEnded(target, dropship, won);
        RemoveFoughtCraft(target);
    }

    // A base under attack that its defences did not save: lost without soldiers, else defended in a battle.
    void DefendBases()
    {
        GameShell& shell = GetGameShell();
        while (!shell.baseAttacks.empty())
        {
            const GameShell::BaseAttack attack = shell.baseAttacks.front();
            shell.baseAttacks.pop_front();
            Airplane* ufo = AirplaneRegistry().Find(attack.ufoId);
            Base* base = m_game.corporation.FindBase(attack.baseName);
            if (!ufo || !base || ufo->hull <= 0.0f)
                continue;
            ++figures.baseDefences;
            if (!base->HasDefenders())
            {
                m_game.corporation.DestroyBase(base);
                ++figures.basesLost;
                continue;
            }
            Airplane* defenders = m_game.CreateAirplane(KW50::str(kBaseDefenceCraftType), base, 0.0f, 1.0f);
            if (!defenders)
            {
                faults.push_back("no craft could carry the defenders of " + std::string(base->name.CStr()));
                return;
            }
            const bool won = Draw(0.8);
            if (won)
            {
                ++figures.groundWon;
                if (afterGroundVictory)
                    afterGroundVictory(*ufo, base);
            }
            else
            {
                ++figures.groundLost;
                ++figures.basesLost;
            }
            base->AfterGroundMission(defenders);
            m_game.alienDirector.NotifyGroundMissionEnded(ufo, defenders, won);
            RemoveFoughtCraft(ufo);
        }
    }

    // A dropship brought down on its way: the crew's survivors come home and the dropship is struck off.
    void LoseCrashedDropships()
    {
        GameShell& shell = GetGameShell();
        while (!shell.survivedCrashes.empty())
        {
            Airplane* dropship = AirplaneRegistry().Find(shell.survivedCrashes.front().craftId);
            shell.survivedCrashes.pop_front();
            Base* home = dropship ? m_game.corporation.FindBase(dropship->GetOwnName()) : nullptr;
            if (!home)
                continue;
            home->AfterGroundMission(dropship);
            home->RemoveAirplane(dropship);
            ++figures.aircraftLost;
        }
    }

    // The fought craft leaves the map as one that escaped, quietly; it leaves the registry first, as after
    // a battle.
    void RemoveFoughtCraft(Airplane* target)
    {
        if (IsAlienBaseKey(*target))
            return;
        AirplaneRegistry().Unregister(target->id, target);
        UFOEscaped(target, false, false, true);
    }

    Game& m_game;
    EarthView& m_view;
    KW50::TMersenneTwister m_random;
};

} // namespace Skarvelans
