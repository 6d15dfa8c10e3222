/*
 * Keeps rasterized spans so that a shape drawn again with the same phase and parameters need not
 * be rasterized. Entries sit in buckets chosen by program address and refer by index to spans
 * stored one after another in shared pages; Clear empties everything at once.
 */
#include "engine/render/TMwMiniVecSpanCache.h"

namespace KW50
{

TMwMiniVecSpanCache::TMwMiniVecSpanCache() : m_buckets(kBucketCount) {}

TMwMiniVecSpanCache::~TMwMiniVecSpanCache() = default;

// Hashes the address alone, so every phase and parameter set of a program shares a bucket.
size_t TMwMiniVecSpanCache::BucketOf(const uint8_t* program)
{
    return reinterpret_cast<uintptr_t>(program) % kBucketCount;
}

// Matches the program's address, not its bytes. The returned pointer lasts until the next Add to
// that bucket or Clear.
const TMwMiniVecSpanCache::TEntry* TMwMiniVecSpanCache::Find(const uint8_t* program, int32_t phaseX,
                                                             int32_t phaseY,
                                                             const TMwMiniVecParams& params) const
{
    for (const TEntry& entry : m_buckets[BucketOf(program)])
    {
        if (entry.program == program && entry.phaseX == phaseX && entry.phaseY == phaseY &&
            entry.params == params)
            return &entry;
    }
    return nullptr;
}

// Does not look for an existing entry, so call Find first.
const TMwMiniVecSpanCache::TEntry& TMwMiniVecSpanCache::Add(const uint8_t* program, int32_t phaseX,
                                                            int32_t phaseY, const TMwMiniVecParams& params,
                                                            const TMwMiniVecResult& result,
                                                            const std::vector<TMwMiniVecSpan>& spans)
{
    TEntry entry;
    entry.program = program;
    entry.phaseX = phaseX;
    entry.phaseY = phaseY;
    entry.params = params;
    entry.result = result;
    entry.first = m_spanCount;
    entry.count = spans.size();
    for (const TMwMiniVecSpan& span : spans)
    {
        // Adds a page exactly when all are full; an entry's spans may therefore continue on the
        // next page.
        if (m_spanCount == m_pages.size() * kPageSpans)
            m_pages.push_back(std::make_unique<TPage>());
        (*m_pages[m_spanCount / kPageSpans])[m_spanCount % kPageSpans] = span;
        ++m_spanCount;
    }
    ++m_entryCount;
    std::vector<TEntry>& bucket = m_buckets[BucketOf(program)];
    bucket.push_back(entry);
    return bucket.back();
}

void TMwMiniVecSpanCache::Clear()
{
    for (std::vector<TEntry>& bucket : m_buckets)
        bucket.clear();
    m_pages.clear();
    m_spanCount = 0;
    m_entryCount = 0;
}

} // namespace KW50
