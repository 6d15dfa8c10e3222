#pragma once

#include "game/groundcombat/ai/AITEvents.h"

#include <cassert>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace Skarvelans
{

class AITValueFunction;

// One set of value maps over the battle map: per level and tile a value for each channel, and a grid at
// three times the tile resolution for the channels that need sub-tile detail. Each channel is computed by
// the value function on it (none on some channels, which then stay at 0); the matrix hands each world
// event to the functions that subscribed to it, in ascending channel order. Values are addressed
// [level][y][x][channel] in tiles, [level][fine y][fine x][channel] in sub-tiles, where the fine cells
// (3y + r, 3x + c), r and c in 0..2, belong to tile (x, y). Each channel of a level is stored as one plane
// of its own, so that a function that fills or reads its channel walks contiguous memory. Indices given to the grid accessors are
// trusted (a debug build asserts them); callers check bounds with Contains first. Main thread.
class AILevelMatrix : public AITEvents
{
public:
    static constexpr int32_t kFineCellsPerTile = 3;

    // No level and no function yet; the owner calls CreateFunctions right after.
    AILevelMatrix(uint32_t width, uint32_t height, int32_t channelCount);
    AILevelMatrix(const AILevelMatrix&) = delete;
    AILevelMatrix& operator=(const AILevelMatrix&) = delete;
    virtual ~AILevelMatrix();

    // Puts the value functions of the derived matrix on their channels.
    virtual void CreateFunctions() = 0;

    // Appends one level: every tile and fine cell at the initial value of its channel's function (0 where
    // the channel has none), the flood scratch grids cleared. Called once per battle-map level, in order.
    void Resize();
    // Sets the channel of every tile cell of every level, and of every fine cell when the channel's
    // function uses the fine grid. Every value function starts its recomputation with this.
    void Fill(int32_t channel, double value);
    // Stores the largest and the smallest tile value of the channel over every level as its range. A
    // matrix without levels stores the largest finite double as minimum and its negative as maximum.
    void RefreshRange(int32_t channel);
    // RefreshRange for every channel the refresh covers. A channel none of whose tile values was written
    // (through Value, TilePlane, Fill or Resize) and whose range was not set since the last refresh is passed
    // over: the same walk over the same values would store the same range again.
    void RefreshRanges();

    // Each event reaches, in ascending channel order, the functions whose event mask holds its bit.
    void onFactionTurnStart(CCombatWindow* window, int32_t faction) override;
    void onCharacterTurnStart(CCombatWindow* window, ICombatObject* unit) override;
    void onCharacterTurnEnd(CCombatWindow* window, ICombatObject* unit) override;
    void onMapAlteration(CCombatWindow* window, int32_t a, int32_t b, int32_t c) override;
    void onMove(CCombatWindow* window, ICombatObject* unit, int32_t fromLevel, int32_t fromX, int32_t fromY,
                int32_t toLevel, int32_t toX, int32_t toY) override;
    void onProjectileMove(CCombatWindow* window, int32_t a, int32_t b, int32_t c, int32_t d, int32_t e, int32_t f,
                          int32_t g) override;
    void onImpact(CCombatWindow* window, int32_t a, int32_t b, int32_t c, int32_t d) override;

    int32_t GetChannelCount() const { return m_channelCount; }
    uint32_t GetWidth() const { return m_width; }
    uint32_t GetHeight() const { return m_height; }
    int32_t GetFineWidth() const { return m_fineWidth; }
    int32_t GetFineHeight() const { return m_fineHeight; }
    int32_t GetLevelCount() const { return static_cast<int32_t>(m_levels.size()); }
    // Whether the level exists and the tile lies on it. Inline: the whole-map passes ask it for every
    // neighbour of every tile.
    bool Contains(int32_t level, int32_t x, int32_t y) const
    {
        return level >= 0 && level < GetLevelCount() && x >= 0 && y >= 0 && x < static_cast<int32_t>(m_width) &&
               y < static_cast<int32_t>(m_height);
    }
    // Whether the level exists and the sub-tile lies on it.
    bool ContainsFine(int32_t level, int32_t fineX, int32_t fineY) const
    {
        return level >= 0 && level < GetLevelCount() && fineX >= 0 && fineY >= 0 && fineX < m_fineWidth &&
               fineY < m_fineHeight;
    }

    // The channel's value of a tile and of a sub-tile.
    double& Value(int32_t level, int32_t x, int32_t y, int32_t channel)
    {
        MarkStale(channel);
        return m_levels[Index(level)].tiles[TileIndex(level, x, y, channel)];
    }
    double Value(int32_t level, int32_t x, int32_t y, int32_t channel) const
    {
        return m_levels[Index(level)].tiles[TileIndex(level, x, y, channel)];
    }
    // The channel's tile values of the level, height × width, indexed y × width + x.
    const double* TilePlane(int32_t level, int32_t channel) const
    {
        return m_levels[Index(level)].tiles.data() + TileIndex(level, 0, 0, channel);
    }
    // The same plane to write, for a function that puts back a whole plane it made before.
    double* TilePlane(int32_t level, int32_t channel)
    {
        MarkStale(channel);
        return m_levels[Index(level)].tiles.data() + TileIndex(level, 0, 0, channel);
    }
    double& FineValue(int32_t level, int32_t fineX, int32_t fineY, int32_t channel)
    {
        return m_levels[Index(level)].fine[FineIndex(level, fineX, fineY, channel)];
    }
    double FineValue(int32_t level, int32_t fineX, int32_t fineY, int32_t channel) const
    {
        return m_levels[Index(level)].fine[FineIndex(level, fineX, fineY, channel)];
    }
    // The flood fills' visited bytes of the level and channel, height × width, indexed y × width + x.
    uint8_t* VisitedGrid(int32_t level, int32_t channel);

    // The function of the channel (null for none); SetFunction puts a function on its own channel,
    // replacing what was there.
    AITValueFunction* GetFunction(int32_t channel) const;
    void SetFunction(std::unique_ptr<AITValueFunction> function);

    // The range of the last refresh (or as a function left it); 0 before any.
    double GetRangeMax(int32_t channel) const { return m_rangeMax[Index(channel)]; }
    double GetRangeMin(int32_t channel) const { return m_rangeMin[Index(channel)]; }
    void SetRange(int32_t channel, double minimum, double maximum);
    // Whether the blackboard's range refresh covers the channel; every channel does.
    bool ShouldRefreshRange(int32_t channel) const { return m_refreshFlags[Index(channel)] != 0; }

private:
    struct tLevel
    {
        std::vector<uint8_t> visited;
        std::vector<double> tiles;
        std::vector<double> fine;
    };

    static size_t Index(int32_t value) { return static_cast<size_t>(value); }
    size_t TileCount() const { return static_cast<size_t>(m_width) * m_height; }
    size_t FineCellCount() const { return Index(m_fineWidth) * Index(m_fineHeight); }
    size_t TileIndex([[maybe_unused]] int32_t level, int32_t x, int32_t y, int32_t channel) const
    {
        assert(Contains(level, x, y) && channel >= 0 && channel < m_channelCount);
        return Index(channel) * TileCount() + static_cast<size_t>(y) * m_width + static_cast<size_t>(x);
    }
    size_t FineIndex([[maybe_unused]] int32_t level, int32_t fineX, int32_t fineY, int32_t channel) const
    {
        assert(ContainsFine(level, fineX, fineY) && channel >= 0 && channel < m_channelCount);
        return Index(channel) * FineCellCount() + static_cast<size_t>(fineY) * Index(m_fineWidth) +
               static_cast<size_t>(fineX);
    }
    // Calls the event on every function whose mask holds the bit, in channel order.
    template <class Call>
    void Dispatch(int32_t bit, Call call);

    int32_t m_channelCount;
    uint32_t m_width;
    uint32_t m_height;
    int32_t m_fineWidth;
    int32_t m_fineHeight;
    std::vector<tLevel> m_levels;
    std::vector<std::unique_ptr<AITValueFunction>> m_functions;
    std::vector<double> m_rangeMax;
    std::vector<double> m_rangeMin;
    std::vector<uint8_t> m_refreshFlags;
    // The channels a tile value or the range of which may have changed since the last RefreshRanges, a bit
    // each.
    static constexpr int32_t kMaxChannels = 64;
    void MarkStale(int32_t channel) { m_staleChannels |= uint64_t{1} << static_cast<uint32_t>(channel); }
    static constexpr uint64_t kAllChannelsStale = ~uint64_t{0};
    uint64_t m_staleChannels = kAllChannelsStale;
};

} // namespace Skarvelans
