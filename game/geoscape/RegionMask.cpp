/*
 * Turns mask pictures into one-bit masks and answers which region, colour or terrain lies at a map
 * point. MaskImage gets the pixels, from a queued picture if there is one and otherwise from the
 * files, and BitMask keeps one bit for each. Map points are scaled to the picture's size, so masks
 * and map may differ in resolution. The queue functions build the same names as the RegionMask
 * constructor, so work queued earlier is found again there.
 */
#include "game/geoscape/RegionMask.h"

#include "engine/foundation/Log.h"
#include "engine/foundation/TLoader.h"
#include "engine/render/ImageFiles.h"
#include "engine/render/TTexture.h"
#include "game/campaign/ModList.h"
#include "game/geoscape/GetModTexture.h"
#include "game/geoscape/MaskPicture.h"

#include <cmath>
#include <utility>

using namespace KW50;

namespace Skarvelans
{

namespace
{

// The comparison is strict: alpha 129 sets the bit, 128 does not.
constexpr uint8_t kMaskAlphaThreshold = 128;
constexpr int32_t kBitsPerByte = 8;
constexpr uint8_t kFirstPixelBit = 0x80;
constexpr char kMaskFolder[] = "earth/continentmasks/";
constexpr char kPictureExtension[] = ".png";
constexpr char kLostSuffix[] = "_lost";
constexpr char kEdgesSuffix[] = "_edges_quarter";
constexpr char kEdgesZoomSuffix[] = "_edges_quarter_mz";

// Each row starts on a fresh byte: 8 pixels take 1 byte, 9 take 2.
int32_t RowBytes(int32_t width)
{
    return (width + kBitsPerByte - 1) / kBitsPerByte;
}

// Copies the pixels, four bytes each, and then frees the loader's buffer. On failure the image is
// left untouched.
bool DecodePng(const str& file, MaskImage& image)
{
    uint8_t* pixels = nullptr;
    int width = 0;
    int height = 0;
    bool hasAlpha = false;
    if (!LoadPngImage(file, pixels, width, height, hasAlpha))
        return false;
    image.width = width;
    image.height = height;
    image.pixels.assign(pixels, pixels + static_cast<size_t>(width) * height * 4);
    FreePixels(pixels, file);
    return true;
}

} // namespace

MaskImage MaskImage::Load(const str& name)
{
    if (std::shared_ptr<MaskPicture> queued = MaskPicture::Find(name))
    {
        // The loader may be decoding it right now, or it waits in the queue: it is taken up first.
        if (TLoader* loader = TLoader::Get())
            loader->WaitForPending(queued);
        // An empty image here means the queued picture had nothing to give, and the file is
        // decoded directly instead.
        MaskImage image = queued->TakeImage();
        if (!image.IsEmpty())
            return image;
    }
    return Decode(name);
}

// Goes through the mods from last to first, so the last one that has the picture wins, and the
// plain path comes after them all. Folder and name are joined as they are, so a mod's folder must
// end with its separator. If every attempt fails, the result is an empty image and a log line.
MaskImage MaskImage::Decode(const str& name)
{
    MaskImage image;
    const str file = name + kPictureExtension;
    const ModList& mods = GetActiveMods();
    for (auto folder = mods.rbegin(); folder != mods.rend(); ++folder)
        if (DecodePng(*folder + file, image))
            return image;
    if (!DecodePng(file, image))
        LogWrite(str::Format("Earth map: cannot read the mask picture %s", file.CStr()));
    return image;
}

// On a map 1000 wide, x = 301 falls at 150.5 in a picture 500 wide and so on column 150. The range
// is checked while the numbers are still doubles, so a far-off point cannot overflow the casts.
// Outside the picture the result is null.
const uint8_t* MaskImage::PixelAtMapPoint(float x, float y, int32_t mapWidth, int32_t mapHeight) const
{
    if (IsEmpty() || mapWidth <= 0 || mapHeight <= 0)
        return nullptr;
    const double column = std::trunc(static_cast<double>(x) / mapWidth * width);
    const double row = std::trunc(static_cast<double>(y) / mapHeight * height);
    if (column < 0 || column >= width || row < 0 || row >= height)
        return nullptr;
    return PixelAt(static_cast<int32_t>(column), static_cast<int32_t>(row));
}

BitMask BitMask::FromImage(const MaskImage& image)
{
    BitMask mask;
    if (image.IsEmpty())
        return mask;
    mask.width = image.width;
    mask.height = image.height;
    const int32_t rowBytes = RowBytes(image.width);
    mask.bits.assign(static_cast<size_t>(rowBytes) * image.height, 0);
    for (int32_t row = 0; row < image.height; ++row)
    {
        uint8_t* out = mask.bits.data() + static_cast<size_t>(row) * rowBytes;
        // The leftmost pixel is the highest bit: column 10 goes to byte 1 with 0x80 >> 2 = 0x20.
        // IsSet has to read with the same layout.
        for (int32_t column = 0; column < image.width; ++column)
            if (image.PixelAt(column, row)[MaskImage::kAlphaByte] > kMaskAlphaThreshold)
                out[column / kBitsPerByte] |= static_cast<uint8_t>(kFirstPixelBit >> (column % kBitsPerByte));
    }
    return mask;
}

// Scales like PixelAtMapPoint, so a point meets the same pixel in a picture and in the mask made
// from it.
bool BitMask::Contains(float x, float y, int32_t mapWidth, int32_t mapHeight) const
{
    if (mapWidth <= 0 || mapHeight <= 0)
        return false;
    const double column = std::trunc(static_cast<double>(x) / mapWidth * width);
    const double row = std::trunc(static_cast<double>(y) / mapHeight * height);
    if (column < 0 || column >= width || row < 0 || row >= height)
        return false;
    return IsSet(static_cast<int32_t>(column), static_cast<int32_t>(row));
}

// Does no range check; callers must keep column and row inside the mask.
bool BitMask::IsSet(int32_t column, int32_t row) const
{
    return (bits[static_cast<size_t>(row) * RowBytes(width) + column / kBitsPerByte] &
            (kFirstPixelBit >> (column % kBitsPerByte))) != 0;
}

// Scans row by row from the top left and leaves x and y unchanged if no bit is set. Column 150 of
// 500 on a map 1000 wide gives 150.5 x 2 = 301, which Contains scales back to column 150.
bool BitMask::FindFirstSet(int32_t mapWidth, int32_t mapHeight, float& x, float& y) const
{
    for (int32_t row = 0; row < height; ++row)
    {
        for (int32_t column = 0; column < width; ++column)
        {
            if (IsSet(column, row))
            {
                // The middle of the pixel, so that the point reads back inside it.
                x = std::floor((column + 0.5f) * mapWidth / width);
                y = std::floor((row + 0.5f) * mapHeight / height);
                return true;
            }
        }
    }
    return false;
}

RegionMask::RegionMask(const str& code, const str& fileKey)
    : m_code(code), m_lostImage(GetModTexture(str(kMaskFolder) + fileKey + kLostSuffix)),
      m_edgesImage(GetModTexture(str(kMaskFolder) + fileKey + kEdgesSuffix)),
      m_edgesZoomImage(GetModTexture(str(kMaskFolder) + fileKey + kEdgesZoomSuffix))
{
    // The edges picture is used twice, as a texture and here as bits. Load picks up what QueueMask
    // has queued under this name.
    m_mask = BitMask::FromImage(MaskImage::Load(str(kMaskFolder) + fileKey + kEdgesSuffix));
}

// The caller's list shares ownership, so the picture lives at least as long as the list holds it.
void RegionMask::QueueMask(const str& fileKey, std::vector<std::shared_ptr<TAsset>>& held)
{
    if (std::shared_ptr<MaskPicture> mask = MaskPicture::Queue(str(kMaskFolder) + fileKey + kEdgesSuffix))
        held.push_back(mask);
}

void RegionMask::QueuePictures(const str& fileKey, std::vector<std::shared_ptr<TAsset>>& held)
{
    for (const char* suffix : {kLostSuffix, kEdgesSuffix, kEdgesZoomSuffix})
        if (std::shared_ptr<TTexture> picture = GetModTexture(str(kMaskFolder) + fileKey + suffix))
            held.push_back(picture);
}

RegionMask::RegionMask(const str& code, BitMask mask) : m_code(code), m_mask(std::move(mask)) {}

// One table for the whole program, created empty on the first call. Callers get a reference and
// can fill it; FindMaskColour and TerrainIdOf read it.
std::vector<MaskColour>& MaskColourTable()
{
    static std::vector<MaskColour> table;
    return table;
}

// All four bytes must match exactly, and of equal entries the first wins. The pointer must not be
// null.
int32_t FindMaskColour(const uint8_t* bgra)
{
    const std::vector<MaskColour>& table = MaskColourTable();
    for (size_t i = 0; i < table.size(); ++i)
    {
        const MaskColour& entry = table[i];
        if (entry.blue == bgra[0] && entry.green == bgra[1] && entry.red == bgra[2] && entry.alpha == bgra[3])
            return static_cast<int32_t>(i);
    }
    return -1;
}

// A null pixel or a colour not in the table gives terrain 1, so the result of PixelAtMapPoint can
// be passed in unchecked.
int32_t TerrainIdOf(const uint8_t* bgra)
{
    constexpr int32_t kUnknownTerrain = 1;
    const int32_t index = bgra ? FindMaskColour(bgra) : -1;
    return index < 0 ? kUnknownTerrain : MaskColourTable()[static_cast<size_t>(index)].id;
}

bool IsTownPixel(const uint8_t* bgra)
{
    constexpr uint8_t kTownGrey = 215;
    constexpr uint8_t kOpaque = 255;
    return bgra && bgra[0] == kTownGrey && bgra[1] == kTownGrey && bgra[2] == kTownGrey &&
           bgra[MaskImage::kAlphaByte] == kOpaque;
}

// The land mask decides first, so a point off land has no region even if a region's mask covers
// it. Where masks overlap, the earlier region wins. The check on y is needed because Contains cuts
// towards zero: y = -1 on a map 1000 high becomes -0.5 in a 500-row mask and would count as row 0.
int32_t FindRegionInMasks(const BitMask& land, const std::vector<RegionMask>& regions, float x, float y,
                          int32_t mapWidth, int32_t mapHeight)
{
    constexpr int32_t kNone = -1;
    if (y < 0.0f || y >= static_cast<float>(mapHeight) || !land.Contains(x, y, mapWidth, mapHeight))
        return kNone;
    for (size_t i = 0; i < regions.size(); ++i)
        if (regions[i].GetMask().Contains(x, y, mapWidth, mapHeight))
            return static_cast<int32_t>(i);
    return kNone;
}

} // namespace Skarvelans
