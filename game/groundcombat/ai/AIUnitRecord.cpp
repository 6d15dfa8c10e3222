/*
 * Rebuilds one AI unit from a saved battle: the class tag picks which class to create, and the new
 * unit then reads the rest of its record itself.
 */
#include "game/groundcombat/ai/AIUnitRecord.h"

#include "engine/foundation/Log.h"
#include "game/campaign/SaveFile.h"
#include "game/groundcombat/ai/CAICharacter.h"
#include "game/groundcombat/ai/CAIMindCtrledCharacter.h"
#include "game/groundcombat/ai/CAIVehicle.h"

namespace Skarvelans
{

std::unique_ptr<ICombatObject> ReadAIUnitRecord(SaveFile& file, CCombatWindow* window)
{
    uint32_t tag = 0;
    if (!file.ReadUInt32(tag))
    {
        KW50::LogWrite("The saved AI side ends before one of its units; the battle cannot be loaded.");
        return nullptr;
    }
    std::unique_ptr<ICombatObject> unit;
    if (tag == kAIRecordCharacter)
        unit = std::make_unique<CAICharacter>(window);
    else if (tag == kAIRecordMindControlProxy)
        unit = std::make_unique<CAIMindCtrledCharacter>(window);
    else if (tag == kAIRecordVehicle)
        unit = std::make_unique<CAIVehicle>(window);
    // A tag such as 3 matches no branch and leaves the unit null.
    if (!unit)
    {
        KW50::LogWrite(KW50::str::Format(
            "A saved AI unit has the class tag %u, which this game cannot read; the battle cannot be loaded.",
            tag));
        return nullptr;
    }
    // When Load fails, the half-read unit is destroyed here and the caller gets null.
    if (!unit->Load(file))
        return nullptr;
    return unit;
}

} // namespace Skarvelans
