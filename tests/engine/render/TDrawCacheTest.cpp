/*
 * Checks how the draw cache gathers small draws into one batch and when it hands that batch to the
 * device. Draws go in through the renderer or straight through Add and AddIndexed, and the null
 * device records what arrives, so a test can compare what is pending with what was drawn. A batch
 * goes on growing while texture, vertex format and kind of list stay the same and there is room.
 * Otherwise it is drawn first, which keeps the drawing order.
 */
#include "engine/render/TDrawCache.h"

#include "engine/render/TTextureTracker.h"
#include "engine/scene/T2dEffect.h"
#include "tests/engine/render/NullRendererFixture.h"
#include "tests/support/TestTextures.h"

#include <cstring>

using namespace KW50;

namespace TDrawCacheTestFile
{
namespace
{

using TDraw = TNullGraphicsDevice::TDraw;

class DrawCacheTest : public NullRendererTest
{
protected:
    void SetUp() override
    {
        NullRendererTest::SetUp();
        ASSERT_TRUE(m_renderer->BeginDraw());
        ASSERT_TRUE(m_renderer->Begin2d());
        // Starting the frame and the 2D mode may draw too. Clearing the record here lets the tests
        // count from zero.
        m_null->ClearDraws();
    }
    void TearDown() override
    {
        // Some tests end the 2D mode and the frame themselves, so each is ended only if it is
        // still open, the inner one first.
        if (m_renderer->IsIn2d())
            m_renderer->End2d();
        if (m_renderer->IsDrawing())
            m_renderer->EndDraw(true);
        NullRendererTest::TearDown();
    }

    TDrawCache& Cache() const { return *State().drawCache; }

    // Adds one quad as a fan of four corners, which takes six vertices in the batch. Without a
    // texture, nullptr, it is batched as well.
    void DrawQuad(const std::shared_ptr<TTexture>& texture, float x = 0.0f)
    {
        m_renderer->GetDefault2dEffect()->SetTexture(texture);
        const auto quad = Quad(x, 0.0f, 10.0f, 10.0f);
        m_renderer->DrawVertices(kPrimitiveTriangleFan, FanOf(quad));
    }

    // Texture coordinates of a batched 2D vertex.
    std::pair<float, float> BatchedUV(int32_t vertex) const
    {
        TVertexColoured v;
        // The batch is kept as raw bytes because its vertex format can change, so the vertex is
        // copied out. This holds only while the batch has the 2D format.
        std::memcpy(&v, Cache().GetVertexBytes() + vertex * sizeof(TVertexColoured), sizeof(v));
        return {v.u, v.v};
    }

    static void ExpectDraw(const TDraw& draw, TGfxPrimitive primitive, int32_t vertices, int32_t indices = 0)
    {
        EXPECT_EQ(draw.primitive, primitive);
        EXPECT_EQ(draw.vertexCount, vertices);
        EXPECT_EQ(draw.indexCount, indices);
    }
};

TEST_F(DrawCacheTest, TwoQuadsOfOneTextureReachTheDeviceAsOneListOfTwelveVertices)
{
    auto texture = std::make_shared<TestSurfaceTexture>(64, 64);
    DrawQuad(texture, 0.0f);
    DrawQuad(texture, 20.0f);
    // Nothing has been drawn yet: the second quad joined the first. Ending the 2D mode and the
    // frame makes the batch reach the device.
    EXPECT_TRUE(Draws().empty());
    EXPECT_EQ(Cache().GetPendingVertexCount(), 12);
    m_renderer->End2d();
    m_renderer->EndDraw(true);
    ASSERT_EQ(Draws().size(), 1u);
    ExpectDraw(Draws()[0], TGfxPrimitive::TriangleList, 12);
    EXPECT_EQ(Draws()[0].primitiveCount, 4);
}

TEST_F(DrawCacheTest, AFanBecomesTwoTrianglesSharingTheFirstAndThirdCorner)
{
    DrawQuad(nullptr);
    const auto quad = Quad(0.0f, 0.0f, 10.0f, 10.0f);
    // Gives the fan's corner for each of the six vertices in the batch: triangle 0, 1, 2 and then
    // triangle 0, 2, 3.
    const int expected[6] = {0, 1, 2, 0, 2, 3};
    for (int i = 0; i < 6; ++i)
    {
        TVertexColoured v;
        std::memcpy(&v, Cache().GetVertexBytes() + i * sizeof(TVertexColoured), sizeof(v));
        EXPECT_EQ(v.x, quad[expected[i]].x) << i;
        EXPECT_EQ(v.y, quad[expected[i]].y) << i;
    }
}

// Lines are not batched. The pending triangles must go out before them, or the lines would end up
// under a quad that was drawn earlier.
TEST_F(DrawCacheTest, ALineListDrawsTheBatchFirstAndThenItselfAtOnce)
{
    DrawQuad(nullptr);
    const TVertexColoured line[2] = {{0.0f, 0.0f, 0.1f, 0xffffffffu, 0.0f, 0.0f},
                                     {5.0f, 5.0f, 0.1f, 0xffffffffu, 0.0f, 0.0f}};
    m_renderer->DrawVertices(kPrimitiveLineList, TVertexSet(line, 2));
    ASSERT_EQ(Draws().size(), 2u);
    ExpectDraw(Draws()[0], TGfxPrimitive::TriangleList, 6);
    ExpectDraw(Draws()[1], TGfxPrimitive::LineList, 2);
    EXPECT_FALSE(Cache().IsPending());
}

TEST_F(DrawCacheTest, TextureCoordinatesMapIntoThePartOfTheDeviceTextureTheImageFills)
{
    DrawQuad(std::make_shared<TestSurfaceTexture>(100, 60, 128, 64));
    EXPECT_EQ(BatchedUV(0), std::make_pair(0.0f, 0.0f));
    // Vertex 2 is the corner (1, 1). The image fills 100 of 128 columns and 60 of 64 rows: 100 /
    // 128 = 0.78125 and 60 / 64 = 0.9375.
    EXPECT_EQ(BatchedUV(2), std::make_pair(0.78125f, 0.9375f));
}

TEST_F(DrawCacheTest, AtlasRegionsShareOneBatchAndAnotherTextureDrawsIt)
{
    auto sheet = std::make_shared<TestSurfaceTexture>(256, 256);
    auto left = std::make_shared<TestProxyTexture>(sheet, 0.0f, 0.0f, 0.5f, 0.5f);
    auto right = std::make_shared<TestProxyTexture>(sheet, 0.5f, 0.0f, 0.5f, 0.5f);
    DrawQuad(left);
    DrawQuad(right);
    EXPECT_TRUE(Draws().empty());
    // The first quad takes vertices 0 to 5, so 8 is the third vertex of the second quad. Its
    // region starts at (0.5, 0) with size (0.5, 0.5), which gives u = 0.5 + 1 * 0.5 = 1 and v = 0
    // + 1 * 0.5 = 0.5.
    EXPECT_EQ(BatchedUV(8), std::make_pair(1.0f, 0.5f)); // the second region's corner (1, 1)

    DrawQuad(std::make_shared<TestSurfaceTexture>(8, 8));
    ASSERT_EQ(Draws().size(), 1u);
    ExpectDraw(Draws()[0], TGfxPrimitive::TriangleList, 12);
    EXPECT_EQ(Cache().GetPendingVertexCount(), 6);
}

// Plain and indexed triangles cannot share a batch, so the plain one is drawn first. Indexed sets
// can follow one another in a batch if their indices are moved.
TEST_F(DrawCacheTest, IndexedListsFollowingPlainOnesDrawThemFirstAndAreOffsetByPendingVertices)
{
    const auto quad = Quad(0.0f, 0.0f, 10.0f, 10.0f);
    const TVertexColoured six[6] = {quad[0], quad[1], quad[2], quad[0], quad[2], quad[3]};
    const uint16_t indices[6] = {0, 1, 2, 0, 2, 3};
    Cache().Add(kPrimitiveTriangleList, TVertexSet(six, 6));
    Cache().AddIndexed(kPrimitiveTriangleList, TVertexSet(quad.data(), 4), indices, 6);
    ASSERT_EQ(Draws().size(), 1u);
    ExpectDraw(Draws()[0], TGfxPrimitive::TriangleList, 6);

    // The four vertices of the quad are pending, so the new indices move up by 4 and 0, 1, 2
    // become 4, 5, 6. The batch then has 4 + 6 = 10 vertices and 6 + 6 = 12 indices, which make
    // four triangles.
    Cache().AddIndexed(kPrimitiveTriangleList, TVertexSet(six, 6), indices, 6);
    EXPECT_EQ(Cache().GetPendingVertexCount(), 10);
    EXPECT_EQ(Cache().GetPendingIndexCount(), 12);
    const uint16_t* batched = Cache().GetIndices();
    EXPECT_EQ(std::vector<uint16_t>(batched + 6, batched + 12), (std::vector<uint16_t>{4, 5, 6, 4, 6, 7}));

    Cache().Flush();
    ASSERT_EQ(Draws().size(), 2u);
    ExpectDraw(Draws()[1], TGfxPrimitive::TriangleList, 10, 12);
    EXPECT_EQ(Draws()[1].primitiveCount, 4);
}

// Strips cannot be joined by appending indices, since the new ones would form triangles with the
// end of the strip before. The pending quad is therefore drawn first and the strip on its own.
TEST_F(DrawCacheTest, AnIndexedStripIsDrawnAtOnce)
{
    DrawQuad(nullptr);
    const auto quad = Quad(0.0f, 0.0f, 10.0f, 10.0f);
    const uint16_t indices[4] = {0, 1, 3, 2};
    Cache().AddIndexed(kPrimitiveTriangleStrip, TVertexSet(quad.data(), 4), indices, 4);
    ASSERT_EQ(Draws().size(), 2u);
    ExpectDraw(Draws()[1], TGfxPrimitive::TriangleStrip, 4, 4);
}

TEST_F(DrawCacheTest, AChangeOfVertexFormatDrawsTheBatch)
{
    DrawQuad(nullptr);
    const TVertexScreen screen[3] = {};
    Cache().Add(kPrimitiveTriangleList, TVertexSet(screen, 3));
    ASSERT_EQ(Draws().size(), 1u);
    // The first draw has the stride of the 2D vertex, 24 bytes: five floats and a colour of four
    // bytes each. The screen vertices that caused it stay pending until the flush.
    EXPECT_EQ(Draws()[0].stride, 24);
    Cache().Flush();
    ASSERT_EQ(Draws().size(), 2u);
    EXPECT_EQ(Draws()[1].stride, 28);
}

TEST_F(DrawCacheTest, AFullBatchIsDrawnBeforeMoreIsAddedAndTooLargeASetIsDropped)
{
    const TVertexColoured one[3] = {};
    Cache().Add(kPrimitiveTriangleList, TVertexSet(one, 3)); // takes the 2D format
    Cache().Flush();
    m_null->ClearDraws();
    const int32_t capacity = Cache().GetVertexCapacity();
    ASSERT_GT(capacity, 6);
    std::vector<TVertexColoured> many(static_cast<size_t>(capacity) + 1);
    // One vertex more than an empty batch can take. The set is dropped whole, not split, and
    // leaves nothing pending.
    Cache().Add(kPrimitiveTriangleList, TVertexSet(many.data(), capacity + 1));
    EXPECT_FALSE(Cache().IsPending());

    // With room for 100 vertices, for example, this is (33 - 1) * 3 = 96. Between 3 and 5 places
    // stay free, so the six vertices added next cannot fit and the full batch has to be drawn.
    const int32_t almostFull = (capacity / 3 - 1) * 3; // whole triangles, room for one more
    Cache().Add(kPrimitiveTriangleList, TVertexSet(many.data(), almostFull));
    Cache().Add(kPrimitiveTriangleList, TVertexSet(many.data(), 6));
    ASSERT_EQ(Draws().size(), 1u);
    EXPECT_EQ(Draws()[0].vertexCount, almostFull);
    EXPECT_EQ(Cache().GetPendingVertexCount(), 6);
}

TEST_F(DrawCacheTest, BeforeTheFirstReservationEverythingIsDropped)
{
    // A cache of its own is needed, because the renderer's already takes draws. Until Reserve is
    // called its capacity is 0, so batched and direct draws alike are dropped.
    TDrawCache fresh(*m_device);
    const auto quad = Quad(0.0f, 0.0f, 10.0f, 10.0f);
    fresh.Add(kPrimitiveTriangleFan, FanOf(quad));
    fresh.Add(kPrimitiveLineList, TVertexSet(quad.data(), 2));
    fresh.Flush();
    EXPECT_TRUE(Draws().empty());
    EXPECT_EQ(fresh.GetVertexCapacity(), 0);

    // A format taken before the reservation gets the room that the reservation makes.
    fresh.Reserve();
    fresh.Add(kPrimitiveTriangleFan, FanOf(quad));
    EXPECT_EQ(fresh.GetPendingVertexCount(), 6);
}

TEST_F(DrawCacheTest, TheTrackerCountsATextureOncePerFrame)
{
    auto texture = std::make_shared<TestSurfaceTexture>(32, 32);
    auto other = std::make_shared<TestSurfaceTexture>(16, 16);
    DrawQuad(texture);
    DrawQuad(other);
    // Going back to the first texture starts a third batch, but its bytes must not count again:
    // (1024 + 256) * 4 = 5120 bytes for the frame.
    DrawQuad(texture);
    Cache().Flush();
    EXPECT_EQ(GetTextureTracker()->GetFrameBytes(), (32u * 32u + 16u * 16u) * 4u);

    m_renderer->End2d();
    m_renderer->EndDraw(true);
    ASSERT_TRUE(m_renderer->BeginDraw());
    ASSERT_TRUE(m_renderer->Begin2d());
    DrawQuad(texture);
    Cache().Flush();
    // The same texture was already used in the frame before, so drawing it again in the next one
    // adds no bytes.
    EXPECT_EQ(GetTextureTracker()->GetFrameBytes(), 0u);
}

} // namespace
} // namespace TDrawCacheTestFile
