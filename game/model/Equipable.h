#pragma once

#include "engine/foundation/TPoint.h"
#include "game/model/Item.h"
#include "game/widgets/Draggable.h"

namespace Skarvelans
{

// Equipment a soldier can carry: armour, weapons, ammunition and the other rows of the weapons table.
// The tables hold the definitions through shared references, which what soldiers carry shares with them;
// a carried item that differs from its definition is a Clone, held through a shared reference as well.
// Its stores side is fixed: it sells for 1, is worth 1 in Aurelite and is a Normal item.
class Equipable : public Item, public Draggable
{
public:
    enum EquipableKind : int32_t
    {
        kArmour = 1,
        kWeapon = 2,
        kAmmo = 3,
        kGrenade = 4,
        kExplosive = 5,
        kRocket = 6,
        kShield = 7,
        // Made by the combat window for its own use.
        kCombatItem = 8,
        kCorpse = 9,
    };
    // The group under which the stores list an item; kNoCategory for a text that names none.
    enum InventoryCategory : int32_t
    {
        kNoCategory = 0,
        kBallistics = 1,
        kLasers = 2,
        kPlasmas = 3,
        kMAGs = 4,
        kGrenades = 5,
        kRockets = 6,
        kOther = 7,
    };
    // The tag of every definition made from a table.
    static constexpr int32_t kTableTag = -1;

    // An empty definition: no name, no size, no kind; only the fixed stores side.
    Equipable();
    // A definition from a table; the category is parsed from its text.
    Equipable(const KW50::str& name, int32_t kind, float weight, KW50::TPoint slotSize,
              const KW50::str& stockImageName, const KW50::str& dragImageName, const KW50::str& categoryText);
    // A copy of a carried item: category and tag are taken as they are.
    Equipable(const KW50::str& name, int32_t kind, float weight, KW50::TPoint slotSize,
              const KW50::str& stockImageName, const KW50::str& dragImageName, int32_t category, int32_t tag);

    // An empty Equipable; its address is the Equipable type tag.
    static Draggable* Create();

    // How much is left of it: 1 but for ammunition.
    virtual float GetAmount() const;
    // Ignored but by ammunition.
    virtual void SetAmount(float amount);
    // Lets go of both pictures while the renderer and the asset manager still exist.
    void ReleasePictures();

    const char* GetClassName() const override;
    bool IsKindOf(TTypeTag tag) const override;
    bool IsA(TTypeTag tag) const override;
    KW50::TPoint GetSize() const override;
    std::shared_ptr<KW50::TTexture> GetTexture() const override;
    std::unique_ptr<Draggable> Clone() const override;

    int32_t kind = 0;
    int32_t category = kNoCategory;
    // The picture drawn in slots and under the cursor, looked up by its name at construction.
    std::shared_ptr<KW50::TTexture> dragImage;
    KW50::str dragImageName;
    float weight = 0.0f;
    int32_t slotSizeX = 0;
    int32_t slotSizeY = 0;
    int32_t tag = 0;
    // Turns left before a primed explosive charge goes off on its carrier; 0 or less while not primed.
    int32_t timer = -1;

protected:
    // The Equipable part of a copy: every member from the source; the pictures are looked up again.
    Equipable(const Equipable& source);
};

// The category named by the text (exact, case-sensitive); kNoCategory for any other text.
int32_t ParseInventoryCategory(const KW50::str& text);

} // namespace Skarvelans
