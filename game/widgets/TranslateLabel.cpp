#include "game/widgets/TranslateLabel.h"

#include "engine/foundation/TPlatform.h"
#include "engine/foundation/TStringTable.h"

using namespace KW50;

namespace
{
constexpr char kUntranslatedMark[] = "#";
}

namespace Skarvelans
{

str TranslateLabel(const str& label)
{
    // No label is no text (a value a screen fills in later): there is nothing to look up.
    if (label.IsEmpty())
        return label;
    TPlatform* platform = TPlatform::Get();
    TStringTable* table = platform ? platform->GetStringTable() : nullptr;
    return table ? table->GetString(label) : label;
}

str TranslateUnlessMarked(const str& label)
{
    if (label.Find(str(kUntranslatedMark)) == 0)
        return label.Substr(1);
    return TranslateLabel(label);
}

} // namespace Skarvelans
