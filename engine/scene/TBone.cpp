/*
 * Turns a bone's rest transform and optional pose into a world matrix, and converts the bone to
 * and from its message. SetPose only stores the values; they take effect at the next
 * UpdateWorldMatrix. That call reads the parent's world matrix as it stands, so parents must be
 * updated before their children. ClearPose returns a bone to its rest transform, again from the
 * next update on.
 */
#include "engine/scene/TBone.h"

#include "core/skeleton.pb.h"
#include "engine/scene/EffectLoading.h"
#include "engine/scene/MessageConversions.h"

namespace KW50
{

namespace
{

// Column 3 of the upper three rows: where the column-vector matrices keep their translation.
void SetTranslation(TMat4& m, const TVec3& t)
{
    m.row[0].w = t.x;
    m.row[1].w = t.y;
    m.row[2].w = t.z;
}

TVec3 GetTranslation(const TMat4& m)
{
    return TVec3(m.row[0].w, m.row[1].w, m.row[2].w);
}

} // namespace

TBone::TBone(const str& jointName, const str& nodeName, int32_t parentIndex, const TMat4& bindMatrix)
    : m_bindMatrix(bindMatrix), m_jointName(jointName), m_nodeName(nodeName), m_parentIndex(parentIndex)
{
    ClearPose();
}

TBone TBone::FromMessage(const KwProtoBuf::Skeleton_Bone& message)
{
    // An absent rotation reads as (0, 0, 0, 0), whose matrix is the identity.
    const TQuat rotation(MessageToVec4(message.rotation().value()));
    TMat4 bind;
    QuatToMatrix(rotation, bind);
    SetTranslation(bind, MessageToVec3(message.translation()));
    return TBone(MessageText(message.name()), MessageText(message.node_name()), message.parent_index(), bind);
}

void TBone::Save(KwProtoBuf::Skeleton_Bone& message) const
{
    message.set_name(TextForMessage(m_jointName));
    message.set_node_name(TextForMessage(m_nodeName));
    // 0 is the field's default, so it is left out.
    if (m_parentIndex != 0)
    {
        // A root's -1 is written, since a missing index would read back as 0 and not as no parent.
        message.set_parent_index(m_parentIndex);
    }
    TQuat rotation;
    QuatFromMatrix(rotation, m_bindMatrix);
    Vec4ToMessage(rotation.AsVec4(), *message.mutable_rotation()->mutable_value());
    Vec3ToMessage(GetTranslation(m_bindMatrix), *message.mutable_translation());
}

void TBone::UpdateWorldMatrix(const TBone* parent)
{
    if (!HasPose())
    {
        // For example, an unrotated, unscaled parent at (10, 0, 0) and a bind translation of (0,
        // 2, 0) put the bone at (10, 2, 0).
        m_worldMatrix = parent ? parent->m_worldMatrix * m_bindMatrix : m_bindMatrix;
        return;
    }
    TMat4 local;
    QuatToMatrix(m_poseRotation, local);
    if (parent)
    {
        local.Scale(m_poseScale.x, m_poseScale.y, m_poseScale.z);
    }
    // Set after the scaling, so the translation goes in untouched by the bone's own scale.
    SetTranslation(local, m_poseTranslation);
    m_worldMatrix = parent ? parent->m_worldMatrix * local : local;
}

bool TBone::HasPose() const
{
    // Only x is tested, so a pose must not use the unset value as its x translation.
    return m_poseTranslation.x != kQuatUnsetComponent;
}

void TBone::SetPose(const TQuat& rotation, const TVec3& translation, const TVec3& scale)
{
    m_poseRotation = rotation;
    m_poseTranslation = translation;
    m_poseScale = scale;
}

void TBone::ClearPose()
{
    const TVec3 unset(kQuatUnsetComponent, kQuatUnsetComponent, kQuatUnsetComponent);
    SetPose(kQuatUnset, unset, unset);
}

} // namespace KW50
