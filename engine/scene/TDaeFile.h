#pragma once

#include "engine/scene/TContainerFileImpl.h"

namespace KW50
{

// The scene container of a COLLADA document (".dae"): its geometries, skins, materials, visual scenes and
// animations become meshes, skin meshes, 3D effects, skinned models and skeletal animations (see
// TDaeReader). The container never holds cameras.
class TDaeFile : public TContainerFileImpl
{
public:
    static TClassId ClassId();

    explicit TDaeFile(const str& fileName);
    ~TDaeFile() override;

    const char* GetClassName() const override;
    bool IsKindOf(TClassId id) const override;
    bool IsA(TClassId id) const override;
    str GetFileName() const override { return m_fileName; }

protected:
    // Reads the document on the calling thread (files only, no device work). A file that cannot be opened
    // fails without a log line; a document that does not parse, nests too deeply or has no "COLLADA" root
    // fails with one. A document read with errors keeps what was read, registered, and fails.
    bool ReadScene() override;

private:
    str m_fileName;
};

} // namespace KW50
