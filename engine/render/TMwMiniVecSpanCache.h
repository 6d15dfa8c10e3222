#pragma once

#include "engine/render/TMwMiniVecRasterizer.h"
#include "engine/render/TMwMiniVecSpan.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace KW50
{

// The spans of every shape the rasterizer has rendered, by (program address, quarter-pixel phases,
// placement). Spans live in pages that are added as needed; the cache only grows until Clear.
class TMwMiniVecSpanCache
{
public:
    static constexpr size_t kBucketCount = 2039;
    static constexpr size_t kPageSpans = 8192;

    // One cached shape.
    struct TEntry
    {
        const uint8_t* program = nullptr;
        int32_t phaseX = 0;
        int32_t phaseY = 0;
        TMwMiniVecParams params;
        TMwMiniVecResult result;
        size_t first = 0;
        size_t count = 0;
    };

    TMwMiniVecSpanCache();
    TMwMiniVecSpanCache(const TMwMiniVecSpanCache&) = delete;
    TMwMiniVecSpanCache& operator=(const TMwMiniVecSpanCache&) = delete;
    ~TMwMiniVecSpanCache();

    // The entry of the key, or null.
    const TEntry* Find(const uint8_t* program, int32_t phaseX, int32_t phaseY,
                       const TMwMiniVecParams& params) const;
    // Records a shape's spans under the key.
    const TEntry& Add(const uint8_t* program, int32_t phaseX, int32_t phaseY, const TMwMiniVecParams& params,
                      const TMwMiniVecResult& result, const std::vector<TMwMiniVecSpan>& spans);
    const TMwMiniVecSpan& GetSpan(size_t index) const
    {
        return (*m_pages[index / kPageSpans])[index % kPageSpans];
    }
    size_t GetEntryCount() const { return m_entryCount; }
    size_t GetSpanCount() const { return m_spanCount; }
    void Clear();

private:
    using TPage = std::array<TMwMiniVecSpan, kPageSpans>;

    static size_t BucketOf(const uint8_t* program);

    std::vector<std::vector<TEntry>> m_buckets;
    std::vector<std::unique_ptr<TPage>> m_pages;
    size_t m_spanCount = 0;
    size_t m_entryCount = 0;
};

} // namespace KW50
