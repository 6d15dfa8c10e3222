/*
 * Shares one read-only file mapping between copies through a counted pointer, so closing one copy
 * leaves the bytes valid for the others.
 */
#include "engine/foundation/TFileMapHandler.h"

#include "engine/foundation/TMappedFile.h"

namespace KW50
{

TFileMapHandler::TFileMapHandler() = default;
TFileMapHandler::TFileMapHandler(const TFileMapHandler&) = default;
TFileMapHandler& TFileMapHandler::operator=(const TFileMapHandler&) = default;
TFileMapHandler::~TFileMapHandler() = default;

bool TFileMapHandler::Open(const str& path)
{
    Close();
    // The name is kept even when opening fails.
    m_name = path;
    auto file = std::make_shared<TMappedFile>();
    if (!file->Open(path))
        return false;
    // Stored only after success, so m_file is either null or an open mapping.
    m_file = std::move(file);
    return true;
}

void TFileMapHandler::Close()
{
    m_file.reset();
}

const uint8_t* TFileMapHandler::GetData() const
{
    return m_file ? m_file->GetData() : nullptr;
}

uint64_t TFileMapHandler::GetSize() const
{
    return m_file ? m_file->GetSize() : 0;
}

} // namespace KW50
