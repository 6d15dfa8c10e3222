/*
 * Keeps a corpse item and the body of its fallen unit in step. Placing, lifting and moving the
 * item are passed on to the unit through deadUnit, and destroying the item cuts that link. The
 * picture comes from a tile object definition, and the pose is the last frame of a named
 * animation, shown at once for stored or loaded corpses and left to a later ShowDeathPose call for
 * a unit that is just falling. Save and Load carry the definition and the unit by name and index,
 * since pointers would not survive.
 */
#include "game/groundcombat/weapons/CCorpse.h"

#include "engine/foundation/Log.h"
#include "engine/render/TAnimatedTexture.h"
#include "engine/render/TTexture.h"
#include "game/campaign/SaveFile.h"
#include "game/groundcombat/combatwindow/CCombatWindow.h"
#include "game/groundcombat/controller/SaveStrings.h"
#include "game/groundcombat/map/CSpectre.h"
#include "game/groundcombat/map/CSpectreContainer.h"
#include "game/groundcombat/map/CTileSprite.h"
#include "game/groundcombat/units/ICharacter.h"

namespace Skarvelans
{

namespace
{

// The body flag of a unit whose body is not drawn because it is being carried.
constexpr size_t kBodyCarriedFlag = 0;

// Null for a null unit as well as for one that is not an ICharacter, so callers need a single
// test.
ICharacter* BodyOf(ICombatObject* unit)
{
    return dynamic_cast<ICharacter*>(unit);
}

} // namespace

CCorpse::CCorpse()
{
    kind = kKindCorpse;
}

CCorpse::CCorpse(bool human, const KW50::str& corpseName, ICombatObject* unit, int32_t isStunned)
    : stunned(isStunned), isHuman(human ? 1 : 0), name(corpseName), deadUnit(unit)
{
    kind = kKindCorpse;
    // Drawn at the unit's own size: the picture is the unit, not an item fitted into a tile.
    MakeGroundSprite(unit && unit->sprite ? unit->sprite->definition : nullptr);
    // An animation still waiting to be played wins over the one on the sprite, which at this
    // moment may be the unit's earlier one. With neither, poseAnimation stays empty and
    // ShowDeathPose does nothing.
    const ICharacter* character = BodyOf(unit);
    if (character && !character->pendingAnimation.IsEmpty())
        poseAnimation = character->pendingAnimation;
    else if (unit && unit->sprite)
        poseAnimation = unit->sprite->animationName;
}

CCorpse::CCorpse(bool human, const KW50::str& corpseName, ICombatObject* unit, int32_t isStunned,
                 const KW50::str& definitionName, const KW50::str& pose)
    : stunned(isStunned), isHuman(human ? 1 : 0), name(corpseName), deadUnit(unit), poseAnimation(pose)
{
    kind = kKindCorpse;
    MakeGroundSprite(FindDefinition(definitionName));
    ShowDeathPose();
}

CSpectre* CCorpse::FindDefinition(const KW50::str& definitionName) const
{
    CSpectreContainer* definitions = CSpectreContainer::GetInstance();
    if (definitionName.IsEmpty() || !definitions)
        return nullptr;
    // The cache refuses a name that could leave the data folder, with its own log line.
    CSpectre* definition = definitions->Get(definitionName);
    // Only a name that was given but not found is logged; an empty name is an ordinary corpse
    // without a picture.
    if (!definition)
        KW50::LogWrite(KW50::str::Format("Corpse \"%s\": no body picture of \"%s\".", name.CStr(),
                                         definitionName.CStr()));
    return definition;
}

bool CCorpse::IsPoseReady() const
{
    if (!groundSprite)
        return false;
    const std::shared_ptr<KW50::TTexture>& image = groundSprite->GetImage();
    if (!image || image->GetState() != KW50::TAsset::kLoaded)
        return false;
    // The picture the definition starts with is no pose: only the pose animation's own is.
    auto pose = groundSprite->animations.find(poseAnimation);
    // Compares addresses, not contents: the sprite must currently hold the very texture stored
    // under the pose's name. The cast brings both pointers to the same type first.
    return pose != groundSprite->animations.end() && static_cast<const KW50::TTexture*>(pose->second.get()) == image.get();
}

void CCorpse::ShowDeathPose()
{
    if (!groundSprite || poseAnimation.IsEmpty() || !groundSprite->PlayNamedAnimation(poseAnimation))
        return;
    // Frames count from 0, so an animation of 8 frames is set to frame 7.
    groundSprite->SetFrame(groundSprite->GetFrameCount() - 1);
}

bool CCorpse::PlaceOnGround(int32_t onLevel, const KW50::TPoint& onTile)
{
    // The carried flag is cleared and the unit moved first, so the body is already at the new tile
    // when the item part is placed.
    if (ICharacter* body = BodyOf(deadUnit))
        body->bodyFlags[kBodyCarriedFlag] = 0;
    if (deadUnit)
        deadUnit->SetPosition(onLevel, onTile);
    return IItem::PlaceOnGround(onLevel, onTile);
}

bool CCorpse::RemoveFromGround()
{
    // Only the flag changes; the unit keeps its old position until the corpse is placed or moved
    // again.
    if (ICharacter* body = BodyOf(deadUnit))
        body->bodyFlags[kBodyCarriedFlag] = 1;
    return IItem::RemoveFromGround();
}

void CCorpse::MoveTo(int32_t onLevel, const KW50::TPoint& onTile)
{
    IItem::MoveTo(onLevel, onTile);
    if (deadUnit)
        deadUnit->SetPosition(onLevel, onTile);
}

bool CCorpse::DestroyOnGround()
{
    // The body goes with the item, so it is not marked as carried.
    const bool removed = IItem::RemoveFromGround();
    if (ICharacter* body = BodyOf(deadUnit))
        body->HideSpriteForCorpse();
    // With the link gone, a later PlaceOnGround, MoveTo or RemoveFromGround acts on the item
    // alone.
    deadUnit = nullptr;
    return removed;
}

// Load reads these fields in exactly this order, so a change here needs the same change there.
void CCorpse::Save(SaveFile& file) const
{
    IItem::Save(file);
    file.WriteInt32(stunned);
    file.WriteByte(isHuman);
    WriteFileString(name, file);
    const CSpectre* definition = groundSprite ? groundSprite->definition : nullptr;
    // The file name is the key that FindDefinition looks up again on loading.
    WriteFileString(definition ? definition->GetFileName() : KW50::str(), file);
    WriteFileString(poseAnimation, file);
    CCombatWindow* window = CCombatWindow::GetInstance();
    file.WriteInt32(window ? window->GetPlayerUnitIndex(deadUnit) : -1);
}

bool CCorpse::Load(SaveFile& file)
{
    int32_t onLevel = 0;
    KW50::TPoint onTile;
    if (!IItem::Load(file) || !ReadGroundPlace(file, onLevel, onTile))
        return false;
    KW50::str definitionName;
    int32_t unitIndex = -1;
    if (!file.ReadInt32(stunned) || !file.ReadByte(isHuman))
        return false;
    ReadFileString(file, name);
    ReadFileString(file, definitionName);
    ReadFileString(file, poseAnimation);
    if (!file.IsGood() || !file.ReadInt32(unitIndex))
        return false;
    CCombatWindow* window = CCombatWindow::GetInstance();
    // A unit the save no longer names leaves an item without a body.
    deadUnit = window ? window->GetUnitByIndex(unitIndex) : nullptr;
    // The corpse's name has to be read by now, because FindDefinition puts it in its log line.
    CSpectre* definition = FindDefinition(definitionName);
    MakeGroundSprite(definition);
    if (definition)
        ShowDeathPose();
    // Comes last because it also moves deadUnit, which must already be resolved from the saved
    // index.
    PlaceOnGround(onLevel, onTile);
    return true;
}

} // namespace Skarvelans
