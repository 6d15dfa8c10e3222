#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace Skarvelans
{

// The open set of the movement grid's path search: at most one entry per cell, each a number whose high
// bits (from kKeyShift up) are the key and whose low bits tell the cells apart, so that no two entries are
// equal and the least is always the same one, however the set is kept. A search takes out entries of keys
// close to each other and adds ones close to those: entries whose keys lie in a window above the least are
// kept in one bucket per key, the others (the far dearer ways through fire, the rare key below the window) in
// a heap of four children a node. Taking out the least then mostly costs a look through a few entries of one
// key instead of a walk down the heap with a branch at each level that the processor cannot guess.
class CPathOpenSet
{
public:
    static constexpr int32_t kKeyShift = 24;

    // Empties the set and makes it ready for cells 0 .. cellCount - 1.
    void Clear(size_t cellCount);
    bool IsEmpty() const { return m_size == 0; }
    // The least entry and its cell; only while the set is not empty.
    uint64_t TopValue() const { return m_topValue; }
    uint32_t TopCell() const { return m_topCell; }
    // Adds the cell's entry, or changes it to value when the cell has one. In line, with Pop: a search
    // adds and takes out an entry for nearly every step, and the calls cost about as much as their work.
    void Push(uint64_t value, uint32_t cell);
    // Takes out the least entry; only while the set is not empty.
    void Pop();

private:
    // The window of keys held in buckets: a power of two, so that a key's bucket is its low bits, and
    // wide enough for the keys a search holds open apart from those of ways through fire.
    static constexpr uint32_t kBuckets = 1024;
    static constexpr uint32_t kBucketMask = kBuckets - 1;
    static constexpr uint32_t kWordBits = 64;
    static constexpr uint32_t kWords = kBuckets / kWordBits;
    // How far below the least key the window reaches: the estimate of the rest counts diagonal steps
    // dearer than they are, so the least key falls as a search goes on along diagonals, each step a
    // few points, and a search opens cells of smaller keys than the node's.
    static constexpr uint32_t kBelowLeast = kBuckets / 2;
    // Where a cell's entry is: not in the set, or in the heap or a bucket (the bucket's number in the bits
    // from kBucketShift up), at the index in the low 32 bits.
    static constexpr uint64_t kNowhere = ~uint64_t{0};
    static constexpr int32_t kBucketShift = 32;
    static constexpr uint64_t kBucketBits = 0xFFFF;
    static constexpr uint64_t kInHeap = uint64_t{1} << 48;
    static constexpr uint64_t kInBucket = uint64_t{1} << 49;
    static constexpr uint64_t kPlaceMask = 0xFFFFFFFFu;
    static_assert(kBuckets - 1 <= kBucketBits, "a bucket's number fits its bits of a place");
    // A bucket entry keeps the value's low bits from kEntryShift up and the cell below.
    static constexpr int32_t kEntryShift = 32;
    static constexpr uint64_t kLowMask = (uint64_t{1} << kKeyShift) - 1;
    static constexpr size_t kHeapWays = 4;

    static uint32_t KeyOf(uint64_t value) { return static_cast<uint32_t>(value >> kKeyShift); }
    bool InWindow(uint32_t key) const { return key >= m_low && key - m_low < kBuckets; }
    void Insert(uint64_t value, uint32_t cell);
    // Insert for a key of the window, while the buckets hold entries.
    void InsertInBucket(uint64_t value, uint32_t cell, uint32_t key);
    // Takes out the bucket entry at place (see kNowhere).
    void RemoveFromBucket(uint64_t place);
    // Push for the cases it does not take in line.
    void PushElsewhere(uint64_t value, uint32_t cell);
    void Remove(uint32_t cell);
    void InsertInHeap(uint64_t value, uint32_t cell);
    void RemoveFromHeap(size_t at);
    // Finds the least entry again after it was taken out or made larger.
    void FindTop();
    // The key of the first bucket at or after m_cursor that holds entries; only while one does.
    uint32_t NextFullKey() const;
    void PutInHeap(size_t at, uint64_t value, uint32_t cell);
    void SiftUp(size_t at, uint64_t value, uint32_t cell);
    void SiftDown(size_t at, uint64_t value, uint32_t cell);

    // The entries of each key of the window (see kEntryShift): the least entry of a bucket is the least
    // number among them.
    std::array<std::vector<uint64_t>, kBuckets> m_buckets;
    std::array<uint64_t, kWords> m_full{};
    // Keys m_low .. m_low + kBuckets - 1 go to the buckets; none of those below m_cursor holds entries.
    uint32_t m_low = 0;
    uint32_t m_cursor = 0;
    size_t m_inBuckets = 0;
    std::vector<uint64_t> m_heap;
    std::vector<uint32_t> m_heapCells;
    // Where each cell's entry is (see kNowhere).
    std::vector<uint64_t> m_places;
    size_t m_size = 0;
    uint64_t m_topValue = 0;
    uint32_t m_topCell = 0;
};

inline void CPathOpenSet::Push(uint64_t value, uint32_t cell)
{
    // The common cases in line, the rest out of line: a new entry, or one moved from a bucket, for a bucket
    // of the window while other entries are in buckets (so the set is not empty and the window stays).
    const uint32_t key = KeyOf(value);
    const uint64_t place = m_places[cell];
    if (m_inBuckets > 1 && InWindow(key) && (place == kNowhere || !(place & kInHeap)))
    {
        const bool wasTop = cell == m_topCell;
        if (place == kNowhere)
            ++m_size;
        else
            RemoveFromBucket(place);
        InsertInBucket(value, cell, key);
        if (value < m_topValue)
        {
            m_topValue = value;
            m_topCell = cell;
        }
        else if (wasTop && place != kNowhere)
        {
            FindTop();
        }
        return;
    }
    PushElsewhere(value, cell);
}

inline void CPathOpenSet::Pop()
{
    Remove(m_topCell);
    if (--m_size != 0)
        FindTop();
}

inline void CPathOpenSet::InsertInBucket(uint64_t value, uint32_t cell, uint32_t key)
{
    const uint32_t bucket = key & kBucketMask;
    std::vector<uint64_t>& entries = m_buckets[bucket];
    m_places[cell] = kInBucket | (uint64_t{bucket} << kBucketShift) | entries.size();
    entries.push_back(((value & kLowMask) << kEntryShift) | cell);
    m_full[bucket / kWordBits] |= uint64_t{1} << (bucket % kWordBits);
    ++m_inBuckets;
    if (key < m_cursor)
        m_cursor = key;
}

inline void CPathOpenSet::Insert(uint64_t value, uint32_t cell)
{
    const uint32_t key = KeyOf(value);
    if (m_inBuckets == 0)
    {
        // Empty buckets may take any window: the one that starts a little below this key.
        m_low = key >= kBelowLeast ? key - kBelowLeast : 0;
        m_cursor = key;
    }
    if (!InWindow(key))
    {
        InsertInHeap(value, cell);
        return;
    }
    InsertInBucket(value, cell, key);
}

inline void CPathOpenSet::Remove(uint32_t cell)
{
    const uint64_t place = m_places[cell];
    m_places[cell] = kNowhere;
    const size_t at = place & kPlaceMask;
    if (place & kInHeap)
    {
        RemoveFromHeap(at);
        return;
    }
    RemoveFromBucket(place);
}

inline void CPathOpenSet::RemoveFromBucket(uint64_t place)
{
    const size_t at = place & kPlaceMask;
    const auto bucket = static_cast<uint32_t>((place >> kBucketShift) & kBucketBits);
    std::vector<uint64_t>& entries = m_buckets[bucket];
    const uint64_t last = entries.back();
    entries.pop_back();
    --m_inBuckets;
    if (at < entries.size())
    {
        entries[at] = last;
        m_places[static_cast<uint32_t>(last)] = (place & ~kPlaceMask) | at;
    }
    else if (entries.empty())
    {
        m_full[bucket / kWordBits] &= ~(uint64_t{1} << (bucket % kWordBits));
    }
}

} // namespace Skarvelans
