#include "game/groundcombat/combatwindow/CCombatWindow.h"

#include "game/groundcombat/ai/CAIControl.h"
#include "game/groundcombat/combatwindow/VisionTables.h"
#include "game/groundcombat/controller/CConfig.h"
#include "game/groundcombat/map/CBattleMap.h"
#include "game/groundcombat/map/CTileSprite.h"
#include "game/groundcombat/map/CVisionGrid.h"
#include "game/groundcombat/map/LevelWalks.h"
#include "game/groundcombat/map/LightFunctors.h"
#include "game/groundcombat/map/UnitFootprint.h"
#include "game/groundcombat/units/CPlayerControl.h"
#include "game/groundcombat/units/ICharacter.h"
#include "game/groundcombat/units/ICombatObject.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

namespace Skarvelans
{
namespace
{

constexpr float kVisionHalfTile = 0.5f;
constexpr float kVisionHalf = 0.5f;
constexpr double kVisionDegreesPerHalfTurn = 180.0;
constexpr double kVisionAngleSlack = 1e-4;

// Which walk a view is applied with: a unit's night view, its day view with or without lighting what it
// sees at the full light of the day, or a light where the side's units see.
enum class tViewForm
{
    kNight,
    kDayLit,
    kDayPlain,
    kLightInSideSight,
};

// The runs of the fields' counting sub-tiles (AppendSubTileRuns), when known, spare a walk that only marks
// looking at the rest of the box.
template <class tFunctor>
void WalkView(CBattleMap& map, CVisionGrid& grid, const KW50::TPoint& tile, int32_t radius,
              const tLevelFields& fields, const tFieldReaches* reaches, const tFieldRuns* runs)
{
    if constexpr (requires { requires tFunctor::kMarksOnly; })
    {
        if (runs)
        {
            LevelWalk::MarkSubTileRuns<tFunctor>(grid, *runs);
            return;
        }
    }
    tFunctor functor{map, grid};
    ApplyAreaWalk(map, tile, radius, fields, functor, reaches);
}

// The walks of one side: its own sight, its day sight, its day sight lighting nothing, and lights it sees.
template <class tSight, class tDayLit, class tDayPlain, class tSideSight>
void WalkSideView(tViewForm form, CBattleMap& map, CVisionGrid& grid, const KW50::TPoint& tile, int32_t radius,
                  const tLevelFields& fields, const tFieldReaches* reaches, const tFieldRuns* runs)
{
    switch (form)
    {
    case tViewForm::kNight:
        WalkView<tSight>(map, grid, tile, radius, fields, reaches, runs);
        break;
    case tViewForm::kDayLit:
        WalkView<tDayLit>(map, grid, tile, radius, fields, reaches, runs);
        break;
    case tViewForm::kDayPlain:
        WalkView<tDayPlain>(map, grid, tile, radius, fields, reaches, runs);
        break;
    case tViewForm::kLightInSideSight:
        WalkView<tSideSight>(map, grid, tile, radius, fields, reaches, runs);
        break;
    }
}

// The reaches of the fields (FieldReach), when known, spare the walk looking for them.
void ApplyView(int32_t visionSide, tViewForm form, CBattleMap& map, CVisionGrid& grid, const KW50::TPoint& tile,
               int32_t radius, const tLevelFields& fields, const tFieldReaches* reaches = nullptr,
               const tFieldRuns* runs = nullptr)
{
    switch (visionSide)
    {
    case ICombatObject::kVisionPlayer:
        WalkSideView<tLightPlayerSight, tLightPlayerSightFull, tLightPlayerSightPlain, tLightPlayerSideSight>(
            form, map, grid, tile, radius, fields, reaches, runs);
        break;
    case ICombatObject::kVisionCivilians:
        WalkSideView<tLightSide5Sight, tLightSide5SightPlain, tLightSide5SightPlain, tLightSide5SideSight>(
            form, map, grid, tile, radius, fields, reaches, runs);
        break;
    case ICombatObject::kVisionFriendly:
        WalkSideView<tLightSide6Sight, tLightSide6SightPlain, tLightSide6SightPlain, tLightSide6SideSight>(
            form, map, grid, tile, radius, fields, reaches, runs);
        break;
    default:
        WalkSideView<tLightAlienSight, tLightAlienSightPlain, tLightAlienSightPlain, tLightAlienSideSight>(
            form, map, grid, tile, radius, fields, reaches, runs);
        break;
    }
}

// The unit's night view, as computed. The player's side lights what its view passes; an AI side's walk only
// marks, over the runs of the view's sub-tiles.
void ApplyNightView(int32_t visionSide, CBattleMap& map, CVisionGrid& grid, ICombatObject& unit)
{
    const tFieldRuns* runs = visionSide == ICombatObject::kVisionPlayer ? nullptr : &unit.NightViewRuns();
    ApplyView(visionSide, tViewForm::kNight, map, grid, unit.tile, unit.nightViewKey.radius, unit.visionSweep,
              &unit.visionSweepReach, runs);
}

int32_t VisionSideOf(bool playerSide, int32_t kindFilter)
{
    if (playerSide)
        return ICombatObject::kVisionPlayer;
    if (kindFilter == CCombatWindow::kKindCivilians)
        return ICombatObject::kVisionCivilians;
    if (kindFilter == CCombatWindow::kKindLocalForces)
        return ICombatObject::kVisionFriendly;
    return ICombatObject::kVisionAliens;
}

void ResetSideFlags(CBattleMap& map, int32_t visionSide, const KW50::TRect& rect)
{
    switch (visionSide)
    {
    case ICombatObject::kVisionPlayer:
        map.ResetPlayerVisibility(rect);
        break;
    case ICombatObject::kVisionCivilians:
        map.ResetSide5Visibility(rect);
        break;
    case ICombatObject::kVisionFriendly:
        map.ResetSide6Visibility(rect);
        break;
    default:
        map.ResetAlienVisibility(rect);
        break;
    }
}

bool IsInBattle(const ICombatObject* unit)
{
    return unit && !unit->IsOutOfAction() && !unit->leftBattlefield;
}

bool MatchesKind(int32_t role, int32_t kindFilter)
{
    if (kindFilter == CCombatWindow::kKindCivilians || kindFilter == CCombatWindow::kKindLocalForces)
        return role == kindFilter;
    return role != CCombatWindow::kKindCivilians && role != CCombatWindow::kKindLocalForces;
}

// The units of the side that are still in the battle, in roster order.
std::vector<ICombatObject*> SideUnitsInBattle(bool playerSide, int32_t kindFilter)
{
    std::vector<ICombatObject*> units;
    if (playerSide)
    {
        if (const CPlayerControl* player = CPlayerControl::GetInstance())
            std::copy_if(player->units.begin(), player->units.end(), std::back_inserter(units), IsInBattle);
        return units;
    }
    if (const CAIControl* ai = CAIControl::GetInstance())
    {
        for (ICombatObject* unit : ai->units)
        {
            if (IsInBattle(unit) && MatchesKind(ai->GetAIRole(*unit), kindFilter))
                units.push_back(unit);
        }
    }
    return units;
}

// The rectangle of the list that the square reaches first, or null.
const KW50::TRect* FirstReached(const KW50::TRect& square, const std::vector<KW50::TRect>& rects)
{
    auto found = std::find_if(rects.begin(), rects.end(),
                              [&](const KW50::TRect& rect) { return VisionTables::SquareReaches(square, rect); });
    return found == rects.end() ? nullptr : &*found;
}

// The night view of the unit for its present place and facing, computed when it holds none.
bool EnsureNightView(ICombatObject& unit, int32_t radius)
{
    const ICombatObject::tViewKey wanted{unit.level, unit.tile, unit.facing, radius};
    if (unit.nightViewKey == wanted)
        return true;
    return unit.ComputeNightView(unit.level, unit.tile);
}

// The day view of the unit (1 where it sees), computed when it holds none for its place and facing.
bool EnsureDayView(CBattleMap& map, ICombatObject& unit, int32_t radius, int32_t cone)
{
    const ICombatObject::tViewKey wanted{unit.level, unit.tile, unit.facing, radius};
    if (unit.dayViewKey == wanted)
        return true;
    unit.dayViewKey = ICombatObject::tViewKey{};
    if (!map.IsInside(unit.level, unit.tile.x, unit.tile.y))
        return false;
    SizeLevelFields(unit.dayView, map.GetLevelCount(), radius);
    tViewLimits limits;
    limits.facing = FacingAngle(unit.facing);
    limits.cone = cone;
    if (!ComputeSightLevels(map, unit.level, unit.tile, radius, limits, unit.dayView))
        return false;
    unit.dayViewKey = wanted;
    return true;
}

// Whether a unit looking along its facing sees the point: within its sight range and within half the cone
// of its facing. A point on the unit's own tile is not seen.
bool SeesPoint(const ICombatObject& unit, float x, float y, float halfCone)
{
    if (unit.facing < 0 || unit.facing >= static_cast<int32_t>(VisionTables::kFacingVectors.size()))
        return false;
    const float dx = x - static_cast<float>(unit.tile.x);
    const float dy = y - static_cast<float>(unit.tile.y);
    const float distance = std::hypot(dx, dy);
    if (distance == 0.0f || distance > unit.GetSightRangeF())
        return false;
    const KW50::TPoint& look = VisionTables::kFacingVectors[static_cast<size_t>(unit.facing)];
    const auto lookX = static_cast<float>(look.x);
    const auto lookY = static_cast<float>(look.y);
    const double cosine = static_cast<double>(lookX * dx + lookY * dy) /
                          (static_cast<double>(std::hypot(lookX, lookY)) * static_cast<double>(distance));
    const double degrees = std::acos(std::clamp(cosine, -1.0, 1.0)) * kVisionDegreesPerHalfTurn / std::numbers::pi;
    // A tile exactly on the edge of the cone counts as seen, whatever the rounding of the angle.
    return degrees <= static_cast<double>(halfCone) + kVisionAngleSlack;
}

// The changed tile's point, moved half a tile toward the edge that changed.
void ChangedPoint(const CCombatWindow::tChangedTile& changed, float& x, float& y)
{
    x = static_cast<float>(changed.x);
    y = static_cast<float>(changed.y);
    switch (changed.side)
    {
    case 1:
        y += kVisionHalfTile;
        break;
    case 2:
        x -= kVisionHalfTile;
        break;
    case 3:
        y -= kVisionHalfTile;
        break;
    case 4:
        x += kVisionHalfTile;
        break;
    default:
        break;
    }
}

void RecomputeVision(ICombatObject& unit)
{
    if (unit.isVehicle)
        unit.UpdateVision(unit.level, unit.tile);
    else
        unit.RefreshVision();
}

bool IsBodyCarried(const ICombatObject& unit)
{
    const auto* character = dynamic_cast<const ICharacter*>(&unit);
    return character && character->bodyFlags[1];
}

// Sets the side sight of the sub-tiles that the unit's view reached within the tiles of the bounds. Only the
// sub-tiles' side sight is marked: the light walks read nothing else of it. The sub-tiles of a level are
// listed by rows of tiles, so those of the bounds' rows lie together and are found by halving.
void SetSpottedSideSight(CVisionGrid& grid, const ICombatObject& unit, const KW50::TRect& bounds, uint8_t value)
{
    constexpr int32_t kSub = CVisionGrid::kSubTilesPerTile;
    const KW50::TRect subBounds(kSub * bounds.left, kSub * bounds.top, kSub * bounds.right, kSub * bounds.bottom);
    for (const auto& [level, subTiles] : unit.spottedTiles)
    {
        if (level < 0 || static_cast<uint32_t>(level) >= grid.GetLevelCount())
            continue;
        const auto first = std::partition_point(subTiles.begin(), subTiles.end(), [&](const KW50::TPoint& sub)
                                                { return sub.y < subBounds.top; });
        const auto end = std::partition_point(first, subTiles.end(), [&](const KW50::TPoint& sub)
                                              { return sub.y < subBounds.bottom; });
        for (auto sub = first; sub != end; ++sub)
            if (subBounds.Contains(*sub) && grid.Contains(sub->x, sub->y))
                grid.CellMarks(static_cast<uint32_t>(level), sub->x, sub->y).inSideSight = value;
    }
}

// The lights that reach the rectangles are marked seen by the side where its units see. The side sight is
// marked for the pass and taken back after it, so that it is clear everywhere between passes without
// clearing the whole map each time.
void LightPassForSide(CCombatWindow& window, int32_t visionSide, const std::vector<KW50::TRect>& rects,
                      const std::vector<ICombatObject*>& viewers)
{
    CBattleMap* map = window.battleMap.get();
    CVisionGrid* grid = window.visionGrid.get();
    if (!map || !grid || window.lightSources.empty())
        return;
    // Only the walks of the lights that reach the rectangles read the side sight, and only within their
    // boxes: marked anywhere else, it would be taken back unread.
    const auto lightBox = [&](const CCombatWindow::tLightSource& source)
    {
        const int32_t reach = CCombatWindow::LightReach(source.radius);
        return window.ClampTileRect(CCombatWindow::GetTileRect(source.tile, reach));
    };
    const auto reaches = [&](const CCombatWindow::tLightSource& source)
    { return FirstReached(lightBox(source), rects) != nullptr; };
    bool anyReaches = false;
    KW50::TRect litBounds;
    for (const CCombatWindow::tLightSource& source : window.lightSources)
    {
        if (!reaches(source))
            continue;
        litBounds = anyReaches ? KW50::TRect::Union(litBounds, lightBox(source)) : lightBox(source);
        anyReaches = true;
    }
    if (!anyReaches)
        return;
    for (const ICombatObject* unit : viewers)
        SetSpottedSideSight(*grid, *unit, litBounds, 1);
    for (CCombatWindow::tLightSource& source : window.lightSources)
    {
        if (!reaches(source))
            continue;
        if (!window.IsLightSpread(source) && !window.SpreadLightSource(source))
            continue;
        ApplyView(visionSide, tViewForm::kLightInSideSight, *map, *grid, source.tile,
                  CCombatWindow::LightReach(source.radius), source.grids);
    }
    for (const ICombatObject* unit : viewers)
        SetSpottedSideSight(*grid, *unit, litBounds, 0);
}

// The union of the rectangles as disjoint ones: the bands of rows between the rectangles' top and bottom
// edges, each cut into the merged spans of the rectangles that cross it. A reset sets each cell of a
// rectangle, its sub-tiles and its sprites to values that depend on nothing the reset changes, so a cell
// reset twice ends as one reset once and the order of the cells does not matter: the moves of a unit list
// its view's square before and after each step, which overlap in all but a row or a column, and each cell
// of the union is reset once.
std::vector<KW50::TRect> DisjointCover(const std::vector<KW50::TRect>& rects)
{
    std::vector<int32_t> edges;
    for (const KW50::TRect& rect : rects)
    {
        if (rect.left >= rect.right || rect.top >= rect.bottom)
            continue;
        edges.push_back(rect.top);
        edges.push_back(rect.bottom);
    }
    std::sort(edges.begin(), edges.end());
    edges.erase(std::unique(edges.begin(), edges.end()), edges.end());
    std::vector<KW50::TRect> cover;
    std::vector<std::pair<int32_t, int32_t>> spans;
    for (size_t band = 0; band + 1 < edges.size(); ++band)
    {
        const int32_t top = edges[band];
        const int32_t bottom = edges[band + 1];
        spans.clear();
        for (const KW50::TRect& rect : rects)
        {
            if (rect.left < rect.right && rect.top <= top && rect.bottom >= bottom)
                spans.emplace_back(rect.left, rect.right);
        }
        std::sort(spans.begin(), spans.end());
        for (size_t i = 0; i < spans.size();)
        {
            const int32_t left = spans[i].first;
            int32_t right = spans[i].second;
            for (++i; i < spans.size() && spans[i].first <= right; ++i)
                right = std::max(right, spans[i].second);
            cover.emplace_back(left, top, right, bottom);
        }
    }
    return cover;
}

// Takes the pass's rectangles out of the list (which is left empty either way) and clears the side's flags
// in them; false without a map, sight grid, configuration or rectangle.
bool StartVisionPass(CCombatWindow& window, std::vector<KW50::TRect>& list, int32_t visionSide,
                     std::vector<KW50::TRect>& rects)
{
    rects.swap(list);
    CBattleMap* map = window.battleMap.get();
    if (!map || !window.visionGrid || !CConfig::GetInstance() || rects.empty())
        return false;
    for (const KW50::TRect& rect : DisjointCover(rects))
        ResetSideFlags(*map, visionSide, rect);
    return true;
}

} // namespace

void CCombatWindow::RefreshVisionNight(std::vector<KW50::TRect>& list, bool playerSide, int32_t kindFilter)
{
    std::vector<KW50::TRect> rects;
    const int32_t side = VisionSideOf(playerSide, kindFilter);
    if (!StartVisionPass(*this, list, side, rects))
        return;
    CBattleMap* map = battleMap.get();
    CVisionGrid* grid = visionGrid.get();
    const CConfig* config = CConfig::GetInstance();
    std::vector<ICombatObject*> viewers;
    for (ICombatObject* unit : SideUnitsInBattle(playerSide, kindFilter))
    {
        const int32_t radius = VisionTables::NightRadius(*unit, *config);
        if (!FirstReached(ClampTileRect(GetTileRect(unit->tile, radius)), rects))
            continue;
        viewers.push_back(unit);
        if (EnsureNightView(*unit, radius))
            ApplyNightView(side, *map, *grid, *unit);
    }
    LightPassForSide(*this, side, rects, viewers);
    if (playerSide)
        RefreshBodies();
}

void CCombatWindow::RefreshVisionDay(std::vector<KW50::TRect>& list, bool playerSide, int32_t kindFilter)
{
    std::vector<KW50::TRect> rects;
    const int32_t side = VisionSideOf(playerSide, kindFilter);
    if (!StartVisionPass(*this, list, side, rects))
        return;
    CBattleMap* map = battleMap.get();
    CVisionGrid* grid = visionGrid.get();
    const CConfig* config = CConfig::GetInstance();
    for (ICombatObject* unit : SideUnitsInBattle(playerSide, kindFilter))
    {
        const int32_t radius = VisionTables::DayRadius(*unit);
        if (!FirstReached(ClampTileRect(GetTileRect(unit->tile, radius)), rects))
            continue;
        if (!EnsureDayView(*map, *unit, radius, VisionTables::ViewCone(*unit, *config, false)))
            continue;
        // With the original look the reset keeps the light, so what comes into view needs none.
        const tViewForm form = playerSide && !unit->isVehicle && config->originalMode ? tViewForm::kDayPlain
                                                                                     : tViewForm::kDayLit;
        ApplyView(side, form, *map, *grid, unit->tile, radius, unit->dayView);
    }
    if (playerSide)
        RefreshBodies();
    CPlayerControl* player = CPlayerControl::GetInstance();
    const CAIControl* ai = CAIControl::GetInstance();
    if (!player || !ai)
        return;
    for (ICombatObject* unit : ai->units)
    {
        if (!unit || unit->IsOutOfAction() || !MatchesKind(ai->GetAIRole(*unit), kKindAliens))
            continue;
        const bool seen = map->IsInside(unit->level, unit->tile.x, unit->tile.y) &&
                          map->GetCell(unit->level, unit->tile.y, unit->tile.x).flags[2] != 0;
        if (seen)
            player->AddAlienAlert(unit);
        else
            player->RemoveAlienAlert(unit);
    }
    player->ShowAlienAlerts();
}

void CCombatWindow::RefreshVision(std::vector<KW50::TRect>& list, bool playerSide, int32_t kindFilter)
{
    if (battleMap && battleMap->night)
        RefreshVisionNight(list, playerSide, kindFilter);
    else
        RefreshVisionDay(list, playerSide, kindFilter);
}

void CCombatWindow::RefreshBodies()
{
    CBattleMap* map = battleMap.get();
    if (!map)
        return;
    for (ICombatObject* unit : GetAllUnits())
    {
        if (!unit || unit->state != ICombatObject::kStateDown || !unit->sprite || unit->leftBattlefield ||
            IsBodyCarried(*unit))
            continue;
        const int32_t size = std::max(unit->GetSize(), 1);
        const int32_t first = -FootprintBack(size);
        const int32_t last = first + size - 1;
        bool explored = false;
        float light = 0.0f;
        for (int32_t dy = first; dy <= last; ++dy)
        {
            for (int32_t dx = first; dx <= last; ++dx)
            {
                const int32_t x = unit->tile.x + dx;
                const int32_t y = unit->tile.y + dy;
                if (!map->IsInside(unit->level, x, y))
                    continue;
                explored = explored || map->GetCell(unit->level, y, x).flags[0] != 0;
                light = std::max(light, map->GetCellBrightness(unit->level, y, x));
            }
        }
        unit->sprite->SetVisible(explored);
        unit->sprite->SetBrightness(light);
    }
}

void CCombatWindow::ProcessChangedTiles()
{
    std::vector<tChangedTile> changed;
    changed.swap(changedTiles);
    const CConfig* config = CConfig::GetInstance();
    if (changed.empty() || !config)
        return;
    const float halfCone = config->losAngle * kVisionHalf;
    std::vector<ICombatObject*> units = SideUnitsInBattle(true, kKindAliens);
    if (const CAIControl* ai = CAIControl::GetInstance())
        std::copy_if(ai->units.begin(), ai->units.end(), std::back_inserter(units), IsInBattle);
    for (ICombatObject* unit : units)
    {
        const bool sees = std::any_of(changed.begin(), changed.end(),
                                      [&](const tChangedTile& tile)
                                      {
                                          float x = 0.0f;
                                          float y = 0.0f;
                                          ChangedPoint(tile, x, y);
                                          return SeesPoint(*unit, x, y, halfCone);
                                      });
        if (sees)
            unit->UpdateVision(unit->level, unit->tile);
    }
    if (!battleMap || !battleMap->night)
        return;
    // A wall that fell or a door that opened lets the lights near it shine further.
    for (tLightSource& source : lightSources)
    {
        const float reachSquared = source.radius * source.radius;
        const bool near = std::any_of(changed.begin(), changed.end(),
                                      [&](const tChangedTile& tile)
                                      {
                                          const auto dx = static_cast<float>(tile.x - source.tile.x);
                                          const auto dy = static_cast<float>(tile.y - source.tile.y);
                                          return dx * dx + dy * dy <= reachSquared;
                                      });
        if (near)
            SpreadLightSource(source);
    }
}

void CCombatWindow::ProcessLightChanges()
{
    std::vector<tLightDirtyArea> areas;
    areas.swap(lightDirtyAreas);
    if (areas.empty())
        return;
    for (ICombatObject* unit : SideUnitsInBattle(true, kKindAliens))
    {
        const auto radius = static_cast<int32_t>(unit->GetSightRangeF() + kVisionHalf);
        const KW50::TRect square = ClampTileRect(GetTileRect(unit->tile, radius));
        if (std::any_of(areas.begin(), areas.end(),
                        [&](const tLightDirtyArea& area) { return VisionTables::SquareReaches(square, area.rect); }))
            RecomputeVision(*unit);
    }
}

void CCombatWindow::RefreshSideVisionAfterMove(bool playerSide, int32_t kindFilter, const KW50::TRect& from,
                                               const KW50::TRect& to, ICombatObject* mover)
{
    CBattleMap* map = battleMap.get();
    CVisionGrid* grid = visionGrid.get();
    const CConfig* config = CConfig::GetInstance();
    if (!map || !grid || !config || !map->night)
        return;
    const int32_t side = VisionSideOf(playerSide, kindFilter);
    const std::vector<KW50::TRect> rects{from, to};
    for (const KW50::TRect& rect : DisjointCover(rects))
        ResetSideFlags(*map, side, rect);
    std::vector<ICombatObject*> viewers;
    for (ICombatObject* unit : SideUnitsInBattle(playerSide, kindFilter))
    {
        const int32_t radius = VisionTables::NightRadius(*unit, *config);
        if (!FirstReached(ClampTileRect(GetTileRect(unit->tile, radius)), rects))
            continue;
        viewers.push_back(unit);
        const bool viewed =
            unit == mover ? unit->ComputeNightView(unit->level, unit->tile) : EnsureNightView(*unit, radius);
        if (viewed)
            ApplyNightView(side, *map, *grid, *unit);
    }
    LightPassForSide(*this, side, rects, viewers);
}

void CCombatWindow::RefreshPlayerVisionStep()
{
    if (!visionDirtyPlayer.empty())
        RefreshVision(visionDirtyPlayer, true, kKindAliens);
}

void CCombatWindow::RefreshChangedVisionStep()
{
    if (!changedTiles.empty())
        ProcessChangedTiles();
    if (!lightDirtyAreas.empty())
        ProcessLightChanges();
    if (!visionDirtyPlayer.empty())
        RefreshVision(visionDirtyPlayer, true, kKindAliens);
    if (!visionDirtyAliens.empty())
        RefreshVision(visionDirtyAliens, false, kKindAliens);
    if (!visionDirtyCivilians.empty())
        RefreshVision(visionDirtyCivilians, false, kKindCivilians);
    if (!visionDirtyLocalForces.empty())
        RefreshVision(visionDirtyLocalForces, false, kKindLocalForces);
}

} // namespace Skarvelans
