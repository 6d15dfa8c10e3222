#pragma once

#include "game/groundcombat/weapons/IItem.h"

namespace Skarvelans
{

class CSpectre;

// The body a fallen unit leaves on the ground, an item that can be carried off like other equipment. It
// keeps a link to the unit: moving the corpse moves the unit's body along, lifting it hides the body, and
// destroying it where it lies destroys the body for good. Its ground picture is the unit's own tile object
// showing the last frame of the unit's death (or collapse) animation, at the unit's size. Without a unit
// (a corpse brought from the stores, or one whose unit a save no longer names) it is an item only.
class CCorpse : public IItem
{
public:
    // The bare corpse that a saved record is read into.
    CCorpse();
    // The body of a unit that falls now: its picture is the unit's tile object and its pose the animation
    // the unit is about to play or played last. The pose is shown when the fall ends.
    CCorpse(bool human, const KW50::str& corpseName, ICombatObject* unit, int32_t isStunned);
    // A corpse from the stores, drawn with the named tile object in the pose at once.
    CCorpse(bool human, const KW50::str& corpseName, ICombatObject* unit, int32_t isStunned,
            const KW50::str& definitionName, const KW50::str& pose);

    // Whether the ground sprite shows the pose's last frame, its picture loaded.
    virtual bool IsPoseReady() const;
    // Shows the last frame of the pose animation at once; nothing when the sprite cannot play it.
    virtual void ShowDeathPose();

    // Shows the unit's body again and moves the unit to the place before the item lies down.
    bool PlaceOnGround(int32_t onLevel, const KW50::TPoint& onTile) override;
    // Hides the unit's body (it is being carried), then takes the item up.
    bool RemoveFromGround() override;
    void MoveTo(int32_t onLevel, const KW50::TPoint& onTile) override;
    // Takes the item up and destroys the unit's body: the corpse goes on without one.
    bool DestroyOnGround() override;
    // The item record, then the stunned flag, the human flag, the name, the picture's definition name
    // (empty without one), the pose and the unit's index (-1 without a unit).
    void Save(SaveFile& file) const override;
    // Reads the record, makes the picture in its pose and lies down at the saved place with the body.
    bool Load(SaveFile& file) override;

    // 1 for the body of an unconscious unit, 0 for a dead one.
    int32_t stunned = 0;
    // Chooses the human or alien remains when the corpse is destroyed.
    uint8_t isHuman = 0;
    // The stock item and corpse table name.
    KW50::str name;
    ICombatObject* deadUnit = nullptr;
    KW50::str poseAnimation;

private:
    // The definition of the name in the definition cache; null for an empty or refused name.
    CSpectre* FindDefinition(const KW50::str& definitionName) const;
};

} // namespace Skarvelans
