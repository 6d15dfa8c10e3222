/*
 * Holds two missions with little behaviour of their own. The first wraps one craft handed in from
 * outside and waits: OnUFORemoved or OnGroundMissionEnded sets the result that Update returns. The
 * second builds its own small group in Create, from the configured types, and sends it back and
 * forth over the player's first base until CheckLead ends it. In both, Load has to follow the
 * field order of Save, so the two must be changed together.
 */
#include "game/airtraffic/TestMissions.h"

#include "engine/foundation/Log.h"
#include "game/airtraffic/AlienDirector.h"
#include "game/campaign/CurrentGame.h"
#include "game/campaign/Game.h"
#include "game/campaign/GameConfig.h"
#include "game/campaign/SaveFile.h"
#include "game/model/AircraftType.h"
#include "game/model/Airplane.h"
#include "game/model/Base.h"
#include "game/model/IdRegistry.h"

using namespace KW50;

namespace Skarvelans
{

namespace AlienMission
{

namespace
{

constexpr char kForcedCSText[] = "ForcedCS mission.";
constexpr char kACTestKind[] = "ACTest";
constexpr char kACTestHeader[] = "ACTest mission:\n";

// The player's first base, or null.
const Base* FirstPlayerBase()
{
    const Game* game = GetCurrentGame();
    return game && !game->corporation.bases.empty() ? game->corporation.bases.front() : nullptr;
}

} // namespace

ForcedCS::ForcedCS(Airplane* wrapped) : craft(wrapped)
{
    if (craft)
        craft->missionName = GetUFOMissionName();
}

ForcedCS::~ForcedCS()
{
    // The pointer is cleared before UFOEscaped runs, so that a removal reported back to this
    // mission no longer matches in OnUFORemoved. When the craft was removed earlier, craft is
    // already null and nothing escapes here.
    Airplane* held = craft;
    craft = nullptr;
    if (held)
        UFOEscaped(held, false, false, false);
    if (Game* game = GetCurrentGame())
        game->flightControl.ForgetListener(this);
}

const char* ForcedCS::GetKindName() const
{
    return ForcedCS::kKindName;
}

str ForcedCS::GetUFOMissionName() const
{
    return str(ForcedCS::kKindName);
}

int32_t ForcedCS::Update(float)
{
    return result;
}

void ForcedCS::OnUFORemoved(Airplane* ufo)
{
    if (!ufo || ufo != craft)
        return;
    craft = nullptr;
    result = 1;
}

void ForcedCS::OnGroundMissionEnded(Airplane* siteCraft, Airplane*, bool)
{
    // The craft stays held here; unless it is removed in the meantime, the destructor takes it out
    // of play.
    if (siteCraft && siteCraft == craft)
        result = 1;
}

void ForcedCS::DrawDebugInfo(EarthView* view, int32_t)
{
    if (craft)
        DrawMissionMark(view, *this, craft->position, str(kForcedCSText));
}

void ForcedCS::Save(SaveFile& file) const
{
    Mission::Save(file);
    file.WriteInt32(result);
    file.WriteInt32(craft ? craft->id : 0);
}

bool ForcedCS::Load(SaveFile& file)
{
    int32_t id = 0;
    if (!file.ReadInt32(result) || !file.ReadInt32(id))
        return false;
    if (id == 0)
        return true;
    // Only the id was saved, so the craft must be in the registry before this mission loads. An
    // unknown id fails the load: with a null craft neither callback could match, and a result of 0
    // would stay 0.
    craft = AirplaneRegistry().Find(id);
    if (!craft)
    {
        LogWrite(
            str::Format("The save's ForcedCS mission names the craft %d, which the save does not hold.", id));
        return false;
    }
    if (Game* game = GetCurrentGame())
        game->alienCorporations.AdoptUFO(craft);
    return true;
}

Mission* ACTest::Create()
{
    Game* game = GetCurrentGame();
    if (!game)
        return nullptr;
    const GameConfig& config = GetCurrentConfig();
    // Slot 0 is the lead's type and must exist; the other two may be null and are then skipped in
    // the loop.
    AircraftType* types[] = {game->FindAircraftType(config.acTestUFO1),
                             game->FindAircraftType(config.acTestUFO2),
                             game->FindAircraftType(config.acTestUFO3)};
    const Base* base = FirstPlayerBase();
    if (!types[0] || !base)
    {
        LogWrite(str::Format("The air-combat test cannot run: %s.",
                             types[0] ? "the player has no base"
                                      : "the configured lead type acTestUFO1 names no aircraft type"));
        return nullptr;
    }
    ACTest* mission = new ACTest();
    const str name = mission->GetUFOMissionName();
    for (AircraftType* type : types)
    {
        if (!type)
            continue;
        Airplane* ufo = game->alienDirector.CreateUFOFlight(type->GetName(), name);
        if (!ufo)
            continue;
        ufo->missionName = name;
        // The first craft added becomes the lead, those after it its escorts.
        ufo->escort = !mission->ufos.empty();
        mission->ufos.push_back(ufo);
    }
    if (mission->ufos.empty() || mission->ufos.front()->escort)
    {
        // The lead could not be made: no mission holds a craft it cannot lead.
        LogWrite("The air-combat test cannot run: its lead craft cannot be made.");
        delete mission;
        return nullptr;
    }
    mission->leadId = mission->ufos.front()->id;
    const TVec2 at(static_cast<float>(base->position.x), static_cast<float>(base->position.y));
    // With the base at y = 200 the group starts at 210 and first heads for 190, straight across
    // the base.
    mission->StartFlights(TVec2(at.x, at.y + kTurnOffset), TVec2(at.x, at.y - kTurnOffset));
    return mission;
}

bool ACTest::IsKindOf(CreateFunction function) const
{
    return function == &Create || Mission::IsKindOf(function);
}

const char* ACTest::GetKindName() const
{
    return kACTestKind;
}

str ACTest::GetUFOMissionName() const
{
    return str(kACTestKind);
}

Airplane* ACTest::GetFirstUFO() const
{
    return ufos.empty() ? nullptr : ufos.front();
}

void ACTest::OnWaypointReached(Airplane*, bool)
{
    Game* game = GetCurrentGame();
    const Base* base = FirstPlayerBase();
    if (!game || !base || ufos.empty())
        return;
    const float x = static_cast<float>(base->position.x);
    const float y = static_cast<float>(base->position.y);
    // Picks the side of the base opposite to the lead: with the base at 200, a lead at 190 is sent
    // to 210, and one at 210 back to 190. A lead exactly level with the base goes to 190.
    const float turn = y > Lead()->position.y ? y + kTurnOffset : y - kTurnOffset;
    game->flightControl.FlyTo(Lead(), TVec2(x, turn), kCruiseAltitude);
}

int32_t ACTest::Update(float)
{
    return CheckLead();
}

void ACTest::OnUFODrivenOff(Airplane*) {}

str ACTest::GetDebugLine() const
{
    return BuildDebugText(kACTestHeader, str());
}

void ACTest::Save(SaveFile& file) const
{
    Mission::Save(file);
    // The listener id is written directly rather than through SaveHead, so Load reads it itself
    // and hands it to LoadTail.
    file.WriteInt32(listenerId);
    SaveTail(file);
}

bool ACTest::Load(SaveFile& file)
{
    int32_t listener = 0;
    return file.ReadInt32(listener) && LoadTail(file, listener);
}

} // namespace AlienMission

} // namespace Skarvelans
