#pragma once

#include "game/telemetry/CStdioFile.h"

#include <cstdint>
#include <string>

namespace Skarvelans
{

// A text file that converts between code pages and can hold UTF-16 text: texts are given and returned
// in the system's code page (UTF-8 here) and written as UTF-16 in Unicode mode, each file starting with
// a byte-order mark when asked to.
class CStdioFileEx : public CStdioFile
{
public:
    // Open flag: write UTF-16 text.
    static constexpr uint32_t modeWriteUnicode = 0x200000;
    // The code page of the system's 8-bit texts.
    static constexpr int32_t kSystemCodePage = -1;
    static constexpr int32_t kUtf8CodePage = 65001;

    CStdioFileEx(int32_t codePage, char replacementChar, bool writeMark);

    // modeWriteUnicode sets Unicode mode; the text flag becomes the binary flag. A file opened only for
    // reading is in Unicode mode when it starts with FF FE.
    bool Open(const char* path, uint32_t flags) override;
    // Writes the text without a terminator: as UTF-16 in Unicode mode, else as it is. At the start of the
    // file the byte-order mark comes first (FF FE, or EF BB BF for a UTF-8 code page).
    void WriteString(const std::string& text);
    // Reads one line of any length without its line end; false at the end of the file.
    bool ReadString(std::string& line);
    int64_t Seek(int64_t offset, SeekPosition from) override;

    bool IsUnicodeText() const { return m_unicodeText; }
    uint32_t GetOpenFlags() const { return m_openFlags; }

private:
    bool IsUtf8CodePage() const;
    void SkipByteOrderMark();
    bool ReadUtf16Line(std::string& line);
    bool ReadByteLine(std::string& line);

    bool m_unicodeText = false;
    uint32_t m_openFlags = 0;
    int32_t m_codePage = kSystemCodePage;
    char m_replacementChar = '?';
    bool m_writeMark = false;
    bool m_atStart = false;
};

} // namespace Skarvelans
