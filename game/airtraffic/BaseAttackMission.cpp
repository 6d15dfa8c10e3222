/*
 * Carries out an attack on one of the player's bases in two halves: Update counts down the
 * circling time, while the waypoint events of the flights turn approach into landing and landing
 * into done. The halves meet in state and timer, and the next Update reads the finished state to
 * report a result. The constructor chooses the target and makes the craft; Start comes after it
 * and sends out what it finds there.
 */
#include "game/airtraffic/BaseAttackMission.h"

#include "engine/foundation/Log.h"
#include "game/airtraffic/AlienDirector.h"
#include "game/campaign/CurrentGame.h"
#include "game/campaign/Game.h"
#include "game/campaign/GameConfig.h"
#include "game/campaign/SaveFile.h"
#include "game/geoscape/EarthView.h"
#include "game/model/Airplane.h"
#include "game/model/Base.h"
#include "game/shell/BaseDefences.h"

using namespace KW50;

namespace Skarvelans
{

namespace AlienMission
{

namespace
{

constexpr char kBaseAttackKind[] = "BaseAttack";
constexpr char kBaseAttackFile[] = "assets/AM_BaseAttack.xml";
constexpr char kBaseAttackHeader[] = "BaseAttack mission:\n";
// Map pixels per km: the map's 8184 pixels are the Earth's 40075 km.
constexpr float kBaseAttackPixelsPerKm = 8184.0f / 40075.0f;
// The craft enters 3000 to 8000 km from the base.
constexpr float kEntryLeastKm = 3000.0f;
constexpr float kEntrySpreadKm = 5001.0f;
// A draw of 0.5 gives 240 + 0.5 * 600 = 540 minutes of circling.
constexpr float kCirclingLeastMinutes = 240.0f;
constexpr float kCirclingSpreadMinutes = 600.0f;
constexpr float kMinutesPerDay = 24.0f * 60.0f;

TVec2 BasePoint(const Base& base)
{
    return TVec2(static_cast<float>(base.position.x), static_cast<float>(base.position.y));
}

// (0, 0) without an Earth view.
TVec2 PointNearBase(const TVec2& base, float radiusKm)
{
    const EarthView* view = FindEarthView();
    return view ? RandomMapPointNear(*view, &base, radiusKm * kBaseAttackPixelsPerKm, false) : TVec2();
}

} // namespace

BaseAttack::BaseAttack()
{
    Game* game = GetCurrentGame();
    const Base* target = game ? game->alienDirector.PickBaseToAttack() : nullptr;
    if (!target)
    {
        // Nothing to attack: no craft, and the first update ends the mission.
        LogWrite("AlienMission: the player has no base; the BaseAttack mission has no target.");
        return;
    }
    targetName = target->name;
    Launch(kBaseAttackFile, true);
    timer = kCirclingLeastMinutes + DrawUnit() * kCirclingSpreadMinutes;
}

const char* BaseAttack::GetKindName() const
{
    return kBaseAttackKind;
}

str BaseAttack::GetUFOMissionName() const
{
    return str(kBaseAttackKind);
}

Base* BaseAttack::Target() const
{
    const Game* game = GetCurrentGame();
    return game && !targetName.IsEmpty() ? game->corporation.FindBase(targetName) : nullptr;
}

TVec2 BaseAttack::PickCirclingPoint(const TVec2& base) const
{
    // The distance in km starts at half the top speed: a top speed of 2000 and a draw of 0.5 give
    // 1000 + 1000 = 2000 km, about 408 map pixels. Both callers check ufos first, because the
    // speed is the lead's.
    const float speed = Lead()->topSpeed;
    return PointNearBase(base, speed * 0.5f + speed * DrawUnit());
}

void BaseAttack::Start()
{
    const Base* target = Target();
    if (!target || ufos.empty())
        return;
    const TVec2 base = BasePoint(*target);
    const TVec2 home = PointNearBase(base, kEntryLeastKm + DrawUnit() * kEntrySpreadKm);
    StartFlights(home, PickCirclingPoint(base));
}

void BaseAttack::OnWaypointReached(Airplane*, bool)
{
    Game* game = GetCurrentGame();
    Base* target = Target();
    // A base gone meanwhile ends the mission at its next update.
    if (!game || !target || ufos.empty())
        return;
    const TVec2 base = BasePoint(*target);
    if (state == kApproaching)
    {
        // The timer is looked at only on arrival, so a craft whose time runs out between two
        // points still finishes that leg before it turns to land.
        if (timer <= 0.0f)
        {
            state = kLanding;
            game->flightControl.FlyTo(Lead(), base, kLandedAltitude);
        }
        else
            game->flightControl.FlyTo(Lead(), PickCirclingPoint(base), kCruiseAltitude);
    }
    else if (state == kLanding)
    {
        // The defences fire first and the hull is read afterwards: a lead shot down to 0 counts as
        // driven off.
        ResolveBaseDefences(*Lead(), *target, this);
        state = kDone;
        drivenOff = Lead()->hull == 0.0f;
    }
}

int32_t BaseAttack::Update(float minutes)
{
    if (const int32_t lost = CheckLead())
        return lost;
    if (state == kApproaching)
        timer -= minutes;
    // The result is 1 when the attack went through and 2 when it was driven off. This comes before
    // the test for a missing base, since a lost ground combat can destroy the target itself, which
    // would otherwise be reported as 2.
    if (state == kDone)
        return 1 + (drivenOff ? 1 : 0);
    if (!Target())
    {
        LogWrite(
            str::Format("AlienMission: the base \"%s\" under attack is gone; the BaseAttack mission ends.",
                        targetName.CStr()));
        return 2;
    }
    return 0;
}

void BaseAttack::OnGroundMissionEnded(Airplane* siteCraft, Airplane* playerCraft, bool won)
{
    Game* game = GetCurrentGame();
    if (!game || !OwnsUFO(siteCraft))
        return;
    // The base that falls is the home base of the player's craft, not one looked up by targetName.
    // Without a player craft no base is lost, yet the mission still ends.
    if (!won && playerCraft)
        if (Base* lost = game->corporation.FindBase(playerCraft->homeBase))
            game->corporation.DestroyBase(lost);
    state = kDone;
    drivenOff = won;
}

float BaseAttack::GetDuration() const
{
    return static_cast<float>(GetCurrentConfig().baseAttackMissionDelay) * kMinutesPerDay;
}

str BaseAttack::GetDebugLine() const
{
    // The line of the way in, with nothing after it: the circling timer is not shown.
    return BuildDebugText(kBaseAttackHeader, state == kDone ? str() : str("Apporaching.\n"));
}

void BaseAttack::Save(SaveFile& file) const
{
    // Load reads these fields in the same order, so a field added here needs its read at the same
    // place there.
    SaveHead(file);
    file.WriteInt32(state);
    file.WriteFloat(timer);
    file.WriteString(targetName);
    SaveTail(file);
}

bool BaseAttack::Load(SaveFile& file)
{
    int32_t listener = 0;
    if (!(LoadHead(file, listener) && file.ReadInt32(state) && file.ReadFloat(timer) &&
          file.ReadString(targetName) && LoadTail(file, listener)))
        return false;
    // A missing base does not make the load fail; Update meets the same null Target and ends the
    // mission.
    if (!Target())
        LogWrite(
            str::Format("The save's BaseAttack mission attacks the base \"%s\", which the player does not "
                        "have; it ends at its next update.",
                        targetName.CStr()));
    return true;
}

} // namespace AlienMission

} // namespace Skarvelans
