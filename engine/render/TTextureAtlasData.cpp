/*
 * Turns still images and animation sheets into waiting images, packs them onto page textures and
 * registers a proxy for each packed image and alias. Process drives the build under the atlas
 * mutex: BuildTextures fills the waiting list, BuildPage then empties it one page at a time, and
 * last the animations collect their frames. Aliases point at waiting images without owning them,
 * so they are dropped before their target is deleted. Pages and pixel copies are matched by index,
 * which lets RestorePages refill each page after a device loss. Progress is counted in atomics, so
 * it can be read without the mutex that the build holds.
 */
#include "engine/render/TTextureAtlasData.h"

#include "engine/foundation/AssetOptions.h"
#include "engine/foundation/Log.h"
#include "engine/foundation/TAssetManager.h"
#include "engine/foundation/TMutexLock.h"
#include "engine/foundation/TRect.h"
#include "engine/render/AtlasPacker.h"
#include "engine/render/TAnimatedTexture.h"
#include "engine/render/TDxTextureData.h"
#include "engine/render/TProxyTexture.h"
#include "engine/render/TRenderer.h"
#include "engine/render/TSurfaceTexture.h"
#include "engine/render/TTextureAtlas.h"
#include "engine/render/TTextureImageInfo.h"
#include "engine/render/TextureLookup.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <map>
#include <thread>
#include <tuple>
#include <unordered_map>

namespace KW50
{

namespace
{

// The largest page: the maximum texture size.
constexpr int32_t kMaxPageSide = TDxTextureData::kMaxTextureSide;
// Also the floor for a computed side of 0: a single 0x5 image has no area, so its page height
// would come out as 0.
constexpr int32_t kMinPageSide = 32;
// A page that does not hold everything grows by a twelfth of an octave at a time.
constexpr double kPageGrowth = 1.0594630943592953;
// Added before a cast to an integer, which truncates, so that non-negative values round to the
// nearest whole number.
constexpr double kRoundHalf = 0.5;
// A page texture that cannot be made is tried again this often, a millisecond apart, before the build gives
// up.
constexpr int kPageCreateTries = 5;
constexpr auto kPageRetryPause = std::chrono::milliseconds(1);
// The option words that made the sources loadable for the atlas; the proxies stand under the names without
// them.
constexpr const char* kSourceOptions = "slow,proxyload";
constexpr const char* kAbortMessage = "TTextureAtlasData::Process: Error! Aborting the build!";

// Margins below the total steps under which the progress counters may still advance.
constexpr int32_t kPageStepMargin = 3;
constexpr int32_t kSizeStepMargin = 2;
constexpr int32_t kImageStepMargin = 1;

// Starts at 2, so 1 gives 2, 100 gives 128, and 128 stays 128. The doubling would overflow for
// values above 2^30; the caller passes page sides that are within the maximum.
int32_t SmallestPowerOfTwo(int32_t value)
{
    int32_t power = 2;
    while (power < value)
        power *= 2;
    return power;
}

// A power of two has a single bit set, and subtracting one clears it and sets those below: 64 & 63
// is 0, but 96 & 95 is 64. Zero and negative values are ruled out first.
bool IsPowerOfTwo(int32_t value)
{
    return value > 0 && (value & (value - 1)) == 0;
}

// Rounding gives at least one more pixel for sides of 9 and up, so from the minimum page side each
// call makes progress until the maximum is reached: 32 becomes 34, since 33.9 + 0.5 is cut to 34.
int32_t Grow(int32_t side)
{
    return std::min(static_cast<int32_t>(side * kPageGrowth + kRoundHalf), kMaxPageSide);
}

// Orders rectangles by their four edges so that they can be map keys. Two rectangles are the same
// key only when all four edges are equal; mere overlap does not count.
struct TRectOrder
{
    bool operator()(const TRect& a, const TRect& b) const
    {
        return std::tie(a.left, a.top, a.right, a.bottom) < std::tie(b.left, b.top, b.right, b.bottom);
    }
};

// Takes the reference by value: without an asset manager it is simply given up when this function
// returns.
void ReleaseLater(std::shared_ptr<TAsset> asset)
{
    if (TAssetManager* manager = GetAssetManager())
        manager->ReleaseLater(std::move(asset));
}

} // namespace

// Defined here and not in the header because the members hold TTextureImageInfo through
// unique_ptr, and deleting one needs the complete type.
TTextureAtlasData::TTextureAtlasData() = default;

// Process holds the same mutex from start to end, so a build that is still running finishes or
// gives up before the containers are emptied.
TTextureAtlasData::~TTextureAtlasData()
{
    TMutexLock lock(&m_mutex);
    m_images.clear();
    m_aliases.clear();
    m_pixelCopies.clear();
}

float TTextureAtlasData::GetProgress() const
{
    // The total also grows during a build, when BuildTextures learns how many frames a sheet has,
    // so the fraction can fall between two calls. A total of 0 is answered with 0 to avoid the
    // division.
    const int32_t total = totalSteps.load();
    if (!buildRequested || total == 0)
        return 0.0f;
    return static_cast<float>(doneSteps.load()) / static_cast<float>(total);
}

// The margin is tested before the addition. With a total of 10, two steps with margin 3 are last
// added at 6 and give 8, while one step with margin 1 can reach 9. With the margins used here the
// counter stays below the total until Process sets it at the end, so progress does not read as
// complete too early.
void TTextureAtlasData::Step(int32_t steps, int32_t margin)
{
    if (doneSteps.load() < totalSteps.load() - margin)
        doneSteps.fetch_add(steps);
}

bool TTextureAtlasData::Process()
{
    TMutexLock lock(&m_mutex);
    if (!BuildTextures())
    {
        LogWrite(kAbortMessage);
        return false;
    }
    // Each successful BuildPage takes at least one image off the list or empties it, so the loop
    // ends.
    while (!m_images.empty())
    {
        if (!BuildPage())
        {
            LogWrite(kAbortMessage);
            return false;
        }
        Step(2, kPageStepMargin);
        if (TTextureAtlas::IsBuildCancelled())
        {
            LogWrite(kAbortMessage);
            return false;
        }
    }
    // This has to come after the page loop: only then have the proxies been made under the frame
    // names from which the animations take their textures.
    while (!animatedSources.empty())
    {
        std::shared_ptr<TAnimatedTexture> animated = std::move(animatedSources.front());
        animatedSources.pop_front();
        animated->CollectFrameTextures();
        // An animation with an owner asset is handed over for a later release; one without is kept
        // here for the life of the atlas.
        if (animated->GetOwnerAsset())
            ReleaseLater(std::move(animated));
        else
            m_keptAnimatedTextures.push_back(std::move(animated));
        if (TTextureAtlas::IsBuildCancelled())
            return false;
    }
    // The margins in Step hold the counter below the total, so only this line brings progress to
    // 1.
    doneSteps.store(totalSteps.load());
    return true;
}

// Still images are taken off their queue, each becoming one waiting image that holds its texture.
// Animations stay in their queue, because Process goes through them again once the pages are
// filled.
bool TTextureAtlasData::BuildTextures()
{
    while (!textureSources.empty())
    {
        std::shared_ptr<TTexture> texture = std::move(textureSources.front());
        textureSources.pop_front();
        // Loaded here rather than through the loader queue: this is the loader thread.
        if (texture->GetState() == TAsset::kNotLoaded && texture->DoLoad())
            texture->SetState(TAsset::kLoaded);
        auto image = std::make_unique<TTextureImageInfo>();
        image->x1 = texture->GetWidth();
        image->y1 = texture->GetHeight();
        image->noRotate = texture->IsNoRotate();
        image->name = texture->GetName();
        image->sourceTexture = std::move(texture);
        m_images.push_back(std::move(image));
        if (TTextureAtlas::IsBuildCancelled())
        {
            LogWrite("TTextureAtlasData::BuildTextures: Aborting the build!");
            return false;
        }
    }

    for (const std::shared_ptr<TAnimatedTexture>& animated : animatedSources)
    {
        if (animated->GetState() == TAsset::kNotLoaded && animated->DoLoad())
            animated->SetState(TAsset::kLoaded);
        // Without a sheet the frames already stand in another atlas; they are collected from there.
        const std::shared_ptr<TTexture> sheet = animated->GetSheet();
        if (animated->GetState() == TAsset::kLoaded && sheet)
        {
            const int32_t frames = animated->GetFrameCount();
            // A sheet of 8 frames adds 7 steps to the total.
            totalSteps.fetch_add(frames - 1);
            const str baseName = StripAssetOptions(animated->GetName());
            // Made anew for each animation, so frames are matched only within one sheet; equal
            // rectangles on two different sheets are different pictures.
            std::map<TRect, TTextureImageInfo*, TRectOrder> byRect;
            for (int32_t frame = 0; frame < frames; ++frame)
            {
                animated->SetFrame(frame);
                auto image = std::make_unique<TTextureImageInfo>();
                image->sourceRect = animated->GetFrameRect(frame);
                // The frame's own size: an animation that leaves its frames to the atlas has no frame
                // textures yet, so its current-frame size would read 0.
                image->x1 = image->sourceRect.right - image->sourceRect.left;
                image->y1 = image->sourceRect.bottom - image->sourceRect.top;
                image->sourceTexture = sheet;
                image->noRotate = animated->IsNoRotate();
                // Frame 3 of an animation called "hero" is named "hero[3]", and its proxy is later
                // registered under that name.
                image->name = baseName + str::Format("[%d]", frame);
                image->Validate();
                auto recorded = byRect.find(image->sourceRect);
                if (recorded == byRect.end())
                {
                    // The raw pointer stays valid after the move below: moving the unique_ptr, or
                    // growing m_images, does not move the image itself. It must be read before the
                    // move, which leaves the local pointer empty.
                    byRect.emplace(image->sourceRect, image.get());
                    m_images.push_back(std::move(image));
                }
                else
                    m_aliases.emplace_back(std::move(image), recorded->second);
            }
            // The animation gives up its sheet, but the waiting images cut from it still hold
            // references, so the pixels remain reachable until the last of them is on a page.
            if (!animated->IsKeepSurface())
            {
                animated->ReleaseSheet();
                ReleaseLater(sheet);
            }
        }
        Step(1, kSizeStepMargin);
        if (TTextureAtlas::IsBuildCancelled())
        {
            LogWrite("TTextureAtlasData::BuildTextures: Aborting the build (second loop)!");
            return false;
        }
    }
    return true;
}

// Must run before the target is deleted, since the aliases hold its bare address. The names of the
// dropped aliases get no proxy unless PutOnPage has already made them.
void TTextureAtlasData::DropAliasesOf(const TTextureImageInfo* target)
{
    std::erase_if(m_aliases, [target](const auto& alias) { return alias.second == target; });
}

void TTextureAtlasData::DropOversizedImages()
{
    std::erase_if(m_images,
                  [this](const std::unique_ptr<TTextureImageInfo>& image)
                  {
                      if (image->GetWidth() <= kMaxPageSide && image->GetHeight() <= kMaxPageSide)
                          return false;
                      // Turned or not, it would never fit, and every page would place nothing.
                      LogWrite(str::Format(
                          "TTextureAtlasData::BuildPage: %s (%dx%d) is larger than a page; it is left out",
                          image->name.CStr(), image->GetWidth(), image->GetHeight()));
                      DropAliasesOf(image.get());
                      return true;
                  });
}

// Starts from a page about as large as the summed image area and enlarges it until everything fits
// or the height reaches the maximum. A single 100x50 image has area 5000 and longest side 100; the
// width becomes 128 and the height 5000 / 128 = 39. The height then grows through 41, 43, 46 and
// 49 to 52, the first that offers 50 rows. On success the first images of m_images, as many as the
// returned count, are the placed ones.
uint32_t TTextureAtlasData::PlaceImages(int32_t& width, int32_t& height, bool& cancelled)
{
    uint64_t area = 0;
    int32_t longest = 0;
    for (const std::unique_ptr<TTextureImageInfo>& image : m_images)
    {
        area += static_cast<uint64_t>(image->GetWidth()) * static_cast<uint64_t>(image->GetHeight());
        longest = std::max({longest, image->GetWidth(), image->GetHeight()});
    }
    const int64_t side = static_cast<int64_t>(std::sqrt(static_cast<double>(area)) + kRoundHalf);
    const int64_t wide = std::max<int64_t>(longest, side);
    if (wide == 0)
    {
        // Only empty images are left: there is nothing to size a page by.
        LogWrite(str::Format("TTextureAtlasData::BuildPage: %d empty images are left out",
                             static_cast<int32_t>(m_images.size())));
        for (const std::unique_ptr<TTextureImageInfo>& image : m_images)
            DropAliasesOf(image.get());
        m_images.clear();
        return 0;
    }
    int64_t w = wide;
    int64_t h = static_cast<int64_t>(area / static_cast<uint64_t>(w));
    if (w <= kMaxPageSide && !IsPowerOfTwo(static_cast<int32_t>(w)))
    {
        w = SmallestPowerOfTwo(static_cast<int32_t>(w));
        h = static_cast<int64_t>(area / static_cast<uint64_t>(w));
    }
    // Oversized images are already gone, so this happens when the total area is too much for one
    // page. The page takes its full size and what does not fit waits for the next one.
    if (w > kMaxPageSide)
        w = h = kMaxPageSide;
    // A page never exceeds the maximum texture size, also when the area rounds just above a full page.
    h = std::min<int64_t>(h, kMaxPageSide);
    width = std::max(static_cast<int32_t>(w), kMinPageSide);
    height = std::max(static_cast<int32_t>(h), kMinPageSide);
    if (TTextureAtlas::IsBuildCancelled())
    {
        cancelled = true;
        return 0;
    }

    std::vector<TImageInfo*> order;
    order.reserve(m_images.size());
    for (const std::unique_ptr<TTextureImageInfo>& image : m_images)
        order.push_back(image.get());
    uint32_t placed = 0;
    for (;;)
    {
        placed = PackImages(0, 0, width, height, order);
        if (placed == order.size() || height >= kMaxPageSide)
            break;
        // The shorter side grows, which keeps the page close to square.
        if (width <= height)
            width = Grow(width);
        else
            height = Grow(height);
        for (uint32_t i = 0; i < placed; ++i)
        {
            TImageInfo* image = order[i];
            // A turned image has its extents exchanged, so they are put back before the next
            // attempt. A placement of (10, 20) to (40, 70), 30x50, becomes (20, 10) to (70, 40),
            // 50x30 again.
            if (!image->rotated)
                continue;
            std::swap(image->x0, image->y0);
            std::swap(image->x1, image->y1);
            image->rotated = false;
        }
        if (TTextureAtlas::IsBuildCancelled())
        {
            cancelled = true;
            return 0;
        }
    }

    // The waiting images in the packer's order: the placed ones first.
    std::unordered_map<const TImageInfo*, std::unique_ptr<TTextureImageInfo>> owned;
    // Ownership passes through a map keyed by address, because the order list holds only bare
    // pointers. The packer may reorder that list but must not lose an entry: an image missing from
    // it would be deleted together with the map.
    for (std::unique_ptr<TTextureImageInfo>& image : m_images)
        owned.emplace(image.get(), std::move(image));
    m_images.clear();
    for (TImageInfo* image : order)
        m_images.push_back(std::move(owned[image]));
    return placed;
}

// Five tries have four pauses between them. The cancel request is looked at after each failed try,
// and the flag lets the caller tell a cancelled build from a page that was refused.
std::shared_ptr<TTexture> TTextureAtlasData::CreatePage(int32_t width, int32_t height, bool& cancelled)
{
    for (int attempt = 0; attempt < kPageCreateTries; ++attempt)
    {
        if (attempt > 0)
            std::this_thread::sleep_for(kPageRetryPause);
        if (std::shared_ptr<TTexture> page =
                CreateSurfaceTexture(width, height, true, TSurfaceTexture::kKindManaged, true, true))
            return page;
        if (TTextureAtlas::IsBuildCancelled())
        {
            cancelled = true;
            return nullptr;
        }
    }
    LogWrite(str::Format("TTextureAtlasData::BuildPage: no %dx%d page could be made", width, height));
    return nullptr;
}

// Fills a page in a fixed order: choose the size, make and clear the texture, copy the images,
// then keep the pixel copy. The copy must come last, as it records what is on the page at that
// moment.
bool TTextureAtlasData::BuildPage()
{
    DropOversizedImages();
    bool cancelled = false;
    int32_t width = 0;
    int32_t height = 0;
    const uint32_t placed = PlaceImages(width, height, cancelled);
    if (cancelled)
        return false;
    if (placed == 0)
    {
        // Only empty images were waiting (now dropped); anything else always fits a page of its own.
        if (m_images.empty())
            return true;
        LogWrite("TTextureAtlasData::BuildPage: no waiting image fits a page");
        return false;
    }
    Step(1, kSizeStepMargin);

    std::shared_ptr<TTexture> page = CreatePage(width, height, cancelled);
    if (!page)
        return false;
    // Stored before it is filled, so a build cancelled during the loop below leaves a last page
    // without a pixel copy; RestorePages allows for that.
    m_pages.push_back(page);
    page->Clear();

    for (uint32_t i = 0; i < placed; ++i)
    {
        PutOnPage(*m_images[i], page);
        // Frees the image at once, and with it its reference to the source texture, so sources
        // need not all stay in memory until the page is full. The empty entries are erased
        // together after the loop.
        m_images[i].reset();
        Step(1, kImageStepMargin);
        if (TTextureAtlas::IsBuildCancelled())
            return false;
    }
    CopyPagePixels(page, width, height);
    m_images.erase(m_images.begin(), m_images.begin() + placed);
    return true;
}

// The pixels go onto the page before any proxy is made for them. The image must still be alive
// when its aliases are looked up, since they are found by its address.
void TTextureAtlasData::PutOnPage(TTextureImageInfo& image, const std::shared_ptr<TTexture>& page)
{
    image.Validate();
    // Without a source rectangle, the whole image, measured as it stands before any turn.
    const int32_t width = image.rotated ? image.GetHeight() : image.GetWidth();
    // The corners describe the place on the page. An image turned into a 30x50 place is 50x30 in
    // its source, so width and height are exchanged back.
    const int32_t height = image.rotated ? image.GetWidth() : image.GetHeight();
    const TRect sourceRect = image.sourceRect.right != 0 ? image.sourceRect : TRect(0, 0, width, height);
    if (image.sourceTexture)
    {
        if (image.rotated)
        {
            TRenderer* renderer = TRenderer::GetExisting();
            // Held across the whole rotated copy, which locks two textures, the source and the
            // page, and reads one while writing the other.
            TMutexLock deviceLock(renderer ? renderer->GetDeviceMutex() : nullptr);
            CopyPixelsRotated(image.x0, image.y0, page, sourceRect, image.sourceTexture);
        }
        else
            image.sourceTexture->CopyTo(image.x0, image.y0, &sourceRect, page);
    }

    const TRect pageRect(image.x0, image.y0, image.x1, image.y1);
    auto addProxy = [&](const str& name)
    {
        if (std::shared_ptr<TTexture> proxy = CreateProxyTexture(
                RemoveAssetOptions(name, str(kSourceOptions)), pageRect, page, image.rotated))
            m_proxies.push_back(std::move(proxy));
    };
    addProxy(image.name);
    // An alias gets a proxy of the same page rectangle under its own name, so a repeated frame
    // costs no page space.
    for (const auto& alias : m_aliases)
        if (alias.second == &image)
            addProxy(alias.first->name);
    DropAliasesOf(&image);
}

// Stores the rows without gaps, while the locked page may have a longer pitch. For a 128 pixel
// wide page with a pitch of 256, row 2 is read at offset 512 and stored at offset 256.
void TTextureAtlasData::CopyPagePixels(const std::shared_ptr<TTexture>& page, int32_t width, int32_t height)
{
    TPixelCopy copy;
    copy.width = width;
    copy.height = height;
    copy.pixels = std::make_unique<uint32_t[]>(static_cast<size_t>(width) * static_cast<size_t>(height));
    uint32_t* bits = nullptr;
    int32_t pitch = 0;
    if (page->Lock(&bits, &pitch, TTexture::kLockReadOnly))
    {
        const int32_t rows = std::min(page->GetHeight(), height);
        const size_t rowPixels = static_cast<size_t>(std::min({page->GetWidth(), width, pitch}));
        for (int32_t row = 0; row < rows; ++row)
            std::memcpy(copy.pixels.get() + static_cast<size_t>(row) * width,
                        bits + static_cast<size_t>(row) * pitch, rowPixels * sizeof(uint32_t));
        page->Unlock();
    }
    // Added even when the lock failed, with the pixels still zero from their allocation, so that
    // copy and page keep the same index.
    m_pixelCopies.push_back(std::move(copy));
}

// Here w and h are measured in the source, so the copy covers h columns and w rows of the page.
// For a 3x2 image placed at (10, 20), the source pixel (0, 0) lands at (10, 22), (2, 0) at (10,
// 20) and (0, 1) at (11, 22).
void TTextureAtlasData::CopyPixelsRotated(int32_t x0, int32_t y0, const std::shared_ptr<TTexture>& page,
                                          const TRect& sourceRect, const std::shared_ptr<TTexture>& source)
{
    uint32_t* from = nullptr;
    int32_t fromPitch = 0;
    if (!source->Lock(&from, &fromPitch, TTexture::kLockReadOnly))
        return;
    int32_t w = sourceRect.right - sourceRect.left;
    int32_t h = sourceRect.bottom - sourceRect.top;
    const str badSource = str::Format("TTextureAtlasData::CopyPixelsRotated given bad source rect. [%s]",
                                      source->GetName().CStr());
    const str badDestination = str::Format("TTextureAtlasData::CopyPixelsRotated given bad dest rect. [%s]",
                                           source->GetName().CStr());
    if (sourceRect.right > source->GetWidth())
    {
        LogWrite(badSource);
        w = source->GetWidth() - sourceRect.left;
    }
    if (sourceRect.bottom > source->GetHeight())
    {
        LogWrite(badSource);
        h = source->GetHeight() - sourceRect.top;
    }
    // The source width runs down the page, so w is limited by the page height, and below h by the
    // page width. If clipping leaves either at zero or less, the loops copy nothing.
    if (y0 + w > page->GetHeight())
    {
        LogWrite(badDestination);
        w = page->GetHeight() - y0;
    }
    if (x0 + h > page->GetWidth())
    {
        LogWrite(badDestination);
        h = page->GetWidth() - x0;
    }
    uint32_t* to = nullptr;
    int32_t toPitch = 0;
    // Negative origins are not clipped; they skip the copy altogether. The page is locked only
    // once these tests pass, while the source is already locked and is unlocked on either path.
    if (sourceRect.left >= 0 && sourceRect.top >= 0 && x0 >= 0 && y0 >= 0 &&
        page->Lock(&to, &toPitch, TTexture::kLockReadWrite))
    {
        // The image's top row becomes the left column, read from bottom to top: a quarter turn
        // counter-clockwise, which the proxy's rotated flag turns back when drawing.
        for (int32_t i = 0; i < h; ++i)
            for (int32_t k = 0; k < w; ++k)
                to[static_cast<size_t>(y0 + w - 1 - k) * toPitch + (x0 + i)] =
                    from[static_cast<size_t>(sourceRect.top + i) * fromPitch + (sourceRect.left + k)];
        page->Unlock();
    }
    source->Unlock();
}

void TTextureAtlasData::ReleasePages()
{
    for (const std::shared_ptr<TTexture>& page : m_pages)
        page->Release();
}

// Each page is restored first, so that there is a texture to lock, and then its rows are written
// back with the page's present pitch, which may differ from the one at the time of copying. A page
// that cannot be locked is passed over and the rest are still refilled.
void TTextureAtlasData::RestorePages()
{
    for (size_t index = 0; index < m_pages.size(); ++index)
    {
        const std::shared_ptr<TTexture>& page = m_pages[index];
        page->Restore();
        // A cancelled build can leave its last page without a copy; such a page is restored but
        // not refilled.
        if (index >= m_pixelCopies.size())
            continue;
        const TPixelCopy& copy = m_pixelCopies[index];
        uint32_t* bits = nullptr;
        int32_t pitch = 0;
        if (!page->Lock(&bits, &pitch, TTexture::kLockWriteOnly))
            continue;
        const int32_t rows = std::min(page->GetHeight(), copy.height);
        const size_t rowPixels = static_cast<size_t>(std::min({page->GetWidth(), copy.width, pitch}));
        for (int32_t row = 0; row < rows; ++row)
            std::memcpy(bits + static_cast<size_t>(row) * pitch,
                        copy.pixels.get() + static_cast<size_t>(row) * copy.width,
                        rowPixels * sizeof(uint32_t));
        page->Unlock();
    }
}

bool TTextureAtlasData::FinishPages()
{
    bool finished = true;
    // The call stands before the && so that a refused page does not keep the later pages from
    // being finished.
    for (const std::shared_ptr<TTexture>& page : m_pages)
        finished = page->FinishOnMainThread() && finished;
    return finished;
}

} // namespace KW50
