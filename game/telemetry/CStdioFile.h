#pragma once

#include <cstdint>
#include <cstdio>

namespace Skarvelans
{

// A buffered file with the open flags of the text-file class that the usage-report client's file
// classes were made on. Files are always opened in binary mode: no line ends are translated.
class CStdioFile
{
public:
    static constexpr uint32_t modeRead = 0x0;
    static constexpr uint32_t modeWrite = 0x1;
    static constexpr uint32_t modeReadWrite = 0x2;
    static constexpr uint32_t modeCreate = 0x1000;
    static constexpr uint32_t typeText = 0x4000;
    static constexpr uint32_t typeBinary = 0x8000;

    enum SeekPosition
    {
        begin = 0,
        current = 1,
        end = 2,
    };

    CStdioFile();
    CStdioFile(const CStdioFile&) = delete;
    CStdioFile& operator=(const CStdioFile&) = delete;
    // Closes the file.
    virtual ~CStdioFile();

    // Opens the path: modeCreate makes or empties the file, modeWrite writes, modeReadWrite reads and
    // writes, neither only reads. False when the file cannot be opened.
    virtual bool Open(const char* path, uint32_t flags);
    void Close();
    bool IsOpen() const { return m_file != nullptr; }

    // False when not all bytes were written.
    bool Write(const void* data, uint32_t count);
    // The bytes read, fewer at the end of the file.
    uint32_t Read(void* buffer, uint32_t count);
    // -1 when closed.
    int64_t GetPosition() const;
    // The new position, -1 on failure.
    virtual int64_t Seek(int64_t offset, SeekPosition from);

private:
    std::FILE* m_file = nullptr;
};

} // namespace Skarvelans
