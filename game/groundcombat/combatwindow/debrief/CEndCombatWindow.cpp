/*
 * Settles a finished ground battle and shows the outcome in a modal dialog. Once the dialog's
 * children exist, PostChildrenInit runs the steps in a fixed order: units left behind are marked
 * lost first, then the counts, salvage, soldiers, vehicle missions and building damage are worked
 * out from the state that leaves. The outcome is read from the live CCombatWindow through small
 * accessors that tolerate its absence. Label helpers look children up by name and do nothing when
 * the script laid out none, so the campaign changes do not depend on the layout. The destructor
 * reports the result to the ground controller.
 */
#include "game/groundcombat/combatwindow/debrief/CEndCombatWindow.h"

#include "engine/foundation/FormatString.h"
#include "engine/ui/TModalWindow.h"
#include "engine/ui/TWindowManager.h"
#include "game/campaign/CurrentGame.h"
#include "game/campaign/FormatLocalizedText.h"
#include "game/campaign/Game.h"
#include "game/groundcombat/ai/CAICharacter.h"
#include "game/groundcombat/ai/CAIControl.h"
#include "game/groundcombat/combatwindow/CCombatWindow.h"
#include "game/groundcombat/combatwindow/hud/TCustomCursor.h"
#include "game/groundcombat/controller/CGroundCombat.h"
#include "game/groundcombat/controller/GetTilesetName.h"
#include "game/groundcombat/controller/GroundMissionInfo.h"
#include "game/groundcombat/map/CBattleMap.h"
#include "game/groundcombat/units/CHumanCharacter.h"
#include "game/groundcombat/units/CPlayerControl.h"
#include "game/groundcombat/units/CVehicle.h"
#include "game/model/Airplane.h"
#include "game/model/Corporation.h"
#include "game/model/Soldier.h"
#include "game/model/Vehicle.h"
#include "game/widgets/DottedLabel.h"
#include "game/widgets/ScalingText.h"

#include <vector>

namespace Skarvelans
{

namespace
{

constexpr int32_t kEndCombatUpdateMs = 16;
constexpr int32_t kEndCombatUpdateMode = 1;
constexpr int32_t kEndCombatBaseDefence = 7;
// Written to the battle unit and to its campaign record alike, so both agree that the vehicle is
// lost.
constexpr int32_t kEndCombatLostHitPoints = -20;
constexpr const char* kEndCombatCountFormat = "%d / %d";
const KW50::TColor kEndCombatGood(55.0f / 255.0f, 203.0f / 255.0f, 3.0f / 255.0f, 1.0f);
const KW50::TColor kEndCombatBad(254.0f / 255.0f, 120.0f / 255.0f, 117.0f / 255.0f, 1.0f);

KW50::str EndCombatText(const char* label)
{
    return FormatLocalizedText(KW50::str(label));
}

// Sets the text of the named text window anywhere under the dialog; nothing when there is none.
KW50::TText* FindEndCombatText(KW50::TWindow& dialog, const char* name)
{
    KW50::TWindow* child = dialog.FindChild(KW50::str(name), KW50::TWindow::kUnlimitedDepth);
    // The kind check comes before the cast, so a child that has the right name but is not a
    // ScalingText counts as absent.
    return child && child->IsKindOf(ScalingText::GetCreateFn()) ? static_cast<KW50::TText*>(child) : nullptr;
}

// Writes "first / second" on the right of a dotted label, for example "7 / 10". A missing child or
// one of another class is skipped, which lets a script leave out any of the counts.
void SetEndCombatCounts(KW50::TWindow& dialog, const char* name, int32_t first, int32_t second)
{
    KW50::TWindow* child = dialog.FindChild(KW50::str(name), KW50::TWindow::kUnlimitedDepth);
    if (child && child->IsKindOf(DottedLabel::GetCreateFn()))
        static_cast<DottedLabel*>(child)->SetRightText(
            KW50::FormatTwoInts(KW50::str(kEndCombatCountFormat), first, second));
}

void SetEndCombatRating(KW50::TWindow& dialog, const char* name, const char* word)
{
    KW50::TText* text = FindEndCombatText(dialog, name);
    if (!text)
        return;
    // The word completes the label key: "Good" looks up "GC.MissionEnd.Rating.Good".
    text->SetText(EndCombatText((KW50::str("GC.MissionEnd.Rating.") + KW50::str(word)).CStr()));
    // Both sides are wrapped in str so that the words are compared by content, not by pointer.
    // Excellent and Good share one colour, Bad and Terrible the other.
    const bool good = KW50::str(word) == KW50::str(kRatingExcellent) || KW50::str(word) == KW50::str(kRatingGood);
    text->SetColor(good ? kEndCombatGood : kEndCombatBad);
}

void ClearMovieInputFlag()
{
    if (KW50::TWindowManager* manager = KW50::GetWindowManager())
        manager->SetMovieInputFlag(false);
}

} // namespace

MissionEndTallies& GetMissionEndTallies()
{
    // One instance for the whole program, created on first use. It outlives the dialog, so the
    // numbers can still be read after the debriefing closes, until FillResultBox overwrites them.
    static MissionEndTallies tallies;
    return tallies;
}

CEndCombatWindow::CEndCombatWindow()
{
    ClearMovieInputFlag();
}

CEndCombatWindow::~CEndCombatWindow()
{
    CCombatWindow* window = CCombatWindow::GetInstance();
    // At program exit the window manager may destroy an open debriefing after the battle is gone: only a
    // battle still on screen takes the result (the controller also ignores it once shut down).
    CGroundCombat* ground = CGroundCombat::GetInstance();
    if (ground && window)
        ground->OnDebriefingClosed(MissionWon(), MissionAborted());
    // Clears just the visible bit, leaving the cursor's other flags as they were.
    if (window && window->cursor)
        window->cursor->SetFlags(window->cursor->GetFlags() & ~kFlagVisible);
    ClearMovieInputFlag();
}

KW50::TWindow* CEndCombatWindow::Create()
{
    return new CEndCombatWindow;
}

KW50::TWindow::TTypeTag CEndCombatWindow::GetCreateFn()
{
    // The address of Create serves as the class's type tag: it is unique per class, and IsKindOf
    // compares against it before asking the base class.
    return reinterpret_cast<TTypeTag>(&CEndCombatWindow::Create);
}

const char* CEndCombatWindow::GetClassName() const
{
    return "CEndCombatWindow";
}

bool CEndCombatWindow::IsKindOf(TTypeTag tag) const
{
    return tag == GetCreateFn() || GSDialog::IsKindOf(tag);
}

bool CEndCombatWindow::IsA(TTypeTag tag) const
{
    return IsKindOf(tag);
}

void CEndCombatWindow::Init(KW50::TWindowStyle& style)
{
    RunAnimTask(kEndCombatUpdateMs, kEndCombatUpdateMode);
    // Without a modal layer above it, the dialog simply skips taking the focus.
    if (KW50::TModalWindow* layer = FindModalAncestor())
        layer->SetFocusChild(this);
    GSDialog::Init(style);
}

// The order matters. MarkUnitsLostInField changes unit states, and the counts and the soldiers'
// settlement read them afterwards; run later, units left behind would still be counted by their
// old state.
void CEndCombatWindow::PostChildrenInit(KW50::TWindowStyle& style)
{
    GSDialog::PostChildrenInit(style);
    if (KW50::TText* status = FindEndCombatText(*this, "missionStatus"))
    {
        // Success is tested first, so a mission that is both won and ended by the player reads as
        // a success here, although MarkUnitsLostInField still treats it as abandoned.
        const char* label = MissionWon()       ? "GC.MissionEnd.Result.Success"
                            : MissionAborted() ? "GC.MissionEnd.Result.Aborted"
                                               : "GC.MissionEnd.Result.Failure";
        status->SetText(EndCombatText(label));
    }
    MarkUnitsLostInField();
    // The campaign takes the whole outcome whatever the script laid out; the children present show it.
    FillResultBox();
    FillItemsList();
    FillSoldiersList();
    CountVehicleMissions();
    RecordBuildingDamage();
}

void CEndCombatWindow::MarkUnitsLostInField()
{
    CCombatWindow* window = CCombatWindow::GetInstance();
    const CPlayerControl* player = CPlayerControl::GetInstance();
    // A success that is also flagged abandoned still leaves behind whoever is outside the landing zone.
    if (!window || !player || (MissionWon() && !MissionAborted()))
        return;
    // In a base defence neither having left the battlefield nor standing in a landing zone spares
    // a unit: each one still up is lost unless the mission was won without being aborted.
    const bool baseDefence = TilesetIndex() == kEndCombatBaseDefence;
    const CBattleMap* map = window->battleMap.get();
    // The list copies pointers, not units; it lets soldiers and vehicles go through the same tests
    // below.
    std::vector<ICombatObject*> squad(player->characters.begin(), player->characters.end());
    squad.insert(squad.end(), player->vehicles.begin(), player->vehicles.end());
    for (ICombatObject* unit : squad)
    {
        // Units already down keep the fate the battle gave them and are not marked missing here.
        if (!unit || unit->IsDown())
            continue;
        if (!baseDefence)
        {
            if (unit->leftBattlefield)
                continue;
            // Without a map nobody can be shown to stand in the landing zone, so a unit that has
            // not left the battlefield is lost.
            if (map && map->IsInLandingZone(unit->level, unit->tile, unit->GetSize()))
                continue;
        }
        if (auto* soldier = dynamic_cast<CHumanCharacter*>(unit))
        {
            soldier->KillAtDebriefing();
            if (soldier->soldier)
                soldier->soldier->missingInAction = true;
        }
        else if (auto* vehicle = dynamic_cast<CVehicle*>(unit))
        {
            vehicle->SetState(ICombatObject::kStateBodyDestroyed);
            vehicle->hitPoints = kEndCombatLostHitPoints;
            // A vehicle without a campaign record is lost in the battle alone.
            if (vehicle->campaignVehicle)
                vehicle->campaignVehicle->hitPoints = kEndCombatLostHitPoints;
        }
    }
}

// Sorts the AI side's units by nature and fate, then adds the player's squad. Each AI unit lands
// in at most one counter, and a missing AI or player control leaves its counters at zero.
tResultCounts CEndCombatWindow::CountResults() const
{
    tResultCounts counts;
    // Aliens still standing when an alien base is aborted are left out of the remaining count, and
    // so out of the total. With 3 killed and 5 standing, the box shows "3 / 3" instead of "3 / 8".
    const bool abortedAlienBase = MissionAborted() && TilesetIndex() == kTilesetAlienBase;
    if (const CAIControl* ai = CAIControl::GetInstance())
    {
        for (const ICombatObject* unit : ai->units)
        {
            if (!unit)
                continue;
            const auto* character = dynamic_cast<const CAICharacter*>(unit);
            if (unit->IsHuman())
            {
                // A human that is not a CAICharacter with the friendly role, including one of
                // another class, counts as a civilian.
                const bool localForces = character && character->role == CAIControl::kRoleFriendly;
                int32_t& surviving = localForces ? counts.survivingLocalForces : counts.survivingCivilians;
                int32_t& lost = localForces ? counts.localForcesLost : counts.civiliansLost;
                ++(unit->IsDown() ? lost : surviving);
                continue;
            }
            // Down is tested before stunned, so an alien that is both counts as killed, not
            // captured.
            if (unit->IsDown())
            {
                // A crew member placed dead never fought.
                if (!character || !character->placedDead)
                    ++counts.aliensKilled;
            }
            else if (character && character->isStunned)
                ++counts.aliensCaptured;
            else if (!abortedAlienBase)
                ++counts.aliensRemaining;
        }
    }
    if (const CPlayerControl* player = CPlayerControl::GetInstance())
    {
        counts.soldiers = static_cast<int32_t>(player->characters.size());
        counts.vehicles = static_cast<int32_t>(player->vehicles.size());
        for (const ICharacter* soldier : player->characters)
            counts.soldiersLost += soldier && soldier->IsDown() ? 1 : 0;
        for (const ICombatObject* vehicle : player->vehicles)
            counts.vehiclesLost += vehicle && vehicle->IsDown() ? 1 : 0;
    }
    return counts;
}

// Works on the beaten share: 3 of 4 is 0.75 and Good, 2 of 5 is exactly the 0.4 limit and Bad, 1
// of 3 is Terrible. The early return also keeps the division away from zero.
const char* RateAliensKilled(int32_t beaten, int32_t all)
{
    if (all <= 0)
        return kRatingTerrible;
    const float q = static_cast<float>(beaten) / static_cast<float>(all);
    if (q >= 1.0f)
        return kRatingExcellent;
    if (q >= 0.75f)
        return kRatingGood;
    // The threshold is the single-precision 0.4, compared in double precision.
    if (static_cast<double>(q) >= static_cast<double>(0.4f))
        return kRatingBad;
    return kRatingTerrible;
}

// Lower is better here. A loss of 1 in 8 (0.125) is Good, 1 in 2 is Bad, and 7 in 10 reaches the
// 0.7 limit and is Terrible.
const char* RateUnitsLost(int32_t lost, int32_t all)
{
    // A squad of none lost nothing.
    const float q = all > 0 ? static_cast<float>(lost) / static_cast<float>(all) : 0.0f;
    if (q < 0.01f)
        return kRatingExcellent;
    if (q < 0.31f)
        return kRatingGood;
    if (q < 0.7f)
        return kRatingBad;
    return kRatingTerrible;
}

// The limits are inclusive: 4 of 5 is Excellent and 1 of 2 is Good. A single survivor is enough
// for Bad; Terrible needs people present and none of them alive.
const char* RateSurvivors(int32_t surviving, int32_t all)
{
    const float q = all > 0 ? static_cast<float>(surviving) / static_cast<float>(all) : 1.0f;
    if (q >= 0.8f)
        return kRatingExcellent;
    if (q >= 0.5f)
        return kRatingGood;
    if (q > 0.0f)
        return kRatingBad;
    return kRatingTerrible;
}

// Stores the tallies before touching any label, so they are right even when the script has no
// result box.
void CEndCombatWindow::FillResultBox()
{
    const tResultCounts c = CountResults();
    MissionEndTallies& tallies = GetMissionEndTallies();
    tallies.survivingCivilians = c.survivingCivilians;
    tallies.civiliansLost = c.civiliansLost;
    tallies.survivingLocalForces = c.survivingLocalForces;
    tallies.localForcesLost = c.localForcesLost;

    // Captives count as beaten. With 6 killed, 1 captured and 3 remaining the label shows "7 /
    // 10", and the share of 0.7 rates as Bad.
    const int32_t beaten = c.aliensKilled + c.aliensCaptured;
    SetEndCombatCounts(*this, "aliensKilled", beaten, beaten + c.aliensRemaining);
    SetEndCombatRating(*this, "aliensKilledRating", RateAliensKilled(beaten, beaten + c.aliensRemaining));
    SetEndCombatCounts(*this, "skarvelansLost", c.soldiersLost, c.soldiers);
    SetEndCombatCounts(*this, "vehiclesLost", c.vehiclesLost, c.vehicles);
    // Soldiers and vehicles are pooled, each weighing the same: 1 of 6 soldiers and the single
    // vehicle lost make 2 of 7, about 0.29, which is Good.
    SetEndCombatRating(*this, "unitsLostRating",
                       RateUnitsLost(c.soldiersLost + c.vehiclesLost, c.soldiers + c.vehicles));
    const int32_t localForces = c.survivingLocalForces + c.localForcesLost;
    const int32_t civilians = c.survivingCivilians + c.civiliansLost;
    SetEndCombatCounts(*this, "survivingLocalForces", c.survivingLocalForces, localForces);
    SetEndCombatCounts(*this, "survivingCivilians", c.survivingCivilians, civilians);
    SetEndCombatRating(*this, "survivorsRating",
                       RateSurvivors(c.survivingLocalForces + c.survivingCivilians, localForces + civilians));
    // Done last, once the count texts above are in place.
    KW50::TWindow* dots = FindChild(KW50::str("dottedLabelsCtr"), kUnlimitedDepth);
    if (dots && dots->IsKindOf(DottedLabelsContainer::GetCreateFn()))
        static_cast<DottedLabelsContainer*>(dots)->ApplyMargins();
}

// A vehicle that was lost counts the mission too, as its state is not looked at.
void CEndCombatWindow::CountVehicleMissions()
{
    const CPlayerControl* player = CPlayerControl::GetInstance();
    if (!player)
        return;
    for (ICombatObject* unit : player->vehicles)
    {
        auto* vehicle = dynamic_cast<CVehicle*>(unit);
        if (vehicle && vehicle->campaignVehicle)
            ++vehicle->campaignVehicle->missions;
    }
}

void CEndCombatWindow::RecordBuildingDamage()
{
    CCombatWindow* window = CCombatWindow::GetInstance();
    CGroundCombat* ground = CGroundCombat::GetInstance();
    if (!window || !ground || TilesetIndex() != kEndCombatBaseDefence || !MissionWon())
        return;
    // Measuring comes first, so the controller records the damage after it has been worked out.
    window->MeasureBuildingDamage();
    ground->RecordDamagedBuildings();
}

bool CEndCombatWindow::Update()
{
    if (KW50::TWindowManager* manager = KW50::GetWindowManager())
        manager->Invalidate();
    return true;
}

bool CEndCombatWindow::OnMouseDown(const KW50::TPoint&)
{
    return true;
}

bool CEndCombatWindow::OnKeyDown(int8_t, int32_t)
{
    return false;
}

// Reads false once the combat window is gone, so a debriefing that outlives the battle does not
// claim a win.
bool CEndCombatWindow::MissionWon() const
{
    const CCombatWindow* window = CCombatWindow::GetInstance();
    return window && window->won != 0;
}

bool CEndCombatWindow::MissionAborted() const
{
    const CCombatWindow* window = CCombatWindow::GetInstance();
    return window && window->endedByPlayer != 0;
}

// Falls back to 0 without a combat window; callers that must not act then test the window
// themselves, as RecordBuildingDamage does.
int32_t CEndCombatWindow::TilesetIndex() const
{
    const CCombatWindow* window = CCombatWindow::GetInstance();
    return window ? window->tilesetIndex : 0;
}

// Needs a running battle, a mission with a craft and a current game; any of these missing gives
// null, and callers must expect that.
Base* CEndCombatWindow::FindSquadBase()
{
    const CGroundCombat* ground = CGroundCombat::GetInstance();
    const GroundMissionInfo* mission = ground ? ground->GetMission() : nullptr;
    Game* game = GetCurrentGame();
    if (!mission || !mission->craft || !game)
        return nullptr;
    return game->corporation.FindBase(mission->craft->GetOwnName());
}

KW50::TMersenneTwister* CEndCombatWindow::GetBattleRandom()
{
    CCombatWindow* window = CCombatWindow::GetInstance();
    return window ? &window->GetRandom() : nullptr;
}

} // namespace Skarvelans
