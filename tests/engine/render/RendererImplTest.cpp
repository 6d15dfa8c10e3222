/*
 * Drives the renderer against a null graphics device that records calls, states, textures and
 * draws, and checks what reached that device. Requests go in through m_device or m_renderer and
 * the results are read back from m_null, from Draws() and from the log. Tests of state caching
 * share one pattern: request and draw once to bring the device to a known state, reset the call
 * counters, then draw again and count only what the second draw sent. Device loss is simulated
 * with SetLost and with lost, reset and restored events, whose order matters.
 */
#include "engine/foundation/TLoader.h"
#include "engine/foundation/TSettings.h"
#include "engine/render/RenderTypes.h"
#include "tests/engine/render/DeviceTextures.h"
#include "tests/engine/render/NullRendererFixture.h"

#include <gtest/gtest.h>

#include <memory>

using namespace KW50;

namespace RendererImplTestFile
{
namespace
{

class RendererImplNullTest : public NullRendererTest
{
protected:
    void TearDown() override
    {
        // The textures were created on m_null, so the fixture gives up its references before the
        // base class tears down.
        m_textures.clear();
        NullRendererTest::TearDown();
    }

    // The fixture keeps its own reference, so a test may pass the result straight on as a
    // temporary and the texture still lives until TearDown.
    std::shared_ptr<DeviceBackedTexture> MakeTexture(int32_t width, int32_t height, bool renderTarget = false)
    {
        auto texture = std::make_shared<DeviceBackedTexture>(m_null, width, height, renderTarget);
        m_textures.push_back(texture);
        return texture;
    }

    // The states the default 2D effect asks for, with a texture.
    void RequestSpriteStates(const std::shared_ptr<TTexture>& texture)
    {
        m_device->SetTexture(texture);
        m_device->SetTextureFilter(kFilterLinear);
        m_device->SetTextureAddressing(kAddressClamp, kAddressClamp, 0);
        m_device->SetBlendMode(kBlendAlpha);
        m_device->SetWriteColour(true);
        m_device->SetWriteAlpha(true);
        m_device->SetAlphaTest(1);
        m_device->SetCullMode(kCullNone);
        m_device->SetDepthTest(false);
        m_device->SetDepthWrite(false);
    }

    void DrawQuad()
    {
        const auto quad = Quad(0.0f, 0.0f, 8.0f, 8.0f);
        m_device->DrawVertices(kPrimitiveTriangleFan, FanOf(quad));
    }

    void DrawLitTriangle()
    {
        // Each row reads as position, normal and texture coordinates; all three normals are (0, 0,
        // -1).
        const TVertexLit triangle[3] = {
            {0, 0, 0, 0, 0, -1, 0, 0}, {1, 0, 0, 0, 0, -1, 1, 0}, {0, 1, 0, 0, 0, -1, 0, 1}};
        m_device->DrawVertices(kPrimitiveTriangleList, TVertexSet(triangle, 3));
    }

    uint32_t RenderState(TGfxRenderState state) const { return m_null->GetRenderState(state); }

    std::vector<std::shared_ptr<DeviceBackedTexture>> m_textures;
};

TEST_F(RendererImplNullTest, ASecondIdenticalDrawCommitsNothing)
{
    auto texture = MakeTexture(8, 8);
    RequestSpriteStates(texture);
    DrawQuad();
    // Shows that the first draw does send states; without this, the zero expected below would also
    // pass if nothing were ever counted.
    EXPECT_GT(m_null->GetStateCallCount(), 0);
    EXPECT_EQ(m_null->GetBoundTexture(0), texture->GetDeviceTexture());

    // Clears the call counters only: the recorded draws stay, which is why two draws are expected
    // at the end.
    m_null->ResetCallCounts();
    RequestSpriteStates(texture);
    DrawQuad();
    EXPECT_EQ(m_null->GetStateCallCount(), 0);
    ASSERT_EQ(Draws().size(), 2u);
    EXPECT_EQ(Draws()[1].format, kVertexFormat2d);
}

TEST_F(RendererImplNullTest, ChangingOnlyWriteAlphaSendsOnlyTheNewAlphaFactors)
{
    RequestSpriteStates(MakeTexture(8, 8));
    // Replace gives alpha factors One and Zero, so the source alpha overwrites the target's while
    // alpha writing is on.
    m_device->SetBlendMode(kBlendReplace);
    DrawQuad();
    EXPECT_EQ(RenderState(TGfxRenderState::SrcBlendAlpha), static_cast<uint32_t>(TGfxBlend::One));
    EXPECT_EQ(RenderState(TGfxRenderState::DestBlendAlpha), static_cast<uint32_t>(TGfxBlend::Zero));

    m_null->ResetCallCounts();
    m_device->SetWriteAlpha(false);
    DrawQuad();
    // Exactly the two alpha factors change. They become Zero and One, so the result is source * 0
    // + target * 1 and the target keeps its alpha; the colour factors and all other states must
    // not be sent again.
    EXPECT_EQ(m_null->GetCallCount(TNullGraphicsDevice::Call::RenderState), 2);
    EXPECT_EQ(RenderState(TGfxRenderState::SrcBlendAlpha), static_cast<uint32_t>(TGfxBlend::Zero));
    EXPECT_EQ(RenderState(TGfxRenderState::DestBlendAlpha), static_cast<uint32_t>(TGfxBlend::One));
}

TEST_F(RendererImplNullTest, AnUnknownBlendModeIsLoggedOnceAndCountsAsApplied)
{
    RequestSpriteStates(MakeTexture(8, 8));
    // No blend mode has the number 9. The first draw logs it and the second finds the request
    // unchanged, so there is one log line for two draws, and both draws still go through.
    m_device->SetBlendMode(9);
    DrawQuad();
    DrawQuad();
    EXPECT_EQ(CountInLog("Unknown blendMode 9"), 1);
    EXPECT_EQ(Draws().size(), 2u);
}

TEST_F(RendererImplNullTest, AfterADeviceResetTheFirstDrawSendsEveryStateAgain)
{
    auto texture = MakeTexture(8, 8);
    RequestSpriteStates(texture);
    DrawQuad();
    // The count from a device that had been sent nothing by a draw yet, used as the measure of a
    // full set of states.
    const int32_t first = m_null->GetStateCallCount();

    m_device->OnDeviceEvent(kDeviceEventReset);
    m_device->OnDeviceEvent(kDeviceEventRestored);
    // Reset after the events, so that calls made while handling them do not count towards the
    // draw.
    m_null->ResetCallCounts();
    RequestSpriteStates(texture);
    DrawQuad();
    EXPECT_EQ(m_null->GetStateCallCount(), first);
}

TEST_F(RendererImplNullTest, ADisabledLightIsSwitchedOffWithoutBeingSent)
{
    // A default light is enabled, so the first draw sends its data and switches it on.
    TLight light;
    m_device->SetLight(0, light);
    DrawLitTriangle();
    EXPECT_EQ(m_null->GetCallCount(TNullGraphicsDevice::Call::Light), 1);
    EXPECT_TRUE(m_null->IsLightEnabled(0));

    m_null->ResetCallCounts();
    light.enabled = false;
    m_device->SetLight(0, light);
    DrawLitTriangle();
    // Only the switch goes to the device: one LightEnable call and no Light call, since the values
    // of a light that is off have no effect.
    EXPECT_EQ(m_null->GetCallCount(TNullGraphicsDevice::Call::Light), 0);
    EXPECT_EQ(m_null->GetCallCount(TNullGraphicsDevice::Call::LightEnable), 1);
    EXPECT_FALSE(m_null->IsLightEnabled(0));
}

TEST_F(RendererImplNullTest, WireframeLitMeshesLeaveWireframeAfterEachDraw)
{
    m_device->SetRenderMode(kRenderModeWireframe);
    DrawLitTriangle();
    ASSERT_EQ(Draws().size(), 1u);
    // The draw record holds the fill mode at the time of the draw, while RenderState reads the
    // present one. Wireframe in the first and solid in the second shows that the mode was put back
    // after drawing.
    EXPECT_EQ(Draws()[0].fillMode, static_cast<uint32_t>(TGfxFill::Wireframe));
    EXPECT_EQ(RenderState(TGfxRenderState::FillMode), static_cast<uint32_t>(TGfxFill::Solid));
    EXPECT_EQ(RenderState(TGfxRenderState::Lighting), 1u);
}

TEST_F(RendererImplNullTest, TheToonModeBindsCubeMapRampAndTextureAndRebindsStage0Afterwards)
{
    auto texture = MakeTexture(4, 4);
    auto ramp = MakeTexture(4, 1);
    RequestSpriteStates(texture);
    m_device->SetSecondTexture(ramp);
    m_device->SetRenderMode(kRenderModeToon);
    DrawLitTriangle();
    ASSERT_EQ(Draws().size(), 1u);
    EXPECT_EQ(Draws()[0].format, -1) << "drawn with the toon program";
    EXPECT_EQ(m_null->GetBoundTexture(0), m_device->GetNormalisationCubeMap());
    EXPECT_EQ(m_null->GetBoundTexture(2), ramp->GetDeviceTexture());
    EXPECT_EQ(m_null->GetBoundTexture(3), texture->GetDeviceTexture());

    // The requested texture has not changed since before the toon draw, but that draw left the
    // cube map on stage 0. Comparing requests alone would miss this and draw the quad with the
    // cube map.
    m_device->SetRenderMode(kRenderModeGouraud);
    DrawQuad();
    EXPECT_EQ(m_null->GetBoundTexture(0), texture->GetDeviceTexture());
}

TEST_F(RendererImplNullTest, ProxiesOfOneTextureKeepItBound)
{
    auto atlas = MakeTexture(16, 16);
    auto first = std::make_shared<TestProxyTexture>(atlas, 0.0f, 0.0f, 0.5f, 0.5f);
    auto second = std::make_shared<TestProxyTexture>(atlas, 0.5f, 0.0f, 0.5f, 0.5f);
    RequestSpriteStates(first);
    DrawQuad();
    EXPECT_EQ(m_null->GetBoundTexture(0), atlas->GetDeviceTexture());

    // Both proxies stand for the same atlas, so the switch must be judged by the device texture
    // behind them, not by the proxy object; the second draw then binds nothing.
    m_null->ResetCallCounts();
    RequestSpriteStates(second);
    DrawQuad();
    EXPECT_EQ(m_null->GetCallCount(TNullGraphicsDevice::Call::Texture), 0);
}

TEST_F(RendererImplNullTest, ALostDeviceHoldsTheLoaderOnceAndTheResetResumesDrawing)
{
    TLoader loader;
    m_null->SetLost(true);
    EXPECT_FALSE(m_device->BeginScene());
    EXPECT_FALSE(m_device->IsUsable());
    EXPECT_EQ(CountInLog("TRenderer::BeginDraw: D3DERR_DEVICELOST on BeginScene"), 1);
    DrawQuad();
    EXPECT_TRUE(Draws().empty()) << "nothing is drawn while lost";

    m_device->OnDeviceEvent(kDeviceEventLost);
    // A repeated lost event must not hold the loader a second time, because the single reset below
    // has to release it completely.
    m_device->OnDeviceEvent(kDeviceEventLost);
    EXPECT_TRUE(m_device->IsLoaderHeld());
    EXPECT_FALSE(loader.IsEnabled());

    m_null->SetLost(false);
    m_device->OnDeviceEvent(kDeviceEventReset);
    // The loader is released by the reset itself, before the restored event arrives.
    EXPECT_FALSE(m_device->IsLoaderHeld());
    EXPECT_TRUE(loader.IsEnabled());
    m_device->OnDeviceEvent(kDeviceEventRestored);
    EXPECT_TRUE(m_device->IsUsable());
    EXPECT_TRUE(m_device->BeginScene());
    DrawQuad();
    // One draw in total, which also confirms that the quad drawn while the device was lost left no
    // record.
    EXPECT_EQ(Draws().size(), 1u);
    m_device->EndScene(true);
}

TEST_F(RendererImplNullTest, TheCubeMapIsBuiltOnTheFirstRestoreAfterAResetAndHoldsUnitVectors)
{
    m_device->OnDeviceEvent(kDeviceEventLost);
    EXPECT_EQ(m_device->GetNormalisationCubeMap(), nullptr);
    m_device->OnDeviceEvent(kDeviceEventRestored);
    EXPECT_EQ(m_device->GetNormalisationCubeMap(), nullptr) << "only a restore right after a reset builds it";
    m_device->OnDeviceEvent(kDeviceEventReset);
    m_device->OnDeviceEvent(kDeviceEventRestored);
    TGraphicsTexture* cube = m_device->GetNormalisationCubeMap();
    ASSERT_NE(cube, nullptr);
    // A further restore without a new reset keeps the existing cube map instead of building
    // another.
    m_device->OnDeviceEvent(kDeviceEventRestored);
    EXPECT_EQ(m_device->GetNormalisationCubeMap(), cube);

    struct TTexel
    {
        int32_t face, column, row;
        uint8_t red, green, blue;
    };
    // The expected bytes fit v * 127 + 127, cut to an integer, for the unit vector through the
    // texel's centre. Texel 64 lies at 64.5 / 64 - 1 = 0.0078, so face 0 gives about (1, -0.0078,
    // -0.0078) and thus 253, 126, 126. At corner 0, 0 the three parts are near 0.577, and 0.577 *
    // 127 + 127 gives 200.
    const TTexel cases[] = {
        {0, 64, 64, 253, 126, 126}, {0, 0, 0, 200, 200, 200},   {0, 127, 127, 200, 53, 53},
        {1, 64, 64, 0, 126, 127},   {2, 64, 64, 127, 253, 127}, {3, 64, 64, 127, 0, 126},
        {4, 64, 64, 127, 126, 253}, {5, 64, 64, 126, 126, 0},
    };
    for (const TTexel& c : cases)
    {
        std::vector<uint8_t> pixels;
        ASSERT_TRUE(m_null->GetTexturePixels(cube, c.face, pixels));
        // Faces are 128 texels wide with four bytes per texel, stored blue, green, red, alpha.
        // Texel 127, 127 starts at (127 * 128 + 127) * 4 = 65532, the last four bytes of the face.
        const uint8_t* texel = &pixels[(static_cast<size_t>(c.row) * 128 + c.column) * 4];
        EXPECT_EQ(texel[2], c.red) << "face " << c.face << " texel " << c.column << ", " << c.row;
        EXPECT_EQ(texel[1], c.green) << "face " << c.face << " texel " << c.column << ", " << c.row;
        EXPECT_EQ(texel[0], c.blue) << "face " << c.face << " texel " << c.column << ", " << c.row;
        EXPECT_EQ(texel[3], 255);
    }
}

TEST_F(RendererImplNullTest, AClipRectangleThatCoversTheTargetTurnsScissoringOff)
{
    // The clip rectangle reaches the device at once, without a draw, and is passed as left, top,
    // right, bottom.
    m_device->SetClipRect(TRect(10, 20, 30, 40));
    EXPECT_EQ(RenderState(TGfxRenderState::ScissorTestEnable), 1u);
    int32_t rect[4];
    m_null->GetScissorRect(rect);
    EXPECT_EQ(rect[0], 10);
    EXPECT_EQ(rect[1], 20);
    EXPECT_EQ(rect[2], 30);
    EXPECT_EQ(rect[3], 40);

    m_device->SetClipRect(TRect(0, 0, kWidth, kHeight));
    EXPECT_EQ(RenderState(TGfxRenderState::ScissorTestEnable), 0u);
}

TEST_F(RendererImplNullTest, The2dProjectionPutsViewportPixelsOnPixelEdges)
{
    struct TCase
    {
        TRect viewport;
        TVec3 point;
        float ndcX, ndcY;
    };
    // Points are relative to the requested viewport's top left corner. In the third case the
    // viewport is 200 by 200, so (100, 100) is its centre and maps to 0, 0. In the fourth, x = 10
    // from a left edge of -10 is target pixel 0, hence -1.
    const TCase cases[] = {
        {TRect(0, 0, kWidth, kHeight), TVec3(0, 0, 0), -1.0f, 1.0f},
        {TRect(0, 0, kWidth, kHeight), TVec3(kWidth, kHeight, 0), 1.0f, -1.0f},
        {TRect(100, 50, 300, 250), TVec3(100, 100, 0), 0.0f, 0.0f},
        // A viewport starting left of the target: the device viewport starts at the target's edge.
        {TRect(-10, 0, 100, 50), TVec3(10, 0, 0), -1.0f, 1.0f},
        // One reaching past the target's right edge ends there.
        {TRect(600, 0, 700, 50), TVec3(40, 0, 0), 1.0f, 1.0f},
    };
    for (const TCase& c : cases)
    {
        m_device->SetViewport(c.viewport.left, c.viewport.top, c.viewport.right, c.viewport.bottom);
        m_device->Set2dProjection(0.0f, 1.0f);
        TMat4 projection;
        m_device->GetProjectionTransform(projection);
        const TVec3 ndc = c.point * projection;
        // The tolerance is tight enough to catch a half-pixel shift, which in a viewport 200
        // pixels wide would move the result by 0.005.
        EXPECT_NEAR(ndc.x, c.ndcX, 1e-5f) << c.viewport.left << ", " << c.viewport.top;
        EXPECT_NEAR(ndc.y, c.ndcY, 1e-5f) << c.viewport.left << ", " << c.viewport.top;
    }
}

TEST_F(RendererImplNullTest, ARenderTargetMustBeARenderTargetTexture)
{
    EXPECT_FALSE(m_device->BeginRenderTarget(MakeTexture(8, 8)));
    EXPECT_FALSE(m_device->BeginRenderTarget(nullptr));
    // Both refusals, the plain texture and the null one, are silent: the caller learns of them
    // only from the return value.
    EXPECT_EQ(CountInLog("BeginRenderTarget"), 0);
    EXPECT_FALSE(m_device->IsInRenderTarget());
}

TEST_F(RendererImplNullTest, ARenderTargetThatCannotBeginLeavesTheBackBufferCurrent)
{
    // The target is much smaller than the back buffer, so a target rectangle or viewport left over
    // from the failed begin would show up as a right edge of 32.
    auto target = MakeTexture(32, 16, true);
    m_renderer->SetViewport(TRect(0, 0, kWidth, kHeight));
    m_null->SetLost(true);
    EXPECT_FALSE(m_device->BeginRenderTarget(target));
    EXPECT_FALSE(m_device->IsInRenderTarget());
    EXPECT_EQ(m_null->GetRenderTarget(), nullptr);
    EXPECT_EQ(m_device->GetTargetRect().right, kWidth);
    EXPECT_EQ(m_device->GetViewport().right, kWidth);
}

TEST_F(RendererImplNullTest, FillRectOnAPlainTextureWritesExactlyTheHalfOpenRectangle)
{
    auto texture = MakeTexture(4, 3);
    m_device->FillRect(1, 1, 3, 2, TColor(1.0f, 0.0f, 0.0f, 1.0f), texture);
    std::vector<uint8_t> pixels;
    ASSERT_TRUE(m_null->GetTexturePixels(texture->GetDeviceTexture(), 0, pixels));
    for (int32_t y = 0; y < 3; ++y)
        for (int32_t x = 0; x < 4; ++x)
        {
            // Right and bottom are exclusive: 1, 1, 3, 2 covers x = 1 and 2 in row 1, two of the
            // twelve pixels. The others must still be zero.
            const bool inside = x >= 1 && x < 3 && y == 1;
            const uint8_t* pixel = &pixels[(static_cast<size_t>(y) * 4 + x) * 4];
            EXPECT_EQ(pixel[2], inside ? 255 : 0) << x << ", " << y;
            EXPECT_EQ(pixel[3], inside ? 255 : 0) << x << ", " << y;
        }
}

TEST_F(RendererImplNullTest, FillRectOutsideAFrameDrawsAFrameOfItsOwnAndKeepsTheRequest)
{
    m_device->SetBlendMode(kBlendAdditive);
    m_device->SetViewport(0, 0, kWidth, kHeight);
    // A null texture means the current target. No frame is open here, so the fill has to begin and
    // end a scene itself, and it leaves the renderer not drawing.
    m_device->FillRect(10, 10, 20, 20, TColor(0.0f, 1.0f, 0.0f, 1.0f), nullptr);
    EXPECT_EQ(m_null->GetScenesBegun(), 1);
    EXPECT_EQ(m_null->GetScenesEnded(), 1);
    ASSERT_EQ(Draws().size(), 1u);
    EXPECT_EQ(Draws()[0].primitive, TGfxPrimitive::TriangleFan);
    EXPECT_EQ(Draws()[0].vertexCount, 4);
    EXPECT_EQ(RenderState(TGfxRenderState::SrcBlend), static_cast<uint32_t>(TGfxBlend::One)) << "unblended";
    // The fill uses its own blending on the device, but the caller's request must still read
    // additive afterwards.
    EXPECT_EQ(m_device->GetRequestedState().blendMode, kBlendAdditive);
    EXPECT_FALSE(m_renderer->IsDrawing());
}

TEST_F(RendererImplNullTest, FillRectInside3dLeaves3dAndPutsTheTransformsBack)
{
    ASSERT_TRUE(m_renderer->BeginDraw());
    ASSERT_TRUE(m_renderer->Begin3d());
    TMat4 view;
    view.Translate(TVec3(1.0f, 2.0f, 3.0f));
    m_renderer->SetViewTransform(view);
    // The fill is made in the middle of a 3D section, so 3D mode and the view transform set above
    // must both be in place again when it returns.
    m_device->FillRect(0, 0, 5, 5, TColor(1.0f, 1.0f, 1.0f, 1.0f), nullptr);
    EXPECT_TRUE(m_renderer->IsIn3d());
    EXPECT_FALSE(m_renderer->IsIn2d());
    TMat4 after;
    m_device->GetViewTransform(after);
    // The translation is held in the fourth row of the matrix.
    EXPECT_EQ(after.row[3].x, 1.0f);
    EXPECT_EQ(after.row[3].z, 3.0f);
    m_renderer->End3d();
    m_renderer->EndDraw(true);
    EXPECT_EQ(Draws().size(), 1u);
}

TEST_F(RendererImplNullTest, TheGfxnullOptionChoosesTheBackEnd)
{
    EXPECT_EQ(m_device->GetOption("gfxnull"), str("1"));
    m_device->SetOption("gfxnull", "0");
    EXPECT_FALSE(m_device->GetGraphicsDevice()->IsNull());
    EXPECT_EQ(m_device->GetOption("gfxnull"), str("0"));
    // The shutdown setting overrides the stored option, so gfxnull reads 1 although 0 was set
    // last.
    TSettings::Set("shutdown", "1");
    EXPECT_EQ(m_device->GetOption("gfxnull"), str("1")) << "a shutting-down engine draws nothing";
    // Settings are reached through static calls rather than through the fixture, so the value is
    // put back here to keep it from carrying over into later tests.
    TSettings::Set("shutdown", "0");
    m_device->SetOption("gfxnull", "1");
    EXPECT_TRUE(m_device->GetGraphicsDevice()->IsNull());
    EXPECT_EQ(m_device->GetOption("other"), str());
}

TEST_F(RendererImplNullTest, TheResourceReportCountsDeviceTexturesOnlyWhileEnabled)
{
    m_device->ReportResourceStats();
    EXPECT_EQ(CountInLog("This frame:"), 0) << "nothing is reported before statistics are on";
    m_device->EnableResourceStats(true);
    // Created after the statistics are switched on, so that its device texture is counted.
    auto texture = MakeTexture(8, 4);
    texture->Fill(0xFFFFFFFFu);
    m_device->ReportResourceStats();
    const std::string log = Log();
    // 8 * 4 pixels at four bytes each make 128 bytes.
    EXPECT_NE(log.find("Approx bytes downloaded by DX             128"), std::string::npos) << log;
    EXPECT_NE(log.find("Number of objects created in VRAM           1"), std::string::npos) << log;
    m_device->OnDeviceEvent(kDeviceEventLost);
    m_device->ReportResourceStats();
    // The count stays at the one report made before the loss, so the second call wrote nothing.
    EXPECT_EQ(CountInLog("This frame:"), 1) << "a lost device ends the statistics";
}

TEST_F(RendererImplNullTest, TheFailureOptionIsLogged)
{
    // This option acts as a message: its value is written to the log after a fixed prefix.
    m_device->SetOption("failure", "CreateTexture");
    EXPECT_EQ(CountInLog("DirectX Failure: CreateTexture"), 1);
}

} // namespace
} // namespace RendererImplTestFile
