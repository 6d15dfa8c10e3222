#pragma once

#include <cstdint>
#include <vector>

namespace Skarvelans
{

class CTileSprite;

// What the objects of a tile leave open in one of its nine sub-tiles: the area and line walks keep nine of
// these per tile, sub-tile (sx, sy) at index sx * 3 + sy.
struct tSubTileBlock
{
    static constexpr int32_t kPerTile = 9;
    static constexpr int32_t kSide = 3;

    static constexpr int32_t Index(int32_t sx, int32_t sy) { return sx * kSide + sy; }

    // Indexes into the caller's list of blocking objects of the objects that lie across the sub-tile.
    std::vector<int32_t> blockers;
    // No wall or post of the tile covers the sub-tile.
    uint8_t wallFree = 1;
    // No shot-stopping object covers the sub-tile.
    uint8_t shotPassable = 1;
};

// One tile object that the blocking test of a tile met, with the mark that the light refresh clears once
// it has lit the object.
struct tBlockingObject
{
    CTileSprite* sprite = nullptr;
    uint8_t pending = 1;
    uint16_t value = 0;
};

// Every flag true and every list empty.
inline void ResetSubTileBlock(tSubTileBlock* block)
{
    for (int32_t i = 0; i < tSubTileBlock::kPerTile; ++i)
    {
        block[i].blockers.clear();
        block[i].wallFree = 1;
        block[i].shotPassable = 1;
    }
}

} // namespace Skarvelans
