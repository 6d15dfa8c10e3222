/*
 * Loads a scene file in one go: the bytes are read into memory, parsed into one message and turned
 * into animations, cameras, meshes and models. ReadScene fills the container's lists only after
 * parsing has succeeded, so a failure before that adds nothing to them. A single object that its
 * builder declines is skipped and does not fail the scene.
 */
#include "engine/scene/TP3dFile.h"

#include "core/ParseP3dFile.h"
#include "core/p3dfile.pb.h"
#include "engine/foundation/Log.h"
#include "engine/foundation/TFile.h"
#include "engine/scene/TCameraImpl.h"
#include "engine/scene/TMeshImpl.h"
#include "engine/scene/TSkeletalAnimation.h"
#include "engine/scene/TSkinMesh.h"
#include "engine/scene/TSkinnedModel.h"

#include <vector>

namespace KW50
{

namespace
{

constexpr uint32_t kP3dOptionMark = '?';

// Appends what a builder made; a message it declines is left out.
template <class TList, class TObject>
void AppendMade(TList& list, const std::shared_ptr<TObject>& object)
{
    if (object)
        list.push_back(object);
}

} // namespace

TAsset::TClassId TP3dFile::ClassId()
{
    return reinterpret_cast<TClassId>(&TP3dFile::ClassId);
}

TP3dFile::TP3dFile(const str& fileName) : TContainerFileImpl(fileName), m_fileName(fileName) {}

TP3dFile::~TP3dFile()
{
    // Once the base destructor runs, m_fileName is gone and virtual calls no longer reach this
    // class's ReadScene, so the release happens here.
    Release();
}

const char* TP3dFile::GetClassName() const
{
    return "TP3dFile";
}

bool TP3dFile::IsKindOf(TClassId id) const
{
    return id == ClassId() || TContainerFileImpl::IsKindOf(id);
}

bool TP3dFile::IsA(TClassId id) const
{
    return IsKindOf(id);
}

bool TP3dFile::ReadScene()
{
    if (m_fileName.IsEmpty())
        return false;
    // The options of the asset name are no part of the file's name.
    const int32_t options = m_fileName.FindChar(kP3dOptionMark);
    // For "hall.p3d?x" the mark is at 8 and the path becomes "hall.p3d"; a name without a mark is
    // used whole.
    const str path = options < 0 ? m_fileName : m_fileName.Substr(0, options);

    std::vector<uint8_t> buffer;
    {
        TFile file;
        if (!file.Open(path, kFileModeRead))
        {
            LogWrite(str::Format("TP3dFile: cannot open %s", path.CStr()));
            return false;
        }
        const int32_t size = file.GetSize();
        // Refused before the buffer is made, so that a huge file costs no memory.
        if (size < 0 || static_cast<size_t>(size) > kP3dMaxFileSize)
        {
            LogWrite(str::Format("TP3dFile: %s refused: too large", path.CStr()));
            return false;
        }
        buffer.resize(static_cast<size_t>(size));
        // An empty file skips the read and goes on to the parser, which decides whether to accept
        // it.
        if (size > 0 && file.Read(buffer.data(), size) != size)
        {
            LogWrite(str::Format("TP3dFile: %s refused: short read", path.CStr()));
            return false;
        }
    }

    KwProtoBuf::P3dFile scene;
    const TP3dParseResult parsed = ParseP3dFile(buffer.data(), buffer.size(), scene);
    // The message holds the scene from here on; shrink_to_fit asks for the memory back, which
    // clear alone would keep, before the objects are built.
    buffer.clear();
    buffer.shrink_to_fit();
    if (parsed != TP3dParseResult::kOk)
    {
        LogWrite(str::Format("TP3dFile: %s refused: %s", path.CStr(), GetP3dParseResultText(parsed)));
        return false;
    }

    // Meshes and skins register themselves before the models that look them up by name.
    const str baseName = GetBaseName();
    for (const KwProtoBuf::SkeletalAnimation& message : scene.animations())
        AppendMade(m_animations, TSkeletalAnimation::Create(baseName, message));
    for (const KwProtoBuf::Camera& message : scene.cameras())
        AppendMade(m_cameras, TCameraImpl::Create(baseName, message));
    for (const KwProtoBuf::Mesh& message : scene.meshes())
        AppendMade(m_meshes, TMeshImpl::Create(baseName, message));
    // Skins join the same list as the plain meshes, after them.
    for (const KwProtoBuf::Skin& message : scene.skins())
        AppendMade(m_meshes, TSkinMesh::Create(baseName, message));
    for (const KwProtoBuf::Model& message : scene.models())
    {
        // The presence of the field decides, so even an empty skeleton makes a skinned model.
        if (message.has_skeleton())
            AppendMade(m_models, TSkinnedModel::Create(baseName, message));
        else
            AppendMade(m_models, CreatePlainModel(baseName, message));
    }
    return true;
}

} // namespace KW50
