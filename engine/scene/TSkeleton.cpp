/*
 * Turns weighted animations into bone poses, poses into world matrices, and draws meshes with the
 * result. ApplyAnimations only sets or clears each bone's pose; UpdateWorldMatrices must run after
 * it before the new pose reaches DrawMesh or a skin. Bones refer to their parents by list index,
 * and Create insists that parents come first so that one pass is enough. Two name maps lead to the
 * same bones: joint names serve skins, node names serve animations and attached meshes.
 */
#include "engine/scene/TSkeleton.h"

#include "core/skeleton.pb.h"
#include "engine/foundation/Log.h"
#include "engine/render/TRenderer.h"
#include "engine/scene/EffectLoading.h"
#include "engine/scene/T3dAnimation.h"
#include "engine/scene/TMesh.h"
#include "engine/scene/TSkinMesh.h"

namespace KW50
{

namespace
{

// What one instance gives the blend: its 3D animation, weight and time, read once per blend.
struct TBlendSource
{
    // Shared ownership keeps the animation alive until the blend is finished.
    std::shared_ptr<T3dAnimation> animation;
    float weight = 0.0f;
    float time = 0.0f;
};

} // namespace

TSkeleton::TSkeleton(const str& name, std::vector<TBone> bones) : m_name(name), m_bones(std::move(bones))
{
    for (int32_t i = 0; i < GetBoneCount(); ++i)
    {
        m_jointIndex[m_bones[i].GetJointName()] = i;
        m_nodeIndex[m_bones[i].GetNodeName()] = i;
    }
    UpdateWorldMatrices();
}

// The maps hold indices, not pointers, so they remain valid for the copied bones. The
// enable_shared_from_this base starts fresh, because the copy belongs to its own shared pointer.
TSkeleton::TSkeleton(const TSkeleton& other)
    : std::enable_shared_from_this<TSkeleton>(), m_name(other.m_name), m_bones(other.m_bones),
      m_jointIndex(other.m_jointIndex), m_nodeIndex(other.m_nodeIndex)
{
}

TSkeleton::~TSkeleton() = default;

std::shared_ptr<TSkeleton> TSkeleton::Create(const str& /*baseName*/, const KwProtoBuf::Skeleton& message)
{
    const str name = MessageText(message.name());
    const int32_t count = message.bones_size();
    std::vector<TBone> bones;
    bones.reserve(static_cast<size_t>(count));
    for (int32_t i = 0; i < count; ++i)
    {
        const KwProtoBuf::Skeleton_Bone& source = message.bones(i);
        const int32_t parent = source.parent_index();
        // Parents come first, so one pass in list order finds every parent's world matrix up to date;
        // a bone that is its own ancestor would grow its matrix a little more on every draw.
        if (parent != TBone::kNoParent && (parent < 0 || parent >= i))
        {
            LogWrite(str::Format("TSkeleton : Skeleton %s: bone %d has parent index %d, not one of the %d "
                                 "bones before it",
                                 name.CStr(), i, parent, i));
            return nullptr;
        }
        bones.push_back(TBone::FromMessage(source));
    }
    return std::make_shared<TSkeleton>(name, std::move(bones));
}

void TSkeleton::UpdateWorldMatrices()
{
    const int32_t count = GetBoneCount();
    for (int32_t i = 0; i < count; ++i)
    {
        const int32_t parent = m_bones[i].GetParentIndex();
        // Create has checked the parents, but the public constructor accepts any list, so the
        // index is tested again before it is used to reach into m_bones.
        const bool hasParent = parent >= 0 && parent < count && parent != i;
        m_bones[i].UpdateWorldMatrix(hasParent ? &m_bones[static_cast<size_t>(parent)] : nullptr);
    }
}

void TSkeleton::ApplyAnimations(const TAnimationInstanceList& instances)
{
    std::vector<TBlendSource> sources;
    sources.reserve(instances.size());
    for (const std::shared_ptr<TAnimationInstance>& instance : instances)
    {
        // A skipped instance is not updated by this call either.
        if (!instance || instance->GetWeight() == 0.0f)
            continue;
        // Update comes before the time is read below, so all bones are sampled at the same,
        // current time.
        if (instance->GetAnimation())
            instance->Update();
        if (std::shared_ptr<T3dAnimation> animation = FindT3dAnimation(instance->GetAnimation()))
            sources.push_back({std::move(animation), instance->GetWeight(), instance->GetTime()});
    }

    for (TBone& bone : m_bones)
    {
        // The sum has to start from four zeros: a default TQuat has w = 1 and would pull each
        // blend towards the identity.
        TQuat rotationSum = kQuatZero;
        TVec3 translationSum;
        TVec3 scaleSum;
        float weightSum = 0.0f;
        bool first = true;
        TQuat reference;
        for (const TBlendSource& source : sources)
        {
            TQuat rotation;
            TVec3 translation;
            TVec3 scale;
            // An animation that does not know this node adds no weight, so the remaining ones
            // share the bone in full. With weights 1 and 3, translations of 4 and 8 blend to (4 +
            // 24) / 4 = 7; if only the second has the node, the result is 8.
            if (!source.animation->Evaluate(bone.GetNodeName(), source.time, rotation, translation, scale))
                continue;
            // q and -q are the same rotation but cancel in a sum, so every rotation joins the blend in the
            // hemisphere of the first.
            if (first)
                reference = rotation;
            else
                rotation = QuatAlignedTo(rotation, reference);
            first = false;
            weightSum += source.weight;
            TQuat weighted;
            QuatScale(weighted, source.weight, rotation);
            QuatAdd(rotationSum, weighted);
            translationSum += translation * source.weight;
            scaleSum += scale * source.weight;
        }
        // Besides bones without a source, this catches weights that cancel, such as 1 and -1,
        // which would lead to a division by zero below.
        if (weightSum == 0.0f)
        {
            bone.ClearPose();
            continue;
        }
        // Normalising removes the scale that the weights gave the sum, so the rotation needs no
        // division by weightSum.
        TVec4 rotation = rotationSum.AsVec4();
        rotation.Normalize();
        bone.SetPose(TQuat(rotation), translationSum / weightSum, scaleSum / weightSum);
    }
}

void TSkeleton::DrawMesh(const std::shared_ptr<TMesh>& mesh, const str& nodeName)
{
    if (!mesh)
        return;
    TRenderer* renderer = TRenderer::GetInstance();
    // An empty or unknown node name gives -1: the mesh is then drawn under the current world
    // transform, which stays untouched.
    const int32_t node = nodeName.IsEmpty() ? -1 : FindNode(nodeName);
    TMat4 world;
    if (node >= 0)
    {
        // The renderer multiplies row vectors, so the bone's column-vector matrix goes in transposed,
        // in front of the model's transform.
        renderer->GetWorldTransform(world);
        TMat4 bone;
        GetBone(node).GetWorldMatrix().Transposed(bone);
        renderer->SetWorldTransform(bone * world);
    }
    // A skin mesh holds a single set of deformed vertices, so it is skinned right before it is
    // drawn; another skeleton using the same mesh may have left its own pose there.
    if (std::shared_ptr<TSkinMesh> skin = std::dynamic_pointer_cast<TSkinMesh>(mesh))
        skin->Skin(*this);
    mesh->Draw();
    // Puts back the model's transform, so that the next mesh does not inherit this bone's matrix.
    if (node >= 0)
        renderer->SetWorldTransform(world);
}

void TSkeleton::Save(KwProtoBuf::Skeleton& message) const
{
    message.set_name(TextForMessage(m_name));
    for (const TBone& bone : m_bones)
    {
        bone.Save(*message.add_bones());
    }
}

int32_t TSkeleton::FindJoint(const str& jointName) const
{
    const auto found = m_jointIndex.find(jointName);
    return found == m_jointIndex.end() ? -1 : found->second;
}

int32_t TSkeleton::FindNode(const str& nodeName) const
{
    const auto found = m_nodeIndex.find(nodeName);
    return found == m_nodeIndex.end() ? -1 : found->second;
}

} // namespace KW50
