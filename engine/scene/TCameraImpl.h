#pragma once

#include "engine/foundation/TMat4.h"
#include "engine/scene/TCamera.h"

#include <memory>

namespace KW50
{

// The camera that holds its matrix.
class TCameraImpl : public TCamera
{
public:
    static TClassId ClassId();

    // The matrix starts as the identity.
    explicit TCameraImpl(const str& name);

    // The camera of a scene file's message. An absent matrix is all zeros, not the identity. Cameras are
    // not registered with the asset manager: they are reached through their container.
    static std::shared_ptr<TCameraImpl> Create(const str& baseName, const KwProtoBuf::Camera& message);

    const char* GetClassName() const override;
    bool IsKindOf(TClassId id) const override;
    bool IsA(TClassId id) const override;
    bool DoLoad() override;

    const TMat4& GetMatrix() const override { return m_matrix; }
    void SetMatrix(const TMat4& matrix) override { m_matrix = matrix; }
    void Save(KwProtoBuf::Camera& message) const override;

private:
    TMat4 m_matrix;
};

} // namespace KW50
