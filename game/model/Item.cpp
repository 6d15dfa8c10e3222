/*
 * Builds stores items and turns type names from the tables into ItemType values. Both text
 * functions use one search in which a name's position is its enum value: "Capped" at index 2 gives
 * kCapped. The array and the enum must therefore change together.
 */
#include "game/model/Item.h"

#include "engine/render/TTexture.h"
#include "game/geoscape/GetModTexture.h"

#include <cstring>

using namespace KW50;

namespace Skarvelans
{

namespace
{
// Indexed by ItemType.
constexpr const char* kItemTypeNames[Item::kItemTypeCount] = {
    "Normal", "Uncapped", "Capped", "Airplane", "Vehicle", "Unlimited", "UnlimitedOnResearch",
};

// The index of the type name equal to the text, -1 when none is.
int32_t FindItemTypeName(const str& text)
{
    for (int32_t index = 0; index < Item::kItemTypeCount; ++index)
    {
        if (std::strcmp(text.CStr(), kItemTypeNames[index]) == 0)
            return index;
    }
    return -1;
}
} // namespace

Item::Item(const str& name, int32_t sellValue, int32_t aureliteValue, int32_t type, const str& imageName,
           const str& destroyText, int32_t storageSpace)
    : name(name), sellValue(sellValue), aureliteValue(aureliteValue), type(type),
      image(GetModTexture(imageName)), imageName(imageName), destroyText(destroyText),
      storageSpace(storageSpace)
{
}

bool IsItemTypeName(const str& text)
{
    // Tells a real "Normal" from an unknown text, which ParseItemType both turns into kNormal.
    return FindItemTypeName(text) >= 0;
}

int32_t ParseItemType(const str& text)
{
    const int32_t index = FindItemTypeName(text);
    // The -1 of a failed search must not get out as a type, so it becomes kNormal here.
    return index >= 0 ? index : Item::kNormal;
}

} // namespace Skarvelans
