/*
 * Adds text lines to the binary stream: callers give and get UTF-8, while the file holds either
 * plain bytes or UTF-16 with the low byte first. Open settles m_unicodeText, which then picks the
 * branch in WriteString, ReadString and SkipByteOrderMark. Open and Seek set m_atStart, so the
 * next ReadString looks once for a byte-order mark, and only at position 0.
 */
#include "game/telemetry/CStdioFileEx.h"

#include "game/telemetry/CodePageConversion.h"

#include <cstring>

namespace Skarvelans
{

namespace
{

constexpr unsigned char kUtf16Mark[] = {0xFF, 0xFE};
constexpr unsigned char kUtf8Mark[] = {0xEF, 0xBB, 0xBF};
constexpr char16_t kLineFeedUnit = u'\n';
constexpr char kLineFeed = '\n';
constexpr char kCarriageReturn = '\r';
constexpr int kBitsPerByte = 8;
constexpr unsigned kByteMask = 0xFF;

// Strips one carriage return at most, so lines ended by CR LF and by LF alone read the same.
void RemoveCarriageReturn(std::string& line)
{
    if (!line.empty() && line.back() == kCarriageReturn)
        line.pop_back();
}

} // namespace

CStdioFileEx::CStdioFileEx(int32_t codePage, char replacementChar, bool writeMark)
    : m_codePage(codePage), m_replacementChar(replacementChar), m_writeMark(writeMark)
{
}

bool CStdioFileEx::IsUtf8CodePage() const
{
    // The system's code page is UTF-8 here.
    return m_codePage == kUtf8CodePage || m_codePage == kSystemCodePage;
}

bool CStdioFileEx::Open(const char* path, uint32_t flags)
{
    if (flags & modeWriteUnicode)
        m_unicodeText = true;
    flags = (flags & ~typeText) | typeBinary;
    // Stored before the open is tried, so GetOpenFlags shows the changed flags of a failed attempt
    // too.
    m_openFlags = flags;
    if (!CStdioFile::Open(path, flags))
        return false;
    // modeRead is 0 and cannot be tested itself; reading only is the absence of the other three
    // flags.
    if ((flags & (modeCreate | modeWrite | modeReadWrite)) == 0)
    {
        unsigned char mark[sizeof(kUtf16Mark)] = {};
        m_unicodeText =
            Read(mark, sizeof(mark)) == sizeof(mark) && std::memcmp(mark, kUtf16Mark, sizeof(mark)) == 0;
        // Goes back so that the mark, or the first two bytes of text, are still ahead for
        // ReadString. A file shorter than two bytes counts as not Unicode.
        Seek(0, begin);
    }
    m_atStart = true;
    return true;
}

int64_t CStdioFileEx::Seek(int64_t offset, SeekPosition from)
{
    m_atStart = true;
    return CStdioFile::Seek(offset, from);
}

void CStdioFileEx::WriteString(const std::string& text)
{
    // The position decides, so only the first text gets the mark; an empty text at position 0
    // still writes it.
    if (m_writeMark && GetPosition() == 0)
    {
        if (m_unicodeText)
            Write(kUtf16Mark, sizeof(kUtf16Mark));
        else if (m_codePage == kUtf8CodePage)
            Write(kUtf8Mark, sizeof(kUtf8Mark));
    }
    if (!m_unicodeText)
    {
        // Texts arrive in the system's code page, which is the file's: they are written as they are.
        Write(text.data(), static_cast<uint32_t>(text.size()));
        return;
    }
    const std::u16string wide = Utf8ToUtf16(text);
    std::string bytes;
    bytes.reserve(wide.size() * sizeof(char16_t));
    for (char16_t unit : wide)
    {
        // Splitting by shifts fixes the byte order whatever the host's is: the unit 0x20AC becomes
        // AC 20.
        bytes += static_cast<char>(unit & kByteMask);
        bytes += static_cast<char>((unit >> kBitsPerByte) & kByteMask);
    }
    Write(bytes.data(), static_cast<uint32_t>(bytes.size()));
}

void CStdioFileEx::SkipByteOrderMark()
{
    const unsigned char* mark = m_unicodeText ? kUtf16Mark : IsUtf8CodePage() ? kUtf8Mark : nullptr;
    const uint32_t length = m_unicodeText ? sizeof(kUtf16Mark) : sizeof(kUtf8Mark);
    if (!mark)
        return;
    unsigned char start[sizeof(kUtf8Mark)] = {};
    const int64_t position = GetPosition();
    // A file that is too short or starts otherwise is put back where it was, so no text is lost.
    // The base Seek is used because the override would set m_atStart again.
    if (Read(start, length) != length || std::memcmp(start, mark, length) != 0)
        CStdioFile::Seek(position, begin);
}

bool CStdioFileEx::ReadString(std::string& line)
{
    line.clear();
    if (m_atStart)
    {
        m_atStart = false;
        if (GetPosition() == 0)
            SkipByteOrderMark();
    }
    return m_unicodeText ? ReadUtf16Line(line) : ReadByteLine(line);
}

bool CStdioFileEx::ReadUtf16Line(std::string& line)
{
    std::u16string wide;
    // Tells an empty line from the end of the file: a lone line feed gives true with an empty
    // line, and so a last line without a line feed is still returned.
    bool any = false;
    unsigned char pair[sizeof(char16_t)];
    while (Read(pair, sizeof(pair)) == sizeof(pair))
    {
        any = true;
        const auto unit = static_cast<char16_t>(pair[0] | (pair[1] << kBitsPerByte));
        if (unit == kLineFeedUnit)
            break;
        wide += unit;
    }
    // Converted only once the line is complete, so both halves of a surrogate pair are seen
    // together.
    line = Utf16ToUtf8(wide, m_replacementChar);
    RemoveCarriageReturn(line);
    return any;
}

bool CStdioFileEx::ReadByteLine(std::string& line)
{
    bool any = false;
    char byte = 0;
    while (Read(&byte, 1) == 1)
    {
        any = true;
        // In UTF-8 the bytes of a multi-byte character are all 0x80 or above, so this test cannot
        // cut one in two.
        if (byte == kLineFeed)
            break;
        line += byte;
    }
    RemoveCarriageReturn(line);
    return any;
}

} // namespace Skarvelans
