#pragma once

#include <cstdint>
#include <list>
#include <map>
#include <memory>

namespace KW50
{

class TTexture;

// Measures texture thrash: it simulates a video memory of the capacity of the setting "virtualvram", keeps
// the textures that drawing used in order of last use, and counts per frame the bytes of textures that had
// to enter it. It never unloads or changes a texture.
class TTextureTracker
{
public:
    TTextureTracker();
    TTextureTracker(const TTextureTracker&) = delete;
    TTextureTracker& operator=(const TTextureTracker&) = delete;
    ~TTextureTracker();

    // Reads the capacity (a changed one empties the tracker) and starts counting a new frame.
    void BeginFrame();
    // A texture was drawn with: it becomes the newest entry; one that had to enter counts for the frame.
    void Touch(const std::shared_ptr<TTexture>& texture);
    // Bytes that entered during this frame (saturated at the largest uint32).
    uint32_t GetFrameBytes() const;
    void Clear();

    uint64_t GetTrackedBytes() const { return m_trackedBytes; }
    size_t GetEntryCount() const { return m_entries.size(); }

    // The texture that holds the pixels of a drawn texture; empty when it is not tracked.
    static std::shared_ptr<TTexture> ResolveSurface(const std::shared_ptr<TTexture>& texture);
    // The bytes of a texture's device texture (four per texel).
    static uint64_t SizeOf(TTexture* texture);

private:
    struct TEntry
    {
        TTexture* texture = nullptr;
        std::weak_ptr<TTexture> reference;
        uint64_t size = 0;
    };
    using TEntryList = std::list<TEntry>;

    void EvictOverCapacity();

    // Oldest first.
    TEntryList m_entries;
    // Keyed by the shared object, so a destroyed texture keeps its entry until it is evicted and a new
    // texture at the same address is another key.
    std::map<std::weak_ptr<TTexture>, TEntryList::iterator, std::owner_less<std::weak_ptr<TTexture>>>
        m_positions;
    uint64_t m_trackedBytes = 0;
    uint64_t m_capacity = 0;
    uint64_t m_frameBytes = 0;
};

// The one tracker, made on first use (on the main thread) and deleted at program exit.
TTextureTracker* GetTextureTracker();

} // namespace KW50
