#pragma once

#include "engine/foundation/str.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace KW50
{
class TAsset;
class TTexture;
} // namespace KW50

namespace Skarvelans
{

// A picture decoded into memory (blue, green, red, alpha bytes per pixel, rows from the top), so that the
// masks are read without a graphics device.
struct MaskImage
{
    static constexpr int32_t kAlphaByte = 3;

    std::vector<uint8_t> pixels;
    int32_t width = 0;
    int32_t height = 0;

    bool IsEmpty() const { return width <= 0 || height <= 0; }
    // The pixel's bytes; the column and row must lie inside the picture.
    const uint8_t* PixelAt(int32_t column, int32_t row) const
    {
        return pixels.data() + (static_cast<size_t>(row) * width + column) * 4;
    }
    // The pixel of the map point with the picture stretched over a map of mapWidth x mapHeight; null
    // where the scaled column or row falls outside the picture.
    const uint8_t* PixelAtMapPoint(float x, float y, int32_t mapWidth, int32_t mapHeight) const;
    // The picture of the asset name (".png" is added), the active mods' copy first; empty and logged when
    // no copy can be read. A picture of the name queued on the background loader (MaskPicture) is taken
    // from there, once it is in.
    static MaskImage Load(const KW50::str& name);
    // The same, always read from the files here; any thread.
    static MaskImage Decode(const KW50::str& name);
};

// A 1-bit mask: a pixel is set where the picture's alpha is above 128. Each row takes ceil(width / 8)
// bytes, the first pixel in the most significant bit.
struct BitMask
{
    std::vector<uint8_t> bits;
    int32_t width = 0;
    int32_t height = 0;

    static BitMask FromImage(const MaskImage& image);
    // Whether the map point's pixel, with the picture stretched over a map of mapWidth x mapHeight, is set;
    // false for a point whose column or row falls outside the mask.
    bool Contains(float x, float y, int32_t mapWidth, int32_t mapHeight) const;
    // The pixel's bit; the column and row must lie inside the mask.
    bool IsSet(int32_t column, int32_t row) const;
    // The first set pixel's centre on the map, row by row from the top; false when none is set.
    bool FindFirstSet(int32_t mapWidth, int32_t mapHeight, float& x, float& y) const;
};

// One funding region on the Earth map: its code (also the string-table key of its name), its 1-bit mask
// built from its edges picture, and the three pictures the map draws for it. Copies share the pictures.
class RegionMask
{
public:
    // Loads the three pictures under "earth/continentmasks/" + file key and builds the mask.
    RegionMask(const KW50::str& code, const KW50::str& fileKey);
    // Put the region's mask picture, and its three pictures, on the background loader, held by the list, so
    // that a region made later finds them in.
    static void QueueMask(const KW50::str& fileKey, std::vector<std::shared_ptr<KW50::TAsset>>& held);
    static void QueuePictures(const KW50::str& fileKey, std::vector<std::shared_ptr<KW50::TAsset>>& held);
    // A region of a ready mask, without pictures.
    RegionMask(const KW50::str& code, BitMask mask);

    const KW50::str& GetCode() const { return m_code; }
    const BitMask& GetMask() const { return m_mask; }
    const std::shared_ptr<KW50::TTexture>& GetLostImage() const { return m_lostImage; }
    const std::shared_ptr<KW50::TTexture>& GetEdgesImage() const { return m_edgesImage; }
    const std::shared_ptr<KW50::TTexture>& GetEdgesZoomImage() const { return m_edgesZoomImage; }

private:
    KW50::str m_code;
    BitMask m_mask;
    std::shared_ptr<KW50::TTexture> m_lostImage;
    std::shared_ptr<KW50::TTexture> m_edgesImage;
    std::shared_ptr<KW50::TTexture> m_edgesZoomImage;
};

// The terrain id of each colour of the tileset masks; the first match counts. Each Earth view appends the
// six standard pairs when it is made.
struct MaskColour
{
    uint8_t red, green, blue, alpha;
    int32_t id;
};
std::vector<MaskColour>& MaskColourTable();
// The index of the first table entry of the colour (bytes blue, green, red, alpha); -1 when none.
int32_t FindMaskColour(const uint8_t* bgra);
// The terrain id of a tileset mask's pixel: its table entry's id, 1 for a colour not in the table or no
// pixel.
int32_t TerrainIdOf(const uint8_t* bgra);
// A town mask's pixel marks a town: (215, 215, 215, 255).
bool IsTownPixel(const uint8_t* bgra);
// The funding region at a map point: -1 off the map vertically or on the sea (the land mask's bit is 0),
// else the first region whose mask holds the point, -1 when none does.
int32_t FindRegionInMasks(const BitMask& land, const std::vector<RegionMask>& regions, float x, float y,
                          int32_t mapWidth, int32_t mapHeight);

} // namespace Skarvelans
