#pragma once

#include <cstdint>
#include <memory>

namespace KW50
{

class str;
class PlatformFileMap;

// A whole file mapped read-only into memory; shared by the handlers of one package.
class TMappedFile
{
public:
    TMappedFile();
    TMappedFile(const TMappedFile&) = delete;
    TMappedFile& operator=(const TMappedFile&) = delete;
    ~TMappedFile();

    // Maps the file at the path; a leading "::" is dropped and the path made full first.
    bool Open(const str& path);
    void Close();

    // The mapped bytes; null when nothing is mapped or the file is empty.
    const uint8_t* GetData() const;
    uint64_t GetSize() const;

private:
    std::unique_ptr<PlatformFileMap> m_map;
};

} // namespace KW50
