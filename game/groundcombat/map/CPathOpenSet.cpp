/*
 * Keeps the least entry of the set at hand while entries move between key buckets and a four-way
 * heap. Clear must come first, as it sizes m_places, the index through which an entry is found by
 * its cell. Whatever moves an entry also rewrites its place there. Push compares a new value with
 * the remembered top, and FindTop searches both stores again once the top has been taken out or
 * made dearer.
 */
#include "game/groundcombat/map/CPathOpenSet.h"

#include <bit>

namespace Skarvelans
{

void CPathOpenSet::Clear(size_t cellCount)
{
    if (m_places.size() != cellCount)
    {
        m_places.assign(cellCount, kNowhere);
    }
    else
    {
        // Only the cells still open have a place to forget.
        for (uint32_t word = 0; word < kWords; ++word)
        {
            // Each round drops the lowest set bit: 1100 in binary visits buckets 2 and 3 of the
            // word.
            for (uint64_t bits = m_full[word]; bits != 0; bits &= bits - 1)
            {
                for (uint64_t entry : m_buckets[word * kWordBits + static_cast<uint32_t>(std::countr_zero(bits))])
                    m_places[static_cast<uint32_t>(entry)] = kNowhere;
            }
        }
        for (uint32_t cell : m_heapCells)
            m_places[cell] = kNowhere;
    }
    // The buckets are emptied only now, because the loop above reads their entries to find the
    // cells.
    for (uint32_t word = 0; word < kWords; ++word)
    {
        for (uint64_t bits = m_full[word]; bits != 0; bits &= bits - 1)
            m_buckets[word * kWordBits + static_cast<uint32_t>(std::countr_zero(bits))].clear();
    }
    m_full = {};
    // With no bucket entries counted, the next Insert picks a new window, so m_low and m_cursor
    // need no reset.
    m_inBuckets = 0;
    m_heap.clear();
    m_heapCells.clear();
    m_size = 0;
}

void CPathOpenSet::PushElsewhere(uint64_t value, uint32_t cell)
{
    if (m_places[cell] == kNowhere)
    {
        Insert(value, cell);
        // In an empty set m_topValue is left over from earlier, so the first entry becomes the top
        // without counting on the comparison.
        if (m_size++ == 0 || value < m_topValue)
        {
            m_topValue = value;
            m_topCell = cell;
        }
        return;
    }
    // Read before the top can change below. If the top's own value did not fall, another entry may
    // now be the least, and only a search can tell.
    const bool wasTop = cell == m_topCell;
    Remove(cell);
    Insert(value, cell);
    if (value < m_topValue)
    {
        m_topValue = value;
        m_topCell = cell;
    }
    else if (wasTop)
    {
        FindTop();
    }
}

void CPathOpenSet::InsertInHeap(uint64_t value, uint32_t cell)
{
    m_heap.push_back(value);
    m_heapCells.push_back(cell);
    SiftUp(m_heap.size() - 1, value, cell);
}

void CPathOpenSet::RemoveFromHeap(size_t at)
{
    const uint64_t lastValue = m_heap.back();
    const uint32_t lastCell = m_heapCells.back();
    m_heap.pop_back();
    m_heapCells.pop_back();
    if (at == m_heap.size())
        return;
    // m_heap[at] still holds the value taken out. A smaller replacement cannot be dearer than the
    // children, so it can only need to rise; any other can only need to sink.
    if (lastValue < m_heap[at])
        SiftUp(at, lastValue, lastCell);
    else
        SiftDown(at, lastValue, lastCell);
}

// Needs at least one full bucket, or the loop would not end. With the cursor at 1000 and only
// bucket 5 full, the search wraps round and returns 1000 + ((5 - 1000) & 1023) = 1029.
uint32_t CPathOpenSet::NextFullKey() const
{
    // The buckets from the cursor's on, round the ring: those of keys below the cursor are empty, so the
    // first full one found holds the least key.
    const uint32_t start = m_cursor & kBucketMask;
    uint32_t word = start / kWordBits;
    uint64_t bits = m_full[word] & (~uint64_t{0} << (start % kWordBits));
    while (bits == 0)
    {
        word = (word + 1) % kWords;
        bits = m_full[word];
    }
    const uint32_t bucket = word * kWordBits + static_cast<uint32_t>(std::countr_zero(bits));
    return m_cursor + ((bucket - start) & kBucketMask);
}

void CPathOpenSet::FindTop()
{
    bool found = false;
    if (m_inBuckets != 0)
    {
        const uint32_t key = NextFullKey();
        m_cursor = key;
        // The window moves up behind the least key, so that dearer entries find buckets too.
        if (key - m_low > kBelowLeast)
            m_low = key - kBelowLeast;
        const std::vector<uint64_t>& entries = m_buckets[key & kBucketMask];
        uint64_t least = entries.front();
        for (uint64_t entry : entries)
            least = entry < least ? entry : least;
        // A bucket entry leaves out its key, so the key is put back above the entry's upper half,
        // which holds the value's low 24 bits.
        m_topValue = (uint64_t{key} << kKeyShift) | (least >> kEntryShift);
        m_topCell = static_cast<uint32_t>(least);
        found = true;
    }
    // The heap is compared too: its entries stay there when the window moves over their keys, and
    // keys below the window lie there as well.
    if (!m_heap.empty() && (!found || m_heap.front() < m_topValue))
    {
        m_topValue = m_heap.front();
        m_topCell = m_heapCells.front();
    }
}

void CPathOpenSet::PutInHeap(size_t at, uint64_t value, uint32_t cell)
{
    m_heap[at] = value;
    m_heapCells[at] = cell;
    m_places[cell] = kInHeap | at;
}

void CPathOpenSet::SiftUp(size_t at, uint64_t value, uint32_t cell)
{
    while (at > 0)
    {
        const size_t parent = (at - 1) / kHeapWays;
        if (m_heap[parent] <= value)
            break;
        PutInHeap(at, m_heap[parent], m_heapCells[parent]);
        at = parent;
    }
    PutInHeap(at, value, cell);
}

void CPathOpenSet::SiftDown(size_t at, uint64_t value, uint32_t cell)
{
    const size_t size = m_heap.size();
    for (;;)
    {
        // The children of node 1 are 5 to 8, and (5 - 1) / 4 leads back to 1.
        const size_t first = at * kHeapWays + 1;
        if (first >= size)
            break;
        size_t least = first;
        for (size_t child = first + 1; child < size && child < first + kHeapWays; ++child)
        {
            if (m_heap[child] < m_heap[least])
                least = child;
        }
        if (m_heap[least] >= value)
            break;
        PutInHeap(at, m_heap[least], m_heapCells[least]);
        at = least;
    }
    PutInHeap(at, value, cell);
}

} // namespace Skarvelans
