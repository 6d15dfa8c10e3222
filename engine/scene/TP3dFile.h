#pragma once

#include "engine/scene/TContainerFileImpl.h"

namespace KW50
{

// The scene container of a ".p3d" file: the whole file is one scene message, whose animations, cameras,
// meshes, skins and models become runtime objects in file order (meshes and skins before the models
// that find them by name).
class TP3dFile : public TContainerFileImpl
{
public:
    static TClassId ClassId();

    explicit TP3dFile(const str& fileName);
    ~TP3dFile() override;

    const char* GetClassName() const override;
    bool IsKindOf(TClassId id) const override;
    bool IsA(TClassId id) const override;
    str GetFileName() const override { return m_fileName; }

protected:
    // Reads and parses the file on the calling thread (the loader's, or a waiting caller's); files only,
    // no device work. A file that cannot be read or parsed leaves the lists empty, with a log line.
    bool ReadScene() override;

private:
    str m_fileName;
};

} // namespace KW50
