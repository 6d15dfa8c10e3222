/*
 * Checks that a camera takes its matrix from a message, gives it back unchanged on saving, and can
 * hand it to the renderer as the view. The message tests go through TCameraImpl::Create, while the
 * others construct the camera directly, which starts from a different matrix. Only the view test
 * needs the renderer with the null device.
 */
#include "engine/scene/TCameraImpl.h"

#include "core/camera.pb.h"
#include "engine/scene/TMesh.h"
#include "tests/engine/render/NullRendererFixture.h"
#include "tests/engine/scene/SkeletonTestSupport.h"

#include <gtest/gtest.h>

using namespace KW50;
using namespace SkeletonTest;

namespace TCameraTestFile
{
namespace
{

void SetRow(KwProtoBuf::Vec4& row, const TVec4& v)
{
    row.set_x(v.x);
    row.set_y(v.y);
    row.set_z(v.z);
    row.set_w(v.w);
}

// A suite of its own, because googletest does not allow TEST and TEST_F in the same suite.
class TCameraTest : public NullRendererTest
{
};

TEST(Camera, MatrixRowsComeFromTheMessageInOrder)
{
    // Sixteen different values, so that a swapped row or a transposed matrix cannot pass.
    const TMat4 view(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16);
    KwProtoBuf::Camera message;
    message.set_name("Bridge");
    KwProtoBuf::Mat4& m = *message.mutable_transform();
    SetRow(*m.mutable_row1(), view.row[0]);
    SetRow(*m.mutable_row2(), view.row[1]);
    SetRow(*m.mutable_row3(), view.row[2]);
    SetRow(*m.mutable_row4(), view.row[3]);

    const std::shared_ptr<TCameraImpl> camera = TCameraImpl::Create("scene", message);
    ASSERT_TRUE(camera);
    EXPECT_EQ(camera->GetName(), str("Bridge"));
    EXPECT_EQ(camera->GetState(), TAsset::kLoaded);
    for (int r = 0; r < 4; ++r)
        EXPECT_EQ(camera->GetMatrix().row[r], view.row[r]) << "row " << r;

    KwProtoBuf::Camera saved;
    camera->Save(saved);
    EXPECT_EQ(saved.SerializeAsString(), message.SerializeAsString()) << "saved exactly as read";
}

TEST(Camera, WithoutAMatrixIsAllZeros)
{
    // The transform is left out on purpose: Create then yields zeros, not the identity that the
    // constructor sets.
    KwProtoBuf::Camera message;
    message.set_name("c");
    const std::shared_ptr<TCameraImpl> camera = TCameraImpl::Create("scene", message);
    for (int r = 0; r < 4; ++r)
        EXPECT_EQ(camera->GetMatrix().row[r], TVec4()) << "row " << r;
    EXPECT_EQ(TCameraImpl("new").GetMatrix().row[0], TVec4(1, 0, 0, 0)) << "a new camera holds the identity";
}

TEST(Camera, IsKindOfCamerasOnly)
{
    const TCameraImpl camera("c");
    EXPECT_TRUE(camera.IsKindOf(TCameraImpl::ClassId()));
    EXPECT_TRUE(camera.IsKindOf(TCamera::ClassId()));
    EXPECT_TRUE(camera.IsKindOf(TAsset::ClassId()));
    EXPECT_FALSE(camera.IsKindOf(TMesh::ClassId()));
}

// The camera's matrix is used as it stands: as the renderer's view, with a projection beside it, it
// takes a world point to where the row-vector transforms put it.
TEST_F(TCameraTest, MatrixServesAsTheRenderersView)
{
    TMat4 view;
    view.Translate(TVec3(0, 0, 10));
    TCameraImpl camera("eye");
    camera.SetMatrix(view);
    TMat4 projection;
    projection.SetOrtho(-10, 10, -10, 10, 1, 21);

    m_renderer->SetViewTransform(camera.GetMatrix());
    m_renderer->SetProjectionTransform(projection);
    const TVec3 world(5, -5, 1);
    // With row vectors the view is applied first. It moves z from 1 to 11, and the projection maps
    // x to 5 / 10 = 0.5, y to -5 / 10 = -0.5 and depth to (11 - 1) / (21 - 1) = 0.5.
    const TVec3 clip = world * m_renderer->GetViewTransform() * m_renderer->GetProjectionTransform();
    ExpectNear(clip, TVec3(0.5f, -0.5f, 0.5f), "world point through view and projection");
}

} // namespace
} // namespace TCameraTestFile
