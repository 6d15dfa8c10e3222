#include "engine/foundation/FileTable.h"
#include "engine/foundation/TClock.h"
#include "engine/foundation/TColor.h"
#include "engine/foundation/TSettings.h"
#include "engine/render/TAnimatedSprite.h"
#include "engine/render/TAnimatedTexture.h"
#include "engine/render/TDrawSpec.h"
#include "engine/render/TRenderer.h"
#include "engine/render/TSurfaceTexture.h"
#include "engine/render/TextureLookup.h"
#include "tests/engine/ui/WindowTestFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace KW50
{
namespace AnimatedSpriteGlTestFile
{
namespace
{

constexpr int32_t kWidth = 64;
constexpr int32_t kHeight = 64;
constexpr float kCentre = 32.0f;
// Pixels are compared without their alpha.
constexpr uint32_t kColourMask = 0x00FFFFFFu;
constexpr uint32_t kRed = 0xFF0000u;
constexpr uint32_t kGreen = 0x00FF00u;
constexpr uint32_t kBlue = 0x0000FFu;
constexpr uint32_t kYellow = 0xFFFF00u;
constexpr uint32_t kWhite = 0xFFFFFFu;

// The bundled marker (assets/anims) and a variant of it made here, whose frames are all the red disc:
// as it is, twice its size, and at half alpha.
constexpr const char* kMarkerFiles[] = {"anims/marker.xml", "anims/marker.png"};
constexpr const char* kVariantName = "anims/variant.xml";
constexpr const char* kVariantXml = R"(<animation name="variant">
  <img name="marker.png"/>
  <framelist>
    <frame x="0" y="0" w="16" h="16" regx="8" regy="8"/>
    <frame x="0" y="0" w="16" h="16" xform="2 0 0 2"/>
    <frame x="0" y="0" w="16" h="16" xform="1 0 0 1" alpha="0.5"/>
  </framelist>
</animation>)";

// The folder the test program was started in, which holds the data folder: the engine moves the current
// folder to the program's own, so it is taken before any test runs.
const std::string& StartFolder()
{
    static const std::string folder = std::filesystem::current_path().string();
    return folder;
}
const std::string& g_startFolderTaken = StartFolder();

// Where a colour lies in a read-back picture.
struct TArea
{
    int count = 0;
    TRect bounds{INT_MAX, INT_MAX, INT_MIN, INT_MIN};
    int Width() const { return bounds.right - bounds.left; }
};

// The bundled animation played by an animated sprite on the OpenGL device of an offscreen window; the
// data files are served under their names from the repository's data folder.
class AnimatedSpriteGlTest : public EngineWindowTest
{
protected:
    void SetUp() override
    {
        StartEngine(kWidth, kHeight, false);
        const std::string assets = StartFolder() + "/assets/";
        for (const char* name : kMarkerFiles)
        {
            std::optional<std::string> bytes = ReadWholeFile(assets + name);
            ASSERT_TRUE(bytes.has_value()) << assets + name;
            m_files.push_back(std::move(*bytes));
            AddMemoryFile(str(name), m_files.back().data(), static_cast<int32_t>(m_files.back().size()));
        }
        AddMemoryFile(str(kVariantName), kVariantXml, static_cast<int32_t>(std::string(kVariantXml).size()));
        m_clock->Reset(0);
    }
    void TearDown() override
    {
        m_sprite.reset();
        m_picture.reset();
        for (const char* name : kMarkerFiles)
            AddMemoryFile(str(name), nullptr, 0);
        AddMemoryFile(str(kVariantName), nullptr, 0);
        EngineWindowTest::TearDown();
    }

    void MakeSprite(const char* animation)
    {
        m_sprite = MakeAnimatedSprite(0);
        m_sprite->SetClock(m_clock);
        m_sprite->SetImage(TAnimatedTexture::Get(animation, true));
        ASSERT_NE(m_sprite->GetAnimation(), nullptr);
        m_sprite->spec = TDrawSpec(TVec2(kCentre, kCentre), 1.0f, 1.0f, 0);
    }

    // Draws the sprite into a black render target of the window's size at the clock time, and reads it
    // back as 0xAARRGGBB.
    std::vector<uint32_t> DrawAt(int32_t ms)
    {
        m_clock->Reset(ms);
        TRenderer* renderer = TRenderer::GetInstance();
        if (!m_picture)
            m_picture =
                CreateSurfaceTexture(kWidth, kHeight, true, TSurfaceTexture::kKindRenderTarget, true, true);
        std::vector<uint32_t> pixels;
        EXPECT_TRUE(renderer->BeginRenderTarget(m_picture));
        renderer->FillRect(TRect(0, 0, kWidth, kHeight), TColor(0.0f, 0.0f, 0.0f, 1.0f));
        EXPECT_TRUE(renderer->Begin2d());
        m_sprite->Draw(TDrawSpec(TVec2(0.0f, 0.0f), 1.0f, 1.0f, 0), TSprite::kAllLevels);
        renderer->End2d();
        renderer->EndRenderTarget();
        uint32_t* locked = nullptr;
        int32_t pitch = 0;
        EXPECT_TRUE(m_picture->Lock(&locked, &pitch, TTexture::kLockReadOnly));
        for (int32_t y = 0; y < kHeight; ++y)
            pixels.insert(pixels.end(), locked + y * pitch, locked + y * pitch + kWidth);
        m_picture->Unlock();
        return pixels;
    }

    static uint32_t At(const std::vector<uint32_t>& pixels, int32_t x, int32_t y)
    {
        return pixels.at(static_cast<size_t>(y * kWidth + x)) & kColourMask;
    }

    // The pixels whose red is at least the threshold.
    static TArea RedArea(const std::vector<uint32_t>& pixels, uint32_t threshold)
    {
        TArea area;
        for (int32_t y = 0; y < kHeight; ++y)
            for (int32_t x = 0; x < kWidth; ++x)
            {
                if (((At(pixels, x, y) >> 16) & 0xFFu) < threshold)
                    continue;
                ++area.count;
                area.bounds = TRect(std::min(area.bounds.left, x), std::min(area.bounds.top, y),
                                    std::max(area.bounds.right, x + 1), std::max(area.bounds.bottom, y + 1));
            }
        return area;
    }

    std::vector<std::string> m_files;
    std::shared_ptr<TClock> m_clock = TClock::Create();
    std::shared_ptr<TAnimatedSprite> m_sprite;
    std::shared_ptr<TTexture> m_picture;
};

TEST_F(AnimatedSpriteGlTest, TheMarkerSpinsAQuarterEveryHundredMilliseconds)
{
    MakeSprite("anims/marker");
    m_sprite->PlayAnimation("spin");
    // Each frame is centred on the sprite's position by its registration point (8, 8): the disc's
    // colour lies under the centre and the white pointer 5 pixels from it, a quarter further each time.
    struct Step
    {
        int32_t at;
        uint32_t colour;
        int32_t pointerX;
        int32_t pointerY;
    };
    const Step steps[] = {
        {0, kRed, 32, 27},      {100, kGreen, 37, 32}, {200, kBlue, 32, 37},
        {300, kYellow, 27, 32}, {400, kRed, 32, 27},   {450, kRed, 32, 27},
    };
    for (const Step& step : steps)
    {
        const std::vector<uint32_t> pixels = DrawAt(step.at);
        EXPECT_EQ(At(pixels, 32, 32), step.colour) << step.at;
        EXPECT_EQ(At(pixels, step.pointerX, step.pointerY), kWhite) << step.at;
        EXPECT_EQ(At(pixels, 20, 20), 0u) << "outside the disc " << step.at;
    }
    EXPECT_TRUE(m_sprite->Update(0)) << "spins for ever";

    m_sprite->PlayAnimation("once");
    for (int32_t ms = 500; ms <= 2000; ms += 100)
        DrawAt(ms);
    EXPECT_FALSE(m_sprite->Update(0));
    EXPECT_EQ(At(DrawAt(2100), 32, 32), kYellow) << "ends on its last frame";
}

TEST_F(AnimatedSpriteGlTest, FramesDrawWithTheirTransformAndAlpha)
{
    MakeSprite("anims/variant");
    // The disc is 14 pixels wide; doubled, 28 (a filtered edge may add a pixel on each side).
    const struct
    {
        int32_t frame;
        int widthAtLeast;
        int widthAtMost;
        uint32_t centreRedAtLeast;
        uint32_t centreRedAtMost;
    } cases[] = {{0, 14, 14, 0xF0u, 0xFFu}, {1, 28, 30, 0xF0u, 0xFFu}, {2, 14, 14, 0x70u, 0x90u}};
    for (const auto& c : cases)
    {
        m_sprite->SetFrame(c.frame);
        const std::vector<uint32_t> pixels = DrawAt(0);
        const TArea area = RedArea(pixels, 0x40u);
        EXPECT_GE(area.Width(), c.widthAtLeast) << c.frame;
        EXPECT_LE(area.Width(), c.widthAtMost) << c.frame;
        const uint32_t red = At(pixels, 32, 32) >> 16;
        EXPECT_GE(red, c.centreRedAtLeast) << c.frame;
        EXPECT_LE(red, c.centreRedAtMost) << c.frame;
    }
    // At half alpha again from the sprite: a quarter.
    m_sprite->spec.alpha = 0.5f;
    const uint32_t red = At(DrawAt(0), 32, 32) >> 16;
    EXPECT_GE(red, 0x38u);
    EXPECT_LE(red, 0x48u);
}

} // namespace
} // namespace AnimatedSpriteGlTestFile
} // namespace KW50
