/*
 * Maps a regular file for reading and owns the mapping until it is closed, reopened or destroyed.
 * The members are set only after mmap succeeds, so a failed open leaves the object empty.
 */
#include "platform/PlatformFileMap.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace KW50
{

PlatformFileMap::~PlatformFileMap()
{
    Close();
}

bool PlatformFileMap::Open(const char* path)
{
    Close();
    if (!path || !*path)
        return false;
    int fd = open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    // Opening a folder for reading succeeds too, so the type is checked here.
    struct stat info;
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode))
    {
        close(fd);
        return false;
    }
    // mmap rejects a length of zero, so an empty file succeeds without a mapping.
    if (info.st_size == 0)
    {
        close(fd);
        return true;
    }
    void* view = mmap(nullptr, static_cast<size_t>(info.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
    // The mapping keeps the file alive; the descriptor is no longer needed.
    close(fd);
    if (view == MAP_FAILED)
        return false;
    m_data = static_cast<const uint8_t*>(view);
    m_size = static_cast<uint64_t>(info.st_size);
    return true;
}

void PlatformFileMap::Close()
{
    if (m_data)
        munmap(const_cast<uint8_t*>(m_data), static_cast<size_t>(m_size));
    m_data = nullptr;
    m_size = 0;
}

} // namespace KW50
