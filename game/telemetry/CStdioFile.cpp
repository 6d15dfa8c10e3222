/*
 * Wraps one C stream and maps the open flags to an fopen mode; on a closed object each operation
 * reports failure without touching the stream.
 */
#include "game/telemetry/CStdioFile.h"

namespace Skarvelans
{

CStdioFile::CStdioFile() = default;

CStdioFile::~CStdioFile()
{
    Close();
}

bool CStdioFile::Open(const char* path, uint32_t flags)
{
    // Reopening releases the earlier stream first, so an object holds at most one.
    Close();
    const bool create = (flags & modeCreate) != 0;
    const char* mode = "rb";
    // modeReadWrite is tested first and wins over modeWrite. Without modeCreate both give "r+b",
    // which needs an existing file and keeps its contents.
    if (flags & modeReadWrite)
        mode = create ? "w+b" : "r+b";
    else if (flags & modeWrite)
        mode = create ? "wb" : "r+b";
    m_file = path ? std::fopen(path, mode) : nullptr;
    return m_file != nullptr;
}

void CStdioFile::Close()
{
    if (m_file)
        std::fclose(m_file);
    m_file = nullptr;
}

bool CStdioFile::Write(const void* data, uint32_t count)
{
    return m_file && std::fwrite(data, 1, count, m_file) == count;
}

uint32_t CStdioFile::Read(void* buffer, uint32_t count)
{
    return m_file ? static_cast<uint32_t>(std::fread(buffer, 1, count, m_file)) : 0;
}

int64_t CStdioFile::GetPosition() const
{
    return m_file ? static_cast<int64_t>(std::ftell(m_file)) : -1;
}

int64_t CStdioFile::Seek(int64_t offset, SeekPosition from)
{
    static constexpr int kOrigins[] = {SEEK_SET, SEEK_CUR, SEEK_END};
    if (!m_file || std::fseek(m_file, static_cast<long>(offset), kOrigins[from]) != 0)
        return -1;
    return GetPosition();
}

} // namespace Skarvelans
