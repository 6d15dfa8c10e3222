#pragma once

#include <cstdint>
#include <set>

namespace KW50
{

// One display mode offered to the game.
struct TDisplayMode
{
    int32_t width = 0;
    int32_t height = 0;
    int32_t bitsPerPixel = 0;
};

// The display modes of the adapter, ordered by width x height x bits; modes with the same product
// count as one, so only the first one added stays.
class TDisplayModeList
{
public:
    TDisplayModeList() = default;
    TDisplayModeList(const TDisplayModeList&) = delete;
    TDisplayModeList& operator=(const TDisplayModeList&) = delete;
    ~TDisplayModeList();

    // Takes the record; deletes it when an equal one is already listed.
    void Add(TDisplayMode* mode);
    // The first record for null, else the one after the record equal to the given one; null at the end.
    const TDisplayMode* GetNext(const TDisplayMode* mode) const;
    void Clear();

private:
    struct TByProduct
    {
        bool operator()(const TDisplayMode* a, const TDisplayMode* b) const;
    };
    std::set<TDisplayMode*, TByProduct> m_modes;
};

} // namespace KW50
