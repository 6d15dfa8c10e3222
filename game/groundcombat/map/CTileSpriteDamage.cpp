/*
 * Turns hits on a map sprite into state changes, and manages the child pictures and effect sprites
 * that go with them. ApplyDamage lowers the hit points, picks the new state from what is left,
 * then passes the consequences to the combat window (lights, sounds, changed tiles) and to the
 * map's work lists. The actual state name changes at once, while pictures and decals are touched
 * only when the state is in view. Decals and overlays are both child sprites placed by a
 * definition's pivot, but only an overlay request made out of view is kept for later.
 */
#include "engine/render/TTexture.h"
#include "game/geoscape/GetModTexture.h"
#include "game/groundcombat/combatwindow/BattleMutexGuard.h"
#include "game/groundcombat/combatwindow/CCombatWindow.h"
#include "game/groundcombat/combatwindow/RandomIntInRange.h"
#include "game/groundcombat/controller/CConfig.h"
#include "game/groundcombat/map/CBattleMap.h"
#include "game/groundcombat/map/COverlaySprite.h"
#include "game/groundcombat/map/CSpectre.h"
#include "game/groundcombat/map/CSpectreContainer.h"
#include "game/groundcombat/map/CTileSprite.h"

using KW50::str;

namespace Skarvelans
{

namespace
{

// These names serve both as keys for GetState and as the values written to stateNames[0], so the
// comparisons in ApplyDamage depend on the same spelling.
constexpr char kDamageDamagedState[] = "damaged";
constexpr char kDamageDestroyedState[] = "destroyed";
constexpr char kDecalTextureOption[] = "?alpha";
constexpr char kEffectTimeline[] = "main";
// The sound entries of a destruction cue: the change to "damaged", the change to "destroyed".
constexpr int32_t kDamagedSoundEntry = 1;
constexpr int32_t kDestroyedSoundEntry = 2;
// Destruction effects stand above every floor and wall of their level.
constexpr int32_t kEffectLayerAboveBase = 3;

// An empty name or a missing cache gives null, so callers test only the result.
CSpectre* FindDefinition(const str& name)
{
    CSpectreContainer* cache = CSpectreContainer::GetInstance();
    return cache && !name.IsEmpty() ? cache->Get(name) : nullptr;
}

// Places a child picture by the pivot of a definition's state.
void PlaceByPivot(COverlaySprite& child, const tSpectreState& state)
{
    // The origin and the flag are set together: the flag tells the drawing to place the picture by
    // this origin.
    child.spec.origin = KW50::TVec2(static_cast<float>(state.pivotX), static_cast<float>(state.pivotY));
    child.spec.flags |= KW50::TTexture::kPlaceByOrigin;
}

// Accepts a null window or state and a state without a sound, so callers can pass on whatever
// their lookups gave; nothing is queued then.
void QueueDestructionSound(CCombatWindow* window, const tSpectreState* state, int32_t entry)
{
    if (window && state && !state->destructionSound.IsEmpty())
        window->QueueSound(kSoundDestruction, state->destructionSound, entry);
}

} // namespace

int32_t CTileSprite::ApplyDamage(int32_t damage)
{
    // MarkDestroyed also zeroes the hit points, so a sprite it took down passes all later damage
    // on here and changes no further.
    if (hitPoints <= 0)
        return damage;
    CCombatWindow* window = CCombatWindow::GetInstance();
    // Looked up before the state name is overwritten below; the light, wall and power unit steps
    // need the state the hit found.
    const tSpectreState* before = definition ? definition->GetState(stateNames[0]) : nullptr;
    hitPoints -= damage;
    int32_t leftOver = 0;
    if (hitPoints < 0)
    {
        leftOver = -hitPoints;
        hitPoints = 0;
    }

    // Stays null unless this hit changes the state, so it also tells the steps further down
    // whether there is a change to handle.
    const tSpectreState* stateLeft = nullptr;
    const tSpectreState* soundState = nullptr;
    int32_t soundEntry = 0;
    if (definition)
    {
        const tSpectreState* damagedState = definition->GetState(str(kDamageDamagedState));
        const int32_t damagedHitPoints = damagedState ? damagedState->hp : 0;
        // A definition whose "damaged" state has no hit points is never destroyed by damage: at 0 it turns
        // "damaged" and then takes no more.
        const bool toDamaged = hitPoints > 0 ? hitPoints <= damagedHitPoints : damagedHitPoints == 0;
        // With 40 hit points and 15 on "damaged", a hit of 30 leaves 10 and turns the sprite
        // "damaged"; a second hit of 30 leaves 0, returns 20 and destroys it. A single hit of 50
        // returns 10 and goes straight to "destroyed".
        const bool toDestroyed = hitPoints == 0 && damagedHitPoints != 0;
        if (toDamaged && !(stateNames[0] == kDamageDamagedState))
        {
            stateLeft = before;
            soundState = stateLeft;
            soundEntry = kDamagedSoundEntry;
            stateNames[0] = kDamageDamagedState;
            if (IsStateInView())
            {
                ApplySeenState();
                AddDamagedDecal();
            }
        }
        else if (toDestroyed && !(stateNames[0] == kDamageDestroyedState))
        {
            // The cue comes from the "damaged" state even when one hit skipped it. The state
            // exists here, because toDestroyed needs its hit points to be other than 0.
            soundState = damagedState;
            soundEntry = kDestroyedSoundEntry;
            stateLeft = before;
            stateNames[0] = kDamageDestroyedState;
            // Without a "destroyed" state there is no picture to show, so the sprite is hidden.
            // The base method is called by name to bypass this class's own SetVisible, which keeps
            // floors shown.
            if (IsStateInView() && !ApplySeenState())
                TSprite::SetVisible(false);
            destroyed = 1;
            if (IsStateInView())
                AddDestroyedDecal();
            const tSpectreState* destroyedState = definition->GetState(str(kDamageDestroyedState));
            // With a maxBaseLayer of 5, a sprite at depth 7 can be queued for relayering, but the
            // effect needs depth 8 or more. The work is put on the map's list instead of being
            // done during the hit.
            if (map && IsStateInView() && GetDepth() > map->maxBaseLayer + 1 && destroyedState)
            {
                tSpriteRefresh refresh;
                refresh.sprite = this;
                refresh.relayer = destroyedState->wallType == tSpectreState::kWallNone ? 1 : 0;
                refresh.spawnEffect = destroyedState->orientation == 0 &&
                                              GetDepth() >= map->maxBaseLayer + kEffectLayerAboveBase &&
                                              !(stateLeft && stateLeft->isCrushableGrass)
                                          ? 1
                                          : 0;
                if (refresh.relayer || refresh.spawnEffect)
                    map->pendingRefresh.push_back(refresh);
            }
        }
    }

    const tSpectreState* stateNow = definition ? definition->GetState(stateNames[0]) : nullptr;
    // Both states are needed, since each step below compares the one left with the one entered.
    if (stateLeft && stateNow)
    {
        bool lightChanged = false;
        if (window && stateLeft->isLamp != stateNow->isLamp)
        {
            if (stateLeft->isLamp)
                window->RemoveTileSpriteLight(this);
            else
                window->SetTileSpriteLight(level, tile, stateNow->lightRadius, this);
            lightChanged = true;
        }
        if (map && stateLeft->isCollapsibleTile && !stateNow->isCollapsibleTile)
            map->destroyedWalls.push_back(this);
        RefreshFootprintTiles();
        if (window && !lightChanged && stateLeft->visibilityScore != stateNow->visibilityScore)
            window->AddChangedTiles(this);
    }
    QueueDestructionSound(window, soundState, soundEntry);
    // The barrier test reads the hit points, so it follows every hit on a power unit, not only its end.
    if (window && before && before->isBasePowerUnit)
        window->CheckFinalMissionBarrier();
    return leftOver;
}

// Unlike ApplyDamage, this applies no seen state, adds no decal and queues no refresh. A sprite
// without a definition is left untouched.
void CTileSprite::MarkDestroyed()
{
    if (!definition)
        return;
    CCombatWindow* window = CCombatWindow::GetInstance();
    hitPoints = 0;
    destroyed = 1;
    // Must be read before the name is replaced, or the lamp test and the first sound would look at
    // the destroyed state.
    const tSpectreState* stateLeft = definition->GetState(stateNames[0]);
    stateNames[0] = kDamageDestroyedState;
    if (window && stateLeft && stateLeft->isLamp)
        window->RemoveTileSpriteLight(this);
    // Both cues are queued, as if the sprite had passed through "damaged" on its way down.
    QueueDestructionSound(window, stateLeft, kDamagedSoundEntry);
    QueueDestructionSound(window, definition->GetState(str(kDamageDamagedState)), kDestroyedSoundEntry);
}

// --- decals ---

void CTileSprite::SetDecal(int32_t layer, const str& imageName)
{
    // A destroyed sprite's decal at layer 102 thus replaces the damaged one at 101, while a
    // repeated call for the same layer keeps the picture first chosen.
    if (decal && decal->GetDepth() != layer)
    {
        RemoveChild(decal);
        decal.reset();
    }
    if (decal)
        return;
    BattleMutexGuard guard;
    // Decal lists name their pictures without the file extension; the definition cache knows the file.
    const CSpectre* picture = FindDefinition(imageName);
    const tSpectreState* whole = picture ? picture->GetDefaultState() : nullptr;
    // A name without a definition, or whose default state has no image, is used as the file name
    // itself.
    const str file = whole && !whole->image.IsEmpty() ? whole->image : imageName;
    auto made = std::make_shared<COverlaySprite>(layer, GetModTexture(file + kDecalTextureOption));
    // The child starts at the parent's current light level, so it matches a sprite that is already
    // darkened.
    made->lightLevel = lightLevel;
    decal = made;
    if (whole)
        PlaceByPivot(*made, *whole);
    AttachChild(made);
}

namespace
{

// The actual state's own decal at the layer, or for a floor of the map on level 0 one of the configured
// ground decals, picked with the battle's random generator.
void AddStateOrGroundDecal(CTileSprite& sprite, int32_t layer, std::vector<str> CConfig::*groundDecals)
{
    // The state's own decal wins over the configured lists. The member pointer lets the damaged
    // and destroyed cases share this code with different lists.
    const tSpectreState* state = sprite.definition ? sprite.definition->GetState(sprite.stateNames[0]) : nullptr;
    if (state && !state->overlayImage.IsEmpty())
    {
        sprite.SetDecal(layer, state->overlayImage);
        return;
    }
    const CConfig* config = CConfig::GetInstance();
    CCombatWindow* window = CCombatWindow::GetInstance();
    if (!config || !window || sprite.kind != CTileSprite::kKindMapTile || sprite.level != 0 || !sprite.IsFloor())
        return;
    const std::vector<str>& names = config->*groundDecals;
    if (names.empty())
        return;
    // Three names give the bounds 0 and 2; the empty test above keeps the upper bound from
    // becoming -1. The battle's generator is used only once a ground decal is really wanted.
    const int32_t index = RandomIntInRange(window->GetRandom(), 0, static_cast<int32_t>(names.size()) - 1);
    sprite.SetDecal(layer, names[static_cast<size_t>(index)]);
}

} // namespace

void CTileSprite::AddDamagedDecal()
{
    AddStateOrGroundDecal(*this, kDamagedDecalLayer, &CConfig::damagedGroundTileOverlays);
}

void CTileSprite::AddDestroyedDecal()
{
    AddStateOrGroundDecal(*this, kDestroyedDecalLayer, &CConfig::destroyedGroundTileOverlays);
}

// --- the named overlay ---

void CTileSprite::SetOverlay(const str& definitionName)
{
    if (overlay)
        return;
    // Out of view only the request is stored, and a later request replaces the name of an earlier
    // one.
    if (!IsStateInView())
    {
        overlayName = definitionName;
        pendingOverlayOp = kOverlayMake;
        return;
    }
    MakeOverlay(definitionName);
}

bool CTileSprite::MakeOverlay(const str& definitionName)
{
    // The lookup comes before any change, so a failure leaves the overlay, its name and the
    // pending operation as they were.
    const CSpectre* source = FindDefinition(definitionName);
    const tSpectreState* whole = source ? source->GetDefaultState() : nullptr;
    if (!whole)
        return false;
    BattleMutexGuard guard;
    auto made = std::make_shared<COverlaySprite>(kOverlayLayer, GetModTexture(whole->image));
    made->lightLevel = lightLevel;
    overlay = made;
    PlaceByPivot(*made, *whole);
    AttachChild(made);
    overlayName = definitionName;
    pendingOverlayOp = kOverlayNone;
    return true;
}

void CTileSprite::RemoveOverlay()
{
    if (!overlay)
        return;
    // The overlay and its name stay until the sprite is seen again, so the player's remembered
    // picture does not change out of sight.
    if (!IsStateInView())
    {
        pendingOverlayOp = kOverlayRemove;
        return;
    }
    RemoveChild(overlay);
    overlay.reset();
    overlayName = str();
    pendingOverlayOp = kOverlayNone;
}

void CTileSprite::AttachChild(const std::shared_ptr<KW50::TSprite>& child)
{
    AddChild(child);
}

// --- the destruction effect ---

void CTileSprite::SpawnDestructionEffect()
{
    const CConfig* config = CConfig::GetInstance();
    if (!config || !map || config->propDestructionAnim.IsEmpty())
        return;
    CSpectre* effect = FindDefinition(config->propDestructionAnim);
    // Without its definition the effect would be an empty sprite that leaves at the next frame.
    if (!effect)
        return;
    // Each tile gets its own effect sprite, so a footprint of four tiles clear of the map's edge
    // plays four.
    for (const KW50::TPoint& under : FootprintTiles())
    {
        const std::shared_ptr<CTileSprite> sprite =
            CreateTileSprite(map, nullptr, effect, kKindEffect, map->maxBaseLayer + kEffectLayerAboveBase, level,
                             under, true);
        sprite->PlayAnimation(str(kEffectTimeline));
        // The sprite is already registered on the map by now; setting the mark raises the serial
        // that makes the per-frame step notice it. The local handle ends with each turn of the
        // loop, leaving the map to hold the sprite.
        sprite->removeWhenAnimationEnds = 1;
    }
}

} // namespace Skarvelans
