#pragma once

#include "engine/foundation/TMutex.h"

#include <atomic>
#include <cstdint>
#include <deque>
#include <memory>
#include <utility>
#include <vector>

namespace KW50
{

class TAnimatedTexture;
class TTexture;
class TTextureImageInfo;
struct TRect;

// The private record of a texture atlas: its sources, the images waiting for a page, the pages with the
// copies of their pixels and the proxies that stand for the packed images.
class TTextureAtlasData
{
public:
    TTextureAtlasData();
    TTextureAtlasData(const TTextureAtlasData&) = delete;
    TTextureAtlasData& operator=(const TTextureAtlasData&) = delete;
    ~TTextureAtlasData();

    // The whole build, on the loader thread, holding the atlas mutex: loads the sources, cuts them into
    // images, fills pages until no image waits and hands the animations their frames. False when it was
    // cancelled or a page could not be made.
    bool Process();

    // Release and restore of the pages after a device loss.
    void ReleasePages();
    void RestorePages();
    // Puts the pages on the device (main thread); false when one was refused.
    bool FinishPages();

    float GetProgress() const;

    // --- filled before the build; the queues have no lock of their own ---
    std::deque<std::shared_ptr<TTexture>> textureSources;
    std::deque<std::shared_ptr<TAnimatedTexture>> animatedSources;
    std::atomic<int32_t> totalSteps{0};
    std::atomic<int32_t> doneSteps{0};
    bool buildRequested = false;

private:
    // Turns the sources into waiting images (frames with the same rectangle become aliases). False when
    // cancelled.
    bool BuildTextures();
    // Fills one page from the waiting images. False when cancelled or the page could not be made.
    bool BuildPage();
    // Drops the waiting images that no page can hold, with a log line.
    void DropOversizedImages();
    // Chooses the page size for the waiting images and places as many as fit; answers how many.
    uint32_t PlaceImages(int32_t& width, int32_t& height, bool& cancelled);
    // The page texture, made after a few tries or not at all.
    std::shared_ptr<TTexture> CreatePage(int32_t width, int32_t height, bool& cancelled);
    // Copies the image's pixels onto the page and registers its proxy and those of its aliases.
    void PutOnPage(TTextureImageInfo& image, const std::shared_ptr<TTexture>& page);
    // Keeps a copy of the page's pixels for a device reset.
    void CopyPagePixels(const std::shared_ptr<TTexture>& page, int32_t width, int32_t height);
    // Drops the aliases of the image, deleting them.
    void DropAliasesOf(const TTextureImageInfo* target);
    static void CopyPixelsRotated(int32_t x0, int32_t y0, const std::shared_ptr<TTexture>& page,
                                  const TRect& sourceRect, const std::shared_ptr<TTexture>& source);
    // Adds to the done steps when they stay below the total minus the margin.
    void Step(int32_t steps, int32_t margin);

    struct TPixelCopy
    {
        int32_t width = 0;
        int32_t height = 0;
        std::unique_ptr<uint32_t[]> pixels;
    };

    // The animations that the atlas holds after the build.
    std::vector<std::shared_ptr<TAnimatedTexture>> m_keptAnimatedTextures;
    // One per packed image and per alias.
    std::vector<std::shared_ptr<TTexture>> m_proxies;
    // The images waiting for a page.
    std::vector<std::unique_ptr<TTextureImageInfo>> m_images;
    // A frame whose source rectangle equals that of an earlier frame of the same animation (the target)
    // is not packed again but takes the target's place.
    std::vector<std::pair<std::unique_ptr<TTextureImageInfo>, TTextureImageInfo*>> m_aliases;
    std::vector<std::shared_ptr<TTexture>> m_pages;
    std::vector<TPixelCopy> m_pixelCopies;
    // Held by the loader for a whole build and by the destructor.
    TMutex m_mutex;
};

} // namespace KW50
