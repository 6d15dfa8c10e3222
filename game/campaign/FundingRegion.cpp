#include "game/campaign/FundingRegion.h"

#include "engine/foundation/Log.h"
#include "game/campaign/FormatLocalizedText.h"
#include "game/campaign/GameConfig.h"

using namespace KW50;

namespace Skarvelans
{

namespace
{
constexpr char kSeaName[] = "Sea";
// The string-table keys of the region names in region order. Three differ from the configuration's
// suffixes (RU, IN, AA): the strings name those regions SU, CH and AU.
const char* const kRegionNameKeys[kRegionCount] = {"NA",  "CA",  "SA", "EU", "SU",
                                                   "NAF", "SAF", "ME", "CH", "AU"};
} // namespace

str GetRegionName(int32_t index)
{
    if (index == kSeaRegion)
        return str(kSeaName);
    if (index < 0 || index >= kRegionCount)
    {
        LogWrite(str::Format("GetRegionName: there is no funding region %d.", index));
        return str();
    }
    return FormatLocalizedText(str(kRegionNameKeys[index]));
}

} // namespace Skarvelans
