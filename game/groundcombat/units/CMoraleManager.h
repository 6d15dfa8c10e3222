#pragma once

#include "engine/foundation/str.h"
#include "game/groundcombat/controller/Singleton.h"

#include <array>
#include <cstdint>

class TiXmlElement;

namespace Skarvelans
{

// A morale change caused by a unit: team for every other member of its side, actor for the unit itself.
struct tMoraleChange
{
    int32_t team = 0;
    int32_t actor = 0;
};

// The morale rules of a battle, read once from the morale table: the chance of a morale event and which
// it is, the per-turn recovery, the bonus of comrades nearby, and the changes when somebody dies, is
// wounded or is pinned down. The units that apply a value do its arithmetic. A value the table leaves out
// is 0. Made on the battle loader thread with the other tables; read-only afterwards.
class CMoraleManager : public Singleton<CMoraleManager>
{
public:
    static constexpr const char* kMoraleFile = "assets/moraleconfig_gc.xml";
    // Rank indices: Private, Corporal, Sergeant, Lieutenant, Captain, Major, Commander, Colonel.
    static constexpr int32_t kRankCount = 8;
    using tRankTable = std::array<int32_t, kRankCount>;

    explicit CMoraleManager(const KW50::str& file = kMoraleFile);
    virtual ~CMoraleManager() = default;

    // Reads the table; false (with a log line, every value left as it was) when it cannot be read or has
    // no MoraleConfig root.
    bool Load(const KW50::str& file = kMoraleFile);
    // The entry of a rank; ranks beyond the last read the last.
    static int32_t GetRankValue(int32_t rank, const tRankTable& table);

    // Stores each rank child's number in the entry of its rank; other children are passed over.
    static void ReadRankTable(const TiXmlElement& element, tRankTable& table);
    // The "Team" and "Actor" children, each only when present.
    static void ReadTeamActor(const TiXmlElement& element, tMoraleChange& change);
    // A real attribute into out; the reader's status (0 when stored). A value that does not start with a
    // number, or no attribute, leaves out as it was.
    static int32_t QueryFloatAttribute(const char* name, const TiXmlElement& element, float& out);

    tRankTable officerLeadership{};
    int32_t rookieHandicapPercentPoints = 0;
    int32_t rookieHandicapMaxPercent = 0;
    tRankTable safetyInNumbers{};
    int32_t safetyInNumbersRange = 0;
    tRankTable skarvelanDeath{};
    int32_t skarvelanDeathRange = 0;
    tMoraleChange humanVehicleLoss;
    tMoraleChange alienVehicleDestroyed;
    tMoraleChange vaskVehicleDestroyedByTeamMate;
    int32_t civilianKilledByAlienPoints = 0;
    int32_t civilianKilledByAlienMaxPointsPerTurn = 0;
    tMoraleChange alienKilled;
    tMoraleChange civilianKilledBySkarvelan;
    tMoraleChange skarvelanKilledByTeamMate;
    float humanWounded = 0.0f;
    float humanSuppressed = 0.0f;
    int32_t humanRegeneration = 0;
    int32_t alienDeath = 0;
    tMoraleChange alienVehicleLoss;
    tMoraleChange skarvelanVehicleDestroyed;
    tMoraleChange alienVehicleDestroyedByTeamMate;
    tMoraleChange alienKillsSkarvelan;
    tMoraleChange alienKillsCivilian;
    tMoraleChange alienKilledByTeamMate;
    float alienWounded = 0.0f;
    float alienSuppressed = 0.0f;
    int32_t alienRegeneration = 0;
    int32_t eventPercentPoints = 0;
    int32_t eventMoraleBelow = 0;
    int32_t panicChance = 0;
    int32_t fleeChance = 0;
    int32_t berserkChance = 0;
    int32_t panicStabilisation = 0;
    int32_t fleeStabilisation = 0;
    int32_t berserkStabilisation = 0;

private:
    void ReadEventChance(const TiXmlElement& element);
    void ReadHumanModifiers(const TiXmlElement& modifiers);
    void ReadAlienModifiers(const TiXmlElement& modifiers);
};

} // namespace Skarvelans
