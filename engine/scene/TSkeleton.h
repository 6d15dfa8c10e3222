#pragma once

#include "engine/foundation/str.h"
#include "engine/render/TAnimationInstance.h"
#include "engine/scene/TBone.h"

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

namespace KwProtoBuf
{
class Skeleton;
}

namespace KW50
{

class TMesh;

// The bone hierarchy of a skinned model. Animation instances pose its bones before each draw, the poses
// become world matrices, and those deform skinned meshes and carry meshes attached to bones. Each skinned
// model keeps its own copy, so models never share a pose.
class TSkeleton : public std::enable_shared_from_this<TSkeleton>
{
public:
    // Builds the name maps (a later bone with the same name wins) and the world matrices. A parent index
    // that names no other bone is taken as no parent.
    TSkeleton(const str& name, std::vector<TBone> bones);
    // Copies the name, the bones with their poses and world matrices, and the maps.
    TSkeleton(const TSkeleton& other);
    TSkeleton& operator=(const TSkeleton&) = delete;
    virtual ~TSkeleton();

    // The skeleton of a scene file's message; not registered anywhere. Empty, with a log line, when a
    // bone's parent index is neither -1 nor that of a bone before it.
    static std::shared_ptr<TSkeleton> Create(const str& baseName, const KwProtoBuf::Skeleton& message);

    // Every bone's world matrix, in list order: a parent later in the list than its child contributes
    // the world matrix it had before this pass.
    void UpdateWorldMatrices();
    // Blends the poses that the instances' animations give each bone at the instances' times, weighted
    // by the instances' weights; a bone that no instance drives falls back to its bind matrix.
    void ApplyAnimations(const TAnimationInstanceList& instances);
    // Draws the mesh under the world matrix of the bone with the node name (if the skeleton has one) in
    // front of the renderer's world transform, skinning it against this skeleton when it is a skin.
    void DrawMesh(const std::shared_ptr<TMesh>& mesh, const str& nodeName);
    void Save(KwProtoBuf::Skeleton& message) const;

    const str& GetName() const { return m_name; }
    int32_t GetBoneCount() const { return static_cast<int32_t>(m_bones.size()); }
    const TBone& GetBone(int32_t index) const { return m_bones[static_cast<size_t>(index)]; }
    TBone& GetBone(int32_t index) { return m_bones[static_cast<size_t>(index)]; }
    // The index of the last bone with the name, or -1.
    int32_t FindJoint(const str& jointName) const;
    int32_t FindNode(const str& nodeName) const;

private:
    str m_name;
    std::vector<TBone> m_bones;
    std::map<str, int32_t> m_jointIndex;
    std::map<str, int32_t> m_nodeIndex;
};

} // namespace KW50
