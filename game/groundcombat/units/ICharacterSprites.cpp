/*
 * Chooses the sprite set a character is drawn with and plays its animations, its shadow and its
 * hover glow. UpdateSpriteSet turns armour, shield and shown weapon into a definition name and
 * derives the shadow's set from it. Animations load on demand: a play call that finds its
 * animation still loading stores the name as pending and sets the caller's time to 0, and the
 * matching pending method starts it once loaded. The remaining methods create the shadow, drop pod
 * and effect sprites.
 */
#include "engine/foundation/FileTable.h"
#include "engine/foundation/Log.h"
#include "engine/render/TAnimatedSprite.h"
#include "engine/render/TAnimatedTexture.h"
#include "game/groundcombat/combatwindow/CCombatWindow.h"
#include "game/groundcombat/controller/CConfig.h"
#include "game/groundcombat/map/CBattleMap.h"
#include "game/groundcombat/map/CSpectre.h"
#include "game/groundcombat/map/CSpectreContainer.h"
#include "game/groundcombat/map/CTileSprite.h"
#include "game/groundcombat/units/ICharacter.h"
#include "game/groundcombat/weapons/CWeapon.h"
#include "game/groundcombat/weapons/tWeaponProps.h"

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace Skarvelans
{

namespace
{

// The standing and kneeling prefixes of each action, indexed by the kAnimation constants; the kneeling
// one is null where kneeling plays the standing animation.
struct tAnimationPrefixes
{
    const char* standing;
    const char* kneeling;
};

// The rows must stay in the order of the kAnimation constants. A row too few would still compile
// and leave a null standing prefix at the end.
constexpr tAnimationPrefixes kAnimationPrefixes[ICharacter::kAnimationCount] = {
    {"idle_", "crouchidle_"},
    {"injured_", "crouchinjured_"},
    {"crouch_", nullptr},
    {"up_", nullptr},
    {"grenade_", "crouchgrenade_"},
    {"singleshot_", "crouchsingleshot_"},
    {"burstshot_", "crouchburstshot_"},
    {"vault_", nullptr},
    {"hover_", nullptr},
    {"prehover_", nullptr},
    {"posthover_", nullptr},
    {"hoverglow_", nullptr},
};

constexpr char kUnitsFolder[] = "units/";
constexpr char kSoldierRace[] = "skarvelan/";
constexpr char kSoldierSet[] = "/soldier";
// Returned without a check that it exists, when no other candidate does.
constexpr char kLastResortSet[] = "skarvelan/none/soldier";
constexpr char kNoneFolder[] = "/none";
constexpr char kDefinitionSuffix[] = "_spectre.xml";
constexpr char kShadowsSet[] = "/shadows/shadow";
constexpr char kFallbackShadowSet[] = "units/shadow";
constexpr char kDropPodSet[] = "units/halberd_pod";
constexpr char kMainTimeline[] = "main";
// Shadows draw under every unit, two layers above the map's highest base layer; so does the drop pod.
constexpr int32_t kShadowLayerAboveBase = 2;
constexpr int32_t kShadowSpriteKind = 5;
constexpr int32_t kDropPodSpriteKind = 0;
// Known facings run from 0 to 7.
constexpr int32_t kFacingCount = 8;

bool SameName(const KW50::str& a, const KW50::str& b)
{
    return a.Compare(b, KW50::TStrFlags(KW50::kStrIgnoreCase)) == 0;
}

// Takes a name without folder or suffix: "skarvelan/none/soldier" is looked up as
// "units/skarvelan/none/soldier_spectre.xml".
bool DefinitionExists(const KW50::str& candidate)
{
    return KW50::FileExists(KW50::str(kUnitsFolder) + candidate + kDefinitionSuffix);
}

// The part of a name from its first "." on (the "." included); the whole name when it has none or
// starts with one.
std::string FromFirstDot(const std::string& name)
{
    // "weapon.pistol" gives ".pistol", ready to be appended to a shield's part.
    const size_t dot = name.find('.');
    return dot != std::string::npos && dot >= 1 ? name.substr(dot) : name;
}

// The shield's own part of a combined folder name: what follows its first "." without one trailing
// "."; empty when the name has no "." after its first character.
std::string ShieldPart(const std::string& shieldName)
{
    const size_t dot = shieldName.find('.');
    if (dot == std::string::npos || dot == 0)
        return std::string();
    // "weapon.shield." and "weapon.shield" both give "shield".
    std::string part = shieldName.substr(dot + 1);
    if (!part.empty() && part.back() == '.')
        part.pop_back();
    return part;
}

// Where an animation of a sprite's definition stands; a request starts loading one not yet asked for.
enum class AnimationReadiness
{
    Ready,
    Loading,
    Missing,
};

// Finished and running loads are asked about first, so LoadAnimation is called only for an
// animation in neither state.
AnimationReadiness RequestAnimation(CTileSprite& sprite, const KW50::str& animation)
{
    if (sprite.IsAnimationLoadFinished(animation))
        return AnimationReadiness::Ready;
    if (sprite.IsAnimationLoading(animation))
        return AnimationReadiness::Loading;
    if (!sprite.LoadAnimation(animation))
        return AnimationReadiness::Missing;
    // The load may already be complete when LoadAnimation returns, so the state is asked for again
    // instead of assuming a wait.
    return sprite.IsAnimationLoadFinished(animation) ? AnimationReadiness::Ready : AnimationReadiness::Loading;
}

// Whether the sprite's current animation is the named one and still plays.
bool IsStillPlaying(CTileSprite& sprite, const KW50::str& animation)
{
    // An update by 0 reports whether the animation runs without moving it on. It is reached only
    // when the names match.
    return SameName(sprite.animationName, animation) && sprite.Update(0);
}

} // namespace

// Joins the action's prefix and the facing's suffix; an action outside the table gives an empty
// name. A kneeling unit with a known facing gets "crouchidle_" plus the suffix for its idle, but
// "vault_" for a vault, which has no kneeling form.
KW50::str ICharacter::GetAnimationName(int32_t action, int32_t ofFacing) const
{
    if (action < 0 || action >= kAnimationCount)
        return KW50::str();
    const tAnimationPrefixes& prefixes = kAnimationPrefixes[action];
    const bool facingKnown = ofFacing >= 0 && ofFacing < kFacingCount;
    const char* prefix = prefixes.standing;
    // The kneeling idle of an unknown facing falls back to the standing idle of the last facing.
    if (isKneeling && prefixes.kneeling && (facingKnown || action != kAnimationIdle))
        prefix = prefixes.kneeling;
    // Each name is made once (per thread, as the loader's thread asks too) and handed out as a shared copy:
    // every standing unit asks for its idle name every frame.
    thread_local std::map<std::pair<const char*, const char*>, KW50::str> made;
    // The map's key compares addresses, not text, so this relies on FacingSuffix returning lasting
    // strings, the same one each time for a facing.
    const char* suffix = FacingSuffix(ofFacing);
    auto found = made.find({prefix, suffix});
    if (found == made.end())
        found = made.emplace(std::make_pair(prefix, suffix), KW50::str(prefix) + suffix).first;
    return found->second;
}

bool ICharacter::IsShield(const tWeaponProps* props)
{
    return props && props->bulletType == kBulletTypeShield;
}

// A range test: it holds only while the throwable bullet types are numbered without a gap between
// grenade and flare.
bool ICharacter::IsThrowable(const tWeaponProps* props)
{
    return props && props->bulletType >= kBulletTypeGrenade && props->bulletType <= kBulletTypeFlare;
}

// A throwable or single-use item disappears with its last round, while another weapon stays
// visible at 0 rounds. Shields are left out because they are handled separately, as part of the
// combined folder name.
bool ICharacter::IsShowable(const tWeaponProps* props, int32_t rounds)
{
    if (!props)
        return false;
    if (IsThrowable(props) || props->isMonoUse)
        return rounds > 0;
    return !IsShield(props);
}

// Tries shield with weapon, then the weapon alone, then the armour's "none" folder, and takes the
// first that exists. Armour "light" with "weapon.shield" and "weapon.pistol" tries
// "skarvelan/light/weapon.shield.pistol/soldier", then "skarvelan/light/weapon.pistol/soldier",
// then "skarvelan/light/none/soldier".
KW50::str ICharacter::GetSoldierSpriteSetName(const tWeaponProps* shield, const tWeaponProps* weapon,
                                              const KW50::str& armourName)
{
    std::string weaponName = weapon ? weapon->name.CStr() : "";
    // When the shown item is itself a shield, the hands count as unarmed, so the shield is not
    // named twice: "weapon.shield.unarmed".
    if (shield && IsShield(weapon))
        weaponName.clear();
    std::string comboName;
    if (shield)
    {
        const std::string part = ShieldPart(shield->name.CStr());
        if (!part.empty())
            comboName = "weapon." + part + (weaponName.empty() ? ".unarmed" : FromFirstDot(weaponName));
    }
    const std::string armourFolder = std::string(kSoldierRace) + armourName.CStr();
    std::vector<std::string> candidates;
    if (!comboName.empty())
        candidates.push_back(armourFolder + "/" + comboName + kSoldierSet);
    candidates.push_back(armourFolder + "/" + weaponName + kSoldierSet);
    candidates.push_back(armourFolder + kNoneFolder + kSoldierSet);
    for (const std::string& candidate : candidates)
    {
        if (DefinitionExists(KW50::str(candidate.c_str())))
            return KW50::str(kUnitsFolder) + candidate.c_str();
    }
    return KW50::str(kUnitsFolder) + kLastResortSet;
}

// Replaces the last two parts of the set's name: "units/skarvelan/light/none/soldier" leads to
// "units/skarvelan/light/shadows/shadow". Names with fewer than two slashes, the empty name
// included, get the common shadow.
KW50::str ICharacter::GetShadowSpriteSetName(const KW50::str& spriteSetName)
{
    const std::string name = spriteSetName.CStr();
    const size_t last = name.rfind('/');
    // The test for above 0 keeps last - 1 from wrapping round.
    if (last != std::string::npos && last > 0)
    {
        const size_t beforeLast = name.rfind('/', last - 1);
        if (beforeLast != std::string::npos)
        {
            const KW50::str shadowSet((name.substr(0, beforeLast) + kShadowsSet).c_str());
            if (KW50::FileExists(shadowSet + kDefinitionSuffix))
                return shadowSet;
        }
    }
    return KW50::str(kFallbackShadowSet);
}

// Picks the shown item in this order: the item used last, the only showable hand, the hand without
// a throwable, the hand shown before. Nothing changes while canSeeOnLoad is unset.
void ICharacter::UpdateSpriteSet()
{
    if (!canSeeOnLoad)
        return;
    KW50::str spriteSet;
    if (sprite)
    {
        const KW50::str armourName = armour ? armour->name : KW50::str();
        const std::array<const CWeapon*, kSlotCount> held{GetWeaponInSlot(0), GetWeaponInSlot(1)};
        const std::array<const tWeaponProps*, kSlotCount> props{held[0] ? held[0]->props : nullptr,
                                                                held[1] ? held[1]->props : nullptr};
        // With a shield in both hands, the one in slot 1 counts.
        const tWeaponProps* shield = IsShield(props[1]) ? props[1] : IsShield(props[0]) ? props[0] : nullptr;
        const tWeaponProps* shown = nullptr;
        if (lastUsedItem)
        {
            const int32_t hand = GetHandIndex(lastUsedItem);
            if (hand != kNoHand)
            {
                displayedHand = hand;
                shown = props[static_cast<size_t>(hand)];
            }
            else
                shown = GetItemProps(lastUsedItem);
        }
        else
        {
            const bool showable0 = IsShowable(props[0], held[0] ? held[0]->ammoCount : 0);
            const bool showable1 = IsShowable(props[1], held[1] ? held[1]->ammoCount : 0);
            int32_t hand = kNoHand;
            // An empty slot 1 selects slot 0 even when that is empty too; the shown item is then
            // null and the unit appears unarmed.
            if ((showable0 && !showable1) || !props[1])
                hand = 0;
            else if (showable1 && !showable0)
                hand = 1;
            else if (showable0 && showable1)
            {
                // A gun is preferred to a grenade. Two items of the same sort keep the hand
                // already displayed, so the picture does not switch between updates.
                if (IsThrowable(props[0]) != IsThrowable(props[1]))
                    hand = IsThrowable(props[0]) ? 1 : 0;
                else
                    hand = displayedHand != 0 ? 1 : 0;
            }
            // When slot 1 is filled but neither hand is showable, nothing is shown and
            // displayedHand keeps its value.
            if (hand != kNoHand)
            {
                displayedHand = hand;
                shown = props[static_cast<size_t>(hand)];
            }
        }
        spriteSet = GetSoldierSpriteSetName(shield, shown, armourName);
        // Comparing the definition before and after limits the HUD refresh to real changes.
        const CSpectre* before = sprite->definition;
        sprite->SetSpectre(spriteSet);
        if (sprite->definition != before && combatWindow)
            combatWindow->hudNeedsRefresh = 1;
        // The last used item counts for one update only; after that the hands decide again.
        lastUsedItem = nullptr;
    }
    // Without a main sprite the set's name is still empty, which selects the common shadow.
    if (shadowSprite)
        shadowSprite->SetSpectre(GetShadowSpriteSetName(spriteSet));
}

// Returns true only when the animation was started by this call. False covers a missing sprite or
// animation, one still loading and one already playing, so it does not by itself mean failure.
bool ICharacter::PlayCharacterAnimation(const KW50::str& animation, int32_t ofFacing, float& dt)
{
    if (!sprite)
        return false;
    const AnimationReadiness readiness = RequestAnimation(*sprite, animation);
    if (readiness == AnimationReadiness::Missing)
        return false;
    if (readiness == AnimationReadiness::Loading)
    {
        // Zeroing dt lets no time pass for the caller while loading, and both names are kept so
        // that PlayPendingAnimation can start unit and shadow together.
        dt = 0.0f;
        pendingAnimation = animation;
        pendingShadowAnimation = ShadowAnimationName(ofFacing);
        return false;
    }
    if (IsStillPlaying(*sprite, animation))
        return false;
    // Cleared before the new animation starts, or an older request finishing its load later would
    // replace it.
    pendingAnimation = KW50::str();
    if (!sprite->PlayAnimation(animation))
        return false;
    if (shadowSprite)
        shadowSprite->PlayAnimation(ShadowAnimationName(ofFacing));
    return true;
}

// Returns true only while the pending animation is still loading. A request that is neither loaded
// nor loading is dropped, so a failed load cannot keep a caller waiting.
bool ICharacter::PlayPendingAnimation()
{
    if (pendingAnimation.IsEmpty())
        return false;
    if (sprite && sprite->IsAnimationLoadFinished(pendingAnimation))
    {
        // The animation may have been started by another call in the meantime; restarting it would
        // make it jump back to its beginning.
        if (!IsStillPlaying(*sprite, pendingAnimation))
        {
            sprite->PlayAnimation(pendingAnimation);
            if (shadowSprite)
                shadowSprite->PlayAnimation(pendingShadowAnimation);
        }
        pendingAnimation = KW50::str();
        return false;
    }
    if (sprite && sprite->IsAnimationLoading(pendingAnimation))
        return true;
    pendingAnimation = KW50::str();
    return false;
}

// The glow is a child sprite, created on first use, that borrows its image from the main sprite's
// animations. That is why loading is requested from the main sprite and not from the child.
bool ICharacter::PlayHoverGlow(int32_t ofFacing, float& dt)
{
    if (!sprite)
        return false;
    if (!hoverGlow)
    {
        hoverGlow = KW50::MakeAnimatedSprite(0);
        sprite->AttachChild(hoverGlow);
    }
    const KW50::str glow = GetAnimationName(kAnimationHoverGlow, ofFacing);
    // A glow of the same name that still runs is left alone; one that has ended is started again.
    if (SameName(glow, hoverGlowName) && hoverGlow->Update(0))
        return false;
    const AnimationReadiness readiness = RequestAnimation(*sprite, glow);
    if (readiness == AnimationReadiness::Missing)
        return false;
    if (readiness == AnimationReadiness::Loading)
    {
        dt = 0.0f;
        pendingHoverGlowName = glow;
        return false;
    }
    hoverGlow->SetImage(sprite->GetAnimation(glow));
    hoverGlow->PlayAnimation(KW50::str(kMainTimeline));
    hoverGlowName = glow;
    pendingHoverGlowName = KW50::str();
    return true;
}

// Works like PlayPendingAnimation for the glow, but also needs the child sprite to exist.
bool ICharacter::PlayPendingHoverGlow()
{
    if (pendingHoverGlowName.IsEmpty())
        return false;
    if (sprite && hoverGlow && sprite->IsAnimationLoadFinished(pendingHoverGlowName))
    {
        if (!SameName(pendingHoverGlowName, hoverGlowName) || !hoverGlow->Update(0))
        {
            hoverGlow->SetImage(sprite->GetAnimation(pendingHoverGlowName));
            hoverGlow->PlayAnimation(KW50::str(kMainTimeline));
            hoverGlowName = pendingHoverGlowName;
        }
        pendingHoverGlowName = KW50::str();
        return false;
    }
    if (sprite && sprite->IsAnimationLoading(pendingHoverGlowName))
        return true;
    pendingHoverGlowName = KW50::str();
    return false;
}

// The child is detached before the reference is released. Both names are cleared too, so that a
// late load cannot bring up a glow that has been removed.
void ICharacter::RemoveHoverGlow()
{
    if (hoverGlow)
    {
        if (sprite)
            sprite->RemoveChild(hoverGlow);
        hoverGlow.reset();
    }
    hoverGlowName = KW50::str();
    pendingHoverGlowName = KW50::str();
}

void ICharacter::CreateShadowSprite()
{
    CreateShadowSprite(GetShadowSpriteSetName(sprite && sprite->definition ? sprite->definition->GetFileName()
                                                                           : KW50::str()));
}

void ICharacter::CreateShadowSprite(const KW50::str& definitionName)
{
    if (definitionName.IsEmpty())
        return;
    // The member is replaced only on success, so a failed attempt keeps the earlier shadow.
    if (std::shared_ptr<CTileSprite> made = CreateMapSprite(definitionName, kShadowSpriteKind, kShadowLayerAboveBase))
        shadowSprite = made;
}

void ICharacter::CreateDropPodSprite()
{
    // A failed attempt leaves the pointer null, so the next call tries again; an existing pod is
    // kept.
    if (!dropPodSprite)
        dropPodSprite = CreateMapSprite(KW50::str(kDropPodSet), kDropPodSpriteKind, kShadowLayerAboveBase);
}

// The sound depends on the animation: without a configured animation neither is played and the
// caller's effect stays as it was.
void ICharacter::PlayZombifyEffect(std::shared_ptr<CTileSprite>& effect)
{
    CConfig* config = CConfig::GetInstance();
    if (!config || config->zombifyAnim.IsEmpty())
        return;
    effect = CreateEffectSprite(config->zombifyAnim, CTileSprite::kKindEffect);
    if (!config->zombifySound.IsEmpty())
        config->PlaySound(0, kSoundGeneral, config->zombifySound);
}

void ICharacter::PlayHealingEffect()
{
    const CConfig* config = CConfig::GetInstance();
    if (config && !config->healingAnim.IsEmpty())
        CreateEffectSprite(config->healingAnim, CTileSprite::kKindEffect);
}

// Creates a sprite at the unit's current level and tile, or logs the reason and returns null. The
// layer counts from the map's highest base layer: 4 with an offset of 2 gives 6.
std::shared_ptr<CTileSprite> ICharacter::CreateMapSprite(const KW50::str& definitionName, int32_t spriteKind,
                                                         int32_t layerAboveBase)
{
    CBattleMap* map = combatWindow ? combatWindow->battleMap.get() : nullptr;
    CSpectreContainer* definitions = CSpectreContainer::GetInstance();
    // The lookup happens only when there is a map, so a definition found here also guarantees the
    // map used below.
    CSpectre* definition = map && definitions ? definitions->Get(definitionName) : nullptr;
    if (!definition)
    {
        KW50::LogWrite(KW50::str::Format("The unit %s gets no sprite %s: %s", name.CStr(), definitionName.CStr(),
                                         map ? "its definition is missing" : "there is no battle map"));
        return nullptr;
    }
    return CreateTileSprite(map, this, definition, spriteKind, map->maxBaseLayer + layerAboveBase, level, tile,
                            true);
}

} // namespace Skarvelans
