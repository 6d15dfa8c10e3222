/*
 * Shows a tile object or floor on the battle map, keeping the state it is really in apart from the
 * one the player last saw. SetState changes the actual state; SetStateInView freezes the seen one
 * when the sprite leaves view and catches up on pictures, decals and overlay when it returns.
 * ApplySeenState picks the picture and the animation entries from the definition, and the entries
 * are filled when first asked for. A move or a change of layer takes the sprite out of the map's
 * cells first and puts it back afterwards. Draw relies on the screen rectangle kept up to date
 * along the way.
 */
#include "game/groundcombat/map/CTileSprite.h"

#include "engine/foundation/Log.h"
#include "engine/render/TAnimatedTexture.h"
#include "engine/render/TTexture.h"
#include "game/geoscape/GetModTexture.h"
#include "game/groundcombat/combatwindow/BattleMutexGuard.h"
#include "game/groundcombat/combatwindow/CCombatWindow.h"
#include "game/groundcombat/map/CBattleMap.h"
#include "game/groundcombat/map/COverlaySprite.h"
#include "game/groundcombat/map/CSpectre.h"
#include "game/groundcombat/map/CSpectreContainer.h"
#include "game/groundcombat/map/GetAnimatedTexture.h"
#include "game/groundcombat/map/TilesetAtlas.h"

#include <algorithm>

using KW50::str;

namespace Skarvelans
{

namespace
{

constexpr char kSpriteDefaultState[] = "default";
constexpr char kSpriteDamagedState[] = "damaged";
constexpr char kSpriteDestroyedState[] = "destroyed";
constexpr char kSpriteAlphaOption[] = "?alpha";
constexpr char kSpriteMainTimeline[] = "main";
constexpr char kSpriteAtlasAnimationSuffix[] = "_Atlas.xml";
constexpr char kSpriteAnimationSuffix[] = ".xml";

// A fetched animation may be missing, failed or still loading; only a fully loaded one may be
// shown.
bool IsUsable(const std::shared_ptr<KW50::TAnimatedTexture>& animation)
{
    return animation && animation->GetState() == KW50::TAsset::kLoaded;
}

KW50::TVec2 PointToVec(const KW50::TPoint& point)
{
    return KW50::TVec2(static_cast<float>(point.x), static_cast<float>(point.y));
}

// A rectangle spans a view edge, or lies within the view, along one axis.
bool OverlapsAlongAxis(int32_t low, int32_t high, int32_t viewLow, int32_t viewHigh)
{
    // Touching edges do not count: a rectangle from 0 to 10 lies outside a view that starts at 10.
    const bool spansLowEdge = low <= viewLow && viewLow < high;
    const bool spansHighEdge = low < viewHigh && viewHigh < high;
    const bool within = low >= viewLow && high <= viewHigh;
    return spansLowEdge || spansHighEdge || within;
}

} // namespace

CTileSprite::CTileSprite(int32_t layer, int32_t spriteKind) : TAnimatedSprite(layer), kind(spriteKind) {}

CTileSprite::~CTileSprite()
{
    // The window was given a bare pointer to this sprite for its light, so the light must go
    // before the sprite does.
    UnregisterLight(SeenState());
}

// Null while no shared pointer owns the sprite, which is why the methods that change cells test
// the result.
std::shared_ptr<CTileSprite> CTileSprite::Handle()
{
    return std::static_pointer_cast<CTileSprite>(weak_from_this().lock());
}

const tSpectreState* CTileSprite::SeenState() const
{
    return definition ? definition->GetState(GetStateName(1)) : nullptr;
}

// Looks the state up again only when the definition, its states revision or the name differs from
// last time. The revision matters because a change to the states could leave the kept pointer
// stale. A null result is kept as well.
const tSpectreState* CTileSprite::tKeptState::Resolve(const CSpectre& definition, const str& stateName)
{
    if (of != &definition || revision != definition.GetStatesRevision() || !(name == stateName))
    {
        of = &definition;
        revision = definition.GetStatesRevision();
        name = stateName;
        state = definition.GetState(stateName);
    }
    return state;
}

const tSpectreState* CTileSprite::SeenStateKept() const
{
    // Chooses the same name as GetStateName(1), but passes it by reference instead of making a
    // copy.
    return definition ? keptSeenState.Resolve(*definition, stateLive[1] ? stateNames[0] : stateNames[1]) : nullptr;
}

const tSpectreState* CTileSprite::ActualStateKept() const
{
    return definition ? keptActualState.Resolve(*definition, stateNames[0]) : nullptr;
}

void CTileSprite::RegisterLight(const tSpectreState* state)
{
    CCombatWindow* window = CCombatWindow::GetInstance();
    if (state && state->isLamp && window && !window->closing)
        window->SetTileSpriteLight(level, tile, state->lightRadius, this);
}

// Takes the state whose light was registered, so SetSpectre has to call it before it switches the
// definition.
void CTileSprite::UnregisterLight(const tSpectreState* state)
{
    CCombatWindow* window = CCombatWindow::GetInstance();
    if (state && state->isLamp && window && !window->closing)
        window->RemoveTileSpriteLight(this);
}

std::shared_ptr<CTileSprite> CreateTileSprite(CBattleMap* map, void* userData, CSpectre* definition,
                                              int32_t kind, int32_t layer, int32_t level,
                                              const KW50::TPoint& tile, bool cull)
{
    // The sprite must be owned by a shared pointer before MoveToTile, which otherwise finds no
    // handle and adds it to no cell.
    auto sprite = std::make_shared<CTileSprite>(layer, kind);
    sprite->map = map;
    sprite->level = level;
    sprite->tile = tile;
    sprite->cull = cull ? 1 : 0;
    sprite->userData = userData;
    sprite->definition = definition;
    sprite->hitPoints = 0;
    if (definition)
    {
        sprite->hitPoints = sprite->ComputeMaxHitPoints();
        sprite->ApplySeenState();
        // The light is registered with the sprite's level and tile, which were set above.
        sprite->RegisterLight(definition->GetState(sprite->stateNames[0]));
    }
    sprite->maxHitPoints = sprite->hitPoints;
    // Comes after the picture is chosen, because placing the sprite also measures its screen
    // rectangle from that picture.
    if (map)
        sprite->MoveToTile(level, tile);
    return sprite;
}

// Without a definition there are no states, so state changes are refused and the footprint is a
// single tile. The texture is set before the move for the sake of the screen rectangle.
std::shared_ptr<CTileSprite> CreateBareTileSprite(CBattleMap* map, int32_t kind, int32_t layer, int32_t level,
                                                  const KW50::TPoint& tile, bool cull,
                                                  const std::shared_ptr<KW50::TTexture>& texture)
{
    auto sprite = std::make_shared<CTileSprite>(layer, kind);
    sprite->map = map;
    sprite->level = level;
    sprite->tile = tile;
    sprite->SetImage(texture);
    sprite->cull = cull ? 1 : 0;
    if (map)
        sprite->MoveToTile(level, tile);
    return sprite;
}

// The whole and the damaged state each add their hit points: 100 and 50 give 150. A state the
// definition lacks adds 0.
int32_t CTileSprite::ComputeMaxHitPoints() const
{
    if (!definition)
        return 0;
    const tSpectreState* whole = definition->GetState(kSpriteDefaultState);
    const tSpectreState* damaged = definition->GetState(kSpriteDamagedState);
    return (whole ? whole->hp : 0) + (damaged ? damaged->hp : 0);
}

// --- state and images ---

str CTileSprite::GetStateName(int32_t index) const
{
    // Only index 1 of a sprite out of view gives the remembered name; everything else gives the
    // actual one.
    if (index != 1 || stateLive[1])
        return stateNames[0];
    return stateNames[1];
}

// False means that there is no definition or that it lacks the seen state; the picture and
// animations are then left untouched.
bool CTileSprite::ApplySeenState()
{
    const tSpectreState* state = SeenState();
    if (!state)
        return false;
    // Pictures may load here, on the battle loader thread while the main thread draws.
    BattleMutexGuard guard;
    str image = state->image;
    KW50::TRect rect;
    std::shared_ptr<KW50::TTexture> texture = image.IsEmpty() ? nullptr : FindTilesetImage(image, rect);
    const str seenName = GetStateName(1);
    const bool damagedFloor =
        IsFloor() && level == 0 && (seenName == kSpriteDamagedState || seenName == kSpriteDestroyedState);
    if (damagedFloor && !texture)
    {
        // A floor set without its own damaged pictures keeps showing the whole floor.
        const tSpectreState* whole = definition->GetState(kSpriteDefaultState);
        image = whole ? whole->image : state->image;
        texture = image.IsEmpty() ? nullptr : FindTilesetImage(image, rect);
    }
    sourceRect = KW50::TRect();
    // A piece of a tileset comes first, then the picture's own file. With no image at all a map
    // tile is cleared, while other kinds keep what they show.
    if (texture)
    {
        SetImage(texture);
        sourceRect = rect;
        spec.source = rect;
        spec.flags = KW50::TTexture::kDrawSourceRect;
    }
    else if (!image.IsEmpty())
        SetImage(GetModTexture(image + kSpriteAlphaOption));
    else if (kind == kKindMapTile)
        SetImage(nullptr);

    // Only the names are entered here. The textures stay null until they are asked for, and those
    // of the previous state are let go.
    animations.clear();
    for (const auto& [name, path] : state->anims)
        animations.emplace(name, nullptr);
    // The state's pivot places still pictures only; animated sprites are measured from the origin
    // their animation gives.
    if (animations.empty())
    {
        spec.origin = KW50::TVec2(static_cast<float>(state->pivotX), static_cast<float>(state->pivotY));
        spec.flags |= KW50::TTexture::kPlaceByOrigin;
    }
    return true;
}

// True without any work when the sprite already has this definition; an unknown name gives false
// and keeps the old one.
bool CTileSprite::SetSpectre(const str& name)
{
    if (definition && definition->GetFileName() == name)
        return true;
    CSpectreContainer* cache = CSpectreContainer::GetInstance();
    CSpectre* next = cache ? cache->Get(name) : nullptr;
    if (!next)
        return false;
    // The old light has to go while the old definition can still tell whether the state was a
    // lamp.
    UnregisterLight(SeenState());
    definition = next;
    ApplySeenState();
    RefreshFootprintTiles();
    RegisterLight(SeenState());
    return true;
}

// Refuses a state the definition does not have. Out of view only the actual name changes, and the
// sprite goes on showing the remembered state until SetStateInView brings it up to date.
bool CTileSprite::SetState(const str& name)
{
    if (!definition || !definition->GetState(name))
        return false;
    stateNames[0] = name;
    if (IsStateInView())
        ApplySeenState();
    RefreshFootprintTiles();
    return true;
}

void CTileSprite::SetStateInView(bool inView)
{
    if (IsStateInView() == inView)
        return;
    // Switched before anything else, because the calls below find the seen state through this
    // flag.
    stateLive[1] = inView ? 1 : 0;
    if (!inView)
    {
        // From now on the player sees the state as it was at this moment, whatever happens to the
        // object.
        stateNames[1] = stateNames[0];
        return;
    }
    // Only a state that changed while out of view needs a new picture and a decal.
    if (!(stateNames[0] == stateNames[1]))
    {
        const bool isDestroyed = stateNames[0] == kSpriteDestroyedState;
        // A destroyed object without a state to show is hidden. The base class is called directly,
        // so the seen flag and the rules of this class's own SetVisible are left out.
        if (!ApplySeenState() && isDestroyed)
            TSprite::SetVisible(false);
        // A destroyed object sinks to the layer just above the floors: with a highest floor layer
        // of 3, one on layer 7 moves to 4.
        if (isDestroyed && map && GetDepth() > map->maxBaseLayer + 1)
            SetLayer(map->maxBaseLayer + 1);
        if (stateNames[0] == kSpriteDamagedState)
            AddDamagedDecal();
        else if (isDestroyed)
            AddDestroyedDecal();
    }
    // An overlay change still pending is carried out now, even when the state itself is unchanged.
    if (pendingOverlayOp == kOverlayMake)
        SetOverlay(overlayName);
    else if (pendingOverlayOp == kOverlayRemove)
        RemoveOverlay();
}

// A one-cell object needs no map; a larger one without a map gives an empty list. Tiles come row
// by row from the top, each row from right to left, with the bounds included.
std::vector<KW50::TPoint> CTileSprite::FootprintTiles() const
{
    const int32_t w = definition ? definition->GetWidth() : 1;
    const int32_t h = definition ? definition->GetHeight() : 1;
    if (w == 1 && h == 1)
        return {tile};
    std::vector<KW50::TPoint> tiles;
    if (!map)
        return tiles;
    const KW50::TRect cells = map->FootprintOf(*this);
    for (int32_t y = cells.top; y <= cells.bottom; ++y)
        for (int32_t x = cells.right; x >= cells.left; --x)
            tiles.emplace_back(x, y);
    return tiles;
}

void CTileSprite::RefreshFootprintTiles()
{
    CCombatWindow* window = CCombatWindow::GetInstance();
    if (!definition || !window)
        return;
    for (const KW50::TPoint& under : FootprintTiles())
        window->UpdateTile(level, under);
}

bool CTileSprite::ApplyToCurrentImage(ITileImageVisitor& visitor, int32_t i1, int32_t i2, float f1, float f2)
{
    // The copied pointer keeps the image alive even if the visitor gives the sprite another one.
    const std::shared_ptr<KW50::TTexture> image = GetImage();
    if (!image)
        return false;
    visitor.Apply(i1, i2, f1, f2, image);
    return true;
}

// --- position and layer ---

void CTileSprite::UpdateDrawPosition()
{
    spec.transform.row[2] = KW50::TVec3(static_cast<float>(drawOffset.x) + screenPos.x,
                                        static_cast<float>(drawOffset.y) + screenPos.y, 1.0f);
}

void CTileSprite::UpdateScreenRect(const KW50::TVec2& origin)
{
    const KW50::TRect before = screenRect;
    const KW50::TVec3& position = spec.transform.row[2];
    screenRect.left = static_cast<int32_t>(position.x - origin.x);
    screenRect.top = static_cast<int32_t>(position.y - origin.y);
    // A tileset piece has the size of its source rectangle, any other picture its full size. At
    // position 200 with origin 32, a piece 64 wide runs from 168 to 232. Without either, the right
    // and bottom edges stay as they were.
    if (sourceRect.right != sourceRect.left)
    {
        screenRect.right = screenRect.left + (sourceRect.right - sourceRect.left);
        screenRect.bottom = screenRect.top + (sourceRect.bottom - sourceRect.top);
    }
    else if (const std::shared_ptr<KW50::TTexture>& image = GetImage())
    {
        screenRect.right = screenRect.left + image->GetWidth();
        screenRect.bottom = screenRect.top + image->GetHeight();
    }
    // An animated sprite is never left out by a cached rectangle; its own draw measures it each time.
    if (!GetAnimation() && (screenRect.left != before.left || screenRect.top != before.top ||
                            screenRect.right != before.right || screenRect.bottom != before.bottom))
        NoteShapeChanged();
}

// Gaining or losing an animation changes how the sprite is culled, even if its rectangle stays the
// same, so the map has to be told.
void CTileSprite::SetImage(const std::shared_ptr<KW50::TTexture>& image)
{
    const bool wasAnimated = GetAnimation() != nullptr;
    TAnimatedSprite::SetImage(image);
    if (wasAnimated != (GetAnimation() != nullptr))
        NoteShapeChanged();
}

void CTileSprite::NoteShapeChanged()
{
    if (map)
        map->MarkLayerCullStale(level, GetDepth());
}

// Changes only the sprite's own position; MoveToTile is the one that keeps the map's cells in
// step. Without a map just the level and tile are stored.
void CTileSprite::SetTilePosition(int32_t onLevel, int32_t x, int32_t y)
{
    level = onLevel;
    tile = KW50::TPoint(x, y);
    if (!map)
        return;
    screenPos = map->TileToScreen(onLevel, x, y);
    UpdateDrawPosition();
    UpdateScreenRect(spec.origin);
}

void CTileSprite::MoveToTile(int32_t onLevel, const KW50::TPoint& to)
{
    // This handle keeps the sprite alive between leaving its old cells and entering the new ones.
    // It must leave while level and tile still name the old place.
    const std::shared_ptr<CTileSprite> self = Handle();
    if (map && self)
        map->RemoveSpriteFromCells(true, self);
    SetTilePosition(onLevel, to.x, to.y);
    if (map && self)
        map->AddSpriteToCells(self);
}

void CTileSprite::SetScreenPosition(const KW50::TVec2& point)
{
    if (!map)
        return;
    const KW50::TPoint under = map->ScreenToTile(level, point);
    if (under.x != tile.x || under.y != tile.y)
        MoveToTile(level, under);
    // MoveToTile snaps the sprite to its tile, so the exact point has to be set after it.
    screenPos = point;
    UpdateDrawPosition();
    UpdateScreenRect(spec.origin);
}

void CTileSprite::SetLayer(int32_t layer)
{
    const std::shared_ptr<CTileSprite> self = Handle();
    if (map && self)
        map->RemoveSpriteFromCells(true, self);
    // The layer changes between the two cell updates, so the sprite is removed under its old layer
    // and added under the new one.
    SetDepth(layer, true);
    if (map && self)
        map->AddSpriteToCells(self);
}

void CTileSprite::SetSortPoint(float sortPoint)
{
    const float clamped = std::clamp(sortPoint, 0.0f, 1.0f);
    // The sort point is written into the definition, which comes from the cache and may be shared,
    // so other sprites using that state are affected too.
    if (!definition || !definition->SetStateSortPoint(stateNames[0], clamped))
        return;
    UpdateScreenRect(spec.origin);
    if (map)
        map->MarkLayerDirty(level, GetDepth());
}

// --- visibility, light and drawing ---

bool CTileSprite::IsInView(const KW50::TRect& rect, const KW50::TRect& view)
{
    return OverlapsAlongAxis(rect.left, rect.right, view.left, view.right) &&
           OverlapsAlongAxis(rect.top, rect.bottom, view.top, view.bottom);
}

// A sprite without a map never counts as a floor.
bool CTileSprite::IsFloor() const
{
    return map && GetDepth() <= map->maxBaseLayer;
}

void CTileSprite::SetVisible(bool visible)
{
    seen = visible ? 1 : 0;
    if (!map)
        return;
    if (IsFloor())
    {
        // An unseen floor stays in place, fully transparent, so the ground keeps its shape.
        lightLevel = visible ? targetLightLevel : 0.0f;
        if (decal)
            decal->lightLevel = lightLevel;
        if (overlay)
            overlay->lightLevel = lightLevel;
        return;
    }
    if (!visible)
    {
        TSprite::SetVisible(false);
        return;
    }
    // The flag alone does not show the sprite: it must not be cut away, and its cell must be
    // shown. Note that GetCell takes the row before the column, while IsInside takes x first.
    if (notCutAway && map->IsInside(level, tile.x, tile.y) && map->GetCell(level, tile.y, tile.x).shown)
        TSprite::SetVisible(true);
}

void CTileSprite::SetBrightness(float brightness)
{
    // A seen sprite never gets darker than the fog minimum: with a minimum of 0.3, a brightness of
    // 0.1 becomes 0.3 when seen and stays 0.1 when not. Values above 1 are cut to 1.
    const float darkest = seen && map ? map->GetFogMin() : 0.0f;
    const float value = std::min(std::max(brightness, darkest), 1.0f);
    targetLightLevel = value;
    // An unseen floor must stay at light 0, so only the target is kept; SetVisible applies it when
    // the floor is seen again.
    if (IsFloor() && !seen)
        return;
    lightLevel = value;
    if (decal)
        decal->lightLevel = value;
    if (overlay)
        overlay->lightLevel = targetLightLevel;
}

bool CTileSprite::Draw(const KW50::TRect& view, const KW50::TDrawSpec& parentParams, int32_t /*target*/)
{
    if (!IsVisible())
        return false;
    // The origin can differ from frame to frame, so an animated sprite is measured anew before the
    // test against the view.
    if (const std::shared_ptr<KW50::TAnimatedTexture>& animation = GetAnimation())
        UpdateScreenRect(PointToVec(animation->GetFrameOrigin(GetFrame())));
    if (cull && !IsInView(screenRect, view))
        return false;
    // The light level scales colour and alpha: a sprite at light 0 is not seen at all.
    const KW50::TColor ownColour = spec.colour;
    // The sprite's own colour and alpha are put back after drawing, or the light would multiply in
    // again with each frame: alpha 0.8 at light 0.5 is drawn as 0.4 and then returns to 0.8.
    const float ownAlpha = spec.alpha;
    spec.colour.r = ownColour.r * parentParams.colour.r * lightLevel;
    spec.colour.g = ownColour.g * parentParams.colour.g * lightLevel;
    spec.colour.b = ownColour.b * parentParams.colour.b * lightLevel;
    spec.colour.a = ownColour.a * parentParams.colour.a * lightLevel;
    spec.alpha = ownAlpha * lightLevel;
    TAnimatedSprite::Draw(parentParams, kAllLevels);
    spec.colour = ownColour;
    spec.alpha = ownAlpha;
    return true;
}

// --- animations ---

str CTileSprite::AnimationPath(const str& name) const
{
    const tSpectreState* state = SeenState();
    if (!state)
        return str();
    auto found = state->anims.find(name);
    return found == state->anims.end() ? str() : found->second;
}

std::shared_ptr<KW50::TAnimatedTexture> CTileSprite::FetchAnimation(const str& name, const char* suffix,
                                                                    bool loadNow) const
{
    if (!SeenState())
        return nullptr;
    return GetAnimatedTexture(AnimationPath(name) + suffix, loadNow);
}

// The name selects which animation file to use; within it the main timeline is played. A failure
// clears the picture, so the sprite does not go on showing an old one.
bool CTileSprite::PlayAnimation(const str& name)
{
    auto entry = animations.find(name);
    if (entry == animations.end())
        return false;
    animationName = name;
    // The atlas form is tried first and the plain .xml second. What was fetched stays in the
    // entry, even if unusable, until ApplySeenState rebuilds the entries.
    if (!entry->second)
    {
        BattleMutexGuard guard;
        entry->second = FetchAnimation(name, kSpriteAtlasAnimationSuffix, true);
        if (!IsUsable(entry->second))
            entry->second = FetchAnimation(name, kSpriteAnimationSuffix, true);
    }
    const std::shared_ptr<KW50::TAnimatedTexture> animation = entry->second;
    if (!IsUsable(animation))
    {
        KW50::LogTrace(str("Unable to play animation: ") + AnimationPath(name) + ".xml\n");
        SetImage(nullptr);
        return false;
    }
    if (GetImage() != animation)
        SetImage(animation);
    // The map is told only when the sprite goes from holding no animation to holding one, not on
    // every restart.
    const bool heldOne = HoldsAnimation();
    TAnimatedSprite::PlayAnimation(str(kSpriteMainTimeline));
    if (map && !heldOne && HoldsAnimation())
        map->NoteAnimationStarted(*this);
    UpdateScreenRect(PointToVec(animation->GetRegistration()));
    return true;
}

// Puts the animation on the sprite without starting its timeline or changing the current animation
// name. On failure the present picture stays, unlike in PlayAnimation.
bool CTileSprite::PlayNamedAnimation(const str& name)
{
    const std::shared_ptr<KW50::TAnimatedTexture> animation = GetAnimation(name);
    if (!animations.count(name))
        return false;
    if (!IsUsable(animation))
    {
        KW50::LogTrace(AnimationPath(name) + ".xml\n");
        return false;
    }
    SetImage(animation);
    UpdateScreenRect(PointToVec(animation->GetRegistration()));
    return true;
}

// True means that the animation was requested, not that it is ready; IsAnimationLoadFinished tells
// that. The atlas form is not tried here.
bool CTileSprite::LoadAnimation(const str& name)
{
    auto entry = animations.find(name);
    if (entry == animations.end())
        return false;
    if (!entry->second)
        entry->second = FetchAnimation(name, kSpriteAnimationSuffix, false);
    return entry->second != nullptr;
}

// Fetches the plain .xml form on first use, under the battle mutex. The result may still be
// unusable, so callers test it with IsUsable.
std::shared_ptr<KW50::TAnimatedTexture> CTileSprite::GetAnimation(const str& name)
{
    auto entry = animations.find(name);
    if (entry == animations.end())
        return nullptr;
    if (!entry->second)
    {
        BattleMutexGuard guard;
        entry->second = FetchAnimation(name, kSpriteAnimationSuffix, true);
    }
    return entry->second;
}

// A failed load counts as finished, so a caller that waits does not wait forever. An animation
// that was never requested gives false here and in IsAnimationLoading.
bool CTileSprite::IsAnimationLoadFinished(const str& name) const
{
    auto entry = animations.find(name);
    if (entry == animations.end() || !entry->second)
        return false;
    const int state = entry->second->GetState();
    return state == KW50::TAsset::kLoaded || state == KW50::TAsset::kFailed;
}

bool CTileSprite::IsAnimationLoading(const str& name) const
{
    auto entry = animations.find(name);
    return entry != animations.end() && entry->second &&
           entry->second->GetState() == KW50::TAsset::kNotLoaded;
}

void CTileSprite::StopAnimation()
{
    animationName = str();
    TAnimatedSprite::StopAnimation();
}

} // namespace Skarvelans
