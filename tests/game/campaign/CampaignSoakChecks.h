#pragma once

#include "game/airtraffic/AirSuperiorityMission.h"
#include "game/airtraffic/AlienDirector.h"
#include "game/airtraffic/AlienMission.h"
#include "game/airtraffic/BaseAttackMission.h"
#include "game/airtraffic/FlightControl.h"
#include "game/airtraffic/TerrorMission.h"
#include "game/airtraffic/TestMissions.h"
#include "engine/foundation/TMersenneTwister.h"
#include "engine/foundation/TStringTable.h"
#include "engine/ui/TWindowManager.h"
#include "game/campaign/FormatLocalizedText.h"
#include "game/campaign/Game.h"
#include "game/campaign/GameConfig.h"
#include "game/campaign/SaveFile.h"
#include "game/campaign/SaveFolder.h"
#include "game/geoscape/AddAerialTerrorUI.h"
#include "game/geoscape/AddCrashSiteUI.h"
#include "game/geoscape/AddInterceptorUI.h"
#include "game/model/Airplane.h"
#include "game/model/City.h"
#include "game/model/IdRegistry.h"
#include "game/shell/ClearNewsLists.h"
#include "game/shell/GameShell.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace Skarvelans
{

// A started campaign run at the top time speed by frames, day after day, with its alien side drawn by the
// real director: what must hold between any two frames, and the save that loads back into the running
// game after every day. The test brings the campaign, its map and its frame.
class CampaignSoakChecks
{
public:
    static constexpr int32_t kMonth = 30;
    // A frame of a game running at 60 frames a second.
    static constexpr float kFrameSeconds = 1.0f / 60.0f;
    // Far more than any wave table draws: a runaway director.
    static constexpr size_t kMostMissions = 200;

    // The campaign's own generator (radar sweeps, the story's crash sites) is seeded with the clock when the
    // program starts, and the missions' generator goes on from wherever earlier tests left it: both are
    // seeded here so that the soak takes the same path in any run, and both go back, with the director's,
    // when the soak ends.
    explicit CampaignSoakChecks(Game& campaign)
        : game(campaign), m_savedCampaignRandom(campaign.random),
          m_savedDirectorRandom(campaign.alienDirector.random),
          m_savedMissionRandom(AlienMission::MissionRandom())
    {
        game.random.Seed(kCampaignSeed);
        AlienMission::MissionRandom().Seed(kMissionSeed);
    }
    ~CampaignSoakChecks()
    {
        game.random = m_savedCampaignRandom;
        game.alienDirector.random = m_savedDirectorRandom;
        AlienMission::MissionRandom() = m_savedMissionRandom;
    }
    CampaignSoakChecks(const CampaignSoakChecks&) = delete;
    CampaignSoakChecks& operator=(const CampaignSoakChecks&) = delete;

    // Game days the soak runs: a month by default, the full soak with SKARVELANS_SOAK_DAYS=120.
    static int32_t SoakDays()
    {
        constexpr int32_t kDefaultDays = kMonth;
        const char* asked = std::getenv("SKARVELANS_SOAK_DAYS");
        const int32_t days = asked ? std::atoi(asked) : kDefaultDays;
        return days > 0 ? days : kDefaultDays;
    }

    // The body of a save after its header.
    static std::vector<uint8_t> SavedBody(const KW50::str& fileName)
    {
        SaveFile in;
        EXPECT_TRUE(in.OpenForReading(GetSaveFolder() + fileName));
        std::vector<uint8_t> body(in.BytesLeft());
        EXPECT_TRUE(in.ReadBytes(body.data(), body.size()));
        return body;
    }

    // Seeds the director and lets the started campaign run.
    void StartRunning()
    {
        game.alienDirector.random.Seed(51);
        game.ready = true;
        RunAtTopSpeed();
    }
    void RunAtTopSpeed()
    {
        game.timeLocked = false;
        game.speedFactor = game.GetConfig().gameSpeed4;
    }

    // Runs the campaign for the days by the test's frames. After each frame come the checks, then the
    // player's turn, then the geoscape's queues are drained as by a player who reads nothing more. After
    // each day the save round trip. The kinds of the missions that ran are collected.
    struct Turns
    {
        std::function<void()> frame;
        std::function<void()> player;
    };
    void RunDays(int32_t days, const Turns& turns)
    {
        CheckInvariants("at the start");
        while (daysRun < days && !testing::Test::HasFatalFailure())
        {
            const int32_t day = game.clock.day;
            while (game.clock.day == day && !testing::Test::HasFatalFailure())
            {
                turns.frame();
                for (const AlienMission::Mission* mission : game.alienDirector.activeMissions)
                    kindsSeen.insert(mission->GetKindName());
                // Held targets are checked before the player acts: a mission looks its target up again at
                // its next update.
                CheckInvariants(game.clock.FormatDate(false).CStr());
                if (turns.player)
                    turns.player();
                ClearNewsLists(GetGameShell());
            }
            ++daysRun;
            SaveAndLoadBack(game.clock.FormatDate(false).CStr());
        }
    }

    // Every kind of the wave table started; besides the waves, the story's forced crash site may come down.
    void ExpectEveryWaveKindDrawn() const
    {
        const std::set<std::string> waveKinds = {"Research",       "GroundAttack", "BombingRun",
                                                 "Terror",         "Construction", "SupplyRun",
                                                 "AirSuperiority", "Scout",        "BaseAttack"};
        std::set<std::string> drawn = kindsSeen;
        drawn.erase("ForcedCS");
        EXPECT_EQ(drawn, waveKinds);
    }

    // What must hold between any two frames. Counters are compared with the values of the previous check.
    void CheckInvariants(const std::string& when)
    {
        SCOPED_TRACE(when);
        CheckMissionCraft();
        CheckFlights();
        CheckHeldTargets();
        const int32_t counters[] = {game.ufoCounter, AlienMission::MissionCounter(), FlightListenerCounter(),
                                    game.flightControl.crashSiteCounter,
                                    game.flightControl.aerialTerrorCounter};
        for (size_t index = 0; index < std::size(counters); ++index)
            EXPECT_GE(counters[index], m_counters[index]) << "counter " << index << " never falls";
        std::copy(std::begin(counters), std::end(counters), std::begin(m_counters));
        EXPECT_LE(game.alienDirector.activeMissions.size() + game.alienDirector.pendingMissions.size(),
                  kMostMissions);
        EXPECT_GE(game.alienDirector.alienTicker, 0.0f);
    }

    // Saves, loads that save into the running game, saves again, loads that and saves a third time. A load
    // rebuilds the campaign from the file alone, so the last two bodies are equal whatever the running game
    // held. The first body may differ from them only where a load rule changes a value: the running game is
    // given those values first, and then the first body must equal the second too.
    void SaveAndLoadBack(const std::string& when)
    {
        SCOPED_TRACE(when);
        ApplyLoadRules();
        ASSERT_TRUE(game.Save("soak1.sav", "Soak"));
        ASSERT_TRUE(game.Load("soak1.sav"));
        ASSERT_TRUE(game.Save("soak2.sav", "Soak"));
        ASSERT_TRUE(game.Load("soak2.sav"));
        ASSERT_TRUE(game.Save("soak3.sav", "Soak"));
        const std::vector<uint8_t> second = SavedBody("soak2.sav");
        EXPECT_TRUE(SavedBody("soak3.sav") == second) << "a loaded campaign saves as it was loaded";
        const std::vector<uint8_t> first = SavedBody("soak1.sav");
        const auto differs = std::mismatch(first.begin(), first.end(), second.begin(), second.end());
        EXPECT_TRUE(differs.first == first.end() && differs.second == second.end())
            << "the running campaign saves as its loaded copy; the first difference is at byte "
            << std::distance(first.begin(), differs.first) << " of " << first.size() << " and "
            << second.size();
        // A load runs at the first speed.
        RunAtTopSpeed();
    }

    // The load rules that change a value of a running campaign, each applied to it as a load would:
    // - a flight holding with a target takes up the pursuit again;
    // - a flight of the player's without a listener reports to the organisation;
    // - a craft of the player's without a marker asks the Earth view for one again, and a view that makes
    //   it (for a craft in the air) names it in the craft; an alien craft shows as it showed;
    // - then every crash site and aerial terror asks for its site's marker again;
    // - after that, a terror under way hides its craft again: the lead in the city shows no marker.
    // Returns how many values they changed.
    int32_t ApplyLoadRules()
    {
        int32_t changed = 0;
        for (FlightControl::Flight& flight : game.flightControl.flights)
        {
            if (flight.order == FlightControl::kOrderHold && flight.target)
            {
                flight.order = FlightControl::kOrderFly;
                ++changed;
            }
            if (!flight.listener &&
                flight.leader->GetTypeName().Find("airplane.human", KW50::TStrFlags(KW50::kStrIgnoreCase)) >= 0)
            {
                flight.listener = &game.corporation;
                ++changed;
            }
        }
        changed += RequestMissingMarkers();
        for (AlienMission::Mission* mission : game.alienDirector.activeMissions)
        {
            const auto* terror = dynamic_cast<const AlienMission::Terror*>(mission);
            if (terror && terror->state == AlienMission::Terror::kTerrorizing && !mission->ufos.empty() &&
                mission->ufos.front()->markerName.IsNotEmpty())
            {
                mission->ufos.front()->SetMarker(nullptr);
                ++changed;
            }
        }
        loadRuleChanges += changed;
        return changed;
    }

    std::set<std::string> kindsSeen;
    int32_t daysRun = 0;
    // Values the load rules changed in the running campaign before its saves.
    int32_t loadRuleChanges = 0;

private:
    // Each craft of a mission is a live aircraft in that mission alone; mission ids are unique.
    void CheckMissionCraft()
    {
        const auto& craft = AirplaneRegistry();
        std::map<const Airplane*, int32_t> missionsOf;
        std::set<int32_t> missionIds;
        for (const AlienMission::Mission* mission : game.alienDirector.activeMissions)
        {
            ASSERT_NE(mission, nullptr);
            EXPECT_TRUE(missionIds.insert(mission->missionId).second) << "mission id " << mission->missionId;
            for (const Airplane* ufo : mission->ufos)
            {
                ASSERT_NE(ufo, nullptr);
                EXPECT_EQ(craft.Find(ufo->id), ufo) << "a mission's craft is a live aircraft";
                ++missionsOf[ufo];
            }
        }
        for (const auto& [ufo, count] : missionsOf)
            EXPECT_EQ(count, 1) << ufo->GetName().CStr() << " is in one mission";
    }

    // Every flight has a leader; leaders, members and targets are live aircraft, each craft in one flight;
    // listeners are registered under their own ids.
    void CheckFlights()
    {
        const auto& craft = AirplaneRegistry();
        std::map<const Airplane*, int32_t> flightsOf;
        const auto& listeners = FlightListenerRegistry();
        for (const FlightControl::Flight& flight : game.flightControl.flights)
        {
            ASSERT_NE(flight.leader, nullptr) << "every flight has a leader";
            EXPECT_EQ(craft.Find(flight.leader->id), flight.leader) << flight.name.CStr();
            if (flight.order == FlightControl::kOrderLanded)
            {
                EXPECT_EQ(flight.leader->altitude, 0.0f)
                    << flight.leader->GetName().CStr() << " leads a crash site from the ground";
            }
            ++flightsOf[flight.leader];
            for (const Airplane* member : flight.squadron)
            {
                ASSERT_NE(member, nullptr);
                EXPECT_EQ(craft.Find(member->id), member) << flight.name.CStr();
                ++flightsOf[member];
            }
            if (flight.target)
            {
                EXPECT_EQ(craft.Find(flight.target->id), flight.target) << flight.name.CStr() << "'s target";
            }
            if (flight.listener)
            {
                EXPECT_EQ(listeners.Find(flight.listener->listenerId), flight.listener)
                    << flight.name.CStr() << "'s listener";
            }
        }
        for (const auto& [member, count] : flightsOf)
            EXPECT_EQ(count, 1) << member->GetName().CStr() << " is in one flight";
        // A listener that went leaves its id empty; one still named must be alive (the sanitizer sees a
        // read of a freed one) and answer to that id.
        for (const auto& [id, listener] : listeners.GetEntries())
        {
            if (listener)
            {
                EXPECT_EQ(listener->listenerId, id);
            }
        }
    }

    // What a mission holds between its updates names a live object: a hunter's pursued aircraft is a live
    // aircraft of the player's, a forced crash site's craft is live, an attack's base stands while the
    // attack goes on, and a city's terror mark names a running terror mission aimed at that city.
    void CheckHeldTargets()
    {
        const auto& craft = AirplaneRegistry();
        const auto& active = game.alienDirector.activeMissions;
        for (const AlienMission::Mission* mission : active)
        {
            const std::string what = std::string(mission->GetKindName()) + " " + std::to_string(mission->missionId);
            if (const auto* hunter = dynamic_cast<const AlienMission::AirSuperiority*>(mission))
            {
                if (hunter->targetId != 0)
                {
                    const Airplane* target = craft.Find(hunter->targetId);
                    EXPECT_NE(target, nullptr) << what << " pursues aircraft " << hunter->targetId;
                    if (target)
                    {
                        EXPECT_FALSE(target->homeBase.IsEmpty()) << what << " pursues a craft of the player's";
                    }
                }
            }
            else if (const auto* forced = dynamic_cast<const AlienMission::ForcedCS*>(mission))
            {
                if (forced->craft)
                {
                    EXPECT_EQ(craft.Find(forced->craft->id), forced->craft) << what << "'s craft";
                }
            }
            else if (const auto* attack = dynamic_cast<const AlienMission::BaseAttack*>(mission))
            {
                if (attack->state != AlienMission::BaseAttack::kDone)
                {
                    EXPECT_NE(attack->Target(), nullptr) << what << "'s base " << attack->targetName.CStr();
                }
            }
        }
        for (const City& city : game.cities)
        {
            if (!city.terrorMission)
                continue;
            const bool running = std::find(active.begin(), active.end(), city.terrorMission) != active.end();
            EXPECT_TRUE(running) << city.name.CStr() << "'s terror mark names a running mission";
            if (!running)
                continue;
            const auto* terror = dynamic_cast<const AlienMission::Terror*>(city.terrorMission);
            ASSERT_NE(terror, nullptr) << city.name.CStr() << " is marked by a terror mission";
            EXPECT_EQ(terror->TargetCity(), &city) << city.name.CStr();
        }
    }

    // The marker requests of a load for the player's craft that name no marker and for the sites, answered
    // at once; how many craft got a marker.
    int32_t RequestMissingMarkers()
    {
        KW50::TWindowManager* manager = KW50::GetWindowManager();
        if (!manager)
            return 0;
        std::vector<Airplane*> asking;
        for (const auto& [id, craft] : AirplaneRegistry().GetEntries())
        {
            if (!craft || craft->markerName.IsNotEmpty() || craft->homeBase.IsEmpty())
                continue;
            manager->PostMessage(new AddInterceptorUI(id));
            asking.push_back(craft);
        }
        for (const FlightControl::Flight& flight : game.flightControl.flights)
        {
            if (flight.order == FlightControl::kOrderLanded)
                manager->PostMessage(new AddCrashSiteUI(flight.leader->id));
            else if (flight.order == FlightControl::kOrderAerialTerror)
                manager->PostMessage(new AddAerialTerrorUI(flight.leader->id));
        }
        manager->ProcessMessages();
        return static_cast<int32_t>(std::count_if(asking.begin(), asking.end(), [](const Airplane* craft)
                                                  { return craft->markerName.IsNotEmpty(); }));
    }

    static constexpr uint32_t kCampaignSeed = 52;
    static constexpr uint32_t kMissionSeed = 53;

    Game& game;
    KW50::TMersenneTwister m_savedCampaignRandom;
    KW50::TMersenneTwister m_savedDirectorRandom;
    KW50::TMersenneTwister m_savedMissionRandom;
    int32_t m_counters[5] = {};
};

} // namespace Skarvelans
