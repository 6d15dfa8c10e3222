#include "game/groundcombat/ai/CAIControl.h"

namespace Skarvelans
{

// Until the proxy class stands, no soldier can be taken over: the caller keeps the soldier as it was.
CAICharacter* CAIControl::CreateMindControlledUnit(ICharacter& /*soldier*/, int32_t /*role*/,
                                                   const tCharacterStats& /*stats*/, CAICharacter& /*controller*/)
{
    return nullptr;
}

} // namespace Skarvelans
