#include "game/groundcombat/ai/AIUnitRecord.h"

#include "engine/foundation/Log.h"
#include "game/campaign/SaveFile.h"
#include "game/groundcombat/ai/CAICharacter.h"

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
    if (tag != kAIRecordCharacter)
    {
        KW50::LogWrite(KW50::str::Format(
            "A saved AI unit has the class tag %u, which this game cannot read; the battle cannot be loaded.",
            tag));
        return nullptr;
    }
    auto unit = std::make_unique<CAICharacter>(window);
    if (!unit->Load(file))
        return nullptr;
    return unit;
}

} // namespace Skarvelans
