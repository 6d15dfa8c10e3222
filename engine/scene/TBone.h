#pragma once

#include "engine/foundation/TMat4.h"
#include "engine/foundation/str.h"
#include "engine/scene/TQuat.h"

#include <cstdint>

namespace KwProtoBuf
{
class Skeleton_Bone;
}

namespace KW50
{

// One bone of a skeleton: its rest transform relative to its parent, the pose an animation gives it and
// the world matrix the two make. Matrices here take column vectors (translation in column 3), and a
// child's world matrix is its parent's world matrix times its own local one.
class TBone
{
public:
    // A bone without parent.
    static constexpr int32_t kNoParent = -1;

    // Identity world matrix, unset pose.
    TBone(const str& jointName, const str& nodeName, int32_t parentIndex, const TMat4& bindMatrix);

    // A bone of a scene file: the bind matrix is the rotation with the translation in column 3.
    static TBone FromMessage(const KwProtoBuf::Skeleton_Bone& message);
    // Writes the names, the parent (when not 0) and the bind matrix as a rotation and a translation, so
    // a scale or shear of the bind matrix is lost.
    void Save(KwProtoBuf::Skeleton_Bone& message) const;

    // The world matrix from the pose, or from the bind matrix when no pose is set; parent null for a root.
    // A root's pose scale is not applied.
    void UpdateWorldMatrix(const TBone* parent);
    const TMat4& GetWorldMatrix() const { return m_worldMatrix; }

    // The pose counts as set when its translation's x differs from the unset value.
    bool HasPose() const;
    void SetPose(const TQuat& rotation, const TVec3& translation, const TVec3& scale);
    // Every component of rotation, translation and scale the unset value.
    void ClearPose();
    const TQuat& GetPoseRotation() const { return m_poseRotation; }
    const TVec3& GetPoseTranslation() const { return m_poseTranslation; }
    const TVec3& GetPoseScale() const { return m_poseScale; }

    const TMat4& GetBindMatrix() const { return m_bindMatrix; }
    // The name skins find the bone by.
    const str& GetJointName() const { return m_jointName; }
    // The name animation channels and mesh attachments find the bone by.
    const str& GetNodeName() const { return m_nodeName; }
    int32_t GetParentIndex() const { return m_parentIndex; }

private:
    TMat4 m_worldMatrix;
    TQuat m_poseRotation;
    TVec3 m_poseTranslation;
    TVec3 m_poseScale;
    TMat4 m_bindMatrix;
    str m_jointName;
    str m_nodeName;
    int32_t m_parentIndex;
};

} // namespace KW50
