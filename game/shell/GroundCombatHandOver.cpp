#include "game/shell/GroundCombatHandOver.h"

#include "engine/foundation/Log.h"

namespace Skarvelans
{

void BeginGroundCombat(Airplane*, Airplane*, const KW50::str& missionName)
{
    // The hand-over record and the battle's start come with the battle hand-over; until then a request
    // changes nothing.
    KW50::LogWrite(KW50::str::Format("BeginGroundCombat: the hand-over to a ground combat (%s) is not built yet; "
                                     "nothing happens.",
                                     missionName.CStr()));
}

} // namespace Skarvelans
