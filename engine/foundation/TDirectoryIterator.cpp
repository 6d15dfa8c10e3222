/*
 * Walks one folder through the standard directory iterator, keeping that iterator and an open flag
 * in a record private to this source. Next reads the current entry, moves on and then returns what
 * it read; reaching the end or failing to advance closes the enumeration.
 */
#include "engine/foundation/TDirectoryIterator.h"

#include "engine/foundation/str.h"

#include <filesystem>
#include <system_error>

namespace KW50
{

struct TDirectoryIterator::TRecord
{
    std::filesystem::directory_iterator entries;
    bool open = false;
};

TDirectoryIterator::TDirectoryIterator() : m_record(std::make_unique<TRecord>()) {}

TDirectoryIterator::TDirectoryIterator(const str& path) : TDirectoryIterator()
{
    Open(path);
}

TDirectoryIterator::~TDirectoryIterator() = default;

void TDirectoryIterator::End()
{
    m_record->entries = std::filesystem::directory_iterator();
    m_record->open = false;
}

void TDirectoryIterator::Open(const str& path)
{
    End();
    if (path.IsEmpty())
        return;
    std::error_code error;
    // With an error code, a folder that cannot be read is reported here instead of thrown.
    std::filesystem::directory_iterator entries(std::filesystem::path(path.CStr()), error);
    if (error)
        return;
    m_record->entries = std::move(entries);
    m_record->open = true;
}

bool TDirectoryIterator::Next(str& name, bool* isFolder)
{
    while (m_record->open)
    {
        if (m_record->entries == std::filesystem::directory_iterator())
        {
            End();
            return false;
        }
        const std::filesystem::directory_entry& entry = *m_record->entries;
        std::error_code error;
        // If the type cannot be determined, the entry counts as no folder.
        bool folder = entry.is_directory(error);
        str entryName(entry.path().filename().c_str());

        // The name and type are copied before this step because it changes the entry they came
        // from. If it fails, the entry already read can still be returned, and the next call
        // answers false.
        m_record->entries.increment(error);
        if (error)
            End();

        if (folder && !isFolder)
            continue;
        name = entryName;
        if (isFolder)
            *isFolder = folder;
        return true;
    }
    return false;
}

} // namespace KW50
