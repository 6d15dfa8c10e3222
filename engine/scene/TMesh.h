#pragma once

#include "engine/foundation/TAsset.h"
#include "engine/scene/MeshVertices.h"

#include <cstdint>
#include <memory>

namespace KwProtoBuf
{
class Mesh;
}

namespace KW50
{

// A named array of vertices with a list of 16-bit indices, drawn as one primitive list with the
// renderer's current effect and world transform. The asset's name is the mesh's own name, not the name
// under which a scene registers it. Exactly one of the two vertex arrays exists.
class TMesh : public TAsset
{
public:
    static TClassId ClassId();

    explicit TMesh(const str& name);

    const char* GetClassName() const override;
    // True for this class and TAsset; otherwise the wrapped asset's answer (false without one).
    bool IsKindOf(TClassId id) const override;
    // True for this class and TAsset only.
    bool IsA(TClassId id) const override;

    // The asset this mesh stands for; empty here.
    virtual std::shared_ptr<TAsset> GetWrappedAsset() const;
    virtual void Draw() = 0;
    // Null when there are no indices.
    virtual const uint16_t* GetIndices() const = 0;
    virtual int32_t GetIndexCount() const = 0;
    virtual const TNormalVertex* GetNormalVertices() const = 0;
    virtual const TColorVertex* GetColorVertices() const = 0;
    virtual int32_t GetVertexCount() const = 0;
    // Describes the mesh in the message; nothing here.
    virtual void Save(KwProtoBuf::Mesh& message) const;
};

} // namespace KW50
