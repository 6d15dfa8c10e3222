#pragma once

#include "engine/foundation/TFileData.h"
#include "engine/foundation/TFileMapHandler.h"

namespace KW50
{

// An entry of a package, read straight out of the package's read-only mapping. The location has the
// form "@<package index>:<offset>,<size>". Writing writes nothing.
class TFlatFileMap : public TFileData
{
public:
    TFlatFileMap() = default;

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
    // Holds the package's mapping while the entry is open.
    TFileMapHandler m_package;
    int m_mode = 0;
    const uint8_t* m_data = nullptr;
    uint32_t m_size = 0;
    uint32_t m_position = 0;
    bool m_end = false;
};

} // namespace KW50
