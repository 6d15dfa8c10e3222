#include "game/model/Base.h"

#include "engine/render/TSurfaceTexture.h"
#include "engine/render/TextureLookup.h"
#include "game/geoscape/GetModTexture.h"
#include "game/model/Building.h"

namespace Skarvelans
{

namespace
{

constexpr int32_t kThumbnailSide = 31;
constexpr int32_t kCellPixels = 5;
constexpr uint32_t kGridLineColour = 0xff000000u;
constexpr uint32_t kCellColour = 0xff808080u;
// The pieces by size (width x height in cells), finished first, then under construction.
constexpr const char* kPieceNames[Base::kThumbnailPictureCount] = {
    "uitextures/buildings/tn1x1?norotate",   "uitextures/buildings/tn1x2?norotate",
    "uitextures/buildings/tn2x1?norotate",   "uitextures/buildings/tn2x2?norotate",
    "uitextures/buildings/tn1x1uc?norotate", "uitextures/buildings/tn1x2uc?norotate",
    "uitextures/buildings/tn2x1uc?norotate", "uitextures/buildings/tn2x2uc?norotate",
};
constexpr int32_t kLargestPiece = 2;
constexpr int32_t kUnderConstructionPieces = 4;

// The index of the piece of a building of the size, or -1 for a size without one.
int32_t PieceIndex(int32_t width, int32_t height, bool finished)
{
    if (width < 1 || height < 1 || width > kLargestPiece || height > kLargestPiece)
        return -1;
    const int32_t bySize = (width - 1) * kLargestPiece + (height - 1);
    return finished ? bySize : bySize + kUnderConstructionPieces;
}

} // namespace

void Base::LoadThumbnailPieces()
{
    // Kept in memory so that the grid can be written into it and survive a device reset.
    thumbnail = KW50::CreateRenderTargetTexture(kThumbnailSide, kThumbnailSide, true,
                                                KW50::TSurfaceTexture::kKindKeepPixelsDynamic);
    for (int32_t i = 0; i < kThumbnailPictureCount; ++i)
        thumbnailPictures[i] = GetModTexture(kPieceNames[i]);
}

void Base::RefreshThumbnail()
{
    if (!thumbnail)
        return;
    uint32_t* pixels = nullptr;
    int32_t pitch = 0;
    if (thumbnail->Lock(&pixels, &pitch, KW50::TTexture::kLockWriteOnly))
    {
        for (int32_t y = 0; y < kThumbnailSide; ++y)
        {
            for (int32_t x = 0; x < kThumbnailSide; ++x)
            {
                const bool line = x % kCellPixels == 0 || y % kCellPixels == 0;
                pixels[static_cast<size_t>(y) * static_cast<size_t>(pitch) + static_cast<size_t>(x)] =
                    line ? kGridLineColour : kCellColour;
            }
        }
        thumbnail->Unlock();
    }
    for (const Building* building : buildings)
    {
        const int32_t piece = PieceIndex(building->width, building->height, building->GetDaysLeft() < 1);
        if (piece < 0 || !thumbnailPictures[piece])
            continue;
        thumbnailPictures[piece]->CopyTo(building->x * kCellPixels, building->y * kCellPixels, nullptr,
                                         thumbnail);
    }
}

} // namespace Skarvelans
