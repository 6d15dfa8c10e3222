/*
 * Passes the label and arguments to the platform's string table, fetched anew on each call.
 */
#include "game/campaign/FormatLocalizedText.h"

#include "engine/foundation/TPlatform.h"
#include "engine/foundation/TStringTable.h"

using namespace KW50;

namespace Skarvelans
{

str FormatLocalizedText(const str& label, const str& a1, const str& a2, const str& a3, const str& a4,
                        const str& a5)
{
    TPlatform* platform = TPlatform::Get();
    TStringTable* strings = platform ? platform->GetStringTable() : nullptr;
    // This one test also covers a missing platform, which leaves the pointer null.
    if (!strings)
        return str(kMissingStringMarker);
    return strings->GetString(label, a1, a2, a3, a4, a5);
}

} // namespace Skarvelans
