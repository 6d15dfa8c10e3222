/*
 * Checks how a skeleton turns bind matrices and poses into world matrices, how it is read from and
 * saved to protobuf messages, and how it places a mesh on a bone. Bones refer to their parent by
 * index, and a parent has to come earlier in the list; Create refuses a message that breaks this,
 * while the constructor treats an unusable parent as none. World matrices are ready after
 * construction, but a changed pose shows in them only after UpdateWorldMatrices. The drawing test
 * uses TRecordingMesh to capture the renderer state that DrawMesh sets up for the duration of a
 * draw.
 */
#include "engine/scene/TSkeleton.h"

#include "core/skeleton.pb.h"
#include "engine/render/TRenderer.h"
#include "engine/scene/TMesh.h"
#include "tests/engine/render/NullRendererFixture.h"
#include "tests/engine/scene/SkeletonTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

using namespace KW50;
using namespace SkeletonTest;

namespace TSkeletonTestFile
{
namespace
{

// A mesh that remembers the renderer's world transform at the time it is drawn.
class TRecordingMesh : public TMesh
{
public:
    TRecordingMesh() : TMesh("recorder") {}
    void Draw() override
    {
        // The transform is copied during the draw because DrawMesh puts the old one back
        // afterwards, when it could no longer be observed.
        drawnUnder = TRenderer::GetInstance()->GetWorldTransform();
        ++draws;
    }
    // The recorder has no geometry: the accessors return null and zero counts, and Draw submits
    // nothing.
    const uint16_t* GetIndices() const override { return nullptr; }
    int32_t GetIndexCount() const override { return 0; }
    const TNormalVertex* GetNormalVertices() const override { return nullptr; }
    const TColorVertex* GetColorVertices() const override { return nullptr; }
    int32_t GetVertexCount() const override { return 0; }

    TMat4 drawnUnder;
    int draws = 0;
};

// Fills in a bone's names, translation and rotation but leaves the parent index unset, which reads
// as parent 0. A caller that adds a root must set -1 itself.
void SetBone(KwProtoBuf::Skeleton_Bone& bone, const char* name, const char* node, const TVec3& translation,
             const TQuat& rotation)
{
    bone.set_name(name);
    bone.set_node_name(node);
    bone.mutable_translation()->set_x(translation.x);
    bone.mutable_translation()->set_y(translation.y);
    bone.mutable_translation()->set_z(translation.z);
    KwProtoBuf::Vec4& q = *bone.mutable_rotation()->mutable_value();
    q.set_x(rotation.x);
    q.set_y(rotation.y);
    q.set_z(rotation.z);
    q.set_w(rotation.w);
}

class TSkeletonTest : public NullRendererTest
{
};

TEST(Skeleton, ChildWorldIsParentWorldTimesChildLocal)
{
    struct TCase
    {
        const char* what;
        TQuat rootRotation;
        TVec3 rootTranslation;
        TVec3 childTranslation;
        TVec3 expectedChildTranslation;
    };
    // The root's quarter turn takes the child's offset (0, 2, 0) to (2, 0, 0) in column-vector form.
    const TCase cases[] = {
        {"translations add", TQuat(), {1, 0, 0}, {0, 2, 0}, {1, 2, 0}},
        {"the parent's rotation turns the child's offset", kQuarterTurnZ, {1, 0, 0}, {0, 2, 0}, {3, 0, 0}},
    };
    for (const TCase& c : cases)
    {
        // The world matrices are read without calling UpdateWorldMatrices, so the constructor has
        // to have computed them. In the second case the turned offset (2, 0, 0) plus the root's
        // (1, 0, 0) gives (3, 0, 0).
        TSkeleton skeleton(
            "s", {TBone("root", "root", TBone::kNoParent, Transform(c.rootRotation, c.rootTranslation)),
                  TBone("child", "child", 0, Translation(c.childTranslation))});
        ExpectNear(TranslationOf(skeleton.GetBone(1).GetWorldMatrix()), c.expectedChildTranslation, c.what);
        // A root has nothing above it, so its world matrix is its bind matrix.
        ExpectNear(skeleton.GetBone(0).GetWorldMatrix(), skeleton.GetBone(0).GetBindMatrix(), c.what);
    }
}

TEST(Skeleton, PoseScaleTurnsChildAxesButNotRootAxes)
{
    TSkeleton skeleton(
        "s", {TBone("root", "root", TBone::kNoParent, TMat4()), TBone("child", "child", 0, TMat4())});
    const TVec3 scale(2, 2, 2);
    // Both bones get the same scale, so any difference between their world matrices comes from one
    // being a root and the other a child.
    skeleton.GetBone(0).SetPose(TQuat(), TVec3(1, 0, 0), scale);
    skeleton.GetBone(1).SetPose(TQuat(), TVec3(0, 1, 0), scale);
    skeleton.UpdateWorldMatrices();

    ExpectNear(skeleton.GetBone(0).GetWorldMatrix(), Translation({1, 0, 0}), "root: scale not applied");
    // The offsets simply add, (1, 0, 0) + (0, 1, 0). Had the root's scale reached the child's
    // offset, its y would be 2 instead of 1.
    TMat4 child = Translation({1, 1, 0});
    child.row[0].x = child.row[1].y = child.row[2].z = 2.0f;
    ExpectNear(skeleton.GetBone(1).GetWorldMatrix(), child, "child: axes scaled");
}

TEST(Skeleton, PoseCountsAsUnsetWhenItsTranslationXIsUnset)
{
    const TMat4 bind = Translation({0, 0, 7});
    TSkeleton skeleton("s", {TBone("root", "root", TBone::kNoParent, bind)});
    // A reference, not a copy: the poses set through it must reach the skeleton's own bone for
    // UpdateWorldMatrices to see them.
    TBone& bone = skeleton.GetBone(0);
    EXPECT_FALSE(bone.HasPose()) << "a new bone";

    // Only x is unset here. The 5s in y and z would show up in the world matrix if the pose were
    // used in spite of that.
    bone.SetPose(TQuat(), TVec3(kQuatUnsetComponent, 5, 5), TVec3(1, 1, 1));
    EXPECT_FALSE(bone.HasPose());
    skeleton.UpdateWorldMatrices();
    ExpectNear(bone.GetWorldMatrix(), bind, "unset pose falls back to the bind matrix");

    // The reverse case: rotation and scale x carry the unset value, yet translation x is a real 0,
    // so the pose counts as set.
    bone.SetPose(kQuatUnset, TVec3(0, 0, 0), TVec3(kQuatUnsetComponent, 0, 0));
    EXPECT_TRUE(bone.HasPose()) << "only translation x decides";
}

TEST(Skeleton, BonesFromMessages)
{
    KwProtoBuf::Skeleton message;
    message.set_name("rig");
    SetBone(*message.add_bones(), "jRoot", "Root", {1, 2, 3}, kQuarterTurnZ);
    // The root needs an explicit -1, since an absent index reads as 0 and would make bone 0 its
    // own parent.
    message.mutable_bones(0)->set_parent_index(-1);
    // Neither parent nor rotation: parent 0, and the absent rotation (0, 0, 0, 0) reads as no rotation.
    KwProtoBuf::Skeleton_Bone& plain = *message.add_bones();
    plain.set_name("jArm");
    plain.set_node_name("Arm");

    const std::shared_ptr<TSkeleton> skeleton = TSkeleton::Create("scene", message);
    ASSERT_TRUE(skeleton);
    EXPECT_EQ(skeleton->GetName(), str("rig"));
    ASSERT_EQ(skeleton->GetBoneCount(), 2);
    EXPECT_EQ(skeleton->GetBone(0).GetParentIndex(), -1);
    EXPECT_EQ(skeleton->GetBone(1).GetParentIndex(), 0);
    ExpectNear(skeleton->GetBone(0).GetBindMatrix(), Transform(kQuarterTurnZ, {1, 2, 3}), "root bind");
    ExpectNear(skeleton->GetBone(1).GetBindMatrix(), TMat4(), "absent rotation and translation");
    // Joint names and node names are separate: the same bone is "jArm" to FindJoint and "Arm" to
    // FindNode.
    EXPECT_EQ(skeleton->FindJoint("jArm"), 1);
    EXPECT_EQ(skeleton->FindNode("Arm"), 1);
    EXPECT_EQ(skeleton->FindNode("arm"), -1) << "names are compared with their case";
}

TEST(Skeleton, LaterBoneWinsAShareName)
{
    // The two bones share both names, so each lookup has two candidates and must give the higher
    // index.
    TSkeleton skeleton("s", {TBone("j", "node", TBone::kNoParent, TMat4()), TBone("j", "node", 0, TMat4())});
    EXPECT_EQ(skeleton.FindNode("node"), 1);
    EXPECT_EQ(skeleton.FindJoint("j"), 1);
}

TEST_F(TSkeletonTest, ParentThatIsNoEarlierBoneIsRefused)
{
    // Bone 1 of three: its own index, a later bone, past the end, below -1.
    const int32_t badParents[] = {1, 2, 3, -2};
    for (const int32_t parent : badParents)
    {
        KwProtoBuf::Skeleton message;
        message.set_name("rig");
        // A third bone is needed so that parent 2 names a real but later bone, while 3 is past the
        // end. The tip keeps its absent parent index, which reads as the valid parent 0.
        for (const char* name : {"root", "child", "tip"})
            SetBone(*message.add_bones(), name, name, {}, TQuat());
        message.mutable_bones(0)->set_parent_index(-1);
        message.mutable_bones(1)->set_parent_index(parent);
        EXPECT_FALSE(TSkeleton::Create("scene", message)) << "parent " << parent;
        const str logged = str::Format(
            "TSkeleton : Skeleton rig: bone 1 has parent index %d, not one of the 1 bones before it", parent);
        // The logged text contains the parent index, so each refusal is counted separately from
        // those of the other values.
        EXPECT_EQ(CountInLog(logged.CStr()), 1) << "parent " << parent;
    }
}

TEST(Skeleton, ConstructorTakesAParentThatNamesNoOtherBoneAsNoParent)
{
    const TMat4 bind = Translation({0, 3, 0});
    // Bone a names index 5 in a list of two, and bone b names itself.
    TSkeleton skeleton("s", {TBone("a", "a", 5, bind), TBone("b", "b", 1, bind)});
    // A second update would expose a bone that used itself as parent: its translation would build
    // up from 3 to 6 instead of staying at the bind.
    for (int32_t i = 0; i < 2; ++i)
    {
        skeleton.UpdateWorldMatrices();
        ExpectNear(skeleton.GetBone(0).GetWorldMatrix(), bind, "past the end");
        ExpectNear(skeleton.GetBone(1).GetWorldMatrix(), bind, "itself");
    }
}

TEST(Skeleton, SaveAndReadBackKeepsRotationsAndTranslations)
{
    TSkeleton original("rig", {TBone("jRoot", "Root", TBone::kNoParent, Transform(kQuarterTurnZ, {1, 2, 3})),
                               TBone("jArm", "Arm", 0, Translation({0, 4, 0}))});
    KwProtoBuf::Skeleton message;
    original.Save(message);
    EXPECT_FALSE(message.bones(1).has_parent_index()) << "parent 0 is the default and left out";

    const std::shared_ptr<TSkeleton> copy = TSkeleton::Create("scene", message);
    ASSERT_TRUE(copy);
    ASSERT_EQ(copy->GetBoneCount(), 2);
    for (int32_t i = 0; i < 2; ++i)
    {
        const TBone& a = original.GetBone(i);
        const TBone& b = copy->GetBone(i);
        EXPECT_EQ(a.GetJointName(), b.GetJointName());
        EXPECT_EQ(a.GetNodeName(), b.GetNodeName());
        EXPECT_EQ(a.GetParentIndex(), b.GetParentIndex());
        // Compared with a tolerance because the message stores the rotation as a quaternion, so
        // the bind matrix is rebuilt on reading and not copied.
        ExpectNear(b.GetBindMatrix(), a.GetBindMatrix(), "bind of bone " + std::to_string(i));
    }
}

TEST_F(TSkeletonTest, DrawMeshPutsTheBoneInFrontOfTheWorldTransform)
{
    TSkeleton skeleton("s", {TBone("j", "Gun", TBone::kNoParent, Translation({0, 0, 5}))});
    TMat4 model;
    model.Translate(TVec3(10, 0, 0));
    // Gives the renderer a world transform other than identity, so the test can tell whether
    // DrawMesh combines it with the bone and restores it.
    m_renderer->SetWorldTransform(model);
    auto mesh = std::make_shared<TRecordingMesh>();

    struct TCase
    {
        const char* node;
        TVec3 expectedOrigin; // where the mesh's origin lands, as a row vector through the world transform
    };
    // On the bone "Gun" the origin moves by (0, 0, 5) and then (10, 0, 0). An empty or unknown
    // node name adds no bone matrix, and the mesh is drawn under the world transform alone.
    const TCase cases[] = {{"Gun", {10, 0, 5}}, {"", {10, 0, 0}}, {"Turret", {10, 0, 0}}};
    for (const TCase& c : cases)
    {
        skeleton.DrawMesh(mesh, c.node);
        ExpectNear(TVec3(0, 0, 0) * mesh->drawnUnder, c.expectedOrigin, std::string("node '") + c.node + "'");
        ExpectNear(m_renderer->GetWorldTransform(), model, "world transform afterwards");
    }
    // Confirms that the mesh was also drawn for the empty and the unknown name; otherwise the
    // checks above would have read the transform left from an earlier draw.
    EXPECT_EQ(mesh->draws, 3);
}

} // namespace
} // namespace TSkeletonTestFile
