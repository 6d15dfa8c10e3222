/*
 * Simulates a least-recently-used video memory in bytes, to tell how much texture data a frame
 * would have had to bring in. BeginFrame comes first, since the capacity is 0 until it reads the
 * setting; each draw then goes through Touch, which finds the texture holding the pixels, moves
 * its entry to the back of the list or adds one, and evicts from the front. The list and the
 * position map describe the same entries and must change together with the byte total.
 */
#include "engine/render/TTextureTracker.h"

#include "engine/foundation/TSettings.h"
#include "engine/render/TTexture.h"

#include <limits>

namespace KW50
{

namespace
{
constexpr const char* kCapacitySetting = "virtualvram";
constexpr uint64_t kBytesPerTexel = 4;
} // namespace

TTextureTracker* GetTextureTracker()
{
    static TTextureTracker tracker;
    return &tracker;
}

TTextureTracker::TTextureTracker() = default;

TTextureTracker::~TTextureTracker() = default;

void TTextureTracker::BeginFrame()
{
    const int value = TSettings::Get(kCapacitySetting, str()).ToInt();
    // With capacity 0 a touched texture of nonzero size is evicted at once, so it counts again at
    // its next touch.
    const uint64_t capacity = value > 0 ? static_cast<uint64_t>(value) : 0;
    if (capacity != m_capacity)
    {
        m_capacity = capacity;
        Clear();
    }
    m_frameBytes = 0;
}

void TTextureTracker::Touch(const std::shared_ptr<TTexture>& texture)
{
    std::shared_ptr<TTexture> surface = ResolveSurface(texture);
    if (!surface)
        return;
    auto found = m_positions.find(surface);
    if (found != m_positions.end())
    {
        TEntryList::iterator entry = found->second;
        if (std::next(entry) != m_entries.end())
        {
            // Splicing moves the node without invalidating its iterator, so the one stored in
            // m_positions stays right.
            m_entries.splice(m_entries.end(), m_entries, entry);
            // A texture may have grown since it entered (loaded after its first draw): the total follows
            // its entry, so that evicting the entry later takes out exactly what it added.
            const uint64_t size = SizeOf(surface.get());
            m_trackedBytes = m_trackedBytes - entry->size + size;
            entry->size = size;
        }
        return;
    }
    const uint64_t size = SizeOf(surface.get());
    m_entries.push_back(TEntry{surface.get(), surface, size});
    m_positions.emplace(surface, std::prev(m_entries.end()));
    m_trackedBytes += size;
    m_frameBytes += size;
    EvictOverCapacity();
}

void TTextureTracker::EvictOverCapacity()
{
    // Even the entry just added can go: with capacity 100 a texture of 400 bytes leaves the list
    // empty, yet its 400 stay in the frame's count.
    while (m_trackedBytes > m_capacity && !m_entries.empty())
    {
        const TEntry& oldest = m_entries.front();
        m_trackedBytes -= oldest.size;
        // The map entry goes first, because oldest refers into the node that pop_front destroys.
        m_positions.erase(oldest.reference);
        m_entries.pop_front();
    }
}

uint32_t TTextureTracker::GetFrameBytes() const
{
    constexpr uint64_t kMost = std::numeric_limits<uint32_t>::max();
    return static_cast<uint32_t>(m_frameBytes < kMost ? m_frameBytes : kMost);
}

void TTextureTracker::Clear()
{
    m_trackedBytes = 0;
    m_positions.clear();
    m_entries.clear();
}

std::shared_ptr<TTexture> TTextureTracker::ResolveSurface(const std::shared_ptr<TTexture>& texture)
{
    if (!texture)
        return nullptr;
    if (texture->IsSurface())
        return texture;
    std::shared_ptr<TTexture> resolved = texture;
    if (resolved->IsAnimated())
    {
        resolved = resolved->GetCurrentFrame();
        if (!resolved)
            return nullptr;
        if (resolved->IsSurface())
            return resolved;
    }
    // A frame that is no surface itself takes this same step through its proxy target.
    return resolved->GetProxyTarget();
}

uint64_t TTextureTracker::SizeOf(TTexture* texture)
{
    if (!texture || !texture->IsSurface())
        return 0;
    int32_t width = 0;
    int32_t height = 0;
    texture->GetTextureSize(width, height);
    if (width <= 0 || height <= 0)
        return 0;
    return static_cast<uint64_t>(width) * static_cast<uint64_t>(height) * kBytesPerTexel;
}

} // namespace KW50
