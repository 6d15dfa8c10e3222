/*
 * Deforms a mesh on the CPU to follow a skeleton's bones and draws the deformed copy. Create
 * checks a message's influences before building anything. Skin reads the bones' world matrices,
 * which must be up to date, refreshes the joint matrices and rewrites the copied vertices from the
 * unchanged base mesh, so deformations do not add up from frame to frame. A vertex record holds
 * joint indices; a joint finds its bone by name through a map cached per skeleton name. The copy
 * holds the pose of the last skeleton skinned, which is what Draw shows.
 */
#include "engine/scene/TSkinMesh.h"

#include "core/skin.pb.h"
#include "engine/foundation/Log.h"
#include "engine/foundation/TAssetManager.h"
#include "engine/render/TRenderer.h"
#include "engine/render/TVertexSet.h"
#include "engine/scene/ContainerFiles.h"
#include "engine/scene/EffectLoading.h"
#include "engine/scene/MessageConversions.h"
#include "engine/scene/TMeshImpl.h"
#include "engine/scene/TSkeleton.h"

#include <algorithm>

namespace KW50
{

namespace
{

// M p for a column-vector matrix, p taken as the point (x, y, z, 1).
TVec3 TransformColumn(const TMat4& m, const TVec3& p)
{
    // The bottom row is not read and there is no division by w, so m must be affine.
    return TVec3(Dot(TVec3(m.row[0]), p) + m.row[0].w, Dot(TVec3(m.row[1]), p) + m.row[1].w,
                 Dot(TVec3(m.row[2]), p) + m.row[2].w);
}

// Checks the influences of a skin message against its mesh and joints.
bool CheckInfluences(const str& name, const KwProtoBuf::Skin& message)
{
    // The inverse bind matrices define how many joints there are. Extra names are accepted, but
    // each joint needs one to find its bone.
    const int jointCount = message.inverse_bind_matrices_size();
    if (message.bone_names_size() < jointCount)
    {
        LogWrite(str::Format("TSkinMesh : Skin %s names %d of its %d joints", name.CStr(),
                             message.bone_names_size(), jointCount));
        return false;
    }
    // Records and vertices are matched by index alone, so their numbers must agree.
    if (message.vertices_size() != message.mesh().vertices_size())
    {
        LogWrite(str::Format("TSkinMesh : Skin %s has %d influence records for %d vertices", name.CStr(),
                             message.vertices_size(), message.mesh().vertices_size()));
        return false;
    }
    for (int i = 0; i < message.vertices_size(); ++i)
    {
        const KwProtoBuf::Skin_VertexSkinData& influences = message.vertices(i);
        // Protects the fixed-size arrays of TSkinRecord: Create copies each influence into the
        // slot with the same number without a further check.
        if (influences.bone_indices_size() > TSkinRecord::kSlots ||
            influences.weights_size() != influences.bone_indices_size())
        {
            LogWrite(str::Format("TSkinMesh : Skin %s: vertex %d has %d joints and %d weights (at most %d)",
                                 name.CStr(), i, influences.bone_indices_size(), influences.weights_size(),
                                 TSkinRecord::kSlots));
            return false;
        }
        for (const uint32_t joint : influences.bone_indices())
        {
            if (joint >= static_cast<uint32_t>(jointCount))
            {
                LogWrite(str::Format("TSkinMesh : Skin %s: vertex %d names joint %u past its %d inverse bind "
                                     "matrices",
                                     name.CStr(), i, joint, jointCount));
                return false;
            }
        }
    }
    return true;
}

} // namespace

TAsset::TClassId TSkinMesh::ClassId()
{
    // The address of this function is unique to the class and so serves as its id.
    return reinterpret_cast<TClassId>(&TSkinMesh::ClassId);
}

TSkinMesh::TSkinMesh(const str& name, std::shared_ptr<TMeshImpl> baseMesh, std::vector<TSkinRecord> records,
                     const std::vector<TMat4>& inverseBindMatrices, std::vector<str> jointNames)
    : TMesh(name), m_baseMesh(std::move(baseMesh)), m_records(std::move(records)),
      m_jointNames(std::move(jointNames))
{
    m_joints.reserve(inverseBindMatrices.size());
    for (const TMat4& inverseBind : inverseBindMatrices)
    {
        // Only the inverse bind matrix is lasting data; the other two matrices are recomputed by
        // UpdateBoneMatrices each time the mesh is skinned.
        m_joints.push_back({inverseBind, TMat4(), TMat4()});
    }
    // Without a base mesh the object still exists but counts as failed; the accessors then return
    // null or 0, and Draw and Skin do nothing.
    SetState(m_baseMesh ? kLoaded : kFailed);
}

TSkinMesh::~TSkinMesh() = default;

// Returns an empty pointer, with a log line, if the influences are inconsistent or the base mesh
// cannot be built. The skin is registered only after everything has succeeded.
std::shared_ptr<TSkinMesh> TSkinMesh::Create(const str& baseName, const KwProtoBuf::Skin& message)
{
    const str name = MessageText(message.name());
    if (!CheckInfluences(name, message))
        return nullptr;

    std::vector<TSkinRecord> records(static_cast<size_t>(message.vertices_size()));
    for (int i = 0; i < message.vertices_size(); ++i)
    {
        const KwProtoBuf::Skin_VertexSkinData& influences = message.vertices(i);
        for (int k = 0; k < influences.bone_indices_size(); ++k)
        {
            // CheckInfluences has made sure that k is within the slots and that the index names an
            // existing joint.
            records[i].joints[k] = static_cast<uint16_t>(influences.bone_indices(k));
            records[i].weights[k] = influences.weights(k);
        }
    }
    std::shared_ptr<TMeshImpl> baseMesh = TMeshImpl::Create(baseName, message.mesh());
    if (!baseMesh)
    {
        LogWrite(str::Format("TSkinMesh : Skin %s: its mesh could not be built", name.CStr()));
        return nullptr;
    }
    std::vector<str> jointNames;
    jointNames.reserve(static_cast<size_t>(message.bone_names_size()));
    for (const std::string& jointName : message.bone_names())
    {
        jointNames.push_back(MessageText(jointName));
    }
    std::vector<TMat4> inverseBindMatrices;
    inverseBindMatrices.reserve(static_cast<size_t>(message.inverse_bind_matrices_size()));
    for (const KwProtoBuf::Mat4& matrix : message.inverse_bind_matrices())
    {
        inverseBindMatrices.push_back(MessageToMat4(matrix));
    }

    auto skin = std::make_shared<TSkinMesh>(name, std::move(baseMesh), std::move(records),
                                            inverseBindMatrices, std::move(jointNames));
    if (TAssetManager* manager = GetAssetManager())
    {
        manager->RegisterAsset(GetSceneObjectName(baseName, name), skin, false);
    }
    return skin;
}

const char* TSkinMesh::GetClassName() const
{
    return "TSkinMesh";
}

bool TSkinMesh::IsKindOf(TClassId id) const
{
    return id == ClassId() || TMesh::IsKindOf(id);
}

bool TSkinMesh::IsA(TClassId id) const
{
    return id == ClassId() || TMesh::IsA(id);
}

bool TSkinMesh::DoLoad()
{
    // Nothing is loaded on demand; the constructor has already settled the state.
    return GetState() == kLoaded;
}

void TSkinMesh::Draw()
{
    if (!m_baseMesh)
        return;
    // No copies exist until Skin or one of the vertex getters has run, so the mesh is drawn
    // undeformed.
    if (!m_skinnedNormalVertices && !m_skinnedColorVertices)
    {
        m_baseMesh->Draw();
        return;
    }
    if (m_baseMesh->GetIndexCount() == 0)
        return;
    const int32_t count = GetVertexCount();
    // At most one of the two copies exists, and it decides the vertex format. The indices come
    // from the base mesh, since skinning moves vertices but does not reorder them.
    const TVertexSet vertices = m_skinnedNormalVertices
                                    ? TVertexSet(kVertexFormatLit, m_skinnedNormalVertices.get(), count)
                                    : TVertexSet(kVertexFormatColoured, m_skinnedColorVertices.get(), count);
    TRenderer::GetInstance()->DrawIndexedVertices(m_baseMesh->GetPrimitiveType(), vertices,
                                                  m_baseMesh->GetIndices(), m_baseMesh->GetIndexCount());
}

const uint16_t* TSkinMesh::GetIndices() const
{
    return m_baseMesh ? m_baseMesh->GetIndices() : nullptr;
}

int32_t TSkinMesh::GetIndexCount() const
{
    return m_baseMesh ? m_baseMesh->GetIndexCount() : 0;
}

// Null for a coloured mesh or without a base mesh. The array belongs to this object, shows the
// base vertices until the first Skin, and is overwritten by each later one.
const TNormalVertex* TSkinMesh::GetNormalVertices() const
{
    EnsureVertexCopies();
    return m_skinnedNormalVertices.get();
}

const TColorVertex* TSkinMesh::GetColorVertices() const
{
    EnsureVertexCopies();
    return m_skinnedColorVertices.get();
}

int32_t TSkinMesh::GetVertexCount() const
{
    return m_baseMesh ? m_baseMesh->GetVertexCount() : 0;
}

// Runs its copying once: an existing copy is kept, along with the pose in it. Whole vertices are
// copied because skinning later writes only positions and normals, so the remaining fields must
// already hold the base mesh's values.
void TSkinMesh::EnsureVertexCopies() const
{
    if (!m_baseMesh || m_skinnedNormalVertices || m_skinnedColorVertices)
        return;
    const int32_t count = GetVertexCount();
    if (const TNormalVertex* source = m_baseMesh->GetNormalVertices())
    {
        m_skinnedNormalVertices = std::make_unique<TNormalVertex[]>(static_cast<size_t>(count));
        std::copy_n(source, count, m_skinnedNormalVertices.get());
    }
    else if (const TColorVertex* source = m_baseMesh->GetColorVertices())
    {
        m_skinnedColorVertices = std::make_unique<TColorVertex[]>(static_cast<size_t>(count));
        std::copy_n(source, count, m_skinnedColorVertices.get());
    }
}

const std::vector<int32_t>& TSkinMesh::GetJointMap(const TSkeleton& skeleton)
{
    // Computed once per skeleton name: every skeleton of that name is taken to have the same bones.
    const auto found = m_jointMaps.find(skeleton.GetName());
    if (found != m_jointMaps.end())
        return found->second;
    // The entry stays in the cache, so a joint without a bone is logged once per skeleton name and
    // not on each draw.
    std::vector<int32_t>& map = m_jointMaps[skeleton.GetName()];
    map.reserve(m_jointNames.size());
    for (const str& jointName : m_jointNames)
    {
        const int32_t bone = skeleton.FindJoint(jointName);
        if (bone < 0)
        {
            LogWrite(str::Format("TSkinMesh : Skin %s: joint %s is no bone of skeleton %s", GetName().CStr(),
                                 jointName.CStr(), skeleton.GetName().CStr()));
        }
        // A missing bone is stored as -1 and not left out, because the position in the map is the
        // joint's index.
        map.push_back(bone);
    }
    return map;
}

void TSkinMesh::UpdateBoneMatrices(const TSkeleton& skeleton)
{
    const std::vector<int32_t>& map = GetJointMap(skeleton);
    const int32_t jointCount = GetJointCount();
    for (int32_t i = 0; i < jointCount; ++i)
    {
        TJointMatrices& joint = m_joints[static_cast<size_t>(i)];
        // The constructor may have been given fewer names than matrices; joints past the end of
        // the map count as having no bone.
        const int32_t bone = i < static_cast<int32_t>(map.size()) ? map[static_cast<size_t>(i)] : -1;
        // A joint without a bone leaves its vertices where the mesh has them.
        if (bone >= 0 && bone < skeleton.GetBoneCount())
            joint.skin = skeleton.GetBone(bone).GetWorldMatrix() * joint.inverseBind;
        else
            joint.skin.SetIdentity();
        // Normals need the inverse transpose to stay perpendicular to the surface under uneven
        // scaling. For an affine skin matrix, transposing moves the inverse's translation into the
        // bottom row, which TransformColumn ignores, so normals are turned but not shifted.
        TMat4 inverse;
        joint.skin.Inverse(inverse);
        inverse.Transposed(joint.normal);
    }
}

void TSkinMesh::Skin(const TSkeleton& skeleton)
{
    if (!m_baseMesh)
        return;
    EnsureVertexCopies();
    // All joint matrices must be ready before the loop, since each vertex may use several of them.
    UpdateBoneMatrices(skeleton);
    const int32_t count = GetVertexCount();
    for (int32_t i = 0; i < count; ++i)
    {
        if (m_skinnedNormalVertices)
            SkinVertex(i);
        else
            SkinPosition(i);
    }
}

// Blends the positions that each joint would give the vertex, by weight: results of x = 4 and x =
// 8 with weights 0.75 and 0.25 give 5. The weights are not rescaled, so a record's weights must
// sum to 1 or the vertex is drawn towards or away from the origin.
void TSkinMesh::SkinVertex(int32_t index)
{
    const TNormalVertex& base = m_baseMesh->GetNormalVertices()[index];
    TNormalVertex& skinned = m_skinnedNormalVertices[index];
    TVec3 position;
    TVec3 normal;
    int influences = 0;
    if (index < static_cast<int32_t>(m_records.size()))
    {
        const TSkinRecord& record = m_records[static_cast<size_t>(index)];
        // The first zero weight ends the record, so used slots must come before unused ones.
        for (int k = 0; k < TSkinRecord::kSlots && record.weights[k] != 0.0f; ++k)
        {
            // Create rules such indices out, but records handed straight to the constructor have
            // not been checked.
            if (record.joints[k] >= m_joints.size())
                continue;
            const TJointMatrices& joint = m_joints[record.joints[k]];
            const float weight = record.weights[k];
            position += TransformColumn(joint.skin, base.position) * weight;
            TVec3 turned = TransformColumn(joint.normal, base.normal);
            // Scaling in the matrix changes the normal's length; without this step, joints would
            // count by their scale as well as by their weight.
            turned.Normalize();
            normal += turned * weight;
            ++influences;
        }
    }
    // A vertex without a usable influence stays where the base mesh has it; the empty sum would
    // put it at the origin.
    if (influences == 0)
    {
        skinned.position = base.position;
        skinned.normal = base.normal;
        return;
    }
    // A weighted sum of unit normals is usually too short: two at right angles with weights of 0.5
    // give a length of about 0.707.
    normal.Normalize();
    skinned.position = position;
    skinned.normal = normal;
}

// The counterpart of SkinVertex for coloured vertices, which get a new position only. It follows
// the same rules for ending a record, skipping joints and falling back to the base position.
void TSkinMesh::SkinPosition(int32_t index)
{
    const TColorVertex& base = m_baseMesh->GetColorVertices()[index];
    TColorVertex& skinned = m_skinnedColorVertices[index];
    TVec3 position;
    int influences = 0;
    if (index < static_cast<int32_t>(m_records.size()))
    {
        const TSkinRecord& record = m_records[static_cast<size_t>(index)];
        for (int k = 0; k < TSkinRecord::kSlots && record.weights[k] != 0.0f; ++k)
        {
            if (record.joints[k] >= m_joints.size())
                continue;
            position += TransformColumn(m_joints[record.joints[k]].skin, base.position) * record.weights[k];
            ++influences;
        }
    }
    skinned.position = influences == 0 ? base.position : position;
}

// Writes the undeformed base mesh and the bind data, so the current pose does not end up in the
// message.
void TSkinMesh::SaveSkin(KwProtoBuf::Skin& message) const
{
    message.set_name(TextForMessage(GetName()));
    for (const TSkinRecord& record : m_records)
    {
        // A record is added even if it turns out empty, which keeps the number of records equal to
        // the number of vertices, as CheckInfluences requires.
        KwProtoBuf::Skin_VertexSkinData& influences = *message.add_vertices();
        for (int k = 0; k < TSkinRecord::kSlots && record.weights[k] != 0.0f; ++k)
        {
            // A slot that names no joint is no influence and would not read back.
            if (record.joints[k] >= m_joints.size())
                continue;
            influences.add_bone_indices(record.joints[k]);
            influences.add_weights(record.weights[k]);
        }
    }
    if (m_baseMesh)
        m_baseMesh->Save(*message.mutable_mesh());
    for (const str& jointName : m_jointNames)
    {
        message.add_bone_names(TextForMessage(jointName));
    }
    for (const TJointMatrices& joint : m_joints)
    {
        // The skin and normal matrices are left out because they follow from this one and a
        // skeleton.
        Mat4ToMessage(joint.inverseBind, *message.add_inverse_bind_matrices());
    }
}

} // namespace KW50
