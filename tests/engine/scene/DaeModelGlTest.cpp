/*
 * Draws COLLADA models with OpenGL into an offscreen window and judges the pixels read back. Each
 * test loads its documents into containers, finds a model and an animation there and passes them
 * to DrawFrame, which renders one whole frame at a given time and returns it. The first test
 * samples single pixels of the beacon before and after its animation; the second compares whole
 * frames of the skinned strip with those of the same strip loaded from a scene file. The sampled
 * positions follow from the window size and the view extents, so these constants have to change
 * together.
 */
#include "engine/foundation/TColor.h"
#include "engine/foundation/TSettings.h"
#include "engine/render/RendererImpl.h"
#include "engine/render/TAnimationInstance.h"
#include "engine/render/TRenderer.h"
#include "engine/render/TRendererState.h"
#include "engine/scene/TSkinnedModel.h"
#include "tests/engine/scene/DaeSceneFixture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace KW50
{
namespace DaeModelGlTestFile
{
namespace
{

// Serves both as the path below assets/ and as the name under which the bytes are served and
// loaded.
constexpr const char* kBeaconFile = "models/beacon.dae";
constexpr int32_t kWidth = 80;
constexpr int32_t kHeight = 60;
// The scene seen straight along z, 10 pixels to a unit: x -4..4, y -3..3.
constexpr float kViewHalfWidth = 4.0f;
// The extents keep the shape of the window: 80 / 8 = 60 / 6 = 10 pixels to a unit. Another ratio
// would stretch the models and move the sampled pixels off them.
constexpr float kViewHalfHeight = 3.0f;
constexpr float kViewNear = -10.0f;
constexpr float kViewFar = 10.0f;
// Drops the alpha byte, so comparisons concern the colour alone.
constexpr uint32_t kColourMask = 0xFFFFFFu;

// Read-back pixels are 0xAARRGGBB.
uint8_t Blue(uint32_t pixel)
{
    // The cast keeps the lowest eight bits: 0xFF1122E5 gives 0xE5.
    return static_cast<uint8_t>(pixel);
}

struct TPixel
{
    int32_t x;
    int32_t y;
};
// Pixels of the beacon (assets/models/beacon.dae): the base covers x 30..50, y 30..40; the lamp x 35..45,
// y 20..30 at rest and 15 pixels higher once the animation has raised it.
constexpr TPixel kBase{40, 35};
constexpr TPixel kLampAtRest{40, 25};
// Raised by 15 pixels, the lamp covers y 5..15. That range shares no row with its rest at 20..30,
// so each of the two lamp pixels is covered in one pose and black in the other.
constexpr TPixel kLampRaised{40, 10};
// The paint's diffuse blue is 0.9 (0xE5) under the full light.
constexpr uint8_t kLitBlueAtLeast = 0xD0;

// COLLADA models on the OpenGL device of an offscreen window of 80 x 60.
class DaeModelGlTest : public SceneFileTest
{
protected:
    void SetUp() override { StartEngine(kWidth, kHeight, false); }

    // Draws the entries of the model at the animation's time on black, under a light shining along +z,
    // and reads the frame back.
    std::vector<uint32_t> DrawFrame(TModel& model, const TModel::TModelMeshList& entries,
                                    const std::shared_ptr<TAnimation>& animation, float seconds)
    {
        auto instance = std::make_shared<TAnimationInstance>(animation, nullptr);
        // Pausing and setting the time by hand ties the pose to seconds instead of the time the
        // test takes.
        instance->SetPaused(true);
        instance->SetTime(seconds);
        TRenderer* renderer = TRenderer::GetInstance();
        std::vector<uint32_t> pixels;
        EXPECT_TRUE(renderer->BeginDraw());
        renderer->FillRect(TRect(0, 0, kWidth, kHeight), TColor(0.0f, 0.0f, 0.0f, 1.0f));
        EXPECT_TRUE(renderer->Begin3d());
        // The second frame of a test would otherwise be depth-tested against what the first one
        // left.
        renderer->ClearDepth(1.0f);
        TMat4 projection;
        projection.SetOrtho(-kViewHalfWidth, kViewHalfWidth, -kViewHalfHeight, kViewHalfHeight, kViewNear,
                            kViewFar);
        renderer->SetProjectionTransform(projection);
        TRendererState& state = renderer->GetState();
        TLight light;
        light.direction = TVec3(0.0f, 0.0f, 1.0f);
        light.diffuse = TColor(1.0f, 1.0f, 1.0f, 1.0f);
        light.enabled = true;
        state.sceneLights = {light};
        state.stateBlock3d.ambientColor = TColor(0.5f, 0.5f, 0.5f, 1.0f);
        model.Draw(entries, {instance}, TMat4());
        renderer->End3d();
        // Read after the 3D pass is closed but before EndDraw finishes the frame. A failed read is
        // reported and leaves too few pixels, on which At throws.
        EXPECT_TRUE(TRenderer::GetDevice()->ReadPixels(TRect(0, 0, kWidth, kHeight), pixels));
        renderer->EndDraw(true);
        // The state belongs to the renderer and outlives this call, so the light is taken out
        // again.
        state.sceneLights.clear();
        return pixels;
    }

    static uint32_t At(const std::vector<uint32_t>& pixels, const TPixel& p)
    {
        // Rows follow one another from the top: (40, 35) is element 35 * 80 + 40 = 2840.
        return pixels.at(static_cast<size_t>(p.y * kWidth + p.x));
    }
};

TEST_F(DaeModelGlTest, TheBeaconIsDrawnLitAndItsAnimationRaisesTheLamp)
{
    const std::string path =
        std::string(TSettings::Get("startupdir", str()).CStr()) + "/assets/" + kBeaconFile;
    std::optional<std::string> bytes = ReadWholeFile(path);
    ASSERT_TRUE(bytes.has_value()) << path;
    AddFile(kBeaconFile, std::move(*bytes));
    std::shared_ptr<TContainerFile> scene = CreateContainerFile(str(kBeaconFile), true);
    ASSERT_NE(scene, nullptr);
    ASSERT_EQ(scene->GetState(), TAsset::kLoaded);
    std::shared_ptr<TModel> beacon = scene->FindModel(str("Beacon"));
    ASSERT_NE(beacon, nullptr);
    ASSERT_EQ(beacon->GetMeshList().size(), 1u);
    // 2 blocks * 6 faces * 4 corners = 48, where triangles without shared corners would need 72.
    EXPECT_EQ(beacon->GetMeshList()[0].mesh->GetVertexCount(), 48)
        << "four corners for each face of two blocks";
    std::shared_ptr<TAnimation> raise = scene->FindAnimation(str("animation"));
    ASSERT_NE(raise, nullptr);

    const std::vector<uint32_t> rest = DrawFrame(*beacon, beacon->GetMeshList(), raise, 0.0f);
    const std::vector<uint32_t> raised = DrawFrame(*beacon, beacon->GetMeshList(), raise, 1.0f);
    EXPECT_GE(Blue(At(rest, kBase)), kLitBlueAtLeast);
    EXPECT_GE(Blue(At(rest, kLampAtRest)), kLitBlueAtLeast);
    // Without this check, a lamp already standing here at rest would satisfy the last expectation
    // with no animation at all.
    EXPECT_EQ(At(rest, kLampRaised) & kColourMask, 0u);
    EXPECT_GE(Blue(At(raised, kBase)), kLitBlueAtLeast) << "the base does not move";
    EXPECT_EQ(At(raised, kLampAtRest) & kColourMask, 0u) << "the lamp has left its rest";
    EXPECT_GE(Blue(At(raised, kLampRaised)), kLitBlueAtLeast);
}

TEST_F(DaeModelGlTest, TheSkinnedStripDrawsLikeItsSceneFileTwin)
{
    AddFile("tests/strip.dae", DaeFixture::kSkinnedStrip);
    AddScene("tests/striptwin.p3d", DaeFixture::StripTwin());
    std::shared_ptr<TContainerFile> scene = CreateContainerFile(str("tests/strip.dae"), true);
    std::shared_ptr<TContainerFile> twin = CreateContainerFile(str("tests/striptwin.p3d"), true);
    ASSERT_NE(scene, nullptr);
    ASSERT_NE(twin, nullptr);
    std::shared_ptr<TModel> model = scene->FindModel(str("StripScene"));
    std::shared_ptr<TModel> twinModel = twin->FindModel(str("StripScene"));
    ASSERT_NE(model, nullptr);
    ASSERT_NE(twinModel, nullptr);
    ASSERT_EQ(twinModel->GetMeshList().size(), 1u);
    // The twin is drawn with the COLLADA model's effect, so that only geometry and animation can differ.
    TModel::TModelMeshList twinEntries = twinModel->GetMeshList();
    twinEntries[0].effect = model->GetMeshList().at(0).effect;

    std::vector<uint32_t> previous;
    // The start, a moment within the turn, and the end.
    for (const float seconds : {0.0f, 0.25f, 1.0f})
    {
        const std::vector<uint32_t> frame =
            DrawFrame(*model, model->GetMeshList(), scene->FindAnimation(str("animation")), seconds);
        const std::vector<uint32_t> twinFrame =
            DrawFrame(*twinModel, twinEntries, twin->FindAnimation(str("animation")), seconds);
        ASSERT_EQ(frame.size(), twinFrame.size());
        int differing = 0;
        int drawn = 0;
        for (size_t i = 0; i < frame.size(); ++i)
        {
            differing += (frame[i] & kColourMask) != (twinFrame[i] & kColourMask);
            drawn += (frame[i] & kColourMask) != 0;
        }
        EXPECT_EQ(differing, 0) << seconds << " s";
        // Two black frames would be equal as well. At rest the strip covers about 10 x 20 = 200
        // pixels.
        EXPECT_GT(drawn, 50) << seconds << " s";
        // In the first round previous is still empty, so the check starts to matter with the
        // second time.
        EXPECT_NE(frame, previous) << "the strip moves by " << seconds << " s";
        previous = frame;
    }
}

} // namespace
} // namespace DaeModelGlTestFile
} // namespace KW50
