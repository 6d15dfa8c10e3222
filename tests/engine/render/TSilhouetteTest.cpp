#include "engine/render/TSilhouette.h"

#include "engine/foundation/TColor32.h"
#include "engine/render/RenderTypes.h"
#include "tests/engine/render/NullRendererFixture.h"

#include <cmath>

namespace KW50
{
namespace TSilhouetteTestFile
{
namespace
{

constexpr float kLineWidth = 4.0f;
constexpr float kTolerance = 1e-3f;
const TColor kInk(0.0f, 0.0f, 1.0f, 1.0f);

// A mesh vertex at (x, y, 10) in front of the eye at the origin, with its normal towards the eye
// (facing) or away from it.
TVertexLit At(float x, float y, bool facesAway)
{
    return {x, y, 10.0f, 0.0f, 0.0f, facesAway ? 1.0f : -1.0f, 0.0f, 0.0f};
}

float Distance(const TVertexColoured& a, const TVertexColoured& b)
{
    return std::hypot(a.x - b.x, a.y - b.y);
}

// The camera looks from the origin along +z; the projection is the identity, so model x and y in -1..1
// cover the 640 x 480 viewport.
class TSilhouetteTest : public NullRendererTest
{
protected:
    void SetUp() override
    {
        NullRendererTest::SetUp();
        m_renderer->SetViewport(TRect(0, 0, kWidth, kHeight));
        m_renderer->SetViewTransform(TMat4());
        m_renderer->SetProjectionTransform(TMat4());
        m_renderer->SetWorldTransform(TMat4());
    }
    void TearDown() override
    {
        TSilhouette::FreeBuffers();
        NullRendererTest::TearDown();
    }

    // Checks one strip: two triangles over the segment from the first to the second crossing point,
    // as wide as the line. Returns the segment's screen direction.
    static void ExpectStrip(const TVertexColoured* v, float* dx, float* dy)
    {
        const float ax = (v[0].x + v[1].x) * 0.5f, ay = (v[0].y + v[1].y) * 0.5f;
        const float bx = (v[2].x + v[4].x) * 0.5f, by = (v[2].y + v[4].y) * 0.5f;
        *dx = bx - ax;
        *dy = by - ay;
        EXPECT_NEAR(Distance(v[0], v[1]), kLineWidth, kTolerance);
        EXPECT_NEAR(Distance(v[2], v[4]), kLineWidth, kTolerance);
        // The width runs across the segment.
        const float cosine = ((v[1].x - v[0].x) * *dx + (v[1].y - v[0].y) * *dy) /
                             (Distance(v[0], v[1]) * std::hypot(*dx, *dy));
        EXPECT_NEAR(cosine, 0.0f, kTolerance);
        EXPECT_EQ(v[2].x, v[3].x);
        EXPECT_EQ(v[2].y, v[3].y);
        EXPECT_EQ(v[5].x, v[0].x);
        EXPECT_EQ(v[5].y, v[0].y);
        for (int i = 0; i < 6; ++i)
        {
            EXPECT_EQ(v[i].colour, TColor32(kInk).value);
            EXPECT_EQ(v[i].u, 0.0f);
            EXPECT_EQ(v[i].v, 0.0f);
        }
    }
};

TEST_F(TSilhouetteTest, ATriangleFacingTheViewerHasNoOutline)
{
    const TVertexLit mesh[3] = {At(-0.5f, 0.0f, false), At(0.5f, 0.0f, false), At(0.0f, 0.5f, false)};
    TSilhouette silhouette(kLineWidth, kInk);
    int32_t count = -1;
    EXPECT_NE(silhouette.Build(mesh, 3, nullptr, 0, &count), nullptr);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(silhouette.Build(mesh, 0, nullptr, 0, &count), nullptr);
    EXPECT_EQ(count, 0);
}

TEST_F(TSilhouetteTest, ACrossingBecomesAStripOfTheLineWidthInEveryDirection)
{
    // One vertex faces away: the outline crosses the two edges that meet there.
    const TVertexLit mesh[3] = {At(-0.5f, -0.5f, false), At(0.5f, -0.5f, false), At(0.0f, 0.5f, true)};
    struct TCase
    {
        const char* what;
        float angle; // the world turns the mesh about the view axis
    };
    const TCase cases[] = {{"horizontal", 0.0f}, {"vertical", 1.5707964f}, {"diagonal", 0.7853982f}};
    for (const TCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        const float cs = std::cos(c.angle), sn = std::sin(c.angle);
        m_renderer->SetWorldTransform(TMat4(cs, sn, 0, 0, -sn, cs, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1));
        TSilhouette silhouette(kLineWidth, kInk);
        int32_t count = 0;
        const TVertexColoured* strip = silhouette.Build(mesh, 3, nullptr, 0, &count);
        ASSERT_EQ(count, 6);
        float dx = 0.0f, dy = 0.0f;
        ExpectStrip(strip, &dx, &dy);
        const float length = std::hypot(dx, dy);
        EXPECT_GT(length, 100.0f);
        // Screen y runs down; the viewport is wider than high, so only the diagonal needs both.
        if (c.angle == 0.0f)
        {
            EXPECT_NEAR(dy, 0.0f, kTolerance);
        }
        else if (c.angle > 1.0f)
        {
            EXPECT_NEAR(dx, 0.0f, kTolerance);
        }
        else
        {
            EXPECT_NEAR(std::fabs(dx) / kWidth, std::fabs(dy) / kHeight, kTolerance);
        }
    }
}

TEST_F(TSilhouetteTest, TrianglesComeFromIndicesOrFromEveryThreeVertices)
{
    const TVertexLit nine[9] = {At(-0.9f, 0.0f, false), At(-0.7f, 0.0f, false), At(-0.8f, 0.2f, true),
                                At(0.0f, 0.0f, true),   At(0.2f, 0.0f, false),  At(0.1f, 0.2f, false),
                                At(0.5f, 0.0f, false),  At(0.7f, 0.0f, false),  At(0.6f, 0.2f, false)};
    TSilhouette silhouette(kLineWidth, kInk);
    int32_t count = 0;
    silhouette.Build(nine, 9, nullptr, 0, &count);
    EXPECT_EQ(count, 12);

    // A quad of two triangles whose shared edge faces away; an index past the vertices drops its triangle.
    const TVertexLit quad[4] = {At(-0.5f, -0.5f, false), At(0.5f, -0.5f, true), At(-0.5f, 0.5f, true),
                                At(0.5f, 0.5f, false)};
    const uint16_t indices[9] = {0, 1, 2, 1, 3, 2, 0, 1, 7};
    silhouette.Build(quad, 4, indices, 6, &count);
    EXPECT_EQ(count, 12);
    silhouette.Build(quad, 4, indices, 9, &count);
    EXPECT_EQ(count, 12);
    silhouette.Build(quad, 4, indices, 5, &count);
    EXPECT_EQ(count, 6);
}

TEST_F(TSilhouetteTest, TheSharedBuffersGrowForLargeMeshes)
{
    std::vector<TVertexLit> mesh;
    for (int i = 0; i < 200; ++i)
    {
        const float x = -0.9f + 0.009f * i;
        mesh.insert(mesh.end(), {At(x, 0.0f, false), At(x + 0.005f, 0.0f, false), At(x, 0.1f, true)});
    }
    TSilhouette silhouette(kLineWidth, kInk);
    int32_t count = 0;
    const TVertexColoured* strips = silhouette.Build(mesh.data(), int32_t(mesh.size()), nullptr, 0, &count);
    ASSERT_EQ(count, 1200);
    float dx = 0.0f, dy = 0.0f;
    ExpectStrip(strips + 1194, &dx, &dy);
}

} // namespace
} // namespace TSilhouetteTestFile
} // namespace KW50
