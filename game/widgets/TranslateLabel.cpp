#include "game/widgets/TranslateLabel.h"

#include "engine/foundation/TPlatform.h"
#include "engine/foundation/TStringTable.h"

using namespace KW50;

namespace Skarvelans
{

str TranslateLabel(const str& label)
{
    TPlatform* platform = TPlatform::Get();
    TStringTable* table = platform ? platform->GetStringTable() : nullptr;
    return table ? table->GetString(label) : label;
}

} // namespace Skarvelans
