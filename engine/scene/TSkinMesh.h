#pragma once

#include "engine/foundation/TMat4.h"
#include "engine/scene/TMesh.h"
#include "engine/scene/TSkinRecord.h"

#include <map>
#include <memory>
#include <vector>

namespace KwProtoBuf
{
class Skin;
}

namespace KW50
{

class TMeshImpl;
class TSkeleton;

// A mesh deformed by the bones of a skeleton, on the processor: it keeps a copy of its base mesh's
// vertices, recomputes it from the bind-pose vertices each time a skinned model draws it, and draws the
// copy with the base mesh's indices. Until it is first skinned it draws the base mesh as it stands.
class TSkinMesh : public TMesh
{
public:
    static TClassId ClassId();

    // One joint per inverse bind matrix; joint i is the bone the skeleton files under joint name i.
    TSkinMesh(const str& name, std::shared_ptr<TMeshImpl> baseMesh, std::vector<TSkinRecord> records,
              const std::vector<TMat4>& inverseBindMatrices, std::vector<str> jointNames);
    ~TSkinMesh() override;

    // The skin of a scene file's message over the mesh it holds (which registers itself under its own
    // name), registered with the asset manager under baseName + "<" + name + ">". Empty, with a log line,
    // when the mesh cannot be built or the influences do not fit it: one record per vertex, at most four
    // influences with a weight each, joints below the number of inverse bind matrices, and a name for
    // every joint.
    static std::shared_ptr<TSkinMesh> Create(const str& baseName, const KwProtoBuf::Skin& message);

    const char* GetClassName() const override;
    bool IsKindOf(TClassId id) const override;
    bool IsA(TClassId id) const override;
    bool DoLoad() override;

    // The skinned copy once there is one, else the base mesh.
    void Draw() override;
    const uint16_t* GetIndices() const override;
    int32_t GetIndexCount() const override;
    // These make the copy when there is none yet; null for the other kind of base mesh.
    const TNormalVertex* GetNormalVertices() const override;
    const TColorVertex* GetColorVertices() const override;
    int32_t GetVertexCount() const override;

    // Deforms the copy by the skeleton's current world matrices. A vertex without influences keeps its
    // bind position and normal.
    void Skin(const TSkeleton& skeleton);
    void SaveSkin(KwProtoBuf::Skin& message) const;

    const std::shared_ptr<TMeshImpl>& GetBaseMesh() const { return m_baseMesh; }
    int32_t GetJointCount() const { return static_cast<int32_t>(m_joints.size()); }

private:
    struct TJointMatrices
    {
        TMat4 inverseBind;
        TMat4 skin;
        TMat4 normal;
    };

    void EnsureVertexCopies() const;
    // The skeleton's bone index of each joint (-1 for a joint the skeleton lacks), computed once per
    // skeleton name.
    const std::vector<int32_t>& GetJointMap(const TSkeleton& skeleton);
    void UpdateBoneMatrices(const TSkeleton& skeleton);
    void SkinVertex(int32_t index);
    void SkinPosition(int32_t index);

    std::shared_ptr<TMeshImpl> m_baseMesh;
    std::vector<TSkinRecord> m_records;
    mutable std::unique_ptr<TNormalVertex[]> m_skinnedNormalVertices;
    mutable std::unique_ptr<TColorVertex[]> m_skinnedColorVertices;
    std::vector<TJointMatrices> m_joints;
    std::map<str, std::vector<int32_t>> m_jointMaps;
    std::vector<str> m_jointNames;
};

} // namespace KW50
