#include "engine/foundation/Log.h"
#include "engine/render/TDrawSpec.h"
#include "game/groundcombat/map/CBattleMap.h"
#include "game/groundcombat/map/CSpectre.h"
#include "game/groundcombat/map/CTileSprite.h"

#include <algorithm>

using KW50::str;

namespace Skarvelans
{

namespace
{

// How many sprites ahead of the one being drawn the draw starts loading.
constexpr size_t kPrefetchAhead = 8;
// The sort point of a sprite without definition or seen state.
constexpr float kPlainSortPoint = 0.5f;
// A sort point scaled to hundredths of a tile before it shifts the keys.
constexpr float kSortPointScale = 100.0f;
// Offsets of the sort keys, in sort units (1/300 of a tile).
constexpr int32_t kPlainLow = 100;
constexpr int32_t kPlainHigh = 200;
constexpr int32_t kWideStart = 399;
constexpr int32_t kTallEnd = -99;
constexpr int32_t kHalfSide = 50;
constexpr int32_t kSide = 150;

// The four bounds of a sprite in sort units, from its anchor, footprint and seen state.
struct tSortKeys
{
    int32_t xMin;
    int32_t xMax;
    int32_t yMin;
    int32_t yMax;
};

const tSpectreState* SeenStateOf(const CTileSprite& sprite)
{
    return sprite.definition ? sprite.definition->GetState(sprite.GetStateName(1)) : nullptr;
}

tSortKeys SortKeysOf(const CTileSprite& sprite)
{
    constexpr int32_t unit = CBattleMap::kSortUnitsPerTile;
    const int32_t x = sprite.tile.x;
    const int32_t y = sprite.tile.y;
    const tSpectreState* state = SeenStateOf(sprite);
    if (!state)
        return {unit * x + kPlainLow, unit * x + kPlainHigh, unit * y + kPlainLow, unit * y + kPlainHigh};
    const int32_t w = sprite.definition->GetWidth();
    const int32_t h = sprite.definition->GetHeight();
    const auto p = static_cast<int32_t>(state->sortPoint * kSortPointScale);
    tSortKeys keys{unit * x + kWideStart - unit * w, unit * x + kPlainHigh, unit * y + kPlainLow,
                   unit * y + unit * h + kTallEnd};
    // Side pieces sit on one edge of the tile, moved within it by their sort point.
    switch (state->orientation)
    {
    case 1:
        keys.yMin += kSide - p;
        keys.yMax += kHalfSide - p;
        break;
    case 2:
        keys.xMin += -kHalfSide + p;
        keys.xMax += -kSide + p;
        break;
    case 3:
        keys.yMin += kHalfSide - p;
        keys.yMax += -kHalfSide - p;
        break;
    case 4:
        keys.xMin += kHalfSide + p;
        keys.xMax += -kHalfSide + p;
        break;
    default:
        keys.xMin += -kHalfSide + p;
        keys.xMax += -kHalfSide + p;
        keys.yMin += kHalfSide - p;
        keys.yMax += kHalfSide - p;
        break;
    }
    return keys;
}

float SortPointOf(const CTileSprite& sprite)
{
    const tSpectreState* state = SeenStateOf(sprite);
    return state ? state->sortPoint : kPlainSortPoint;
}

} // namespace

// A multi-tile sprite being emitted: what it holds back.
struct tPendingRecord
{
    int32_t yMin;
    int32_t xMax;
};

namespace
{

bool IsHeldBack(const std::vector<tPendingRecord>& pending, const CTileSprite& sprite)
{
    const tSortKeys keys = SortKeysOf(sprite);
    return std::any_of(pending.begin(), pending.end(),
                       [&keys](const tPendingRecord& record)
                       { return record.yMin < keys.yMax && keys.xMin < record.xMax; });
}

} // namespace

// The rebuild of one layer: its level and number, the current stamp and the pending records.
struct CBattleMap::tLayerSweep
{
    tDrawLayer* layer;
    int32_t level;
    int32_t layerNumber;
    std::vector<tPendingRecord> pending;
};

// A region of the map being swept (columns xStart..xEnd - 1, rows yStart..yEnd - 1) with the start of
// the diagonal being walked.
struct CBattleMap::tRegion
{
    int32_t xEnd;
    int32_t yStart;
    int32_t xStart;
    int32_t yEnd;
    int32_t x0 = 0;
    int32_t y0 = 0;
};

void CBattleMap::Draw(const KW50::TDrawSpec& params, const KW50::TRect& view)
{
    if (levels.empty())
        return;
    const int32_t top = viewedLevel < 0 || viewedLevel >= GetLevelCount() ? GetLevelCount() - 1 : viewedLevel;
    const int32_t upperGroup = maxBaseLayer + kUpperGroupOffset;
    // Every base layer of every visible level goes down before any upper layer of any level.
    for (const bool upperPass : {false, true})
        for (int32_t level = 0; level <= top; ++level)
            for (auto& [number, layer] : levels[static_cast<size_t>(level)]->layers)
            {
                if ((number >= upperGroup) != upperPass)
                    continue;
                if (layer.dirty)
                    RebuildLayerOrder(layer, level, number);
                RefreshCullEntries(layer);
                // Most of a large map lies outside the view: its still sprites are left out by their cached
                // rectangles, the same answer their own draw would give, without reading each sprite.
                RefreshVisibleList(layer, view);
                const std::vector<uint32_t>& visible = layer.visible;
                const size_t count = visible.size();
                for (size_t position = 0; position < count; ++position)
                {
                    // The sprites lie all over the heap: the loads of those a few draws ahead overlap with
                    // this one's.
                    if (position + kPrefetchAhead < count)
                        layer.drawList[visible[position + kPrefetchAhead]]->PrefetchDraw();
                    layer.drawList[visible[position]]->Draw(view, params, -1);
                }
            }
}

void CBattleMap::RefreshCullEntries(tDrawLayer& layer)
{
    if (!layer.cullStale && layer.cullEntries.size() == layer.drawList.size())
        return;
    layer.cullEntries.resize(layer.drawList.size());
    for (size_t index = 0; index < layer.drawList.size(); ++index)
    {
        const CTileSprite& sprite = *layer.drawList[index];
        tDrawLayer::tCullEntry& entry = layer.cullEntries[index];
        entry.rect = sprite.screenRect;
        entry.alwaysAsk = sprite.IsCulledByRectAlone() ? 0 : 1;
    }
    layer.cullStale = 0;
    layer.visibleStale = 1;
}

void CBattleMap::RefreshVisibleList(tDrawLayer& layer, const KW50::TRect& view)
{
    const KW50::TRect& shown = layer.shownView;
    if (!layer.visibleStale && shown.left == view.left && shown.top == view.top && shown.right == view.right &&
        shown.bottom == view.bottom)
        return;
    layer.visible.clear();
    const size_t count = layer.cullEntries.size();
    for (size_t index = 0; index < count; ++index)
    {
        const tDrawLayer::tCullEntry& entry = layer.cullEntries[index];
        if (entry.alwaysAsk || CTileSprite::IsInView(entry.rect, view))
            layer.visible.push_back(static_cast<uint32_t>(index));
    }
    layer.shownView = view;
    layer.visibleStale = 0;
}

void CBattleMap::RebuildAllLayers()
{
    for (int32_t level = 0; level < GetLevelCount(); ++level)
        for (auto& [number, layer] : levels[static_cast<size_t>(level)]->layers)
            RebuildLayerOrder(layer, level, number);
}

void CBattleMap::RebuildLayerOrder(tDrawLayer& layer, int32_t level, int32_t layerNumber)
{
    layer.drawList.clear();
    layer.drawList.reserve(layer.members.size());
    ++m_sortStamp;
    tLayerSweep sweep{&layer, level, layerNumber, {}};
    // Sprites held back in one sweep come out in a later one. A sweep that emits nothing would repeat
    // itself for ever: what is left then is a member that no cell lists, which is drawn last.
    while (layer.drawList.size() < layer.members.size())
    {
        const size_t before = layer.drawList.size();
        sweep.pending.clear();
        SweepRegion(sweep, tRegion{width, 0, 0, height});
        if (layer.drawList.size() == before)
            break;
    }
    if (layer.drawList.size() < layer.members.size())
    {
        for (const TTileSpriteHandle& member : layer.members)
            if (member->sortStamp != m_sortStamp)
            {
                member->sortStamp = m_sortStamp;
                layer.drawList.push_back(member);
            }
        if (!m_loggedUnlistedMember)
        {
            m_loggedUnlistedMember = true;
            KW50::LogWrite(
                str::Format("Battle map: layer %d of level %d has a sprite that no cell lists; it is "
                            "drawn last.",
                            layerNumber, level));
        }
    }
    layer.dirty = 0;
    layer.cullStale = 1;
}

void CBattleMap::CollectLayerSprites(const tLayerSweep& sweep, int32_t x, int32_t y,
                                     std::vector<CTileSprite*>& out) const
{
    out.clear();
    if (x < 0 || x >= width || y < 0 || y >= height)
        return;
    for (const TTileSpriteHandle& sprite : GetCell(sweep.level, y, x).sprites)
        if (sprite->GetDepth() == sweep.layerNumber)
            out.push_back(sprite.get());
    if (out.size() < 2)
        return;
    std::stable_sort(out.begin(), out.end(),
                     [](const CTileSprite* a, const CTileSprite* b) { return DrawsBeforeInCell(*a, *b); });
}

bool CBattleMap::DrawsBeforeInCell(const CTileSprite& a, const CTileSprite& b)
{
    const float pa = SortPointOf(a);
    const float pb = SortPointOf(b);
    if (pa != pb)
        return pa > pb;
    return a.tile.x > b.tile.x;
}

void CBattleMap::SweepRegion(tLayerSweep& sweep, tRegion region)
{
    region.xStart = std::max(region.xStart, 0);
    region.yEnd = std::min(region.yEnd, height);
    std::vector<CTileSprite*> cellSprites;
    // Diagonals of constant y - x are screen rows, walked from the top of the screen down, each from left
    // to right.
    region.x0 = region.xEnd - 1;
    region.y0 = region.yStart;
    while (region.y0 < region.yEnd)
    {
        for (int32_t x = region.x0, y = region.y0; x < region.xEnd && y < region.yEnd; ++x, ++y)
        {
            CollectLayerSprites(sweep, x, y, cellSprites);
            HandleCellSprites(sweep, region, x, y, 0, cellSprites);
        }
        if (region.x0 > region.xStart)
            --region.x0;
        else
            ++region.y0;
    }
}

void CBattleMap::HandleCellSprites(tLayerSweep& sweep, const tRegion& region, int32_t x, int32_t y,
                                   size_t first, const std::vector<CTileSprite*>& cellSprites)
{
    for (size_t i = first; i < cellSprites.size(); ++i)
    {
        CTileSprite* sprite = cellSprites[i];
        if (sprite->sortStamp == m_sortStamp)
            continue;
        const CSpectre* definition = sprite->definition;
        if (!definition)
        {
            sprite->sortStamp = m_sortStamp;
            sweep.layer->drawList.push_back(
                std::static_pointer_cast<CTileSprite>(sprite->shared_from_this()));
            continue;
        }
        if (IsHeldBack(sweep.pending, *sprite))
            continue;
        if (definition->GetWidth() == 1 && definition->GetHeight() == 1)
        {
            sprite->sortStamp = m_sortStamp;
            sweep.layer->drawList.push_back(
                std::static_pointer_cast<CTileSprite>(sprite->shared_from_this()));
            continue;
        }
        EmitLargeSprite(sweep, region, x, y, cellSprites, i);
    }
}

void CBattleMap::EmitLargeSprite(tLayerSweep& sweep, const tRegion& region, int32_t x, int32_t y,
                                 const std::vector<CTileSprite*>& cellSprites, size_t position)
{
    CTileSprite* sprite = cellSprites[position];
    const int32_t w = sprite->definition->GetWidth();
    const int32_t h = sprite->definition->GetHeight();
    const tSortKeys keys = SortKeysOf(*sprite);
    sweep.pending.push_back({keys.yMin, keys.xMax});
    sprite->sortStamp = m_sortStamp;

    // What stands behind the sprite is swept first, while its record holds back what stands in front.
    tRegion behind{std::min(sprite->tile.x + h, region.xEnd), 0,
                   std::max(sprite->tile.x - (w - 1), region.xStart),
                   std::min(sprite->tile.y + h, region.yEnd)};
    const int32_t firstRow = sprite->tile.y - (w - 1);
    if (firstRow < region.yStart)
    {
        behind.x0 = region.x0;
        behind.y0 = region.yStart;
    }
    else
    {
        behind.x0 = behind.xStart;
        behind.y0 = firstRow;
    }
    behind.yStart = behind.y0;
    if (behind.y0 < behind.yEnd)
    {
        std::vector<CTileSprite*> nextSprites;
        HandleCellSprites(sweep, behind, x, y, position + 1, cellSprites);
        for (int32_t cx = x + 1, cy = y + 1; cx < behind.xEnd && cy < behind.yEnd; ++cx, ++cy)
        {
            CollectLayerSprites(sweep, cx, cy, nextSprites);
            HandleCellSprites(sweep, behind, cx, cy, 0, nextSprites);
        }
        while (true)
        {
            if (behind.xStart < behind.x0)
                --behind.x0;
            else
                ++behind.y0;
            if (behind.y0 >= behind.yEnd)
                break;
            for (int32_t cx = behind.x0, cy = behind.y0; cx < behind.xEnd && cy < behind.yEnd; ++cx, ++cy)
            {
                CollectLayerSprites(sweep, cx, cy, nextSprites);
                HandleCellSprites(sweep, behind, cx, cy, 0, nextSprites);
            }
        }
    }
    sweep.pending.pop_back();

    // A free-standing object covers its whole footprint: what stands inside goes down first.
    const tSpectreState* state = SeenStateOf(*sprite);
    if (state && state->orientation == 0)
        SweepRegion(sweep,
                    tRegion{sprite->tile.x + 1, sprite->tile.y, sprite->tile.x - w + 1, sprite->tile.y + h});
    sweep.layer->drawList.push_back(std::static_pointer_cast<CTileSprite>(sprite->shared_from_this()));
}

} // namespace Skarvelans
