#include "engine/foundation/TStringTable.h"

#include "engine/foundation/EngineTrace.h"

namespace KW50
{

TStringTable::TStringTable()
{
    TraceEngineStep("string table created");
}

TStringTable::~TStringTable()
{
    TraceEngineStep("string table deleted");
}

bool TStringTable::Reload()
{
    TraceEngineStep("string table reloaded");
    return false;
}

bool TStringTable::Load(const str&)
{
    return false;
}

} // namespace KW50
