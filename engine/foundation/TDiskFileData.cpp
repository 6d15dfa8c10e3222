/*
 * Wraps one C stream in the file interface. Open closes any earlier file first, so after a failed
 * open none is held, and the other methods then do nothing or answer 0, with Eof true. Read
 * remembers its last byte so that UngetLastChar can push it back.
 */
#include "engine/foundation/TDiskFileData.h"

#include "engine/foundation/str.h"

#include <filesystem>
#include <system_error>

namespace KW50
{

TDiskFileData::~TDiskFileData()
{
    Close();
}

bool TDiskFileData::Open(const str& name, int mode)
{
    Close();
    if (name.IsEmpty())
        return false;
    // The C runtime here opens a folder for reading, which no caller means; it is not a file.
    std::error_code error;
    if (std::filesystem::is_directory(std::filesystem::path(name.CStr()), error))
        return false;
    const char* how = "rb";
    if (mode == kFileModeWrite)
        how = "wb";
    else if (mode == kFileModeAppend)
        how = "ab";
    else if (mode == kFileModeReadWrite)
        how = "rb+";
    // In the read and write mode, the C runtime needs a Seek between a Read and a following Write.
    m_file = std::fopen(name.CStr(), how);
    return m_file != nullptr;
}

void TDiskFileData::Close()
{
    if (m_file)
        std::fclose(m_file);
    m_file = nullptr;
    m_lastByte = -1;
}

void TDiskFileData::UngetLastChar()
{
    if (m_file && m_lastByte >= 0)
        std::ungetc(m_lastByte, m_file);
    // Cleared so that a second call without a Read between pushes nothing back.
    m_lastByte = -1;
}

void TDiskFileData::Seek(int32_t offset, int origin)
{
    if (!m_file)
        return;
    int whence = SEEK_SET;
    if (origin == kSeekCurrent)
        whence = SEEK_CUR;
    else if (origin == kSeekEnd)
        whence = SEEK_END;
    std::fseek(m_file, offset, whence);
}

int32_t TDiskFileData::GetSize()
{
    if (!m_file)
        return 0;
    // The size is found by moving to the end, so the position is saved and restored around it.
    long position = std::ftell(m_file);
    std::fseek(m_file, 0, SEEK_END);
    long size = std::ftell(m_file);
    std::fseek(m_file, position, SEEK_SET);
    return size < 0 ? 0 : static_cast<int32_t>(size);
}

int32_t TDiskFileData::Tell()
{
    return m_file ? static_cast<int32_t>(std::ftell(m_file)) : 0;
}

int32_t TDiskFileData::Read(void* destination, int32_t count)
{
    if (!m_file || count < 1 || !destination)
        return 0;
    // An element size of 1 makes the result a byte count, which is short near the end of the file.
    size_t got = std::fread(destination, 1, static_cast<size_t>(count), m_file);
    if (got > 0)
        m_lastByte = static_cast<const unsigned char*>(destination)[got - 1];
    return static_cast<int32_t>(got);
}

int32_t TDiskFileData::Write(const void* source, int32_t count)
{
    if (!m_file || count < 1 || !source)
        return 0;
    return static_cast<int32_t>(std::fwrite(source, 1, static_cast<size_t>(count), m_file));
}

bool TDiskFileData::Eof()
{
    // The end is only reported after a read has run into it, not on reaching the last byte.
    return !m_file || std::feof(m_file) != 0;
}

} // namespace KW50
