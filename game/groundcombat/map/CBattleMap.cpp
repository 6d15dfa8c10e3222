/*
 * Sets up the grid of a battle map and answers basic questions about its cells. Construction
 * settles day or night, reads the drawing metrics and derives the fractions of a tile that the
 * projections use; the levels are added afterwards, and cells can be reached only once their level
 * exists. Tile and sub-tile positions are projected to the screen from the same metrics, and
 * screen points are turned back into tiles with them. The cell accessors and flag setters all work
 * directly on the stored cells.
 */
#include "game/groundcombat/map/CBattleMap.h"

#include "engine/foundation/FileTable.h"
#include "engine/foundation/XmlFiles.h"
#include "game/campaign/DataText.h"
#include "game/groundcombat/combatwindow/CCombatWindow.h"
#include "game/groundcombat/controller/CConfig.h"
#include "game/groundcombat/controller/CGroundCombat.h"
#include "game/groundcombat/controller/GetTilesetName.h"
#include "game/groundcombat/controller/GroundMissionInfo.h"
#include "game/groundcombat/map/CInteriorArea.h"
#include "game/groundcombat/weapons/IItem.h"
#include "game/groundcombat/weapons/TableAttributes.h"

#include <tinyxml.h>

#include <algorithm>
#include <cassert>
#include <cstring>

namespace Skarvelans
{

namespace
{

// Mission tilesets that fix the time of day whatever the mission says.

constexpr char kSettingsRoot[] = "tileRendererSettings";

float ElementFloat(const TiXmlElement& element)
{
    return TextToFloat(element.GetText());
}

// The flag byte of a cell for a setter.
void WriteCellFlag(CBattleMap& map, int32_t level, int32_t y, int32_t x, int32_t flag, bool value)
{
    // Stores exactly 0 or 1. The array index is not checked, so the flag must stay below
    // kFlagCount.
    map.GetCell(level, y, x).flags[static_cast<size_t>(flag)] = value ? 1 : 0;
}

} // namespace

CBattleMap::CBattleMap(int32_t mapWidth, int32_t mapHeight, CCombatWindow* ownerWindow)
    : owner(ownerWindow), width(mapWidth), height(mapHeight)
{
    // The order matters: DecideNight reads the owner set above, and the fractions below must
    // follow the settings, which may replace the tile size. The default 72 by 36 tile gives halves
    // of 36 and 18, a third of 24 and sixths of 12 and 6.
    DecideNight();
    LoadRendererSettings();
    halfTileWidth = tileWidth / 2.0f;
    halfTileHeight = tileHeight / 2.0f;
    thirdTileWidth = tileWidth / 3.0f;
    sixthTileWidth = tileWidth / 6.0f;
    sixthTileHeight = tileHeight / 6.0f;
}

CBattleMap::~CBattleMap()
{
    for (const std::unique_ptr<tMapLevel>& level : levels)
        for (tMapRow& row : level->rows)
            for (tMapCell& cell : row)
            {
                std::vector<IItem*> items;
                // The list is swapped out before its items are deleted, so the cell is already
                // empty while their destructors run and nothing can change the list being walked.
                items.swap(cell.items);
                for (IItem* item : items)
                    delete item;
            }
    // Cells hold plain pointers to interior areas, so they go before the areas do.
    levels.clear();
    interiors.clear();
    retiredInteriors.clear();
}

// The two base tilesets are tested first and return at once, so neither the mission nor the test
// setting can change their time of day. Without an owner the tileset counts as index 0.
void CBattleMap::DecideNight()
{
    const int32_t tileset = owner ? owner->tilesetIndex : 0;
    if (tileset == kTilesetPlayerBase)
    {
        night = 0;
        return;
    }
    if (tileset == kTilesetAlienBase)
    {
        night = 1;
        return;
    }
    const CGroundCombat* combat = CGroundCombat::GetInstance();
    const bool missionAtNight = combat && combat->GetMission() && combat->GetMission()->isNight;
    const CConfig* config = CConfig::GetInstance();
    // The conditional applies to the whole "or" expression: either source alone makes it night,
    // and a missing combat, mission or configuration counts as day.
    night = missionAtNight || (config && config->testingNightMission) ? 1 : 0;
}

void CBattleMap::LoadRendererSettings()
{
    // The file is optional: without it the defaults stand, and that is no fault worth a log line.
    if (!KW50::FileExists(kSettingsFile))
        return;
    TiXmlDocument document;
    if (!KW50::LoadXmlDocument(document, kSettingsFile))
        return;
    // The lookup goes by node value and can find something other than an element, for which
    // ToElement gives null.
    TiXmlNode* rootNode = document.FirstChild(kSettingsRoot);
    const TiXmlElement* root = rootNode ? rootNode->ToElement() : nullptr;
    if (!root)
        return;
    for (const TiXmlElement* child = root->FirstChildElement(); child; child = child->NextSiblingElement())
    {
        // Elements may come in any order and unknown ones are passed over; when one is repeated,
        // the last value stands.
        const char* name = child->Value();
        if (std::strcmp(name, "tileWidth") == 0)
            tileWidth = ElementFloat(*child);
        else if (std::strcmp(name, "tileHeight") == 0)
            tileHeight = ElementFloat(*child);
        else if (std::strcmp(name, "levelOffsetY") == 0)
            levelOffsetY = ElementFloat(*child);
        else if (std::strcmp(name, "Layer") == 0)
            maxBaseLayer = IntAttribute(*child, "maxBaseLayer");
        else if (std::strcmp(name, "WallAlpha") == 0)
            wallAlpha = ElementFloat(*child);
        else if (std::strcmp(name, "FOW") == 0)
        {
            for (const TiXmlElement* time = child->FirstChildElement(); time;
                 time = time->NextSiblingElement())
            {
                const bool isDay = std::strcmp(time->Value(), "Day") == 0;
                // Only "Day" and "Night" pass, so another element here cannot overwrite the night
                // entry.
                if (!isDay && std::strcmp(time->Value(), "Night") != 0)
                    continue;
                const size_t index = isDay ? kDay : kNight;
                fogMin[index] = FloatAttribute(*time, "min");
                fogMax[index] = FloatAttribute(*time, "max");
            }
        }
    }
}

void CBattleMap::AddLevel()
{
    auto level = std::make_unique<tMapLevel>();
    // One blank row is copied height times, which gives each row its own cells. The level sits
    // behind a pointer, so its address holds when the list of levels grows.
    level->rows.assign(static_cast<size_t>(height), tMapRow(static_cast<size_t>(width)));
    levels.push_back(std::move(level));
    // A new level counts as a change of the sprite lists, though its cells are still empty.
    ++m_cellSpritesSerial;
}

bool CBattleMap::IsInLandingZone(int32_t level, const KW50::TPoint& tile, int32_t size) const
{
    // A size of 0 or less is tested as a single tile. Size 2 at (4, 7) looks at columns 4 and 5 of
    // rows 7 and 8.
    const int32_t side = std::max(size, 1);
    for (int32_t dy = 0; dy < side; ++dy)
    {
        for (int32_t dx = 0; dx < side; ++dx)
        {
            // Cells beyond the edge are skipped, so a footprint partly off the map can still
            // match. Note the argument order: IsInside takes x before y, GetCell y before x.
            if (IsInside(level, tile.x + dx, tile.y + dy) &&
                GetCell(level, tile.y + dy, tile.x + dx).IsLandingZone())
                return true;
        }
    }
    return false;
}

KW50::TVec2 CBattleMap::TileToScreen(int32_t level, int32_t x, int32_t y) const
{
    // With the default metrics, tile (3, 5) on level 1 lands at x = 8 × 36 = 288 and y = 2 × 18 -
    // 100 = -64.
    return KW50::TVec2(static_cast<float>(y + x) * halfTileWidth,
                       static_cast<float>(y - x) * halfTileHeight - levelOffsetY * static_cast<float>(level));
}

KW50::TPoint CBattleMap::ScreenToTile(int32_t level, const KW50::TVec2& point) const
{
    // The inverse projection rounds to the nearest tile.
    constexpr float kRoundToTile = 0.5f;
    // The x coordinate yields column plus row; y, once the level offset is added back, yields row
    // minus column. Half the sum of both is the row. For (288, -64) on level 1 that is 8 and 2, so
    // row 5 and column 3.
    const float columnsPlusRows = point.x / halfTileWidth;
    const float row = ((levelOffsetY * static_cast<float>(level) + point.y) / halfTileHeight + columnsPlusRows) * 0.5f;
    return KW50::TPoint(static_cast<int32_t>(columnsPlusRows - row + kRoundToTile),
                        static_cast<int32_t>(row + kRoundToTile));
}

KW50::TVec2 CBattleMap::SubTileToScreen(int32_t level, int32_t sx, int32_t sy) const
{
    // The centre sub-tile of tile (x, y) is (3x + 1, 3y + 1), whose two extra steps are what the
    // third of a tile takes off. For tile (3, 5) it is (10, 16): 26 × 12 - 24 = 288, the same x as
    // TileToScreen gives.
    return KW50::TVec2(static_cast<float>(sy + sx) * sixthTileWidth - thirdTileWidth,
                       static_cast<float>(sy - sx) * sixthTileHeight -
                           levelOffsetY * static_cast<float>(level));
}

tMapRows& CBattleMap::GetLevelRows(int32_t level)
{
    // The bounds are checked by the assert alone, so a release build indexes with whatever it is
    // given.
    assert(level >= 0 && level < GetLevelCount());
    return levels[static_cast<size_t>(level)]->rows;
}

tMapRow& CBattleMap::GetRow(tMapRows& rows, int32_t y)
{
    assert(y >= 0 && static_cast<size_t>(y) < rows.size());
    return rows[static_cast<size_t>(y)];
}

tMapCell& CBattleMap::GetRowCell(tMapRow& row, int32_t x)
{
    assert(x >= 0 && static_cast<size_t>(x) < row.size());
    return row[static_cast<size_t>(x)];
}

CInteriorArea* CBattleMap::GetCellInterior(int32_t level, int32_t y, int32_t x)
{
    return GetCell(level, y, x).interior;
}

std::vector<TTileSpriteHandle>& CBattleMap::GetCellSprites(int32_t level, int32_t y, int32_t x)
{
    return GetCell(level, y, x).sprites;
}

bool CBattleMap::IsCellUfoWallOutside(int32_t level, int32_t y, int32_t x) const
{
    return GetCell(level, y, x).ufoWallOutside != 0;
}

bool CBattleMap::IsCellUfoWallInside(int32_t level, int32_t y, int32_t x) const
{
    return GetCell(level, y, x).ufoWallInside != 0;
}

bool CBattleMap::IsCellUfoWallInternal(int32_t level, int32_t y, int32_t x) const
{
    return GetCell(level, y, x).ufoWallInternal != 0;
}

// Like the other flag setters, this changes the one byte only. Sprites, light and draw layers stay
// as they are, and a caller that needs them to follow must update them itself.
void CBattleMap::SetCellFlag0(int32_t level, int32_t y, int32_t x)
{
    WriteCellFlag(*this, level, y, x, 0, true);
}
void CBattleMap::SetCellFlag1(int32_t level, int32_t y, int32_t x, bool value)
{
    WriteCellFlag(*this, level, y, x, 1, value);
}
void CBattleMap::SetCellFlag2(int32_t level, int32_t y, int32_t x, bool value)
{
    WriteCellFlag(*this, level, y, x, 2, value);
}
void CBattleMap::SetCellFlag3(int32_t level, int32_t y, int32_t x)
{
    WriteCellFlag(*this, level, y, x, 3, true);
}
void CBattleMap::SetCellFlag4(int32_t level, int32_t y, int32_t x, bool value)
{
    WriteCellFlag(*this, level, y, x, 4, value);
}
void CBattleMap::SetCellFlag5(int32_t level, int32_t y, int32_t x, bool value)
{
    WriteCellFlag(*this, level, y, x, 5, value);
}
void CBattleMap::SetCellFlag6(int32_t level, int32_t y, int32_t x, bool value)
{
    WriteCellFlag(*this, level, y, x, 6, value);
}
void CBattleMap::SetCellFlag7(int32_t level, int32_t y, int32_t x, bool value)
{
    WriteCellFlag(*this, level, y, x, 7, value);
}
void CBattleMap::SetCellFlag8(int32_t level, int32_t y, int32_t x, bool value)
{
    WriteCellFlag(*this, level, y, x, 8, value);
}
// Index 9 is the last that fits in the flags; another setter would need a larger kFlagCount first.
void CBattleMap::SetCellFlag9(int32_t level, int32_t y, int32_t x, bool value)
{
    WriteCellFlag(*this, level, y, x, 9, value);
}

} // namespace Skarvelans
