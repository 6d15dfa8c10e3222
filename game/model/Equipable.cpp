/*
 * Builds equipment on top of an Item whose stores values are fixed, and answers what dragging
 * needs to know: size, picture, type and how to copy. The table constructor and the copy
 * constructor both delegate to the one that takes a category and a tag, so the members are filled
 * in one place. That constructor looks both pictures up by name, which means a copy repeats the
 * lookups.
 */
#include "game/model/Equipable.h"

#include "engine/render/TTexture.h"
#include "game/geoscape/GetModTexture.h"

#include <cstring>
#include <new>

using namespace KW50;

namespace Skarvelans
{

namespace
{
constexpr int32_t kFixedSellValue = 1;
constexpr int32_t kFixedAureliteValue = 1;
constexpr char kFixedDestroyText[] = "Item.Dispose.Destroyed";
// Equipment takes one unit of stores room like any plain item.
constexpr int32_t kFixedStorageSpace = 1;
constexpr float kWholeAmount = 1.0f;

// Indexed by InventoryCategory, from kBallistics on.
constexpr const char* kCategoryNames[] = {"Ballistics", "Lasers",  "Plasmas", "MAGs",
                                          "Grenades",   "Rockets", "Other"};
} // namespace

Equipable::Equipable()
    : Item(str(), kFixedSellValue, kFixedAureliteValue, kNormal, str(), str(kFixedDestroyText),
           kFixedStorageSpace)
{
}

Equipable::Equipable(const str& name, int32_t kind, float weight, TPoint slotSize, const str& stockImageName,
                     const str& dragImageName, const str& categoryText)
    : Equipable(name, kind, weight, slotSize, stockImageName, dragImageName,
                ParseInventoryCategory(categoryText), kTableTag)
{
}

Equipable::Equipable(const str& name, int32_t kind, float weight, TPoint slotSize, const str& stockImageName,
                     const str& dragImageName, int32_t category, int32_t tag)
    : Item(name, kFixedSellValue, kFixedAureliteValue, kNormal, stockImageName, str(kFixedDestroyText),
           kFixedStorageSpace),
      kind(kind), category(category), dragImage(GetModTexture(dragImageName)), dragImageName(dragImageName),
      weight(weight), slotSizeX(slotSize.x), slotSizeY(slotSize.y), tag(tag)
{
}

// The stores side comes from the fixed values again, not from the source, and Item's counter
// starts at 0.
Equipable::Equipable(const Equipable& source)
    : Equipable(source.name, source.kind, source.weight, TPoint(source.slotSizeX, source.slotSizeY),
                source.imageName, source.dragImageName, source.category, source.tag)
{
    // The delegated constructor has no timer parameter; without this line the copy of a primed
    // charge would start at -1, unprimed.
    timer = source.timer;
}

Draggable* Equipable::Create()
{
    return new Equipable;
}

float Equipable::GetAmount() const
{
    return kWholeAmount;
}

void Equipable::SetAmount(float) {}

void Equipable::ReleasePictures()
{
    // Item::ReleasePictures is not virtual: called through an Item reference it lets go of the
    // stores picture alone and dragImage stays held.
    Item::ReleasePictures();
    dragImage.reset();
}

const char* Equipable::GetClassName() const
{
    return "Equipable";
}

bool Equipable::IsKindOf(TTypeTag tag) const
{
    // Type tags are the addresses of Create functions. The question passes on to the Draggable
    // base; the Item base has no part in it.
    return tag == &Equipable::Create || Draggable::IsKindOf(tag);
}

bool Equipable::IsA(TTypeTag tag) const
{
    return IsKindOf(tag);
}

TPoint Equipable::GetSize() const
{
    return TPoint(slotSizeX, slotSizeY);
}

std::shared_ptr<TTexture> Equipable::GetTexture() const
{
    return dragImage;
}

std::unique_ptr<Draggable> Equipable::Clone() const
{
    // A failed allocation of the object gives null, which CloneEquipable passes on. A derived
    // class must override this, or its copies are plain Equipables.
    return std::unique_ptr<Draggable>(new (std::nothrow) Equipable(*this));
}

int32_t ParseInventoryCategory(const str& text)
{
    int32_t value = Equipable::kBallistics;
    // The value counts along with the array: "Plasmas" is the third name, so it gives 1 + 2 = 3,
    // kPlasmas. Names and enum must keep the same order.
    for (const char* name : kCategoryNames)
    {
        if (std::strcmp(text.CStr(), name) == 0)
            return value;
        ++value;
    }
    return Equipable::kNoCategory;
}

} // namespace Skarvelans
