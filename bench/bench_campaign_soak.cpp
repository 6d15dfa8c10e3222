// A new campaign on the bundled data, on Normal, played for months at the top time speed on an offscreen
// window without anyone at it: the geoscape's frames run as the campaign soak test runs them (the time
// step, then the windows' update and messages, the notices read by nobody), and the soak's player answers
// after each frame. Besides intercepting, sending dropships and fighting (each battle's result drawn), this
// player keeps the scientists at work, topics that lead to the final mission first, hires scientists while
// the laboratories have room, buys an interceptor or a dropship when the base has none, hires soldiers to
// fill the dropships' seats and seats them, brings home what a won battle leaves on the ground, and launches
// the final mission once it is open. The run ends at the campaign's end (victory or game over) or after
// SKARVELANS_SOAK_MONTHS months of 30 days (12 by default); the draws follow SKARVELANS_SOAK_SEED. The final
// mission is launched as soon as it opens, or not before the day SKARVELANS_SOAK_FINAL_DAY, so that the
// later months' waves can be watched too. It prints what it saw month by month: the missions begun, the
// alien craft the radar showed, the meetings in the air, the funds at each month's end, the research
// finished, the day the final mission opened and the day the campaign ended. Reads the repository's assets,
// so it runs from the repository's top folder (tools/bench does).

#include "bench/OffscreenGlEngine.h"
#include "engine/foundation/FileTable.h"
#include "engine/foundation/TMersenneTwister.h"
#include "engine/foundation/TPlatform.h"
#include "engine/foundation/TStringTable.h"
#include "engine/render/TRenderer.h"
#include "engine/ui/TLuaTable.h"
#include "engine/ui/TModalWindow.h"
#include "engine/ui/TWindowManager.h"
#include "engine/ui/TWindowScript.h"
#include "engine/ui/TWindowStyle.h"
#include "game/airtraffic/AlienCorporations.h"
#include "game/airtraffic/AlienMission.h"
#include "game/basescreens/ResearchView.h"
#include "game/campaign/BuyableAircraftType.h"
#include "game/campaign/CurrentGame.h"
#include "game/campaign/Game.h"
#include "game/campaign/GameConfig.h"
#include "game/campaign/HirePool.h"
#include "game/campaign/ModList.h"
#include "game/geoscape/EarthView.h"
#include "game/geoscape/FinalMissionDialog.h"
#include "game/geoscape/RegionMask.h"
#include "game/model/AircraftType.h"
#include "game/model/Base.h"
#include "game/model/Item.h"
#include "game/model/Research.h"
#include "game/model/Soldier.h"
#include "game/model/SoldierNameGenerator.h"
#include "game/model/Vehicle.h"
#include "game/shell/ClearNewsLists.h"
#include "game/shell/DialogCallbacks.h"
#include "game/shell/EngineCallbacks.h"
#include "game/shell/GameLuaFunctions.h"
#include "game/shell/GameWindowTypes.h"
#include "game/shell/PlayShellCue.h"
#include "game/shell/UpdateMessage.h"
#include "game/widgets/ListControl.h"
#include "platform/CRuntimeRand.h"
#include "tests/game/campaign/SoakPlayer.h"
#include "tests/support/TempFolder.h"

#include <benchmark/benchmark.h>
#include <tinyxml.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

using namespace KW50;
using namespace Skarvelans;

namespace
{

// The repository's top, where tools/bench starts the benchmarks, taken before the engine moves on.
const std::filesystem::path kStartFolder = std::filesystem::current_path();

constexpr int32_t kScreenWidth = 640;
constexpr int32_t kScreenHeight = 480;
constexpr int32_t kStandardMapWidth = 8184;
constexpr int32_t kStandardMapHeight = 4092;
constexpr float kFrameSeconds = 1.0f / 60.0f;
constexpr int32_t kMonthDays = 30;
constexpr int32_t kDefaultMonths = 12;
constexpr uint32_t kDefaultSeed = 51;
// The first base stands in Europe, where a new player on the bundled map is likely to put it.
constexpr double kBaseLongitude = 10.0;
constexpr double kBaseLatitude = 50.0;
// What the player keeps back when hiring or buying: a month of wages and upkeep, about.
constexpr int32_t kFundsReserve = 1000000;
constexpr char kFinalMissionModal[] = "finalmissiondialog";
constexpr char kConfirmBoxModal[] = "confirmbox";
constexpr char kDropshipList[] = "dropships";
constexpr char kUnlocksFinalMission[] = "UnlockFinalMission";
constexpr char kVictoryScript[] = "scripts/victory.lua";
constexpr char kDefeatScript[] = "scripts/eradicated.lua";
constexpr char kBankruptScript[] = "scripts/bankrupt.lua";
// The chance that the final battle is won, as for every other ground combat of the soak's player.
constexpr double kFinalWinChance = 0.75;
// Frames of a day after which time that stands still is let run again (a day takes about 150 frames at the
// top speed): a dialog the player did not answer.
constexpr int32_t kStuckFrames = 20000;
// Frames run after the campaign's end before its screen is looked for.
constexpr int32_t kEndingFrames = 10;

int32_t EnvironmentNumber(const char* name, int32_t fallback)
{
    const char* text = std::getenv(name);
    const int32_t value = text ? std::atoi(text) : 0;
    return value > 0 ? value : fallback;
}

TPoint MapPointAt(double lon, double lat)
{
    return TPoint(static_cast<int32_t>((lon + 180.0) / 360.0 * kStandardMapWidth),
                  static_cast<int32_t>((90.0 - lat) / 180.0 * kStandardMapHeight));
}

void QuietCue(const str&, float) {}

// What the run saw.
struct SoakReport
{
    struct Month
    {
        std::set<int32_t> missions;
        std::set<int32_t> ufos;
        int32_t meetings = 0;
        int32_t shotDown = 0;
    };
    std::map<int32_t, Month> months;
    std::set<int32_t> missionsSeen;
    std::set<int32_t> ufosSeen;
    // At each calendar month's end: the date, the funds before the month's accounts and after them.
    struct MonthEnd
    {
        std::string date;
        int32_t fundsBefore = 0;
        int32_t fundsAfter = 0;
    };
    std::vector<MonthEnd> monthEnds;
    std::vector<std::pair<std::string, int32_t>> researchDone;
    int32_t firstMeetingDay = -1;
    int32_t firstShotDownDay = -1;
    int32_t finalMissionOpenDay = -1;
    int32_t finalMissionLaunchDay = -1;
    bool finalMissionCrewAboard = false;
    int32_t endDay = -1;
    std::string endKind;
    int32_t interceptorsBought = 0;
    int32_t dropshipsBought = 0;
    int32_t soldiersHired = 0;
    int32_t scientistsHired = 0;
    int32_t itemsSalvaged = 0;
    std::vector<std::string> notes;
    std::string startDate;
    // The top window after the campaign's end.
    std::string endScreen;
};

// The player's side beyond the soak's air and ground answers, played as the base screens and the final
// mission's dialogs play it.
class CampaignPolicy
{
public:
    CampaignPolicy(Game& game, SoakReport& report, uint32_t seed, int32_t firstLaunchDay)
        : m_game(game), m_report(report), m_firstLaunchDay(firstLaunchDay)
    {
        m_random.Seed(seed + 1);
        FindFinalPath();
    }

    // The battle's spoils: the research a won mission opens, the bodies of the crew and, where a craft lies
    // on the ground outside a city, the alloys of its hull.
    void TakeSpoils(Airplane& target, Base* base)
    {
        auto found = m_game.missionResearches.find({target.missionName, target.typeName});
        if (found == m_game.missionResearches.end())
            found = m_game.missionResearches.find({target.missionName, str("Any")});
        if (found != m_game.missionResearches.end())
            m_game.UnlockResearch(found->second);
        if (!base)
            return;
        for (const CrewMember& member : target.crew)
        {
            for (const char* kind : {"item.corpse.", "item.wreck."})
            {
                if (const Item* body = m_game.FindItem(str(kind) + member.race))
                {
                    Receive(*base, body);
                    break;
                }
            }
        }
        if (target.altitude == 0.0f && !InTerrorisedCity(target))
            if (const Item* alloys = m_game.FindItem("item.alloys"))
                Receive(*base, alloys);
    }

    // Once a frame.
    void Turn(int32_t day)
    {
        if (m_game.finalMissionUnlocked && m_report.finalMissionOpenDay < 0)
            m_report.finalMissionOpenDay = day;
        KeepScientistsBusy();
        NoteFinishedResearch(day);
        if (day != m_lastDailyTurn)
        {
            m_lastDailyTurn = day;
            HireScientists();
            BuyCraft();
            HireSoldiers();
            BoardSoldiers();
        }
        PlayFinalMission(day);
    }

private:
    void Receive(Base& base, const Item* item)
    {
        int32_t kept = 0, toResearch = 0, sold = 0, discarded = 0;
        base.ReceiveItem(item, 1, kept, toResearch, sold, discarded);
        ++m_report.itemsSalvaged;
    }

    bool InTerrorisedCity(const Airplane& craft) const
    {
        const auto x = static_cast<int32_t>(craft.position.x);
        const auto y = static_cast<int32_t>(craft.position.y);
        return std::any_of(m_game.cities.begin(), m_game.cities.end(),
                           [&](const City& city)
                           { return city.x == x && city.y == y && city.terrorMission; });
    }

    // The topic whose end opens the final mission and every topic it needs, by the research table.
    void FindFinalPath()
    {
        std::vector<str> open;
        for (const Research* research : m_game.researches)
            if (research && research->whenFinished.Find(str(kUnlocksFinalMission)) >= 0)
                open.push_back(research->name);
        while (!open.empty())
        {
            const str name = open.back();
            open.pop_back();
            if (!m_finalPath.insert(std::string(name.CStr())).second)
                continue;
            if (const Research* research = m_game.FindResearch(name))
                for (const Research::RequirementGroup& group : research->requirements)
                    for (const Research::Requirement& requirement : group)
                        if (m_game.FindResearch(requirement.first))
                            open.push_back(requirement.first);
        }
    }

    // Free scientists go to the open topics as "Start research" sends them: the final mission's path first,
    // then the rest in the list's order.
    void KeepScientistsBusy()
    {
        std::vector<Research*> topics;
        for (Research* research : m_game.corporation.availableResearches)
            if (research && research->daysLeft > 0.0f && !m_game.corporation.IsResearchLocked(research->name))
                topics.push_back(research);
        std::stable_partition(topics.begin(), topics.end(),
                              [this](const Research* research)
                              { return m_finalPath.count(research->name.CStr()) > 0; });
        for (Research* research : topics)
            for (Base* base : m_game.corporation.bases)
                while (base && CanAssignScientist(*base, *research))
                {
                    research->isNew = false;
                    research->active = true;
                    AssignScientist(*base, *research);
                }
    }

    void NoteFinishedResearch(int32_t day)
    {
        for (const Research* research : m_game.corporation.availableResearches)
        {
            if (!research || research->daysLeft > 0.0f || research->completionDelay > 0.0f)
                continue;
            if (m_finished.insert(research->name.CStr()).second)
                m_report.researchDone.emplace_back(research->name.CStr(), day);
        }
    }

    // Scientists are hired while the laboratories and quarters have room and the funds stay above the
    // reserve, as the research screen's hire panel lets them be.
    void HireScientists()
    {
        const int32_t wage = m_game.GetConfig().scientistCost;
        Corporation& corporation = m_game.corporation;
        for (Base* base : corporation.bases)
        {
            const int32_t room =
                std::min(base->researchSpace - base->scientists - base->CountIncomingScientists(),
                         base->GetFreeLivingSpace());
            for (int32_t hire = 0; hire < room && corporation.funds - wage >= kFundsReserve; ++hire)
            {
                base->HireScientist();
                corporation.funds -= wage;
                ++m_report.scientistsHired;
            }
        }
    }

    static bool IsDropship(const Airplane* craft)
    {
        return craft && craft->soldierSeats > 0 && craft->typeName != str(kBaseDefenceCraftType);
    }
    static bool IsInterceptor(const Airplane* craft)
    {
        return craft && craft->soldierSeats == 0 && !craft->weaponNames.empty() &&
               craft->typeName != str(kBaseDefenceCraftType);
    }

    // The cheapest type the hangar sells that carries troops, or none; null when none is sold.
    const AircraftType* CheapestType(bool troops, int32_t& price) const
    {
        const AircraftType* cheapest = nullptr;
        for (const AircraftType& type : m_game.aircraftTypes)
        {
            const Item* item = m_game.FindItem(type.name);
            if (!IsBuyableHumanAircraftType(type, !troops) || !item || item->sellValue <= 0)
                continue;
            if (!cheapest || item->sellValue < price)
            {
                cheapest = &type;
                price = item->sellValue;
            }
        }
        return cheapest;
    }

    // A base without an interceptor, or without a dropship, buys the cheapest one on sale, as the hangar's
    // purchase does, unless one is on its way.
    void BuyCraft()
    {
        Corporation& corporation = m_game.corporation;
        for (Base* base : corporation.bases)
        {
            for (const bool troops : {false, true})
            {
                const bool owned = std::any_of(base->airplanes.begin(), base->airplanes.end(),
                                               [troops](const Airplane* craft)
                                               { return troops ? IsDropship(craft) : IsInterceptor(craft); });
                int32_t price = 0;
                const AircraftType* type = CheapestType(troops, price);
                if (owned || !type || corporation.funds - price < kFundsReserve)
                    continue;
                bool ordered = false;
                for (const Transfer& transfer : base->transfers)
                    for (const str& name : transfer.airplaneTypes)
                        if (const AircraftType* incoming = m_game.FindAircraftType(name))
                            ordered = ordered || (incoming->soldiers > 0) == troops;
                if (ordered)
                    continue;
                base->OrderAirplane(type->name);
                corporation.funds -= price;
                ++(troops ? m_report.dropshipsBought : m_report.interceptorsBought);
            }
        }
    }

    // Recruits from the hire pool join a base whose soldiers, with those on their way, would not fill its
    // dropships' seats, as the personnel screen hires them.
    void HireSoldiers()
    {
        Corporation& corporation = m_game.corporation;
        const int32_t wage = m_game.GetConfig().soldierCost;
        for (Base* base : corporation.bases)
        {
            int32_t seats = 0;
            for (const Airplane* craft : base->airplanes)
                if (IsDropship(craft))
                    seats += craft->soldierSeats;
            int32_t wanted =
                seats - static_cast<int32_t>(base->soldiers.size()) - base->CountIncomingSoldiers();
            while (wanted > 0 && base->GetFreeLivingSpace() > 0 && corporation.funds - wage >= kFundsReserve)
            {
                Soldier* recruit = GetRecruit(m_game, 0);
                if (!recruit)
                    return;
                base->AddSoldier(recruit, false, true);
                m_game.soldierIds.erase(m_game.soldierIds.begin());
                m_game.AddPoolSoldier();
                corporation.funds -= wage;
                ++m_report.soldiersHired;
                --wanted;
            }
        }
    }

    // Soldiers at a base without a seat take the free seats of its dropships on the ground there, as the
    // personnel screen's craft choice seats them.
    void BoardSoldiers()
    {
        for (Base* base : m_game.corporation.bases)
            for (Airplane* craft : base->airplanes)
            {
                if (!IsDropship(craft) || m_game.flightControl.HasFlight(craft))
                    continue;
                for (Soldier* soldier : base->soldiers)
                    if (soldier && soldier->aircraftName.IsEmpty() &&
                        craft->seatsUsed < craft->soldierSeats && craft->AddSoldier(soldier))
                        soldier->aircraftName = craft->GetName();
            }
    }

    // A dropship of the player's at its base, out of the air; one with soldiers aboard first.
    Airplane* HomeDropship(bool& crewAboard) const
    {
        Airplane* any = nullptr;
        for (Base* base : m_game.corporation.bases)
            for (Airplane* craft : base->airplanes)
            {
                if (!craft || craft->soldierSeats < 1 || craft->typeName == str(kBaseDefenceCraftType) ||
                    m_game.flightControl.HasFlight(craft))
                    continue;
                if (craft->seatsUsed > 0)
                {
                    crewAboard = true;
                    return craft;
                }
                any = any ? any : craft;
            }
        crewAboard = false;
        return any;
    }

    // The final mission as its link, its question and its dialog play it; the battle it begins is settled
    // with a drawn result, and the campaign ends as the return from that battle ends it.
    void PlayFinalMission(int32_t day)
    {
        GameShell& shell = GetGameShell();
        TWindowManager* manager = GetWindowManager();
        if (!m_game.finalMissionUnlocked || m_game.endReason != Game::kCampaignGoesOn || !manager)
            return;
        if (m_report.finalMissionLaunchDay < 0)
        {
            if (day < m_firstLaunchDay)
                return;
            bool crewAboard = false;
            Airplane* dropship = HomeDropship(crewAboard);
            if (!dropship)
                return;
            m_game.OnLaunchFinalMission();
            manager->DoPopModal(str(kConfirmBoxModal));
            OnConfirmButton(shell, true);
            m_chosenDropship = dropship;
            m_report.finalMissionCrewAboard = crewAboard;
            m_report.finalMissionLaunchDay = day;
            return;
        }
        if (!shell.finalMissionDropship)
        {
            ChooseDropship(*manager);
            return;
        }
        shell.finalMissionDropship = nullptr;
        const bool won = m_random.NextDouble() < kFinalWinChance;
        m_game.EndGame(won ? Game::kEndVictory : Game::kEndEradicated,
                       str(won ? kVictoryScript : kDefeatScript));
        m_report.endKind = won ? "victory (final mission won)" : "game over (final mission lost)";
    }

    // The dialog lists the dropships; the one chosen at launch is picked and "Launch" pressed.
    void ChooseDropship(TWindowManager& manager)
    {
        TModalWindow* top = manager.GetTopModal();
        if (!top || top->GetName() != str(kFinalMissionModal))
            return;
        auto* dialog =
            dynamic_cast<FinalMissionDialog*>(top->FindChild("finalmissiondlg", TWindow::kUnlimitedDepth));
        auto* list = dynamic_cast<ListControl*>(top->FindChild(kDropshipList, TWindow::kUnlimitedDepth));
        if (!dialog || !list)
        {
            m_report.notes.push_back("the final mission's dialog has no dropship list");
            manager.DoPopModal(str(kFinalMissionModal));
            return;
        }
        int32_t index = 0;
        for (Base* base : m_game.corporation.bases)
            for (Airplane* craft : base->airplanes)
            {
                if (!craft || craft->soldierSeats < 1)
                    continue;
                if (craft == m_chosenDropship)
                    list->SelectItem(str::Format("%d", index));
                ++index;
            }
        dialog->FinalMissionStart(1);
        // The notice's close that follows the choice begins the battle.
        MessageBoxClosed(GetGameShell());
    }

    Game& m_game;
    SoakReport& m_report;
    TMersenneTwister m_random;
    std::set<std::string> m_finalPath;
    std::set<std::string> m_finished;
    Airplane* m_chosenDropship = nullptr;
    int32_t m_lastDailyTurn = -1;
    int32_t m_firstLaunchDay = 1;
};

// The geoscape of the bundled data on an offscreen window, as the campaign soak test builds it, with a new
// campaign begun on Normal and its first base in Europe.
class SoakCampaign
{
public:
    explicit SoakCampaign(uint32_t seed) : m_engine(kScreenWidth, kScreenHeight)
    {
        if (!m_engine.IsReady())
        {
            m_error = "no OpenGL device";
            return;
        }
        TRenderer* renderer = TRenderer::GetInstance();
        renderer->PushViewport(renderer->GetViewport());
        m_manager = GetWindowManager();
        m_screen = m_manager ? m_manager->GetScreenWindow() : nullptr;
        if (!m_screen)
        {
            m_error = "no window manager";
            return;
        }
        m_folder.emplace(kStartFolder.string());
        ScanFolder("assets", "");
        if (!TPlatform::Get()->GetStringTable()->Load("strings.xml") || !StartScripts())
        {
            m_error = "the bundled strings or scripts could not be read (run from the repository's top)";
            return;
        }
        m_screen->SetFlags(m_screen->GetFlags() | TWindow::kFlagShownBits);
        m_previousCue = SetShellCuePlayer(&QuietCue);
        ForgetMeasuredMapSize();
        MaskColourTable().clear();
        m_view = BuildEarthView();
        if (!m_view)
        {
            m_error = "no Earth view";
            return;
        }
        SetMeasuredMapSize(kStandardMapWidth, kStandardMapHeight);
        m_view->ResetView();

        GameShell& shell = GetGameShell();
        Game& game = shell.game;
        SetCurrentGame(&game);
        GetActiveMods().clear();
        TiXmlDocument document("assets/gameconfig.xml");
        if (!document.LoadFile())
        {
            m_error = "assets/gameconfig.xml could not be read";
            return;
        }
        shell.config.Load(document, true);
        game.LoadTables();
        game.corporation.InitFromTables(shell.config.startingMoney, game.buildingTechs, game.loadouts);
        PlatformSrand(seed);
        SoldierNameGenerator::Get(true).random.Seed(seed);
        SoldierNameGenerator::Get(false).random.Seed(seed + 1);
        game.StartNewCampaign(false, Game::kDifficultyNormal, true);
        if (!game.corporation.BuildBase(MapPointAt(kBaseLongitude, kBaseLatitude), "Base.North"))
        {
            m_error = "the first base could not be built";
            return;
        }
        game.random.Seed(seed + 2);
        AlienMission::MissionRandom().Seed(seed + 3);
        game.alienDirector.random.Seed(seed);
        game.ready = true;
        RunAtTopSpeed();
    }
    ~SoakCampaign()
    {
        GameShell& shell = GetGameShell();
        Game& game = shell.game;
        ClearNewsLists(shell);
        ApplyDeferredDeletes(shell, m_manager);
        game.justLoaded = false;
        game.alienDirector.DiscardMissions();
        game.alienCorporations.DropUFOs();
        game.flightControl.flights.clear();
        while (!game.corporation.bases.empty())
        {
            Base* base = game.corporation.bases.back();
            game.corporation.bases.pop_back();
            delete base;
        }
        SetShellCuePlayer(m_previousCue);
        SetCurrentGame(nullptr);
    }
    SoakCampaign(const SoakCampaign&) = delete;
    SoakCampaign& operator=(const SoakCampaign&) = delete;

    const std::string& Error() const { return m_error; }
    EarthView& View() { return *m_view; }

    void RunAtTopSpeed()
    {
        Game& game = GetGameShell().game;
        game.timeLocked = false;
        game.speedFactor = game.GetConfig().gameSpeed4;
    }

    // One geoscape frame as the soak test runs it.
    void Frame()
    {
        ApplyDeferredDeletes(GetGameShell(), m_manager);
        GetGameShell().game.Update(kFrameSeconds);
        m_manager->PostMessage(new UpdateMessage(kFrameSeconds));
        m_manager->ProcessMessages();
        m_manager->DestroyPending();
    }

private:
    bool StartScripts()
    {
        ScanFolder((kStartFolder / "assets/scripts").string().c_str(), "scripts/");
        RegisterGameWindowTypes(*m_manager);
        TWindowScript* script = m_manager->GetScript();
        BindGameLuaFunctions(GetGameShell(), script->GetLuaState());
        const std::string size = "screenResolutionW = " + std::to_string(kScreenWidth) +
                                 "; screenResolutionH = " + std::to_string(kScreenHeight);
        for (const std::string& text : {size, std::string("gNoGeoscapeScreen = true"),
                                        std::string("return dofile('scripts/mainloop.lua')")})
            if (script->DoLuaString(text.c_str()) != 0)
                return false;
        m_manager->SetTextOptionFlag(true);
        return true;
    }

    // The Earth view over the whole window, made as the window factory makes it.
    EarthView* BuildEarthView()
    {
        auto* view = new EarthView;
        m_screen->AddChild(view, true);
        TWindowScript* script = m_manager->GetScript();
        const std::string description =
            "gSoakEarthView = { name = 'earthview', x = 0, y = 0, w = " + std::to_string(kScreenWidth) +
            ", h = " + std::to_string(kScreenHeight) + " }";
        if (script->DoLuaString(description.c_str()) != 0)
            return nullptr;
        std::unique_ptr<TLuaTable> table(script->GetGlobalTable("gSoakEarthView"));
        if (!table)
            return nullptr;
        TWindowStyle style(table.get());
        view->SetFlags(view->GetFlags() | TWindow::kFlagInitPending | TWindow::kFlagPostInitPending);
        view->Init(style);
        view->PostChildrenInit(style);
        return view;
    }

    OffscreenGlEngine m_engine;
    std::optional<ScopedCurrentFolder> m_folder;
    TWindowManager* m_manager = nullptr;
    TWindow* m_screen = nullptr;
    EarthView* m_view = nullptr;
    ShellCuePlayer m_previousCue = nullptr;
    std::string m_error;
};

// The campaign's end the geoscape's notices would show next: funds gone, too many regions lost, or no
// base left.
const char* GameOverReason(const Game& game)
{
    const int32_t difficulty = std::clamp(game.difficulty, 0, static_cast<int32_t>(kDifficultyCount) - 1);
    if (game.corporation.bankrupt)
        return "game over (bankrupt)";
    if (game.continentsLost >= game.GetConfig().lostContinentsLimit[difficulty])
        return "game over (regions lost)";
    if (game.corporation.bases.empty())
        return "game over (no base left)";
    return nullptr;
}

void PrintReport(const SoakReport& report, const PlayerFigures& figures, int32_t daysRun, uint32_t seed)
{
    std::printf("soak: seed %u, %d days played from %s\n", seed, daysRun, report.startDate.c_str());
    for (const auto& [month, seen] : report.months)
        std::printf(
            "soak: month %d: missions begun %zu, UFOs first seen %zu, meetings in the air %d, shot down %d\n",
            month, seen.missions.size(), seen.ufos.size(), seen.meetings, seen.shotDown);
    std::printf("soak: missions %zu, UFOs seen %zu, interceptors launched %d, meetings %d (shot down %d, "
                "driven off %d, aircraft "
                "lost %d, broken off %d)\n",
                report.missionsSeen.size(), report.ufosSeen.size(), figures.interceptorsLaunched,
                figures.shotDown + figures.drivenOff + figures.aircraftLost + figures.brokenOff,
                figures.shotDown, figures.drivenOff, figures.aircraftLost, figures.brokenOff);
    std::printf("soak: first interception day %d, first UFO shot down day %d\n", report.firstMeetingDay,
                report.firstShotDownDay);
    std::printf(
        "soak: dropships to crash sites %d, to terror %d, ground combats won %d, lost %d, base defences "
        "%d, bases lost %d\n",
        figures.dropshipsToCrashSites, figures.dropshipsToTerror, figures.groundWon, figures.groundLost,
        figures.baseDefences, figures.basesLost);
    std::printf(
        "soak: interceptors bought %d, dropships bought %d, scientists hired %d, soldiers hired %d, items "
        "brought home %d\n",
        report.interceptorsBought, report.dropshipsBought, report.scientistsHired, report.soldiersHired,
        report.itemsSalvaged);
    for (const SoakReport::MonthEnd& end : report.monthEnds)
        std::printf("soak: funds at the month's end %s: %d, after the month's accounts %d\n",
                    end.date.c_str(), end.fundsBefore, end.fundsAfter);
    for (const auto& [name, day] : report.researchDone)
        std::printf("soak: research finished by day %d: %s\n", day, name.c_str());
    if (report.finalMissionOpenDay < 0)
        std::printf("soak: final mission link reached: no\n");
    else if (report.finalMissionLaunchDay < 0)
        std::printf("soak: final mission link reached: yes, day %d; not launched\n",
                    report.finalMissionOpenDay);
    else
        std::printf("soak: final mission link reached: yes, day %d; launched day %d%s\n",
                    report.finalMissionOpenDay, report.finalMissionLaunchDay,
                    report.finalMissionCrewAboard ? " (soldiers aboard)" : " (no soldiers aboard)");
    if (report.endDay >= 0)
        std::printf("soak: campaign end reached: %s, day %d; the screen on top: \"%s\"\n",
                    report.endKind.c_str(), report.endDay, report.endScreen.c_str());
    else
        std::printf("soak: campaign end reached: no\n");
    for (const std::string& note : report.notes)
        std::printf("soak: note: %s\n", note.c_str());
    std::fflush(stdout);
}

void BM_CampaignSoak(benchmark::State& state)
{
    const auto seed = static_cast<uint32_t>(EnvironmentNumber("SKARVELANS_SOAK_SEED", kDefaultSeed));
    const int32_t days = EnvironmentNumber("SKARVELANS_SOAK_MONTHS", kDefaultMonths) * kMonthDays;
    for (auto _ : state)
    {
        SoakCampaign campaign(seed);
        if (!campaign.Error().empty())
        {
            state.SkipWithError(campaign.Error().c_str());
            return;
        }
        GameShell& shell = GetGameShell();
        Game& game = shell.game;
        SoakReport report;
        SoakPlayer player(game, campaign.View(), SoakPlayer::kDefaultSeed + seed);
        CampaignPolicy policy(game, report, seed, EnvironmentNumber("SKARVELANS_SOAK_FINAL_DAY", 1));
        player.afterGroundVictory = [&policy](Airplane& target, Base* base)
        { policy.TakeSpoils(target, base); };
        report.startDate = game.clock.FormatDate(false).CStr();
        int32_t daysRun = 0;
        int32_t meetingsBefore = 0;
        int32_t shotDownBefore = 0;
        while (daysRun < days && report.endDay < 0)
        {
            const int32_t day = game.clock.day;
            int32_t frames = 0;
            while (game.clock.day == day && report.endDay < 0)
            {
                if (++frames == kStuckFrames)
                {
                    report.notes.push_back("time stood still on day " + std::to_string(daysRun + 1) +
                                           "; it was let run again");
                    campaign.RunAtTopSpeed();
                }
                const int32_t calendarMonth = game.clock.month;
                const int32_t funds = game.corporation.funds;
                const std::string date = game.clock.FormatDate(false).CStr();
                campaign.Frame();
                if (game.clock.month != calendarMonth)
                    report.monthEnds.push_back({date, funds, game.corporation.funds});
                SoakReport::Month& month = report.months[daysRun / kMonthDays + 1];
                for (const AlienMission::Mission* mission : game.alienDirector.activeMissions)
                    if (report.missionsSeen.insert(mission->missionId).second)
                        month.missions.insert(mission->missionId);
                for (const FlightControl::Flight& flight : game.flightControl.flights)
                {
                    const Airplane* ufo = flight.leader;
                    if (ufo && ufo->homeBase.IsEmpty() && ufo->GetMarkerName().IsNotEmpty() &&
                        ufo->altitude > 0.0f)
                    {
                        if (report.ufosSeen.insert(ufo->id).second)
                            month.ufos.insert(ufo->id);
                    }
                }
                player.Turn();
                policy.Turn(daysRun + 1);
                const PlayerFigures& done = player.figures;
                const int32_t meetings = done.shotDown + done.drivenOff + done.aircraftLost + done.brokenOff;
                month.meetings += meetings - meetingsBefore;
                month.shotDown += done.shotDown - shotDownBefore;
                if (meetings > 0 && report.firstMeetingDay < 0)
                    report.firstMeetingDay = daysRun + 1;
                if (done.shotDown > 0 && report.firstShotDownDay < 0)
                    report.firstShotDownDay = daysRun + 1;
                meetingsBefore = meetings;
                shotDownBefore = done.shotDown;
                for (const std::string& fault : player.faults)
                    report.notes.push_back(fault);
                player.faults.clear();
                if (game.endReason == Game::kCampaignGoesOn)
                {
                    if (const char* reason = GameOverReason(game))
                    {
                        report.endKind = reason;
                        game.EndGame(game.corporation.bankrupt ? Game::kEndBankrupt : Game::kEndEradicated,
                                     str(game.corporation.bankrupt ? kBankruptScript : kDefeatScript));
                    }
                }
                if (game.endReason != Game::kCampaignGoesOn)
                {
                    report.endDay = daysRun + 1;
                    if (report.endKind.empty())
                        report.endKind = game.endReason == Game::kEndVictory ? "victory" : "game over";
                }
                ClearNewsLists(shell);
                // Dialogs the player answered unlocked time at the first speed.
                if (game.endReason == Game::kCampaignGoesOn && !game.timeLocked)
                    campaign.RunAtTopSpeed();
            }
            ++daysRun;
        }
        if (report.endDay >= 0)
        {
            // The ending's screen opens through the window system's main loop.
            for (int32_t frame = 0; frame < kEndingFrames; ++frame)
                campaign.Frame();
            const TModalWindow* top = GetWindowManager()->GetTopModal();
            report.endScreen = top ? top->GetName().CStr() : "";
        }
        PrintReport(report, player.figures, daysRun, seed);
        state.counters["days"] = daysRun;
        state.counters["month1Missions"] = static_cast<double>(report.months[1].missions.size());
        state.counters["month2Missions"] = static_cast<double>(report.months[2].missions.size());
        state.counters["month3Missions"] = static_cast<double>(report.months[3].missions.size());
        state.counters["ufosSeen"] = static_cast<double>(report.ufosSeen.size());
        state.counters["shotDown"] = player.figures.shotDown;
        state.counters["firstInterceptionDay"] = report.firstMeetingDay;
        state.counters["finalMissionDay"] = report.finalMissionOpenDay;
        state.counters["endDay"] = report.endDay;
    }
}
BENCHMARK(BM_CampaignSoak)->Unit(benchmark::kSecond)->Iterations(1);

} // namespace
