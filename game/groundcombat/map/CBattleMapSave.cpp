/*
 * Writes the cells of a battle map, the tiles anchored in them and its interior areas to a save,
 * and reads them back in the same order. The size at the head of the piece is read by
 * ReadPieceSize; Load starts behind it and takes level count, width and height from the map, which
 * must already have that size. Load fills the map as it reads, so a false return can leave it
 * partly filled. The layers are rebuilt as the last step of a successful load.
 */
#include "engine/foundation/Log.h"
#include "game/campaign/SaveFile.h"
#include "game/groundcombat/combatwindow/CCombatWindow.h"
#include "game/groundcombat/map/CBattleMap.h"
#include "game/groundcombat/map/CInteriorArea.h"
#include "game/groundcombat/map/CMovementGrid.h"
#include "game/groundcombat/map/CTileSprite.h"

#include <array>
#include <limits>

using KW50::str;

namespace Skarvelans
{

namespace
{

// The visibility flags in the order a cell record stores them: each side's in-sight flag after its
// visible flag. Saves rely on this order.
constexpr std::array<size_t, tMapCell::kFlagCount> kSavedFlagOrder = {0, 2, 1, 3, 5, 4, 7, 6, 9, 8};
// The smallest cell record: the flags and shown, two spawn points, six marks, the sprite count.
constexpr size_t kCellRecordBytes = tMapCell::kFlagCount + 1 + 8 + 6 + 4;
// The shortest tile-sprite record any save version writes.
constexpr size_t kSpriteRecordBytes = 50;
// The smallest interior record: id, level count and the three flags.
constexpr size_t kInteriorRecordBytes = 4 + 4 + 3;
// Reading the cells moves the loading progress over this span.
constexpr float kCellProgressStart = 0.05f;
// Together with the start value, the cells take the progress from 0.05 to just under 0.85.
constexpr float kCellProgressSpan = 0.8f;
// Load starts this timeline on tiles that have animations.
constexpr char kAnimationTimeline[] = "main";

// The cell fields a record holds, read whole before the cell is written.
struct tCellRecord
{
    std::array<uint8_t, tMapCell::kFlagCount> flags{};
    uint8_t shown = 0;
    int32_t spawnPoint = -1;
    int32_t vehicleSpawnPoint = -1;
    // In the order Save writes them: targetPoint, cmdRoomPoint, ufoWallOutside, ufoWallInside,
    // ufoWallInternal, ufoRoof.
    std::array<uint8_t, 6> marks{};
};

// The reads are not checked one by one; the single test at the end counts on the file staying bad
// once a read has failed.
bool ReadCellRecord(SaveFile& file, tCellRecord& record)
{
    // The loop gives the place in memory, not in the file: the second byte read goes to flags[2]
    // and the third to flags[1].
    for (size_t index : kSavedFlagOrder)
        file.ReadByte(record.flags[index]);
    file.ReadByte(record.shown);
    file.ReadInt32(record.spawnPoint);
    file.ReadInt32(record.vehicleSpawnPoint);
    for (uint8_t& mark : record.marks)
        file.ReadByte(mark);
    return file.IsGood();
}

} // namespace

void CBattleMap::Save(SaveFile& file) const
{
    // These three numbers are what ReadPieceSize takes back, in this order.
    file.WriteUInt32(static_cast<uint32_t>(GetLevelCount()));
    file.WriteUInt32(static_cast<uint32_t>(width));
    file.WriteUInt32(static_cast<uint32_t>(height));
    std::vector<const CTileSprite*> anchored;
    for (int32_t level = 0; level < GetLevelCount(); ++level)
        for (int32_t y = 0; y < height; ++y)
            for (int32_t x = 0; x < width; ++x)
            {
                const tMapCell& cell = GetCell(level, y, x);
                for (size_t index : kSavedFlagOrder)
                    file.WriteByte(cell.flags[index]);
                file.WriteByte(cell.shown);
                file.WriteInt32(cell.spawnPoint);
                file.WriteInt32(cell.vehicleSpawnPoint);
                // Load assigns these by position from marks[0] to marks[5], so a change of order
                // or number has to be made there, in tCellRecord and in kCellRecordBytes too.
                for (uint8_t mark : {cell.targetPoint, cell.cmdRoomPoint, cell.ufoWallOutside, cell.ufoWallInside,
                                     cell.ufoWallInternal, cell.ufoRoof})
                    file.WriteByte(mark);
                // Only the map's own tiles, once each, with the cell they are anchored in: units, items and
                // effects are saved by their owners.
                anchored.clear();
                // A large tile is listed in several cells, and the anchor test keeps it from being
                // written once for each. The tiles are gathered first because their count precedes
                // them in the file.
                for (const TTileSpriteHandle& sprite : cell.sprites)
                    if (sprite->kind == CTileSprite::kKindMapTile && sprite->tile.x == x && sprite->tile.y == y)
                        anchored.push_back(sprite.get());
                file.WriteUInt32(static_cast<uint32_t>(anchored.size()));
                for (const CTileSprite* sprite : anchored)
                    sprite->Save(file);
            }
    file.WriteUInt32(static_cast<uint32_t>(interiors.size()));
    for (const auto& [id, area] : interiors)
    {
        // Written unsigned and cast back by Load, so an id of -1 goes out as 4294967295 and
        // returns as -1.
        file.WriteUInt32(static_cast<uint32_t>(id));
        area->Save(file);
    }
}

// Checks the size before a map is made from it. The three results are written only on success.
bool CBattleMap::ReadPieceSize(SaveFile& file, int32_t& levelCount, int32_t& mapWidth, int32_t& mapHeight)
{
    uint32_t levelsRead = 0;
    uint32_t widthRead = 0;
    uint32_t heightRead = 0;
    file.ReadUInt32(levelsRead);
    file.ReadUInt32(widthRead);
    file.ReadUInt32(heightRead);
    if (!file.IsGood())
    {
        KW50::LogWrite("Saved battle map: the piece ends before its size.");
        return false;
    }
    const bool inRange = levelsRead >= 1 && levelsRead <= CMovementGrid::kMaxLevels && widthRead >= 1 &&
                         widthRead <= CMovementGrid::kMaxLevelSide && heightRead >= 1 &&
                         heightRead <= CMovementGrid::kMaxLevelSide;
    // The least the cells can take, reckoned in 64 bits. With ten flags a record is at least 29
    // bytes, so one level of 50 x 50 needs 72500 bytes to be left in the file.
    const uint64_t cellBytes = static_cast<uint64_t>(levelsRead) * widthRead * heightRead * kCellRecordBytes;
    if (!inRange || cellBytes > file.BytesLeft())
    {
        KW50::LogWrite(str::Format("Saved battle map: a map of %u levels of %u x %u tiles does not fit the save; "
                                   "the piece is damaged.",
                                   levelsRead, widthRead, heightRead));
        return false;
    }
    levelCount = static_cast<int32_t>(levelsRead);
    mapWidth = static_cast<int32_t>(widthRead);
    mapHeight = static_cast<int32_t>(heightRead);
    return true;
}

bool CBattleMap::Load(SaveFile& file)
{
    const int32_t levelCount = GetLevelCount();
    const uint64_t cellCount = static_cast<uint64_t>(levelCount) * static_cast<uint64_t>(width) *
                               static_cast<uint64_t>(height);
    // Tested before any cell is touched, so this failure leaves the map as it was.
    if (levelCount < 1 || cellCount * kCellRecordBytes > file.BytesLeft())
    {
        KW50::LogWrite(str::Format("Saved battle map: the piece is too short for the map of %d levels of %d x %d "
                                   "tiles.",
                                   levelCount, width, height));
        return false;
    }
    uint64_t cellIndex = 0;
    for (int32_t level = 0; level < levelCount; ++level)
        for (int32_t y = 0; y < height; ++y)
            for (int32_t x = 0; x < width; ++x)
            {
                tCellRecord record;
                int32_t spriteCount = 0;
                // The record and the sprite count are both read before GetCell, so a cell cut
                // short here keeps its old values; the cells before it already have the new ones.
                if (!ReadCellRecord(file, record) ||
                    !file.ReadCount(spriteCount, std::numeric_limits<int32_t>::max(), kSpriteRecordBytes))
                {
                    KW50::LogWrite(str::Format("Saved battle map: the cell (%d, %d) of level %d is cut short or "
                                               "damaged.",
                                               x, y, level));
                    return false;
                }
                tMapCell& cell = GetCell(level, y, x);
                cell.flags = record.flags;
                cell.shown = record.shown;
                cell.spawnPoint = record.spawnPoint;
                cell.vehicleSpawnPoint = record.vehicleSpawnPoint;
                cell.targetPoint = record.marks[0];
                cell.cmdRoomPoint = record.marks[1];
                cell.ufoWallOutside = record.marks[2];
                cell.ufoWallInside = record.marks[3];
                cell.ufoWallInternal = record.marks[4];
                cell.ufoRoof = record.marks[5];
                for (int32_t i = 0; i < spriteCount; ++i)
                {
                    const TTileSpriteHandle sprite = CTileSprite::LoadRecord(this, file);
                    // A record cut short or a sprite placed outside the map.
                    if (!sprite)
                        return false;
                    if (!sprite->animations.empty())
                        sprite->PlayAnimation(str(kAnimationTimeline));
                }
                // Raised first and lowered by one in the formula, so the first cell reports 0.05.
                // With 2500 cells the last one reports 0.05 + 0.8 * 2499 / 2500, about 0.8497.
                ++cellIndex;
                if (owner)
                    owner->loadingProgress.store(static_cast<float>(cellIndex - 1) * kCellProgressSpan /
                                                     static_cast<float>(cellCount) +
                                                 kCellProgressStart);
            }

    int32_t interiorCount = 0;
    if (!file.ReadCount(interiorCount, std::numeric_limits<int32_t>::max(), kInteriorRecordBytes))
    {
        KW50::LogWrite("Saved battle map: the interior count is cut short or damaged.");
        return false;
    }
    for (int32_t i = 0; i < interiorCount; ++i)
    {
        uint32_t idRead = 0;
        if (!file.ReadUInt32(idRead))
        {
            KW50::LogWrite("Saved battle map: an interior record is cut short.");
            return false;
        }
        const int32_t id = static_cast<int32_t>(idRead);
        // Refused here because emplace below would silently drop a second area with the same id.
        if (interiors.count(id))
        {
            KW50::LogWrite(str::Format("Saved battle map: the interior %d is given twice.", id));
            return false;
        }
        // The area joins interiors only after its record was read and its walls were counted, so a
        // failed read adds no half-filled entry.
        auto area = std::make_unique<CInteriorArea>(this, id);
        if (!area->Load(file))
            return false;
        area->RecountStructuralWalls();
        interiors.emplace(id, std::move(area));
    }
    // The owner may be null, in which case there is neither progress to report nor a unit count to
    // renew.
    if (owner)
        owner->CountUnits();
    RebuildAllLayers();
    return true;
}

} // namespace Skarvelans
