/*
 * Builds a camera from a scene file's message and writes its name and matrix back. Create is the
 * way in from a file: it constructs the camera by name, then replaces the starting matrix with the
 * stored one.
 */
#include "engine/scene/TCameraImpl.h"

#include "core/camera.pb.h"
#include "engine/scene/EffectLoading.h"
#include "engine/scene/MessageConversions.h"

namespace KW50
{

TAsset::TClassId TCameraImpl::ClassId()
{
    return reinterpret_cast<TClassId>(&TCameraImpl::ClassId);
}

TCameraImpl::TCameraImpl(const str& name) : TCamera(name) {}

std::shared_ptr<TCameraImpl> TCameraImpl::Create(const str& /*baseName*/, const KwProtoBuf::Camera& message)
{
    auto camera = std::make_shared<TCameraImpl>(MessageText(message.name()));
    camera->SetMatrix(MessageToMat4(message.transform()));
    return camera;
}

const char* TCameraImpl::GetClassName() const
{
    return "TCameraImpl";
}

bool TCameraImpl::IsKindOf(TClassId id) const
{
    return id == ClassId() || TCamera::IsKindOf(id);
}

bool TCameraImpl::IsA(TClassId id) const
{
    return TCameraImpl::IsKindOf(id);
}

bool TCameraImpl::DoLoad()
{
    // Loads nothing: it reports the state, which the TCamera constructor has already set to
    // kLoaded.
    return GetState() == kLoaded;
}

void TCameraImpl::Save(KwProtoBuf::Camera& message) const
{
    message.set_name(TextForMessage(GetName()));
    Mat4ToMessage(m_matrix, *message.mutable_transform());
}

} // namespace KW50
