#pragma once

#include "engine/foundation/str.h"

#include <cstdint>
#include <memory>

namespace KW50
{
class TTexture;
}

namespace Skarvelans
{

// A stores item definition: one row of the items table, or the stores side of an equipment definition.
// Made once when the rules tables load and kept, unchanged, for the whole run.
class Item
{
public:
    // How the stores treat an item; the values are the order of the type names in the tables.
    enum ItemType : int32_t
    {
        kNormal = 0,
        kUncapped = 1,
        kCapped = 2,
        kAirplane = 3,
        kVehicle = 4,
        kUnlimited = 5,
        kUnlimitedOnResearch = 6,
    };
    static constexpr int32_t kItemTypeCount = 7;

    Item() = default;
    // Looks the stores picture up by its name at once.
    Item(const KW50::str& name, int32_t sellValue, int32_t aureliteValue, int32_t type,
         const KW50::str& imageName, const KW50::str& destroyText, int32_t storageSpace);
    virtual ~Item() = default;

    const KW50::str& GetName() const { return name; }
    // Lets go of the picture handles while the renderer and the asset manager still exist.
    void ReleasePictures() { image.reset(); }

    // The item's key in the tables and its string-table label.
    KW50::str name;
    int32_t sellValue = 0;
    int32_t aureliteValue = 0;
    int32_t type = kNormal;
    // The stores picture; let go by ReleasePictures before the renderer goes.
    std::shared_ptr<KW50::TTexture> image;
    KW50::str imageName;
    // String-table label of the text shown when the item is disposed of.
    KW50::str destroyText;
    int32_t storageSpace = 0;
    int32_t counter = 0;
};

// True when the text is one of the seven item type names (exact, case-sensitive).
bool IsItemTypeName(const KW50::str& text);
// The type whose name equals the text; kNormal when none does.
int32_t ParseItemType(const KW50::str& text);

} // namespace Skarvelans
