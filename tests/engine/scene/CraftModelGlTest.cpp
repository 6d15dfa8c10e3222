#include "engine/foundation/FileTable.h"
#include "engine/foundation/TColor.h"
#include "engine/foundation/TSettings.h"
#include "engine/render/RendererImpl.h"
#include "engine/render/TAnimation.h"
#include "engine/render/TRenderer.h"
#include "engine/render/TRendererState.h"
#include "engine/scene/ContainerFiles.h"
#include "engine/scene/TContainerFile.h"
#include "engine/scene/TModel.h"
#include "tests/engine/ui/WindowTestFixture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace KW50
{
namespace CraftModelGlTestFile
{
namespace
{

constexpr const char* kCraftFile = "models/craft.p3d";
constexpr int32_t kWidth = 80;
constexpr int32_t kHeight = 60;
// The scene seen straight along z, 10 pixels to a unit: x -4..4, y -3..3.
constexpr float kViewHalfWidth = 4.0f;
constexpr float kViewHalfHeight = 3.0f;
constexpr float kViewNear = -10.0f;
constexpr float kViewFar = 10.0f;

// Read-back pixels are 0xAARRGGBB; the back buffer keeps no alpha.
uint8_t Red(uint32_t pixel)
{
    return static_cast<uint8_t>(pixel >> 16);
}

// Pixels of the craft (assets/models/craft.txt): the hull covers x 20..60, y 28..39; the turret
// x 35..44, y 18..27 in the bind pose, and 15 pixels further right once the animation has moved it.
struct TPixel
{
    int32_t x;
    int32_t y;
};
constexpr TPixel kHull{30, 35};
constexpr TPixel kTurretAtRest{40, 22};
constexpr TPixel kTurretMoved{55, 22};

// The game's own craft model on the OpenGL device of an offscreen window of 80 x 60.
class CraftModelGlTest : public EngineWindowTest
{
protected:
    void SetUp() override
    {
        StartEngine(kWidth, kHeight, false);
        // The engine runs in the test program's folder; the data folder is beside the folder it was
        // started from. The model's bytes are served under their name in the data folder.
        const std::string path =
            std::string(TSettings::Get("startupdir", str()).CStr()) + "/assets/" + kCraftFile;
        std::optional<std::string> bytes = ReadWholeFile(path);
        ASSERT_TRUE(bytes.has_value()) << path;
        m_craftBytes = std::move(*bytes);
        AddMemoryFile(str(kCraftFile), m_craftBytes.data(), static_cast<int32_t>(m_craftBytes.size()));
        m_scene = CreateContainerFile(str(kCraftFile), true);
        ASSERT_NE(m_scene, nullptr);
        m_model = m_scene->FindModel(str("Craft"));
        ASSERT_NE(m_model, nullptr);
        std::shared_ptr<TAnimation> slide = m_scene->FindAnimation(str("Slide"));
        ASSERT_NE(slide, nullptr);
        m_instance = std::make_shared<TAnimationInstance>(slide, nullptr);
        m_instance->SetPaused(true);
    }
    void TearDown() override
    {
        m_instance.reset();
        m_model.reset();
        m_scene.reset();
        AddMemoryFile(str(kCraftFile), nullptr, 0);
        EngineWindowTest::TearDown();
    }

    // Draws the craft at the animation time on black under a light shining along +z (when lit), with a
    // dim scene ambient, and reads the frame back.
    std::vector<uint32_t> DrawFrame(float seconds, bool lit)
    {
        m_instance->SetTime(seconds);
        TRenderer* renderer = TRenderer::GetInstance();
        std::vector<uint32_t> pixels;
        EXPECT_TRUE(renderer->BeginDraw());
        renderer->FillRect(TRect(0, 0, kWidth, kHeight), TColor(0.0f, 0.0f, 0.0f, 1.0f));
        EXPECT_TRUE(renderer->Begin3d());
        renderer->ClearDepth(1.0f);
        TMat4 projection;
        projection.SetOrtho(-kViewHalfWidth, kViewHalfWidth, -kViewHalfHeight, kViewHalfHeight, kViewNear,
                            kViewFar);
        renderer->SetProjectionTransform(projection);
        TRendererState& state = renderer->GetState();
        TLight light;
        light.direction = TVec3(0.0f, 0.0f, 1.0f);
        light.diffuse = TColor(1.0f, 1.0f, 1.0f, 1.0f);
        light.enabled = lit;
        state.sceneLights = {light};
        state.stateBlock3d.ambientColor = TColor(0.5f, 0.5f, 0.5f, 1.0f);
        m_model->Draw(m_model->GetMeshList(), {m_instance}, TMat4());
        renderer->End3d();
        EXPECT_TRUE(TRenderer::GetDevice()->ReadPixels(TRect(0, 0, kWidth, kHeight), pixels));
        renderer->EndDraw(true);
        state.sceneLights.clear();
        return pixels;
    }

    static uint32_t At(const std::vector<uint32_t>& pixels, const TPixel& p)
    {
        return pixels.at(static_cast<size_t>(p.y * kWidth + p.x));
    }

    std::string m_craftBytes;
    std::shared_ptr<TContainerFile> m_scene;
    std::shared_ptr<TModel> m_model;
    std::shared_ptr<TAnimationInstance> m_instance;
};

// The material's diffuse red is 0xCC; the ambient part alone is 0x30 x 0.5.
constexpr uint8_t kLitRedAtLeast = 0xC0;
constexpr uint8_t kAmbientRedAtMost = 0x30;

TEST_F(CraftModelGlTest, TheCraftIsLitByTheSceneLight)
{
    const std::vector<uint32_t> lit = DrawFrame(0.0f, true);
    const std::vector<uint32_t> dark = DrawFrame(0.0f, false);
    for (const TPixel& p : {kHull, kTurretAtRest})
    {
        EXPECT_GE(Red(At(lit, p)), kLitRedAtLeast) << p.x << ", " << p.y;
        EXPECT_GT(Red(At(dark, p)), 0) << "drawn in the ambient light alone at " << p.x << ", " << p.y;
        EXPECT_LE(Red(At(dark, p)), kAmbientRedAtMost) << p.x << ", " << p.y;
    }
    EXPECT_EQ(At(lit, kTurretMoved) & 0xFFFFFFu, 0u) << "background beside the turret";
    EXPECT_EQ(At(lit, TPixel{5, 5}) & 0xFFFFFFu, 0u);
}

TEST_F(CraftModelGlTest, TheAnimationMovesTheTurretAndLeavesTheHull)
{
    const std::vector<uint32_t> start = DrawFrame(0.0f, true);
    const std::vector<uint32_t> end = DrawFrame(1.0f, true);
    EXPECT_GE(Red(At(start, kTurretAtRest)), kLitRedAtLeast);
    EXPECT_EQ(At(start, kTurretMoved) & 0xFFFFFFu, 0u);
    EXPECT_EQ(At(end, kTurretAtRest) & 0xFFFFFFu, 0u) << "the turret has left its rest";
    EXPECT_GE(Red(At(end, kTurretMoved)), kLitRedAtLeast) << "and stands 1.5 units further along x";
    EXPECT_GE(Red(At(end, kHull)), kLitRedAtLeast) << "the hull does not move";

    // A quarter second in, the turret is halfway: 0.75 units along x (pixels 43..52).
    const std::vector<uint32_t> half = DrawFrame(0.25f, true);
    EXPECT_GE(Red(At(half, TPixel{48, 22})), kLitRedAtLeast);
    EXPECT_EQ(At(half, TPixel{37, 22}) & 0xFFFFFFu, 0u);
}

} // namespace
} // namespace CraftModelGlTestFile
} // namespace KW50
