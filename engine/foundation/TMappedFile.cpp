/*
 * Turns a game path into a full one and maps that file through the platform layer, which holds the
 * only state.
 */
#include "engine/foundation/TMappedFile.h"

#include "engine/foundation/FileTable.h"
#include "engine/foundation/FolderPaths.h"
#include "engine/foundation/str.h"
#include "platform/PlatformFileMap.h"

#include <cstring>

namespace KW50
{

TMappedFile::TMappedFile() : m_map(std::make_unique<PlatformFileMap>()) {}

// Defined here because unique_ptr can delete PlatformFileMap only where its type is complete.
TMappedFile::~TMappedFile() = default;

bool TMappedFile::Open(const str& path)
{
    Close();
    str local = path;
    // With the root "::", "::a/b" becomes "a/b"; a path without it passes unchanged.
    if (std::strncmp(local.CStr(), kProgramRoot, std::strlen(kProgramRoot)) == 0)
        local = str(local.CStr() + std::strlen(kProgramRoot));
    str full = GetFullPath(local);
    if (full.IsEmpty() || !m_map->Open(full.CStr()))
    {
        Close();
        return false;
    }
    return true;
}

void TMappedFile::Close()
{
    m_map->Close();
}

const uint8_t* TMappedFile::GetData() const
{
    return m_map->GetData();
}

uint64_t TMappedFile::GetSize() const
{
    return m_map->GetSize();
}

} // namespace KW50
