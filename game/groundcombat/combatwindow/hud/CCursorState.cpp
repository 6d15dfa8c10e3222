/*
 * Draws what follows the mouse over the battle map: tile markers, crosshairs, three text lines,
 * the tiles of a line of fire and those of an area. The constructor makes markers, crosshairs and
 * texts once, and later calls only move, show or hide them; the two tile pools grow on demand. A
 * sprite on the map's cells is taken off them before its place or depth changes and put back
 * after. MoveMarkers works out the shape and side that ShowMarkers turns into visibility, while
 * ShowLineOfFire leaves tiles, labels and tints that ClearTrace or hiding the crosshair removes.
 */
#include "game/groundcombat/combatwindow/hud/CCursorState.h"

#include "engine/foundation/TColor.h"
#include "engine/foundation/TColor32.h"
#include "engine/foundation/TPlatform.h"
#include "engine/foundation/TStringTable.h"
#include "engine/foundation/str.h"
#include "engine/render/TDrawSpec.h"
#include "engine/render/TSprite.h"
#include "engine/render/TTextSprite.h"
#include "engine/render/TTexture.h"
#include "game/geoscape/GetModTexture.h"
#include "game/geoscape/MakeOutlineMarkup.h"
#include "game/groundcombat/combatwindow/BattleMutexGuard.h"
#include "game/groundcombat/combatwindow/CCombatWindow.h"
#include "game/groundcombat/controller/CConfig.h"
#include "game/groundcombat/controller/CGame.h"
#include "game/groundcombat/map/CBattleMap.h"
#include "game/groundcombat/map/CInteriorArea.h"
#include "game/groundcombat/map/CMovementGrid.h"
#include "game/groundcombat/map/CSpectreContainer.h"
#include "game/groundcombat/map/CTileSprite.h"
#include "game/groundcombat/map/CVisionGrid.h"
#include "game/groundcombat/map/SubTileBlock.h"
#include "game/groundcombat/units/CPlayerControl.h"
#include "game/groundcombat/units/ICombatObject.h"

#include <algorithm>
#include <cmath>

using KW50::str;
using KW50::TColor;
using KW50::TPoint;

// The cursor's sprites show and hide as the cursor says (TSprite::SetVisible), never by what the player
// sees of their tile (CTileSprite::SetVisible).

namespace Skarvelans
{

namespace
{

// The order is shared with the visibility table in ShowMarkers: five circles, then five squares.
// Enemy and friendly pictures come twice per shape because units also get a raised marker.
constexpr const char* kCursorMarkerNames[] = {
    "selectTileCircleNeutral", "selectTileCircleEnemy", "selectTileCircleFriendly", "selectTileCircleEnemy",
    "selectTileCircleFriendly", "selectTile3x3Neutral",  "selectTile3x3Enemy",       "selectTile3x3Friendly",
    "selectTile3x3Enemy",      "selectTile3x3Friendly",
};
// From large to very small. The same size index picks from this array and the black one, so both
// must keep the same order.
constexpr const char* kCursorFireCrosshairNames[] = {
    "crosshairs/largefirecrosshair", "crosshairs/mediumfirecrosshair", "crosshairs/smallfirecrosshair",
    "crosshairs/verysmallfirecrosshair"};
constexpr const char* kCursorBlackCrosshairNames[] = {
    "crosshairs/largeblackfirecrosshair", "crosshairs/mediumblackfirecrosshair",
    "crosshairs/smallblackfirecrosshair", "crosshairs/verysmallblackfirecrosshair"};
// Pairs of a valid and an invalid picture in the order of the crosshair kinds, then the single
// picture for an invalid target. ShowCrosshair computes a pair's position from its kind, so a name
// put in between would shift the later kinds.
constexpr const char* kCursorSingleCrosshairNames[] = {
    "crosshairs/BurstCrosshair",
    "crosshairs/BurstCrosshairGrey",
    "crosshairs/largefirecrosshair_melee",
    "crosshairs/largeblackfirecrosshair_melee",
    "crosshairs/largefirecrosshair_heal",
    "crosshairs/largeblackfirecrosshair_heal",
    "crosshairs/largefirecrosshair_grenade",
    "crosshairs/largeblackfirecrosshair_grenade",
    "crosshairs/largefirecrosshair_explosive",
    "crosshairs/largeblackfirecrosshair_explosive",
    "crosshairs/invalidtargetcrosshair",
};
// These catch a missing or surplus name, but not two names in the wrong order.
static_assert(std::size(kCursorMarkerNames) == CCursorState::kMarkerCount);
static_assert(std::size(kCursorSingleCrosshairNames) == CCursorState::kSingleCrosshairCount);

constexpr const char* kCursorPropPicture = "tiles/accuracyprop.png?alpha";
constexpr const char* kCursorBlockPicture = "tiles/accuracyblock.png?alpha";
constexpr const char* kCursorEmptyPicture = "tiles/accuracyempty.png?alpha";
constexpr const char* kCursorAreaPicture = "tiles/selectTile.png?alpha";

constexpr const char* kCursorFont = "fonts/skarvelans.mvec";
constexpr int32_t kCursorTextSize = 13;
constexpr uint32_t kCursorTextWidth = 128;
constexpr uint32_t kCursorTextHeight = 32;
constexpr int32_t kCursorTextAlignment = 4;
constexpr uint32_t kCursorLabelWidth = 96;
constexpr uint32_t kCursorLabelHeight = 48;
constexpr int32_t kCursorLabelAlignment = 5;
constexpr int32_t kCursorOutlineSize = 1;
// The texts sit right of and above the burst crosshair, one line under the other.
constexpr float kCursorTextShiftX = 30.0f;
// The shifts are subtracted from the anchor's y, so the largest belongs to the top line;
// neighbouring lines are 15 apart.
constexpr float kCursorTuShiftY = 51.0f;
constexpr float kCursorAccuracyShiftY = 36.0f;
constexpr float kCursorHealthShiftY = 21.0f;

constexpr TColor kCursorWhite{1.0f, 1.0f, 1.0f, 1.0f};
constexpr TColor kCursorRed{1.0f, 0.0f, 0.0f, 1.0f};
constexpr TColor kCursorBlockColour{1.0f, 0.2f, 0.2f, 1.0f};
constexpr TColor kCursorLossColour{0.7f, 0.7f, 0.7f, 1.0f};
constexpr float kCursorLossAlpha = 0.6f;

// Raised markers get the configured vertical offset in the constructor and their own depth in
// MoveMarkers.
bool IsRaisedMarker(int32_t index)
{
    return index == CCursorState::kRaisedCircleEnemy || index == CCursorState::kRaisedCircleFriendly ||
           index == CCursorState::kRaisedSquareEnemy || index == CCursorState::kRaisedSquareFriendly;
}

// Puts the value into the string table's text for the label. Without a platform or a string table
// the bare number comes back, so 12 still reads "12".
str ExpandCursorLabel(const char* label, int32_t value)
{
    const str argument = str::Format("%d", value);
    KW50::TPlatform* platform = KW50::TPlatform::Get();
    KW50::TStringTable* strings = platform ? platform->GetStringTable() : nullptr;
    return strings ? strings->Expand(str(label), 1, &argument) : argument;
}

// Takes the sprite off the map's cells, lets the change happen and puts it back.
template <class tChange>
void ReplaceOnMap(CBattleMap* map, const std::shared_ptr<CTileSprite>& sprite, tChange&& change)
{
    if (!sprite)
        return;
    // The removal runs while the sprite still holds its old place and depth, since the change may
    // alter both. Without a map only the change is made.
    if (map)
        map->RemoveSpriteFromCells(true, sprite);
    change(*sprite);
    if (map)
        map->AddSpriteToCells(sprite);
}

} // namespace

CCursorState::CCursorState(CBattleMap* battleMap) : map(battleMap)
{
    // Without a map the object stays empty, with no marker levels and with null crosshairs and
    // texts, which is why later methods test these pointers.
    if (!map)
        return;
    // Built on the loader thread while the main thread draws the loading screen.
    BattleMutexGuard guard;
    // The depths of the cursor's sprites count from this layer, and TintBlockers uses it to leave
    // the ground untinted.
    const int32_t base = map->maxBaseLayer;
    const CConfig* config = CConfig::GetInstance();
    const int32_t raise = config ? config->selectionCircleYOffset : CConfig::kDefaultSelectionCircleYOffset;
    CSpectreContainer* spectres = CSpectreContainer::GetInstance();
    auto make = [&](const char* name, int32_t depth, int32_t level)
    {
        CSpectre* definition = spectres ? spectres->Get(str(name)) : nullptr;
        return CreateTileSprite(map, nullptr, definition, CTileSprite::kKindCursor, base + depth, level,
                                TPoint(0, 0), false);
    };

    // Each level gets its own full set of markers, so the same tile can be marked on several
    // levels at once.
    for (int32_t level = 0; level < map->GetLevelCount(); ++level)
    {
        tLevelMarkers markers;
        for (int32_t i = 0; i < kMarkerCount; ++i)
        {
            const bool raised = IsRaisedMarker(i);
            std::shared_ptr<CTileSprite> sprite =
                make(kCursorMarkerNames[i], raised ? kRaisedDepth : kGroundMarkerDepth, level);
            if (raised)
                ReplaceOnMap(map, sprite, [&](CTileSprite& s)
                             {
                                 // The tile stays the same here; it is set again after the new
                                 // offset, the order MoveCrosshairs uses too.
                                 s.drawOffset.y = raise;
                                 s.SetTilePosition(s.level, s.tile.x, s.tile.y);
                             });
            // Nothing is marked until the mouse first moves over the map.
            sprite->KW50::TSprite::SetVisible(false);
            markers.sprites[static_cast<size_t>(i)] = std::move(sprite);
        }
        levelMarkers.push_back(std::move(markers));
    }
    for (int32_t i = 0; i < kSizeCount; ++i)
    {
        // Crosshairs exist once, not per level; they wait at tile 0/0 of level 0 until
        // MoveCrosshairs takes them elsewhere.
        fireCrosshairs[static_cast<size_t>(i)] = make(kCursorFireCrosshairNames[i], kRaisedDepth, 0);
        fireCrosshairsBlack[static_cast<size_t>(i)] = make(kCursorBlackCrosshairNames[i], kRaisedDepth, 0);
    }
    for (int32_t i = 0; i < kSingleCrosshairCount; ++i)
        singleCrosshairs[static_cast<size_t>(i)] = make(kCursorSingleCrosshairNames[i], kRaisedDepth, 0);

    auto makeText = [](const char* text)
    {
        std::shared_ptr<KW50::TTextSprite> sprite =
            KW50::CreateTextSprite(kCursorTextWidth, kCursorTextHeight, kCursorTextAlignment, str(kCursorFont),
                                   kCursorTextSize, kCursorWhite, 0);
        SetOutlinedText(*sprite, text);
        return sprite;
    };
    // These first texts are hidden by the ShowCrosshair call below and give way to those of
    // SetTimeUnits, SetAccuracy and SetHealth.
    tuText = makeText("TU:");
    accuracyText = makeText("Accuracy:");
    healthText = makeText("Health:");

    m_propPicture = GetModTexture(str(kCursorPropPicture));
    m_blockPicture = GetModTexture(str(kCursorBlockPicture));
    m_emptyPicture = GetModTexture(str(kCursorEmptyPicture));
    m_areaPicture = GetModTexture(str(kCursorAreaPicture));
    // The sprites and pictures are made by now and the rest only switches visibility, so the mutex
    // is given back first.
    guard.ReleaseMutexIfHeld();

    ShowCrosshair(false, false, 0, 0);
    // The markers count as shown although their sprites are still hidden. MoveMarkers calls
    // ShowMarkers only while this is set, so the first mouse move makes them appear.
    markersShown = 1;
}

CCursorState::~CCursorState()
{
    // The tinted sprites belong to the map and its units, not to the cursor, and would keep the
    // blocking colour if it were not taken back here.
    ClearTints();
    if (!map)
        return;
    // The map's cells list these sprites, so each has to be taken off before the cursor goes.
    auto remove = [this](const std::shared_ptr<CTileSprite>& sprite)
    {
        if (sprite)
            map->RemoveSpriteFromCells(true, sprite);
    };
    for (const tLevelMarkers& markers : levelMarkers)
        std::for_each(markers.sprites.begin(), markers.sprites.end(), remove);
    std::for_each(fireCrosshairs.begin(), fireCrosshairs.end(), remove);
    std::for_each(fireCrosshairsBlack.begin(), fireCrosshairsBlack.end(), remove);
    std::for_each(singleCrosshairs.begin(), singleCrosshairs.end(), remove);
    std::for_each(lineTiles.begin(), lineTiles.end(), remove);
    std::for_each(areaTiles.begin(), areaTiles.end(), remove);
}

// --- markers ---

void CCursorState::SetMarkerLevel(int32_t level)
{
    // A level without markers leaves the earlier limit in place.
    if (level < 0 || level >= static_cast<int32_t>(levelMarkers.size()))
        return;
    markerLevelLimit = level;
    const CCombatWindow* window = map ? map->owner : nullptr;
    const CGame* game = CGame::GetInstance();
    if (!window || !game)
        return;
    // The limit alone changes no sprite. Running MoveMarkers for the tile under the mouse applies
    // it at once instead of at the next mouse move.
    TPoint tile;
    int32_t tileLevel = 0;
    if (window->ScreenToTile(false, TPoint(game->mouseX, game->mouseY), tile, tileLevel))
        MoveMarkers(tileLevel, tile);
}

void CCursorState::MoveMarkers(int32_t level, const TPoint& tile)
{
    // Off the map the markers stay where they were, and shape and side keep their last values.
    if (!map || !map->IsInside(level, tile.x, tile.y))
        return;
    // GetCell takes the row before the column, so y comes before x here, unlike in IsInside above.
    const tMapCell& cell = map->GetCell(level, tile.y, tile.x);
    ICombatObject* unit = nullptr;
    // The occupant is looked up only with both flags set; the first of them also counts as "seen"
    // further down.
    if (cell.flags[0] && cell.flags[2])
    {
        // A closed UFO keeps whoever is inside from view.
        const CInteriorArea* area = cell.interior;
        const bool hidden = area && area->isUfo && area->ufoClosed;
        const CCombatWindow* window = map->owner;
        if (!hidden && window && window->movementGrid)
            unit = window->movementGrid->GetOccupant(level, tile);
    }

    TPoint marked = tile;
    // Without a unit the default shape applies and the marker stays on the tile under the mouse.
    uint8_t shape = defaultShape;
    unitUnderMouse = unit ? 1 : 0;
    unitIsEnemy = 0;
    if (unit)
    {
        const CPlayerControl* side = CPlayerControl::GetInstance();
        const ICombatObject* selected = side ? side->selectedUnit : nullptr;
        // A vehicle stands on several tiles, and pointing at one of them marks the vehicle's own
        // tile: with the vehicle at 10/12, the mouse on 11/12 marks 10/12. The selected vehicle is
        // left out, so there the marker keeps following the mouse.
        if (unit->isVehicle && unit != selected)
            marked = unit->tile;
        unitIsEnemy = unit->IsHuman() ? 0 : 1;
        shape = unit->isVehicle ? kShapeSquare : kShapeCircle;
    }
    markerShape = shape;
    // ShowMarkers reads the shape and side set above, so it must come after them. Hidden markers
    // are still moved below and are in place when they are shown again.
    if (markersShown)
        ShowMarkers(true);

    const int32_t base = map->maxBaseLayer;
    const bool seen = cell.flags[0] != 0;
    // On an unseen cell ground and raised markers share one depth; the two differ only where the
    // cell is seen.
    const int32_t groundDepth = base + (seen ? kGroundMarkerDepth : kUnseenMarkerDepth);
    const int32_t raisedDepth = base + (seen ? kRaisedDepth : kUnseenMarkerDepth);
    // The sets of the levels above the limit move along too, so raising the limit finds them near
    // the mouse.
    for (size_t i = 0; i < levelMarkers.size(); ++i)
    {
        const auto markerLevelIndex = static_cast<int32_t>(i);
        for (int32_t k = 0; k < kMarkerCount; ++k)
        {
            const int32_t depth = IsRaisedMarker(k) ? raisedDepth : groundDepth;
            ReplaceOnMap(map, levelMarkers[i].sprites[static_cast<size_t>(k)], [&](CTileSprite& sprite)
                         {
                             sprite.SetTilePosition(markerLevelIndex, marked.x, marked.y);
                             sprite.SetDepth(depth, true);
                         });
        }
    }
}

void CCursorState::PlaceMarkers(int32_t level, const TPoint& tile)
{
    MoveMarkers(level, tile);
    // The tile asked for is remembered, not the one marked: MoveMarkers may have moved the mark to
    // a vehicle's own tile, or left it alone for a tile off the map.
    markerLevel = level;
    markerX = tile.x;
    markerY = tile.y;
}

void CCursorState::ShowMarkers(bool shown)
{
    markersShown = shown ? 1 : 0;
    const bool circle = markerShape == kShapeCircle;
    const bool unit = unitUnderMouse != 0;
    const bool enemy = unitIsEnemy != 0;
    bool s = shown;
    for (size_t i = 0; i < levelMarkers.size(); ++i)
    {
        // Once a level lies above the limit, this stays false for the rest: a limit of 1 shows
        // levels 0 and 1 and hides 2 and up.
        s = s && static_cast<int32_t>(i) <= markerLevelLimit;
        const bool neutral = s && !unit;
        const bool friendly = s && unit && !enemy;
        const bool hostile = s && unit && enemy;
        // The entries match kCursorMarkerNames one by one. A tile without a unit lights one marker
        // per level, a unit lights both copies of its colour. A shape other than the circle counts
        // as the square.
        const std::array<bool, kMarkerCount> visible = {
            circle && neutral,   circle && hostile,   circle && friendly,  circle && hostile,
            circle && friendly,  !circle && neutral,  !circle && hostile,  !circle && friendly,
            !circle && hostile,  !circle && friendly,
        };
        for (size_t k = 0; k < visible.size(); ++k)
        {
            if (const std::shared_ptr<CTileSprite>& sprite = levelMarkers[i].sprites[k])
                sprite->KW50::TSprite::SetVisible(visible[k]);
        }
    }
}

// --- crosshairs ---

std::vector<CTileSprite*> CCursorState::AllCrosshairs() const
{
    // HideFixedCrosshairs counts from the end of this list, so the order matters: fire, black,
    // then single crosshairs. Null entries stay in to keep the positions.
    std::vector<CTileSprite*> all;
    for (const auto* group : {&fireCrosshairs, &fireCrosshairsBlack})
    {
        for (const std::shared_ptr<CTileSprite>& sprite : *group)
            all.push_back(sprite.get());
    }
    for (const std::shared_ptr<CTileSprite>& sprite : singleCrosshairs)
        all.push_back(sprite.get());
    return all;
}

void CCursorState::ShowCrosshair(bool visible, bool valid, int32_t sizeIndex, int32_t kind)
{
    // Each sprite's visibility is set outright, so one call shows the chosen crosshair and hides
    // the one before it. The size matters for the fire kind only, and a size out of range shows no
    // fire crosshair.
    for (int32_t i = 0; i < kSizeCount; ++i)
    {
        const bool chosen = visible && kind == kCrosshairFire && i == sizeIndex;
        if (const std::shared_ptr<CTileSprite>& sprite = fireCrosshairs[static_cast<size_t>(i)])
            sprite->KW50::TSprite::SetVisible(chosen && valid);
        if (const std::shared_ptr<CTileSprite>& sprite = fireCrosshairsBlack[static_cast<size_t>(i)])
            sprite->KW50::TSprite::SetVisible(chosen && !valid);
    }
    // Kinds 1 to 5 each own a pair, the valid picture first.
    for (int32_t pairKind = kCrosshairBurst; pairKind <= kCrosshairExplosive; ++pairKind)
    {
        const bool chosen = visible && kind == pairKind;
        // With the burst kind at 1, kind 3 gives 2 * (3 - 1) = 4: entry 4 is the heal crosshair
        // and entry 5 its black twin.
        const auto first = static_cast<size_t>(2 * (pairKind - kCrosshairBurst));
        if (const std::shared_ptr<CTileSprite>& sprite = singleCrosshairs[first])
            sprite->KW50::TSprite::SetVisible(chosen && valid);
        if (const std::shared_ptr<CTileSprite>& sprite = singleCrosshairs[first + 1])
            sprite->KW50::TSprite::SetVisible(chosen && !valid);
    }
    // This kind has no second picture, so the valid argument makes no difference to it.
    if (const std::shared_ptr<CTileSprite>& sprite = singleCrosshairs[kInvalidTargetCrosshair])
        sprite->KW50::TSprite::SetVisible(visible && kind == kCrosshairInvalid);
    for (const auto* text : {&tuText, &accuracyText, &healthText})
    {
        if (*text)
            (*text)->KW50::TSprite::SetVisible(visible);
    }
    // Hiding the crosshair takes the line of fire with it. Area tiles are left alone;
    // ResetAimDisplay hides them itself.
    if (!visible)
    {
        for (const std::shared_ptr<CTileSprite>& sprite : lineTiles)
            sprite->KW50::TSprite::SetVisible(false);
        lossLabels.clear();
        ClearTints();
    }
}

void CCursorState::MoveCrosshairs(const TPoint& tile, int32_t level, int32_t offsetX, int32_t offsetY)
{
    // Hidden crosshairs are moved as well, so whichever one ShowCrosshair picks next is already in
    // place.
    for (const auto* group : {&fireCrosshairs, &fireCrosshairsBlack})
    {
        for (const std::shared_ptr<CTileSprite>& sprite : *group)
        {
            ReplaceOnMap(map, sprite, [&](CTileSprite& s)
                         {
                             s.drawOffset = TPoint(offsetX, offsetY);
                             s.SetTilePosition(level, tile.x, tile.y);
                         });
        }
    }
    for (const std::shared_ptr<CTileSprite>& sprite : singleCrosshairs)
    {
        ReplaceOnMap(map, sprite, [&](CTileSprite& s)
                     {
                         s.drawOffset = TPoint(offsetX, offsetY);
                         s.SetTilePosition(level, tile.x, tile.y);
                     });
    }
    // The texts take their place from a crosshair, so they follow after the move.
    PlaceTexts();
}

void CCursorState::PlaceCrosshair(int32_t level, const TPoint& tile, bool onObject, const TPoint& offset)
{
    // The offset counts only for an object; over a plain tile the crosshair ignores it.
    const TPoint shift = onObject ? offset : TPoint();
    MoveCrosshairs(tile, level, shift.x, shift.y);
}

void CCursorState::HideFixedCrosshairs()
{
    constexpr size_t kKeptCrosshairs = 4;
    const std::vector<CTileSprite*> all = AllCrosshairs();
    // Adding the kept number to the index, rather than subtracting it from the size, cannot wrap
    // below zero on a short list. The kept crosshairs are not switched on; they stay as they are.
    for (size_t i = 0; i + kKeptCrosshairs < all.size(); ++i)
    {
        if (all[i])
            all[i]->KW50::TSprite::SetVisible(false);
    }
}

int32_t CCursorState::GetCrosshairHeight() const
{
    const CTileSprite* first = fireCrosshairs[0].get();
    if (!first)
        return 0;
    // A source rectangle with a height gives the size of the cut-out part: top 32 and bottom 96
    // make 64. Otherwise the whole picture's height counts, or 0 without a picture.
    if (first->sourceRect.bottom != first->sourceRect.top)
        return first->sourceRect.bottom - first->sourceRect.top;
    const std::shared_ptr<KW50::TTexture>& image = first->GetImage();
    return image ? image->GetHeight() : 0;
}

// --- texts ---

void CCursorState::SetOutlinedText(KW50::TTextSprite& sprite, const char* text)
{
    sprite.SetText(MakeOutlineMarkup(str(text), KW50::TColor32(), kCursorOutlineSize));
}

void CCursorState::PlaceTexts()
{
    // The burst crosshair serves as the anchor even while hidden, because MoveCrosshairs gives all
    // crosshairs the same tile and offset.
    const CTileSprite* anchor = singleCrosshairs[0].get();
    if (!anchor)
        return;
    const KW50::TVec3& position = anchor->spec.transform.row[2];
    const std::pair<KW50::TTextSprite*, float> lines[] = {
        {tuText.get(), kCursorTuShiftY}, {accuracyText.get(), kCursorAccuracyShiftY},
        {healthText.get(), kCursorHealthShiftY}};
    for (const auto& [text, shiftY] : lines)
    {
        // With the anchor at 400/300 the time units go to 430/249, the accuracy to 430/264 and the
        // health to 430/279.
        if (text)
            text->spec.transform.row[2] = KW50::TVec3(position.x + kCursorTextShiftX, position.y - shiftY, 1.0f);
    }
}

void CCursorState::SetTimeUnits(int32_t cost)
{
    tuCost = cost;
    if (!tuText)
        return;
    // A negative cost blanks the line; a cost of 0 is a real value and is shown.
    if (cost < 0)
    {
        SetOutlinedText(*tuText, "");
        return;
    }
    SetOutlinedText(*tuText, ExpandCursorLabel("Cursor.TU", cost).CStr());
    const CPlayerControl* side = CPlayerControl::GetInstance();
    const ICombatObject* selected = side ? side->selectedUnit : nullptr;
    // Equal is still enough: with 20 left a cost of 20 stays white and 21 turns red. Without a
    // selected unit the text is white.
    tuText->SetColor(selected && selected->ap < cost ? kCursorRed : kCursorWhite);
}

void CCursorState::SetAccuracy(int32_t value, bool isHit, int32_t shots)
{
    accuracyValue = value;
    accuracyIsHit = isHit ? 1 : 0;
    if (!accuracyText)
        return;
    if (value < 0)
    {
        SetOutlinedText(*accuracyText, "");
        return;
    }
    // In this case the value is a gain in health from SetHealPreview, so it is white whatever its
    // size and the shots are ignored.
    if (!isHit)
    {
        SetOutlinedText(*accuracyText, ExpandCursorLabel("Cursor.HpIncrement", value).CStr());
        accuracyText->SetColor(kCursorWhite);
        return;
    }
    str text = ExpandCursorLabel("Cursor.HitPercent", value);
    // Three shots add " x 3" to the text; 0 leaves the addition out.
    if (shots > 0)
        text += str::Format(" x %d", shots);
    SetOutlinedText(*accuracyText, text.CStr());
    const CConfig* config = CConfig::GetInstance();
    const float lowest = config ? config->minChance : 0.0f;
    // A chance at the configured minimum is red already. Without a configuration the limit is 0,
    // so only a chance of 0 is red.
    accuracyText->SetColor(static_cast<float>(value) <= lowest ? kCursorRed : kCursorWhite);
}

void CCursorState::SetHealth(int32_t current, int32_t maximum)
{
    if (!healthText)
        return;
    if (current < 0)
    {
        SetOutlinedText(*healthText, "");
        return;
    }
    SetOutlinedText(*healthText, str::Format("(%d/%d)", current, maximum).CStr());
}

void CCursorState::SetHealPreview(int32_t gain, int32_t before, int32_t after)
{
    // The heal preview borrows the accuracy line for the gain, and the health line then holds
    // before and after: a gain of 20 from 30 reads "(30/50)", not current and maximum.
    SetAccuracy(gain, false, 0);
    SetHealth(before, after);
}

void CCursorState::DrawTexts(const KW50::TDrawSpec& spec)
{
    // The text sprites are not put on the map's cells, so they need this drawing call of their
    // own.
    for (const auto* text : {&tuText, &accuracyText, &healthText})
    {
        if (*text)
            (*text)->Draw(spec, -1);
    }
    for (const std::shared_ptr<KW50::TTextSprite>& label : lossLabels)
        label->Draw(spec, -1);
}

// --- line of fire ---

void CCursorState::ClearTints()
{
    // The pointers are weak because a tinted object may vanish in the meantime; an expired one is
    // skipped.
    for (const std::weak_ptr<CTileSprite>& held : tintedObjects)
    {
        if (const std::shared_ptr<CTileSprite> sprite = held.lock())
            sprite->spec.colour = kCursorWhite;
    }
    tintedObjects.clear();
}

void CCursorState::Tint(const std::shared_ptr<CTileSprite>& sprite)
{
    if (!sprite)
        return;
    // A sprite is kept in the list once, however many blocked points lead to it.
    for (const std::weak_ptr<CTileSprite>& held : tintedObjects)
    {
        if (held.lock() == sprite)
            return;
    }
    sprite->spec.colour = kCursorBlockColour;
    tintedObjects.push_back(sprite);
}

CTileSprite* CCursorState::PoolSprite(std::vector<std::shared_ptr<CTileSprite>>& pool, size_t index,
                                      int32_t level, const TPoint& tile,
                                      const std::shared_ptr<KW50::TTexture>& picture)
{
    const int32_t depth = map->maxBaseLayer + kTileDepth;
    // The pool grows by one sprite per call, so the index may be at most the pool's size. Callers
    // keep to that by counting up from 0.
    if (index >= pool.size())
    {
        std::shared_ptr<CTileSprite> sprite =
            CreateBareTileSprite(map, CTileSprite::kKindCursor, depth, level, tile, false, picture);
        // The pictures are a floor tile's size, pinned by their middle to the tile's point.
        sprite->spec.origin = KW50::TVec2(map->halfTileWidth, map->halfTileHeight);
        sprite->spec.flags |= KW50::TTexture::kPlaceByOrigin;
        sprite->SetTilePosition(level, tile.x, tile.y);
        pool.push_back(std::move(sprite));
    }
    const std::shared_ptr<CTileSprite>& sprite = pool[index];
    if (sprite->GetImage() != picture)
        sprite->SetImage(picture);
    // This runs for new and reused sprites alike, so both end up on the map's cells at the asked
    // place.
    ReplaceOnMap(map, sprite, [&](CTileSprite& s)
                 {
                     s.SetDepth(depth, true);
                     s.SetTilePosition(level, tile.x, tile.y);
                 });
    sprite->KW50::TSprite::SetVisible(true);
    return sprite.get();
}

void CCursorState::ShowLineOfFire(const std::vector<tTracePoint>& trace, int32_t range, const TPoint& shooterTile)
{
    // Tints and labels of the last line go first, even if the new trace is empty. Its tiles are
    // not hidden in that case; ShowAccuracyTrace sees to them.
    ClearTints();
    lossLabels.clear();
    if (trace.empty() || !map)
        return;

    constexpr int32_t kSub = CVisionGrid::kSubTilesPerTile;
    const tTracePoint* lowest = nullptr;
    for (size_t k = 0; k < trace.size(); ++k)
    {
        const tTracePoint& point = trace[k];
        const TPoint tile(point.subX / kSub, point.subY / kSub);
        const float dx = static_cast<float>(tile.x - shooterTile.x);
        const float dy = static_cast<float>(tile.y - shooterTile.y);
        const std::shared_ptr<KW50::TTexture>* picture = &m_emptyPicture;
        // The order of the tests decides: out of range wins over a blocked point, and that over a
        // mere loss. Distance is measured straight across the tiles without the level, so 3 by 4
        // tiles are 5 and still lie within a range of 5.
        if (std::sqrt(dx * dx + dy * dy) > static_cast<float>(range))
            picture = &m_propPicture;
        else if (point.pass <= 0.0f)
            picture = &m_blockPicture;
        else if (point.remaining < 1.0f)
            picture = &m_propPicture;
        PoolSprite(lineTiles, k, point.level, tile, *picture);
        // The strict comparison keeps the first of several equal points, the one where the line
        // first fell to its lowest value.
        if (point.remaining < 1.0f && (!lowest || point.remaining < lowest->remaining))
            lowest = &point;
    }
    // A longer line before this one may have left more tiles in the pool than are needed now.
    for (size_t k = trace.size(); k < lineTiles.size(); ++k)
        lineTiles[k]->KW50::TSprite::SetVisible(false);

    // Labels are shifted right by half a tile picture; without a usable picture the map's half
    // tile width stands in.
    const float halfTile =
        m_emptyPicture && m_emptyPicture->GetWidth() > 0 ? static_cast<float>(m_emptyPicture->GetWidth()) / 2.0f
                                                         : map->halfTileWidth;
    for (const tTracePoint& point : trace)
    {
        if (point.remaining >= 1.0f)
            continue;
        // The remaining share is rounded to a whole percent first: 0.734 becomes 73 and shows a
        // loss of 27. A remaining 0.998 rounds to 100 and is labelled 0%.
        const int32_t loss = 100 - static_cast<int32_t>(point.remaining * 100.0f + 0.5f);
        // Compared by address, so a single label is marked as the worst even where other points
        // have the same value.
        const bool worst = &point == lowest;
        std::shared_ptr<KW50::TTextSprite> label =
            KW50::CreateTextSprite(kCursorLabelWidth, kCursorLabelHeight, kCursorLabelAlignment, str(kCursorFont),
                                   kCursorTextSize, worst ? kCursorBlockColour : kCursorLossColour, 0);
        const str text = worst ? ExpandCursorLabel("Cursor.Block", loss) : str::Format("%i%%", loss);
        SetOutlinedText(*label, text.CStr());
        if (!worst)
            label->spec.alpha = kCursorLossAlpha;
        const KW50::TVec2 at = map->SubTileToScreen(point.level, point.subX, point.subY);
        label->spec.transform.row[2] = KW50::TVec3(at.x + halfTile, at.y, 1.0f);
        lossLabels.push_back(std::move(label));
    }
    if (lowest)
        TintBlockers(*lowest);
}

void CCursorState::TintBlockers(const tTracePoint& point)
{
    CCombatWindow* window = map->owner;
    if (!window)
        return;
    constexpr int32_t kSub = CVisionGrid::kSubTilesPerTile;
    tSubTileBlock blocks[tSubTileBlock::kPerTile];
    std::vector<tBlockingObject> objects;
    window->TestTileBlockingPath(point.subX / kSub, point.subY / kSub, point.level, blocks, objects);
    const CPlayerControl* side = CPlayerControl::GetInstance();
    const CTileSprite* aimed = side ? side->hoverTarget.get() : nullptr;
    // The division above picked the tile, and the remainder picks the sub-tile inside it. The
    // block's blockers are indices into the objects filled by the same call.
    const tSubTileBlock& block = blocks[tSubTileBlock::Index(point.subX % kSub, point.subY % kSub)];
    for (const int32_t index : block.blockers)
    {
        if (index < 0 || static_cast<size_t>(index) >= objects.size())
            continue;
        CTileSprite* sprite = objects[static_cast<size_t>(index)].sprite;
        // Only map tiles above the base layers are tinted. Ground, sprites of another kind and the
        // object being aimed at keep their colour.
        if (!sprite || sprite->kind != CTileSprite::kKindMapTile || sprite->GetDepth() <= map->maxBaseLayer ||
            sprite == aimed)
            continue;
        // Tint needs shared ownership to keep a weak pointer, so it is recovered from the raw one.
        // If that fails the result is null, which Tint ignores.
        Tint(std::static_pointer_cast<CTileSprite>(sprite->weak_from_this().lock()));
    }
}

void CCursorState::ShowAccuracyTrace(int32_t level, const TPoint& from, const TPoint& to, int32_t range)
{
    CCombatWindow* window = map ? map->owner : nullptr;
    const CVisionGrid* grid = window ? window->GetVisionGrid() : nullptr;
    if (!grid)
    {
        ClearTrace();
        return;
    }
    const CPlayerControl* side = CPlayerControl::GetInstance();
    const ICombatObject* shooter = side ? side->selectedUnit : nullptr;
    // Without a selected unit the line starts on the target's level.
    const int32_t fromLevel = shooter ? shooter->level : level;
    constexpr int32_t kSub = CVisionGrid::kSubTilesPerTile;
    std::vector<tSightTraceStep> steps;
    tSightTraceOutput output;
    output.trace = &steps;
    // Adding 1 starts and ends the line one sub-tile into the tile instead of on its first one.
    // Without a shooter the last argument is true, as for a unit with the smoke penalty.
    grid->TraceSight(fromLevel, from.x * kSub + 1, from.y * kSub + 1, level, to.x * kSub + 1, to.y * kSub + 1,
                     output, true, nullptr, !shooter || shooter->HasSmokeAccuracyPenalty());
    std::vector<tTracePoint> trace;
    trace.reserve(steps.size());
    // A step has one sight value, which fills both last fields: ShowLineOfFire then takes 0 as
    // blocked and a value below 1 as a loss.
    for (const tSightTraceStep& step : steps)
        trace.push_back(tTracePoint{step.level, step.x, step.y, step.sight, step.sight});
    ShowLineOfFire(trace, range, from);
    // A line that found no sub-tile at all leaves no tile of an earlier line behind.
    for (size_t k = trace.size(); k < lineTiles.size(); ++k)
        lineTiles[k]->KW50::TSprite::SetVisible(false);
}

void CCursorState::MarkBlockingCell(int32_t level, const TPoint& cell)
{
    CCombatWindow* window = map ? map->owner : nullptr;
    ICombatObject* unit = window ? window->GetUnitAt(level, cell) : nullptr;
    // The tint joins those of the line of fire. ShowLineOfFire clears the tints first, so a call
    // made before it would be undone.
    if (unit)
        Tint(unit->sprite);
}

void CCursorState::ClearTrace()
{
    // Removes what the line of fire added and leaves crosshair and texts alone. The tiles stay in
    // the pool, hidden, for the next line.
    ClearTints();
    lossLabels.clear();
    for (const std::shared_ptr<CTileSprite>& sprite : lineTiles)
        sprite->KW50::TSprite::SetVisible(false);
}

void CCursorState::ResetAimDisplay()
{
    // Hiding the crosshair also clears the line of fire. The negative values below blank the
    // texts, so no old numbers appear when a crosshair is next shown.
    ShowCrosshair(false, false, 0, 0);
    SetTimeUnits(-1);
    SetAccuracy(-1, false, 0);
    SetHealth(-1, 0);
    HideAreaTiles();
}

// --- area tiles ---

void CCursorState::MarkAreaTiles(const std::vector<tAreaTile>& tiles)
{
    if (tiles.empty() || !map)
    {
        HideAreaTiles();
        return;
    }
    for (size_t k = 0; k < tiles.size(); ++k)
        PoolSprite(areaTiles, k, tiles[k].level, tiles[k].tile, m_areaPicture);
    for (size_t k = tiles.size(); k < areaTiles.size(); ++k)
        areaTiles[k]->KW50::TSprite::SetVisible(false);
    // The count is kept apart from the pool's size because the pool never shrinks: after nine
    // tiles and then four it still holds nine, and IsAreaTile must look at the first four only.
    areaTileCount = tiles.size();
}

void CCursorState::HideAreaTiles()
{
    for (const std::shared_ptr<CTileSprite>& sprite : areaTiles)
        sprite->KW50::TSprite::SetVisible(false);
    areaTileCount = 0;
}

bool CCursorState::IsAreaTile(int32_t level, const TPoint& tile) const
{
    for (size_t k = 0; k < areaTileCount && k < areaTiles.size(); ++k)
    {
        // Level and tile are read from the sprite itself, where PoolSprite put them, so no second
        // list of the area is kept.
        if (areaTiles[k]->level == level && areaTiles[k]->tile == tile)
            return true;
    }
    return false;
}

} // namespace Skarvelans
