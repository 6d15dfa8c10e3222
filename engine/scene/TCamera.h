#pragma once

#include "engine/foundation/TAsset.h"

namespace KwProtoBuf
{
class Camera;
}

namespace KW50
{

struct TMat4;

// A camera of a scene file: a named matrix, stored as the file gives it and not interpreted here. Scene
// containers list cameras; whoever uses one reads its matrix.
class TCamera : public TAsset
{
public:
    static TClassId ClassId();

    // A camera is loaded from construction on.
    explicit TCamera(const str& name);

    const char* GetClassName() const override;
    // True for this class and TAsset only: a camera wraps no other asset.
    bool IsKindOf(TClassId id) const override;
    bool IsA(TClassId id) const override;

    virtual const TMat4& GetMatrix() const = 0;
    virtual void SetMatrix(const TMat4& matrix) = 0;
    virtual void Save(KwProtoBuf::Camera& message) const = 0;
};

} // namespace KW50
