#include "engine/foundation/Log.h"
#include "engine/foundation/TPlatform.h"
#include "game/geoscape/EarthView.h"
#include "game/shell/GameShell.h"
#include "platform/CRuntimeRand.h"

#include <algorithm>
#include <cmath>

using namespace KW50;

namespace Skarvelans
{

namespace
{

constexpr uint8_t kNightAlphaThreshold = 128;
constexpr float kTwoPi = 3.1415927f * 2.0f;
// Random draws that look for a point in a region give up after this many and take a fallback point, so
// that a region without any set pixel cannot hang the game.
constexpr int32_t kMaxRandomPointDraws = 100000;

const uint8_t* PixelAt(const MaskImage& image, const TPoint& point)
{
    return image.PixelAtMapPoint(static_cast<float>(point.x), static_cast<float>(point.y), GetMapWidth(),
                                 GetMapHeight());
}

float Random01()
{
    return static_cast<float>(PlatformRand()) / static_cast<float>(kCRuntimeRandMax);
}

int32_t WrapColumn(int32_t value, int32_t width)
{
    while (value < 0)
        value += width;
    while (value >= width)
        value -= width;
    return value;
}

// The middle of the map, the last resort of a random point.
TVec2 MapCentre()
{
    return TVec2(static_cast<float>(GetMapWidth() / 2), static_cast<float>(GetMapHeight() / 2));
}

} // namespace

float EarthView::DayFraction(const GameClock& clock)
{
    constexpr float kMinutesPerHour = 60.0f;
    constexpr float kMinutesPerDay = 1440.0f;
    return (kMinutesPerHour * static_cast<float>(clock.hour) + clock.minutes) / -kMinutesPerDay;
}

bool EarthView::LandMaskContains(float x, float y) const
{
    if (y < 0.0f || y >= static_cast<float>(GetMapHeight()))
        return false;
    return m_landMask.Contains(x, y, Skarvelans::GetMapWidth(), GetMapHeight());
}

int32_t FindRegionAtMapPoint(const EarthView& view, const TPoint& point)
{
    return FindRegionInMasks(view.GetLandMask(), view.GetRegions(), static_cast<float>(point.x),
                             static_cast<float>(point.y), GetMapWidth(), GetMapHeight());
}

int32_t EarthView::GetMaskValueAt(const TPoint& point)
{
    TPlatform* platform = TPlatform::Get();
    const int32_t choice = platform ? platform->RandRange(0, 1) : 0;
    return TerrainIdOf(PixelAt(m_terrainMasks[choice == 1 ? 1 : 0], point));
}

bool EarthView::IsTownAt(const TPoint& point)
{
    return IsTownPixel(PixelAt(m_terrainMasks[kTownMaskIndex], point));
}

void EarthView::SetLightmapImage(int32_t index, MaskImage image)
{
    if (index >= 0 && index < kLightmapCount)
        m_lightmapImages[static_cast<size_t>(index)] = std::move(image);
}

const MaskImage& EarthView::LightmapImage(int32_t index)
{
    MaskImage& image = m_lightmapImages[static_cast<size_t>(index)];
    if (image.IsEmpty())
        image = MaskImage::Load(str::Format("earth/lightmap%i", index));
    return image;
}

bool EarthView::IsNightAt(const TPoint& point)
{
    const GameClock& clock = GetGameShell().game.clock;
    const MaskImage& first = LightmapImage(0);
    const int32_t index = std::clamp(clock.dayOfYear / kDaysPerLightmap, 0, kLightmapCount - 1);
    const MaskImage& image = LightmapImage(index);
    if (first.IsEmpty() || image.IsEmpty())
        return false;
    const int32_t width = first.width;
    const int32_t height = first.height;
    const float dayFraction = DayFraction(clock);
    const auto shift = static_cast<int32_t>(std::floor(dayFraction * static_cast<float>(width)));
    const auto own = static_cast<int32_t>(std::trunc(static_cast<double>(point.x) / GetMapWidth() * width));
    const int32_t column = WrapColumn(own - shift, width);
    const int32_t row = std::clamp(
        static_cast<int32_t>(std::trunc(static_cast<double>(point.y) / GetMapHeight() * height)), 0, height - 1);
    // A lightmap of another size than the first is read only where it has the pixel.
    if (column >= image.width || row >= image.height)
        return false;
    return image.PixelAt(column, row)[MaskImage::kAlphaByte] > kNightAlphaThreshold;
}

TVec2 RandomMapPointNear(const EarthView& view, const TVec2* centre, float radius, bool inRegion)
{
    const int32_t width = GetMapWidth();
    const int32_t height = GetMapHeight();
    for (int32_t draw = 0; draw < kMaxRandomPointDraws; ++draw)
    {
        int32_t x = 0;
        int32_t y = 0;
        if (centre)
        {
            const float angle = Random01() * kTwoPi;
            const float distance = radius / 2.0f + Random01() * radius / 2.0f;
            x = static_cast<int32_t>(std::floor(std::sin(angle) * distance + centre->x));
            y = static_cast<int32_t>(std::floor(std::cos(angle) * distance + centre->y));
            if (y < 0 || y >= height)
                continue;
            x = WrapColumn(x, width);
        }
        else
        {
            x = PlatformRand() % width;
            y = PlatformRand() % height;
        }
        if (!inRegion || FindRegionAtMapPoint(view, TPoint(x, y)) != EarthView::kNoRegion)
            return TVec2(static_cast<float>(x), static_cast<float>(y));
    }
    LogWrite(str::Format("RandomMapPointNear: no point found after %d draws; the map's centre is taken",
                         kMaxRandomPointDraws));
    return centre ? *centre : MapCentre();
}

TVec2 RandomMapPointInRegion(const EarthView& view, int32_t region)
{
    const int32_t width = GetMapWidth();
    const int32_t height = GetMapHeight();
    for (int32_t draw = 0; draw < kMaxRandomPointDraws; ++draw)
    {
        const int32_t x = PlatformRand() % width;
        const int32_t y = PlatformRand() % height;
        if (FindRegionAtMapPoint(view, TPoint(x, y)) == region)
            return TVec2(static_cast<float>(x), static_cast<float>(y));
    }
    const std::vector<RegionMask>& regions = view.GetRegions();
    TVec2 fallback = MapCentre();
    if (region >= 0 && static_cast<size_t>(region) < regions.size())
        regions[static_cast<size_t>(region)].GetMask().FindFirstSet(width, height, fallback.x, fallback.y);
    LogWrite(str::Format("RandomMapPointInRegion: no point of region %d found after %d draws; (%g, %g) is taken",
                         region, kMaxRandomPointDraws, static_cast<double>(fallback.x),
                         static_cast<double>(fallback.y)));
    return fallback;
}

} // namespace Skarvelans
