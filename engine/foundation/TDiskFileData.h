#pragma once

#include "engine/foundation/TFileData.h"

#include <cstdio>

namespace KW50
{

// A file on disk, read and written through the C runtime's buffered stream.
class TDiskFileData : public TFileData
{
public:
    TDiskFileData() = default;
    ~TDiskFileData() override;

    // Opens the path: read for mode 0 and any unknown mode, create or truncate (1), append (2), read and
    // write an existing file (3). Fails for an empty name.
    bool Open(const str& name, int mode) override;
    void Close() override;
    void UngetLastChar() override;
    void Seek(int32_t offset, int origin) override;
    int32_t GetSize() override;
    int32_t Tell() override;
    int32_t Read(void* destination, int32_t count) override;
    int32_t Write(const void* source, int32_t count) override;
    bool Eof() override;

private:
    std::FILE* m_file = nullptr;
    int m_lastByte = -1;
};

} // namespace KW50
