#pragma once

#include "engine/foundation/TFileData.h"

namespace KW50
{

// A block of the program's own memory registered under a file name, read like a file. The location has
// the form "&<address>,<size>" in unsigned decimal.
class TMemoryFile : public TFileData
{
public:
    TMemoryFile() = default;

    // Only reading is possible; any other mode fails.
    bool Open(const str& location, int mode) override;
    void Close() override;
    void UngetLastChar() override;
    void Seek(int32_t offset, int origin) override;
    int32_t GetSize() override;
    int32_t Tell() override;
    int32_t Read(void* destination, int32_t count) override;
    int32_t Write(const void* source, int32_t count) override;
    bool Eof() override;

private:
    const uint8_t* m_data = nullptr;
    uint32_t m_position = 0;
    uint32_t m_size = 0;
    int m_mode = 0;
};

} // namespace KW50
