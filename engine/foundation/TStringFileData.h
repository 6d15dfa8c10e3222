#pragma once

#include "engine/foundation/TFileData.h"

namespace KW50
{

// The growable in-memory byte buffer behind the stream name "buffer:": written like a file, then taken
// as a whole. Its content lives until the stream is closed.
class TStringFileData : public TFileData
{
public:
    TStringFileData() = default;
    ~TStringFileData() override;

    // Starts an empty buffer; the name is not used. Always succeeds.
    bool Open(const str& name, int mode) override;
    void Close() override;
    void UngetLastChar() override;
    void Seek(int32_t offset, int origin) override;
    int32_t GetSize() override;
    int32_t Tell() override;
    int32_t Read(void* destination, int32_t count) override;
    // Writes at the position, growing the buffer when needed; 0 when the buffer would pass 2 GiB.
    int32_t Write(const void* source, int32_t count) override;
    bool Eof() override;
    const char* GetBuffer() override;

    uint32_t GetCapacity() const { return m_capacity; }

private:
    int m_mode = 0;
    char* m_buffer = nullptr;
    uint32_t m_capacity = 0;
    uint32_t m_size = 0;
    uint32_t m_position = 0;
    bool m_end = true;
};

} // namespace KW50
