/*
 * Checks the rules of the renderer's front end on a null graphics device, so that draws, transform
 * calls and scenes can be counted without a window. A frame opens with BeginDraw, holds 2D or 3D
 * blocks one at a time, and closes with EndDraw; vertices gather in a batch that is drawn when a
 * state changes or the frame ends. The tests therefore compare Draws() before and after a step,
 * and read the renderer's internal State() and the log for the rest. Those about timing replace
 * the clock with TestNow and advance g_now by hand.
 */
#include "engine/render/TRenderer.h"

#include "engine/foundation/EngineTime.h"
#include "engine/foundation/TColor.h"
#include "engine/render/TDrawCache.h"
#include "engine/render/TMwMiniVecDraw.h"
#include "engine/render/TScoped2d.h"
#include "engine/render/TSprite.h"
#include "engine/scene/T2dEffect.h"
#include "tests/engine/render/NullRendererFixture.h"
#include "tests/support/TestTextures.h"

#include <functional>
#include <memory>
#include <vector>

using namespace KW50;

namespace TRendererTestFile
{
namespace
{

class RendererTest : public NullRendererTest
{
protected:
    void TearDown() override
    {
        // The clock source outlives the fixture, so it is reset after every test; otherwise a
        // later one could run on TestNow's frozen time.
        SetMillisecondSource(nullptr);
        NullRendererTest::TearDown();
    }

    // Draws one square with the current effect. The texture is set only if that effect is a
    // TBasicEffect; with no effect at all the cast gives null and the vertices are submitted
    // anyway. Calling it without an argument clears the texture, which is itself a state change
    // and can draw the batch.
    void DrawQuad(const std::shared_ptr<TTexture>& texture = nullptr)
    {
        if (auto effect = std::dynamic_pointer_cast<TBasicEffect>(m_renderer->GetEffect()))
            effect->SetTexture(texture);
        const auto quad = Quad(0.0f, 0.0f, 10.0f, 10.0f);
        m_renderer->DrawVertices(kPrimitiveTriangleFan, FanOf(quad));
    }

    int32_t TransformCalls() const { return m_null->GetCallCount(TNullGraphicsDevice::Call::Transform); }

    // Closes whichever block is open before the frame, since ending a block after EndDraw logs an
    // error. It works for frames with no open block too.
    void EndFrame()
    {
        if (m_renderer->IsIn2d())
            m_renderer->End2d();
        if (m_renderer->IsIn3d())
            m_renderer->End3d();
        m_renderer->EndDraw(true);
    }
};

// Each case misuses the drawing states once; the log gets the one line, and the flags end as stated.
TEST_F(RendererTest, MisusedDrawingStatesLogOneLineEach)
{
    struct Case
    {
        const char* name;
        // The steps check the return values themselves, while the loop below checks the log, the
        // flags and the draws.
        std::function<void(TRenderer&)> steps;
        const char* line;
        bool in2d;
        bool in3d;
    };
    const std::vector<Case> cases = {
        {"Begin2d outside a frame", [](TRenderer& r) { EXPECT_FALSE(r.Begin2d()); },
         "ERROR: Calling Begin2d outside of a BeginDraw or BeginRenderTarget block!", false, false},
        {"Begin3d outside a frame", [](TRenderer& r) { EXPECT_FALSE(r.Begin3d()); },
         "ERROR: Calling Begin3d outside of a BeginDraw or BeginRenderTarget block!", false, false},
        {"Begin2d twice",
         [](TRenderer& r)
         {
             r.BeginDraw();
             r.Begin2d();
             EXPECT_FALSE(r.Begin2d());
         },
         "Begin2d called when already in Begin2d state", true, false},
        {"Begin2d in 3D",
         [](TRenderer& r)
         {
             r.BeginDraw();
             r.Begin3d();
             EXPECT_FALSE(r.Begin2d());
         },
         "Begin2d called when already in Begin3d state", false, true},
        {"Begin3d in 2D",
         [](TRenderer& r)
         {
             r.BeginDraw();
             r.Begin2d();
             EXPECT_FALSE(r.Begin3d());
         },
         "Begin3d called when already in Begin2d state", true, false},
        {"Begin3d twice",
         [](TRenderer& r)
         {
             r.BeginDraw();
             r.Begin3d();
             EXPECT_FALSE(r.Begin3d());
         },
         "Begin3d called when already in Begin3d state", false, true},
        {"End2d outside 2D", [](TRenderer& r) { r.End2d(); }, "End2d called when not in Begin2d state", false,
         false},
        {"End3d outside 3D", [](TRenderer& r) { r.End3d(); }, "End3d called when not in Begin3d state", false,
         false},
        {"End2d after the frame",
         [](TRenderer& r)
         {
             r.BeginDraw();
             r.Begin2d();
             // The frame ends with the 2D block still open. EndDraw clears the flag, and the late
             // End2d gets a message of its own, different from that of an End2d which never had a
             // Begin2d.
             r.EndDraw(true);
             r.End2d();
         },
         "ERROR: Calling End2d after EndDraw or EndRenderTarget!", false, false},
        {"End3d after the frame",
         [](TRenderer& r)
         {
             r.BeginDraw();
             r.Begin3d();
             r.EndDraw(true);
             r.End3d();
         },
         "Calling End3d after EndDraw or EndRenderTarget!", false, false},
        {"DrawVertices outside a block",
         [](TRenderer& r)
         {
             const auto quad = Quad(0.0f, 0.0f, 1.0f, 1.0f);
             r.DrawVertices(kPrimitiveTriangleFan, FanOf(quad));
         },
         "DrawVertices called when not in Begin2d or Begin3d state", false, false},
        {"DrawIndexedVertices outside a block",
         [](TRenderer& r)
         {
             const auto quad = Quad(0.0f, 0.0f, 1.0f, 1.0f);
             const uint16_t indices[3] = {0, 1, 2};
             r.DrawIndexedVertices(kPrimitiveTriangleList, FanOf(quad), indices, 3);
         },
         "DrawIndexedVertices called when not in Begin2d or Begin3d state", false, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The test framework sets the fixture up once for the whole test, so each case tears it
        // down and builds it again. The last SetUp is matched by the framework's own TearDown.
        TearDown();
        SetUp();
        c.steps(*m_renderer);
        EXPECT_EQ(CountInLog(c.line), 1);
        EXPECT_EQ(m_renderer->IsIn2d(), c.in2d);
        EXPECT_EQ(m_renderer->IsIn3d(), c.in3d);
        EXPECT_TRUE(Draws().empty());
        // Some cases leave a frame open, and an open frame holds the device mutex, so it is closed
        // before the fixture is torn down.
        if (m_renderer->IsDrawing())
            EndFrame();
    }
}

TEST_F(RendererTest, AFailedBegin2dChangesNoTransformAndNoEffect)
{
    const int32_t before = TransformCalls();
    EXPECT_FALSE(m_renderer->Begin2d());
    EXPECT_EQ(TransformCalls(), before);
    // No effect was current before the call, and a refused Begin2d must not leave the default one
    // behind.
    EXPECT_EQ(m_renderer->GetEffect(), nullptr);
}

TEST_F(RendererTest, AFrameHoldsTheDeviceMutexAndBeginsOneScene)
{
    ASSERT_TRUE(m_renderer->BeginDraw());
    EXPECT_TRUE(m_renderer->IsDrawing());
    // BeginDraw takes the mutex and EndDraw gives it back, so a frame has to begin and end on the
    // same thread.
    EXPECT_TRUE(m_renderer->GetDeviceMutex()->IsHeldByCurrentThread());
    EXPECT_EQ(m_null->GetScenesBegun(), 1);
    m_renderer->EndDraw(true);
    EXPECT_FALSE(m_renderer->IsDrawing());
    EXPECT_FALSE(m_renderer->GetDeviceMutex()->IsHeldByCurrentThread());
    EXPECT_EQ(m_null->GetScenesEnded(), 1);
}

TEST_F(RendererTest, ALostDeviceBeginsNoFrameAndLeavesTheMutexFree)
{
    m_null->SetLost(true);
    // A refused BeginDraw leaves nothing to undo: the mutex is free and no EndDraw follows.
    EXPECT_FALSE(m_renderer->BeginDraw());
    EXPECT_FALSE(m_renderer->IsDrawing());
    EXPECT_FALSE(m_renderer->GetDeviceMutex()->IsHeldByCurrentThread());
}

TEST_F(RendererTest, ARenderTargetIsRefusedWhileAFrameIsOpen)
{
    auto target = std::make_shared<TestSurfaceTexture>(64, 64);
    // Marks the texture as a valid target, so the refusal can only come from the open frame.
    target->renderTarget = true;
    ASSERT_TRUE(m_renderer->BeginDraw());
    EXPECT_FALSE(m_renderer->BeginRenderTarget(target));
    EXPECT_TRUE(m_renderer->IsNotInRenderTarget());
    m_renderer->EndDraw(true);
    // The refusal is silent here. A caller such as FillRect writes its own message when it meets
    // it.
    EXPECT_EQ(Log().find("RenderTarget"), std::string::npos);
}

TEST_F(RendererTest, Begin2dMakesTheDefaultEffectCurrentWithThe2dStates)
{
    auto effect = m_renderer->GetDefault2dEffect();
    // Sets three states to something the 2D block does not want, so the checks after Begin2d prove
    // that it put them back.
    effect->SetBlendMode(kBlendAdditive);
    effect->SetDepthTest(true);
    effect->SetAddressU(kAddressWrap);
    ASSERT_TRUE(m_renderer->BeginDraw());
    ASSERT_TRUE(m_renderer->Begin2d());
    EXPECT_EQ(m_renderer->GetEffect(), effect);
    EXPECT_EQ(effect->GetBlendMode(), kBlendAlpha);
    EXPECT_FALSE(effect->GetDepthTest());
    EXPECT_EQ(effect->GetAddressU(), kAddressClamp);
    // The effect must report itself as changed, otherwise the states just put back might not reach
    // the device.
    EXPECT_TRUE(effect->TakeChanged());

    // Inside a 2D block another effect is not accepted, and the default one stays current.
    m_renderer->SetEffect(std::make_shared<TEffect>());
    EXPECT_EQ(m_renderer->GetEffect(), effect);
    EndFrame();
}

TEST_F(RendererTest, ASecond2dBlockSetsNoTransformUnlessA3dBlockCameBetween)
{
    ASSERT_TRUE(m_renderer->BeginDraw());
    ASSERT_TRUE(m_renderer->Begin2d());
    m_renderer->End2d();
    // Counted after the first block, which had to set the transforms. The second finds them still
    // in place and sets none.
    const int32_t afterFirst = TransformCalls();
    ASSERT_TRUE(m_renderer->Begin2d());
    m_renderer->End2d();
    EXPECT_EQ(TransformCalls(), afterFirst);

    ASSERT_TRUE(m_renderer->Begin3d());
    m_renderer->End3d();
    // Counted after End3d so that the 3D block's own calls stay out of the difference.
    const int32_t after3d = TransformCalls();
    ASSERT_TRUE(m_renderer->Begin2d());
    // view, world and the 2D projection again
    EXPECT_EQ(TransformCalls(), after3d + 3);
    EXPECT_TRUE(State().device2dReady);
    EndFrame();
}

TEST_F(RendererTest, ATransformChangedInA2dBlockIsPutBackAtItsEnd)
{
    ASSERT_TRUE(m_renderer->BeginDraw());
    ASSERT_TRUE(m_renderer->Begin2d());
    TMat4 moved;
    moved.Translate(TVec3(5.0f, 0.0f, 0.0f));
    m_renderer->SetWorldTransform(moved);
    m_renderer->End2d();
    // The translation is in the last row of the matrix, so x would still be 5 if the block had not
    // put the old transform back. The flag checked next stays false all the same.
    EXPECT_EQ(m_renderer->GetWorldTransform().row[3].x, 0.0f);
    EXPECT_FALSE(State().worldIs2dIdentity);
    EndFrame();
}

TEST_F(RendererTest, StateChangesDrawTheBatchFirst)
{
    // The waiting quad was submitted under the old state, so it must be drawn before the new state
    // counts, or it would come out in the wrong place or look.
    const std::vector<std::pair<const char*, std::function<void(TRenderer&)>>> changes = {
        {"world", [](TRenderer& r) { r.SetWorldTransform(TMat4()); }},
        {"view", [](TRenderer& r) { r.SetViewTransform(TMat4()); }},
        {"projection", [](TRenderer& r) { r.SetProjectionTransform(TMat4()); }},
        {"clear depth", [](TRenderer& r) { r.ClearDepth(1.0f); }},
        {"clip", [](TRenderer& r) { r.PushClipRect(TRect(0, 0, 5, 5)); }},
        {"viewport", [](TRenderer& r) { r.SetViewport(TRect(1, 1, 50, 50)); }},
        {"effect state", [](TRenderer& r) { r.GetDefault2dEffect()->SetBlendMode(kBlendAdditive); }},
        {"texture", [](TRenderer& r)
         { r.GetDefault2dEffect()->SetTexture(std::make_shared<TestSurfaceTexture>(2, 2)); }},
    };
    for (const auto& [name, change] : changes)
    {
        SCOPED_TRACE(name);
        TearDown();
        SetUp();
        ASSERT_TRUE(m_renderer->BeginDraw());
        ASSERT_TRUE(m_renderer->Begin2d());
        DrawQuad();
        // The first quad must still be waiting here; otherwise the single draw expected below
        // would not come from the change.
        ASSERT_TRUE(Draws().empty());
        change(*m_renderer);
        const auto quad = Quad(0.0f, 0.0f, 10.0f, 10.0f);
        // Submits the vertices directly, because DrawQuad would clear the texture and undo the
        // change made by the "texture" case.
        m_renderer->DrawVertices(kPrimitiveTriangleFan, FanOf(quad));
        // One draw means the first quad has gone out and the second is waiting. Merged into one
        // batch, both would still be pending and the count would be 0.
        EXPECT_EQ(Draws().size(), 1u);
        EndFrame();
    }
}

TEST_F(RendererTest, EachPassOfAnEffectDrawsTheVerticesInADrawOfItsOwn)
{
    auto second = std::make_shared<TBasicEffect>();
    second->SetBlendMode(kBlendAdditive);
    auto first = std::make_shared<TBasicEffect>();
    first->SetNextPass(second);
    ASSERT_TRUE(m_renderer->BeginDraw());
    // Uses a 3D block because a 2D block keeps its default effect and would ignore SetEffect.
    ASSERT_TRUE(m_renderer->Begin3d());
    m_renderer->SetEffect(first);
    DrawQuad();
    EndFrame();
    ASSERT_EQ(Draws().size(), 2u);
    // The fan of four corners is turned into two separate triangles, hence six vertices, and both
    // passes submit the same ones.
    EXPECT_EQ(Draws()[0].vertexCount, 6);
    EXPECT_EQ(Draws()[1].vertexCount, 6);
    // The second pass is applied last, so its blend mode is what remains on the device.
    EXPECT_EQ(m_device->GetAppliedState().blendMode, kBlendAdditive);
}

TEST_F(RendererTest, WithoutACurrentEffectNothingIsDrawn)
{
    ASSERT_TRUE(m_renderer->BeginDraw());
    // Unlike Begin2d, opening a 3D block brings no effect along, so the quad has nothing to be
    // drawn with.
    ASSERT_TRUE(m_renderer->Begin3d());
    DrawQuad();
    EndFrame();
    EXPECT_TRUE(Draws().empty());
}

TEST_F(RendererTest, TheCurrentTextureFollowsWhatTheDrawsUse)
{
    auto sheet = std::make_shared<TestSurfaceTexture>(64, 64);
    auto region = std::make_shared<TestProxyTexture>(sheet, 0.0f, 0.0f, 0.5f, 0.5f);
    auto animated = std::make_shared<TestAnimatedTexture>();
    auto slow = std::make_shared<TestSurfaceTexture>(4, 4);
    slow->slow = true;

    // The call answers the region itself, while the state keeps the sheet that holds the region's
    // pixels.
    EXPECT_EQ(m_renderer->SetCurrentTexture(region), region);
    EXPECT_EQ(State().currentTextureData, sheet);

    animated->frame = region;
    // An animated texture is replaced by its current frame, so the answer is the region and not
    // the animation.
    EXPECT_EQ(m_renderer->SetCurrentTexture(animated), region);
    animated->frame = sheet; // not a region: an animated texture then draws nothing
    EXPECT_EQ(m_renderer->SetCurrentTexture(animated), nullptr);
    EXPECT_EQ(State().currentTextureData, nullptr);

    // A slow texture is answered with nullptr. The next line shows that this does not stop an
    // ordinary texture from being accepted afterwards.
    EXPECT_EQ(m_renderer->SetCurrentTexture(slow), nullptr);
    EXPECT_EQ(m_renderer->SetCurrentTexture(sheet), sheet);
    EXPECT_EQ(State().currentTextureData, sheet);
}

TEST_F(RendererTest, TheFirstClipRectangleStaysAsTheBaseOfTheStack)
{
    // With nothing pushed yet the renderer answers a rectangle whose right edge is 0.
    EXPECT_EQ(m_renderer->GetClipRect().right, 0);
    m_renderer->PushClipRect(TRect(0, 0, 640, 480));
    m_renderer->PushClipRect(TRect(10, 10, 20, 20));
    EXPECT_EQ(m_device->GetClipRect().left, 10);
    m_renderer->PopClipRect();
    EXPECT_EQ(m_device->GetClipRect().right, 640);
    // Only the base is left by now, so this pop removes nothing: the stack keeps one entry and the
    // right edge stays at 640.
    m_renderer->PopClipRect();
    EXPECT_EQ(m_renderer->GetClipRect().right, 640);
    EXPECT_EQ(State().clipStack.size(), 1u);
}

TEST_F(RendererTest, PushingAndPoppingAViewportRestoresTheDeviceViewport)
{
    m_renderer->PushViewport(TRect(0, 0, 640, 480));
    m_renderer->PushViewport(TRect(100, 50, 300, 200));
    EXPECT_EQ(m_renderer->GetViewport().left, 100);
    m_renderer->PopViewport();
    const TRect& restored = m_renderer->GetViewport();
    // Compares the four edges as one list, so a failure prints all of them together.
    EXPECT_EQ(std::vector<int32_t>({restored.left, restored.top, restored.right, restored.bottom}),
              std::vector<int32_t>({0, 0, 640, 480}));
}

TEST_F(RendererTest, TheFirstViewportPushedBecomesAPermanentBase)
{
    m_renderer->PushViewport(TRect(5, 5, 100, 100));
    // The push found an empty stack and became its base, so the pop that matches it leaves the
    // viewport in place.
    m_renderer->PopViewport();
    ASSERT_EQ(State().viewportStack.size(), 1u);
    EXPECT_EQ(State().viewportStack[0].left, 5);
    EXPECT_EQ(m_renderer->GetViewport().left, 5);
}

TEST_F(RendererTest, SettingTheCurrentViewportAgainKeepsTheBatchAndTheProjection)
{
    m_renderer->SetViewport(TRect(0, 0, 640, 480));
    ASSERT_TRUE(m_renderer->BeginDraw());
    ASSERT_TRUE(m_renderer->Begin2d());
    DrawQuad();
    // The same rectangle again is no change: the batch keeps waiting and the projection stays
    // valid. The smaller one below draws the batch and drops the 2D projection, which depends on
    // the size of the viewport.
    m_renderer->SetViewport(TRect(0, 0, 640, 480));
    EXPECT_TRUE(State().drawCache->IsPending());
    EXPECT_TRUE(State().projectionIs2d);
    m_renderer->SetViewport(TRect(0, 0, 320, 240));
    EXPECT_FALSE(State().drawCache->IsPending());
    EXPECT_FALSE(State().projectionIs2d);
    EndFrame();
}

TEST_F(RendererTest, AFillIntoARenderTargetWhileAFrameIsOpenFailsAndRestoresTheStacks)
{
    auto target = std::make_shared<TestSurfaceTexture>(32, 32);
    target->renderTarget = true;
    // Gives both stacks their base entry first, so a size of 1 afterwards means that whatever
    // FillRect pushed is gone again.
    m_renderer->PushViewport(TRect(0, 0, 640, 480));
    m_renderer->PushClipRect(TRect(0, 0, 640, 480));
    ASSERT_TRUE(m_renderer->BeginDraw());
    // The open frame makes BeginRenderTarget fail inside FillRect, which has to log this and still
    // restore both stacks on the way out.
    m_renderer->FillRect(TRect(0, 0, 8, 8), TColor(1.0f, 0.0f, 0.0f, 1.0f), target);
    EndFrame();
    EXPECT_EQ(CountInLog(
                  "Attempt to draw to a render target texture with FillRect, and BeginRenderTarget() failed"),
              1);
    EXPECT_EQ(State().viewportStack.size(), 1u);
    EXPECT_EQ(State().clipStack.size(), 1u);
    EXPECT_EQ(m_renderer->GetViewport().right, 640);
}

TEST_F(RendererTest, OptionsReachTheRendererAndTheDeviceLayer)
{
    m_renderer->SetOption("fps", "0");
    EXPECT_FALSE(State().frameStatistics);
    // Options arrive as text, and the renderer keeps these two as numbers.
    m_renderer->SetOption("width", "800");
    m_renderer->SetOption("height", "600");
    EXPECT_EQ(State().width, 800);
    EXPECT_EQ(State().height, 600);
    EXPECT_EQ(m_renderer->GetOption("width"), str());
    // This option is not stored for later here but shows up as a line in the log, behind a fixed
    // prefix.
    m_renderer->SetOption("failure", "texture upload");
    EXPECT_EQ(CountInLog("DirectX Failure: texture upload"), 1);
}

TEST_F(RendererTest, TheAmbientColourOfThe3dStatesIsUnset)
{
    // Starts as opaque white so that an untouched variable can't pass. The alpha of -1 marks the
    // colour as unset, since no real colour has it.
    TColor ambient(1.0f, 1.0f, 1.0f, 1.0f);
    m_renderer->GetAmbientColor(ambient);
    EXPECT_EQ(ambient, TColor(0.0f, 0.0f, 0.0f, -1.0f));
}

// The clock source is a plain function, so the time it answers is kept in a global. The value
// stays from one test to the next, which is why the tests using it set their own start.
int32_t g_now = 0;
int32_t TestNow()
{
    return g_now;
}

TEST_F(RendererTest, TheFrameRateIsRecomputedEverySixtyFrames)
{
    SetMillisecondSource(&TestNow);
    g_now = 100000;
    for (int frame = 0; frame < 60; ++frame)
    {
        g_now += 10;
        ASSERT_TRUE(m_renderer->BeginDraw());
        m_renderer->EndDraw(true);
    }
    const float first = m_renderer->GetFrameRate();
    EXPECT_EQ(m_renderer->GetLastFrameTime(), 10);
    // One frame short of the next sixty, so although the frames now take 20 ms the rate must still
    // be the old one.
    for (int frame = 0; frame < 59; ++frame)
    {
        g_now += 20;
        ASSERT_TRUE(m_renderer->BeginDraw());
        m_renderer->EndDraw(true);
    }
    EXPECT_EQ(m_renderer->GetFrameRate(), first);
    g_now += 20;
    ASSERT_TRUE(m_renderer->BeginDraw());
    m_renderer->EndDraw(true);
    // The sixty frames since the last update have 59 gaps of 20 ms between them, 1180 ms in all.
    // The expected rate is 60 * 1000 / 1180, about 50.85, and not the plain 50 of one frame every
    // 20 ms.
    EXPECT_FLOAT_EQ(m_renderer->GetFrameRate(), 60000.0f / (59.0f * 20.0f));
}

TEST_F(RendererTest, TheThrashAveragesChangeAtARingBoundaryAtMostOnceASecond)
{
    SetMillisecondSource(&TestNow);
    g_now = 200000;
    auto texture = std::make_shared<TestSurfaceTexture>(16, 16);
    TSettings::Set("virtualvram", "0"); // every first use in a frame enters again
    for (int frame = 0; frame < 60; ++frame)
    {
        // At 100 ms a frame the sixty frames span six seconds, so the limit of one update a second
        // does not hold back the averages.
        g_now += 100;
        ASSERT_TRUE(m_renderer->BeginDraw());
        ASSERT_TRUE(m_renderer->Begin2d());
        // Draws on even frames only, so the texture enters in 30 of the 60. It takes 16 * 16 * 4 =
        // 1024 bytes, which gives an average of 512 and a maximum of 1024.
        if (frame % 2 == 0)
            DrawQuad(texture);
        EndFrame();
    }
    EXPECT_FLOAT_EQ(m_renderer->GetAverageThrash(), 16.0f * 16.0f * 4.0f / 2.0f);
    EXPECT_EQ(m_renderer->GetMaximumThrash(), 16u * 16u * 4u);
}

TEST_F(RendererTest, TheOverlayComposesItsStatisticsAndDrawsItsBoxAndText)
{
    SetMillisecondSource(&TestNow);
    g_now = 300000;
    // The overlay counts the sprites alive when it is drawn.
    std::vector<std::shared_ptr<TSprite>> sprites;
    // Tops the number up to 42 instead of making 42, so sprites that already exist do not upset
    // the text checked below. At most 42 may be alive at this point.
    while (TSprite::GetLiveCount() < 42)
        sprites.push_back(MakeSprite(0, nullptr));
    // The return value is the new setting: true now, and false when the overlay is switched off
    // again at the end.
    EXPECT_TRUE(m_renderer->ToggleOverlay());
    ASSERT_TRUE(m_renderer->BeginDraw());
    // The frame itself draws nothing, so both the text and the draws checked below come from the
    // overlay.
    m_renderer->EndDraw(true);
    const std::string text = m_renderer->GetOverlayText().CStr();
    // rfind with position 0 can only match at the very start, which makes this a test of the
    // prefix.
    EXPECT_EQ(text.rfind("Kilnworks Version 5.0.11.0 <br>", 0), 0u) << text;
    EXPECT_NE(text.find("Sprites: 42<br>"), std::string::npos) << text;
    EXPECT_NE(text.find("AvgTexThrash: 0kB<br>MaxMem: 0kB"), std::string::npos) << text;
    EXPECT_FALSE(m_renderer->IsIn2d());
    // The black box first, then the text's glyphs in pre-transformed vertices.
    ASSERT_GT(Draws().size(), 1u);
    EXPECT_NE(Draws().front().format, kVertexFormatScreen);
    EXPECT_EQ(Draws().back().format, kVertexFormatScreen);
    EXPECT_FALSE(m_renderer->ToggleOverlay());
    // Deletes the shared instance while the fixture's renderer still exists, ahead of TearDown.
    TMwMiniVecDraw::DeleteInstance();
}

TEST_F(RendererTest, AScoped2dBlockEndsOnlyWhatItBegan)
{
    {
        // There is no frame, so the block can't begin. Its destructor runs at the closing brace
        // and must then leave End2d alone, which the log count below confirms.
        TScoped2d outside;
        EXPECT_FALSE(outside.IsActive());
    }
    EXPECT_EQ(CountInLog("End2d called when not in Begin2d state"), 0);
    ASSERT_TRUE(m_renderer->BeginDraw());
    {
        // The inner braces end the object's life before the frame does, so the check after them
        // sees what the destructor did and EndDraw finds no open block.
        TScoped2d block;
        EXPECT_TRUE(block.IsActive());
        EXPECT_TRUE(m_renderer->IsIn2d());
    }
    EXPECT_FALSE(m_renderer->IsIn2d());
    m_renderer->EndDraw(true);
}

} // namespace
} // namespace TRendererTestFile
