/*
 * Keeps the battle's light sources and marks the cells they light for the sight sweeps of each
 * side. Placing, moving or removing a light queues the areas it lit and lights now, so that the
 * sides look there again. The cells a light reaches are stored in its own grids, and
 * RefreshSideLights turns them into lit flags within one rectangle: first it clears the flags,
 * then it marks them from the lights and from the night views of the side's units. The methods for
 * changed tiles and dirty rectangles only fill lists of the window.
 */
#include "game/groundcombat/combatwindow/CCombatWindow.h"

#include "game/groundcombat/combatwindow/VisionTables.h"
#include "game/groundcombat/map/CBattleMap.h"
#include "game/groundcombat/map/CSpectre.h"
#include "game/groundcombat/map/CTileSprite.h"
#include "game/groundcombat/map/LevelWalks.h"
#include "game/groundcombat/units/ICombatObject.h"

#include <algorithm>

namespace Skarvelans
{
namespace
{
constexpr float kLightRoundHalf = 0.5f;
constexpr float kLightFullCircle = 360.0f;

// Lit areas are computed and marked only in a night battle that has finished loading; a battle loading in
// the background computes them the first time a refresh needs them.
bool LightsShine(const CCombatWindow& window)
{
    // The loading flag is read first, so the map is not looked at while a background load is still
    // running.
    return !window.loadingInBackground.load() && window.battleMap && window.battleMap->night;
}

// Compares sizes only, not what the grids hold. A reach of 3 needs (2 x 3 + 1) squared, so 49
// tiles on each level, and kSubPerTile sub-cells for each of them. A source that was never spread
// fails this test.
bool LightGridsFit(const tLevelFields& grids, int32_t levelCount, int32_t reach)
{
    constexpr auto kSubPerTile = static_cast<size_t>(CVisionGrid::kSubTilesPerTile * CVisionGrid::kSubTilesPerTile);
    const auto tiles = static_cast<size_t>((2 * reach + 1) * (2 * reach + 1));
    return grids.size() == static_cast<size_t>(levelCount) &&
           std::all_of(grids.begin(), grids.end(), [tiles](const tLevelField& field)
                       { return field.tiles.size() == tiles && field.subCells.size() == tiles * kSubPerTile; });
}

// The reaches of a light's or a view's fields on every level (the whole box of the radius where they are not
// given), cut to the tiles of the rectangle (right and bottom excluded).
tFieldReaches ReachesWithin(const CBattleMap& map, const KW50::TPoint& tile, int32_t radius,
                            const tFieldReaches* reaches, const KW50::TRect& rect)
{
    const tWalkBox box(map, tile, radius);
    // A negative level count would turn into a huge size in the cast, hence the lower bound of 0.
    tFieldReaches within(static_cast<size_t>(std::max(map.GetLevelCount(), 0)));
    for (size_t level = 0; level < within.size(); ++level)
    {
        tFieldReach reach{box.left, box.top, box.right, box.bottom};
        if (reaches && level < reaches->size())
            reach = (*reaches)[level];
        // Reaches include their last tile while the rectangle excludes its right and bottom, hence
        // the -1. A reach from 5 to 15 cut to a rectangle from 8 to 12 gives 8 to 11. Where the
        // two do not meet, left ends up beyond right and the reach is empty.
        within[level] = tFieldReach{std::max(reach.left, rect.left), std::max(reach.top, rect.top),
                                    std::min(reach.right, rect.right - 1), std::min(reach.bottom, rect.bottom - 1)};
    }
    return within;
}

// One search for both kinds of key: `member` says whether the object or the sprite is compared.
// Callers rule out a null key first, since it could match a source registered under the other
// kind. The returned pointer stays good while other lights come and go, as the sources are in a
// std::list.
template <class tKey>
CCombatWindow::tLightSource* FindLight(std::list<CCombatWindow::tLightSource>& sources, tKey* key,
                                       tKey* CCombatWindow::tLightSource::*member)
{
    auto found = std::find_if(sources.begin(), sources.end(),
                              [&](const CCombatWindow::tLightSource& source) { return source.*member == key; });
    return found == sources.end() ? nullptr : &*found;
}

} // namespace

int32_t CCombatWindow::LightReach(float radius)
{
    // Rounds to the nearest whole tile: 3.4 gives 3 and 3.5 gives 4. Grid sizes, queued areas and
    // marking all use this value, so they agree on the square a light covers.
    return static_cast<int32_t>(radius + kLightRoundHalf);
}

bool CCombatWindow::SpreadLightSource(tLightSource& source)
{
    CBattleMap* map = battleMap.get();
    if (!map)
        return false;
    const int32_t reach = CCombatWindow::LightReach(source.radius);
    // Grids that fit already are used again; only a new source, another reach or another level
    // count makes them be sized anew.
    if (!LightGridsFit(source.grids, map->GetLevelCount(), reach))
        SizeLevelFields(source.grids, map->GetLevelCount(), reach);
    return map->SpreadLight(source.tile, source.level, reach, 0.0f, kLightFullCircle, source.grids);
}

// Judges by the size of the grids alone and does not notice a changed tile, so it relies on
// PlaceLight spreading a light again when it moves.
bool CCombatWindow::IsLightSpread(const tLightSource& source) const
{
    return battleMap && LightGridsFit(source.grids, battleMap->GetLevelCount(), LightReach(source.radius));
}

namespace
{
// Every side looks again where the light reaches, and the player's units near it recompute their sight.
void QueueLightArea(CCombatWindow& window, const CCombatWindow::tLightSource& source)
{
    const int32_t reach = CCombatWindow::LightReach(source.radius);
    const KW50::TRect area = window.ClampTileRect(CCombatWindow::GetTileRect(source.tile, reach));
    window.visionDirtyPlayer.push_back(area);
    window.visionDirtyAliens.push_back(area);
    window.visionDirtyCivilians.push_back(area);
    window.visionDirtyLocalForces.push_back(area);
    // Gets the tile and the reach, not the clamped area, as it does the clamping itself.
    window.AddLightDirtyArea(source.tile, source.level, reach);
}

// A light that moves or changes also leaves the area it lit before, which the sides must look at again.
void PlaceLight(CCombatWindow& window, CCombatWindow::tLightSource& source, bool registered, int32_t level,
                const KW50::TPoint& tile, float radius)
{
    // A source just added has no earlier area. For a known one the old area must be queued before
    // the fields are overwritten, because QueueLightArea reads them from the source: a light of
    // radius 3 going from (5, 5) to (6, 5) queues the square around each tile.
    const bool moved = registered && (source.level != level || source.tile != tile || source.radius != radius);
    if (moved && LightsShine(window))
        QueueLightArea(window, source);
    source.level = level;
    source.tile = tile;
    source.radius = radius;
    // By day or during loading only the position and radius are stored; RefreshSideLights spreads
    // the light later if it is needed.
    if (!LightsShine(window))
        return;
    // Also done when nothing about the light changed, so setting it again renews its cells and
    // makes the sides look again.
    window.SpreadLightSource(source);
    QueueLightArea(window, source);
}

template <class tKey>
bool RemoveLight(CCombatWindow& window, tKey* key, tKey* CCombatWindow::tLightSource::*member)
{
    auto found = std::find_if(window.lightSources.begin(), window.lightSources.end(),
                              [&](const CCombatWindow::tLightSource& source) { return source.*member == key; });
    // The null test discards whatever a null key may have matched, such as a light registered
    // under the other kind of key.
    if (key == nullptr || found == window.lightSources.end())
        return false;
    // Has to come before the erase, which destroys the source whose area is queued.
    if (LightsShine(window))
        QueueLightArea(window, *found);
    window.lightSources.erase(found);
    return true;
}
} // namespace

// An object has one light at most: a second call moves or resizes the existing one instead of
// adding another.
void CCombatWindow::SetObjectLight(int32_t level, const KW50::TPoint& tile, float radius, IGameObject* object)
{
    if (!object)
        return;
    tLightSource* source = FindLight(lightSources, object, &tLightSource::object);
    const bool registered = source != nullptr;
    if (!source)
    {
        lightSources.emplace_back();
        source = &lightSources.back();
        source->object = object;
    }
    PlaceLight(*this, *source, registered, level, tile, radius);
}

// Works as SetObjectLight does, but with the sprite as the key, under which RemoveTileSpriteLight
// finds it again.
void CCombatWindow::SetTileSpriteLight(int32_t level, const KW50::TPoint& tile, float radius, CTileSprite* sprite)
{
    if (!sprite)
        return;
    tLightSource* source = FindLight(lightSources, sprite, &tLightSource::sprite);
    const bool registered = source != nullptr;
    if (!source)
    {
        lightSources.emplace_back();
        source = &lightSources.back();
        source->sprite = sprite;
    }
    PlaceLight(*this, *source, registered, level, tile, radius);
}

bool CCombatWindow::RemoveObjectLight(IGameObject* object)
{
    return RemoveLight(*this, object, &tLightSource::object);
}

bool CCombatWindow::RemoveTileSpriteLight(CTileSprite* sprite)
{
    return RemoveLight(*this, sprite, &tLightSource::sprite);
}

void CCombatWindow::ClearLightSources()
{
    // Queues no areas, unlike the removal of a single light.
    lightSources.clear();
}

void CCombatWindow::AddLightDirtyArea(const KW50::TPoint& tile, int32_t level, int32_t radius)
{
    if (!battleMap || !battleMap->night)
        return;
    lightDirtyAreas.push_back(tLightDirtyArea{level, ClampTileRect(GetTileRect(tile, radius))});
}

void CCombatWindow::AddVisionDirtyRect(const KW50::TRect& rect, int32_t aiUnitKind, bool playerSide)
{
    // The player's side goes before the kind, so `aiUnitKind` is ignored for it. Any kind other
    // than civilians and local forces goes to the aliens' list.
    if (playerSide)
        visionDirtyPlayer.push_back(rect);
    else if (aiUnitKind == kKindCivilians)
        visionDirtyCivilians.push_back(rect);
    else if (aiUnitKind == kKindLocalForces)
        visionDirtyLocalForces.push_back(rect);
    else
        visionDirtyAliens.push_back(rect);
}

void CCombatWindow::AddChangedTiles(CTileSprite* sprite)
{
    if (!sprite)
        return;
    // Without a definition there is no footprint to read, so the sprite's own tile is recorded
    // with side 0.
    if (!sprite->definition)
    {
        changedTiles.push_back(tChangedTile{sprite->level, sprite->tile.x, sprite->tile.y, 0});
        return;
    }
    const tSpectreState* standing = sprite->definition->GetDefaultState();
    AddChangedTiles(sprite->level, sprite->tile, sprite->definition->GetWidth(), sprite->definition->GetHeight(),
                    standing ? standing->orientation : 0);
}

// The anchor is the corner with the largest x and the smallest y: the footprint runs to the left
// and down from it. Anchor (10, 4) with width 2 and height 3 records x 10 and 9 for each y from 4
// to 6, six tiles in all.
void CCombatWindow::AddChangedTiles(int32_t level, const KW50::TPoint& anchor, int32_t width, int32_t height,
                                    int32_t side)
{
    for (int32_t y = anchor.y; y < anchor.y + height; ++y)
        for (int32_t x = anchor.x; x > anchor.x - width; --x)
            changedTiles.push_back(tChangedTile{level, x, y, side});
}

// Right and bottom are excluded: a rectangle from 2 to 5 covers 2, 3 and 4.
void CCombatWindow::AddChangedTiles(int32_t level, const KW50::TRect& rect, int32_t side)
{
    for (int32_t y = rect.top; y < rect.bottom; ++y)
        for (int32_t x = rect.left; x < rect.right; ++x)
            changedTiles.push_back(tChangedTile{level, x, y, side});
}

// Renews the lit flags inside the rectangle for one side. It must run before that side's sweep of
// the same rectangle, and its marks hold for that side only, since the units' own light is
// included.
void CCombatWindow::RefreshSideLights(const KW50::TRect& rect, int32_t visionSide)
{
    if (!battleMap || !battleMap->night)
        return;
    // The lit flags are read only by a sight sweep, within the square it refreshed just before: a light or a
    // view marks only the cells of the rectangle, as those beyond it are cleared before anything reads them.
    battleMap->ClearLitInRect(rect);
    for (tLightSource& source : lightSources)
    {
        const int32_t reach = LightReach(source.radius);
        // Tested before any spreading, so a light too far away costs nothing and may stay
        // unspread.
        if (!VisionTables::SquareReaches(ClampTileRect(GetTileRect(source.tile, reach)), rect))
            continue;
        // Lights placed while the battle was loading get their cells here, on first need. One that
        // cannot be spread is left out.
        if (!IsLightSpread(source) && !SpreadLightSource(source))
            continue;
        const tFieldReaches within = ReachesWithin(*battleMap, source.tile, reach, nullptr, rect);
        battleMap->MarkLitCells(reach, source.tile, source.grids, &within);
    }
    // At night the units of the side see by the light they carry, spread with their view.
    for (ICombatObject* unit : GetAllUnits())
    {
        // Only units of the asking side that are still in action and on the battlefield add their
        // light; the rest must not light the view of this side.
        if (!unit || unit->leftBattlefield || unit->IsOutOfAction() || unit->GetVisionSide() != visionSide)
            continue;
        const ICombatObject::tViewKey& view = unit->nightViewKey;
        // A negative radius means there is no night view to mark, and it is ruled out before a
        // square is built from it.
        if (view.radius < 0 ||
            !VisionTables::SquareReaches(ClampTileRect(GetTileRect(view.tile, view.radius)), rect))
            continue;
        battleMap->MarkLitRuns(unit->NightViewTileRuns(), rect);
    }
}

} // namespace Skarvelans
