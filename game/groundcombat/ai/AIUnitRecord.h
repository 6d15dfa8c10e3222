#pragma once

#include <cstdint>
#include <memory>

namespace Skarvelans
{

class CCombatWindow;
class ICombatObject;
class SaveFile;

// The class tags that lead each AI unit's record in a saved battle.
inline constexpr uint32_t kAIRecordCharacter = 1;
inline constexpr uint32_t kAIRecordMindControlProxy = 2;
inline constexpr uint32_t kAIRecordVehicle = 4;

// Reads one AI unit's record (its class tag, then the unit's own record) into a new unit of the window.
// Null, with a log line, for a tag of a class this game cannot read (the record gives no length to skip
// it) or a record cut short or damaged: nothing after it can be read then.
std::unique_ptr<ICombatObject> ReadAIUnitRecord(SaveFile& file, CCombatWindow* window);

} // namespace Skarvelans
