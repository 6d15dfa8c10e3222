#pragma once

#include <cstdint>

namespace KW50
{

// A read-only memory mapping of a whole file. An empty file opens with no data and size 0.
class PlatformFileMap
{
public:
    PlatformFileMap() = default;
    ~PlatformFileMap();
    PlatformFileMap(const PlatformFileMap&) = delete;
    PlatformFileMap& operator=(const PlatformFileMap&) = delete;

    // Maps the regular file at the path; false when it cannot be opened or mapped.
    bool Open(const char* path);
    void Close();

    const uint8_t* GetData() const { return m_data; }
    uint64_t GetSize() const { return m_size; }

private:
    const uint8_t* m_data = nullptr;
    uint64_t m_size = 0;
};

} // namespace KW50
