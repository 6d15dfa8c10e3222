#include "engine/foundation/TStringTable.h"

#include "engine/foundation/EngineTrace.h"
#include "engine/foundation/FormatString.h"
#include "engine/foundation/LittleEndian.h"
#include "engine/foundation/Log.h"
#include "engine/foundation/TFile.h"
#include "engine/foundation/TSettings.h"

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string_view>
#include <utility>
#include <zlib.h>

namespace KW50
{

namespace
{

// The compressed string file: "ZXML", the compressed length and the uncompressed length (both 32-bit
// little-endian), then a zlib stream.
constexpr std::string_view kCompressedMagic = "ZXML";
constexpr size_t kCompressedLengthOffset = 4;
constexpr size_t kUncompressedLengthOffset = 8;
constexpr size_t kCompressedHeaderSize = 12;
// Real string tables are a few megabytes. A larger claim comes from a broken or hostile file, and trusting
// it would let four header bytes reserve gigabytes.
constexpr uint32_t kMaxUncompressedSize = 64u << 20;

// The file is scanned as text, not parsed: a row runs from one "<Row" to the next, and its first two
// "<Data" elements hold the label and the text.
constexpr std::string_view kRowTag = "<Row";
constexpr std::string_view kDataTag = "<Data";
// The root of the spreadsheet: with it, a sheet without rows is still a string table.
constexpr std::string_view kWorkbookTag = "<Workbook";

// Named entities of the XML reader, and the longest reference worth looking at ("#x" and eight hex
// digits), so that a text full of "&" without ";" is still scanned in one pass.
struct TNamedEntity
{
    std::string_view name;
    char character;
};
constexpr TNamedEntity kNamedEntities[] = {
    {"amp", '&'}, {"lt", '<'}, {"gt", '>'}, {"quot", '"'}, {"apos", '\''},
};
constexpr size_t kLongestReference = 10;
constexpr uint32_t kLastCodePoint = 0x10FFFF;
constexpr uint32_t kFirstSurrogate = 0xD800;
constexpr uint32_t kLastSurrogate = 0xDFFF;
constexpr int kDecimal = 10;
constexpr int kHexadecimal = 16;

// Argument numbers longer than this are out of range whatever the count; it keeps the value in an int.
constexpr size_t kLongestArgumentNumber = 9;

constexpr char kStringTestSetting[] = "stringtest";
constexpr char kMaskCharacter = 'x';
constexpr char kFlashTablePrefix[] = "FLASH_";
constexpr char kFlashNumberedPattern[] = "flash%2d_%2d";

// The cached "stringtest" switch: -1 until the first successful lookup of the run reads it.
std::atomic<int> g_stringTest{-1};

bool IsStringTestOn()
{
    int cached = g_stringTest.load();
    if (cached < 0)
    {
        cached = IsSettingEnabled(kStringTestSetting) ? 1 : 0;
        g_stringTest.store(cached);
    }
    return cached != 0;
}

int DigitValue(char c, int base)
{
    int value = -1;
    if (c >= '0' && c <= '9')
        value = c - '0';
    else if (c >= 'a' && c <= 'f')
        value = c - 'a' + kDecimal;
    else if (c >= 'A' && c <= 'F')
        value = c - 'A' + kDecimal;
    return value < base ? value : -1;
}

// Appends the character of an entity name (the text between "&" and ";"); false when the name is not a
// known entity or a reference to a character that UTF-8 text can carry.
bool AppendEntity(std::string_view name, std::string& out)
{
    for (const TNamedEntity& entity : kNamedEntities)
    {
        if (name == entity.name)
        {
            out += entity.character;
            return true;
        }
    }
    if (name.size() < 2 || name[0] != '#')
        return false;
    int base = name[1] == 'x' ? kHexadecimal : kDecimal;
    size_t first = base == kHexadecimal ? 2 : 1;
    if (first >= name.size())
        return false;
    uint32_t code = 0;
    for (size_t i = first; i < name.size(); ++i)
    {
        int digit = DigitValue(name[i], base);
        if (digit < 0)
            return false;
        code = code * static_cast<uint32_t>(base) + static_cast<uint32_t>(digit);
        if (code > kLastCodePoint)
            return false;
    }
    // A zero would cut the text short, and surrogates are not characters of their own.
    if (code == 0 || (code >= kFirstSurrogate && code <= kLastSurrogate))
        return false;
    char bytes[4];
    int count = EncodeUtf8(code, bytes);
    if (count == 0)
        return false;
    out.append(bytes, static_cast<size_t>(count));
    return true;
}

// The content of a data element with the XML reader's character rules applied. Anything that is not an
// entity it knows stays as written.
str DecodeCharacters(std::string_view raw)
{
    if (raw.find('&') == std::string_view::npos)
        return str(raw.data(), static_cast<int>(raw.size()));
    std::string out;
    out.reserve(raw.size());
    for (size_t i = 0; i < raw.size();)
    {
        if (raw[i] == '&')
        {
            std::string_view rest = raw.substr(i + 1, kLongestReference + 1);
            size_t end = rest.find(';');
            if (end != std::string_view::npos && AppendEntity(rest.substr(0, end), out))
            {
                i += end + 2;
                continue;
            }
        }
        out += raw[i++];
    }
    return str(out.data(), static_cast<int>(out.size()));
}

enum class TDataScan
{
    kNone,
    kFound,
    kBroken,
};

// Finds the next data element of a row from the given offset and moves the offset past its content. Its
// content runs from the first ">" after the tag to the next "<"; both must lie inside the row.
TDataScan FindDataContent(std::string_view row, size_t& from, std::string_view& content)
{
    size_t tag = row.find(kDataTag, from);
    if (tag == std::string_view::npos)
        return TDataScan::kNone;
    size_t open = row.find('>', tag + kDataTag.size());
    if (open == std::string_view::npos)
        return TDataScan::kBroken;
    size_t close = row.find('<', open + 1);
    if (close == std::string_view::npos)
        return TDataScan::kBroken;
    content = row.substr(open + 1, close - open - 1);
    from = close;
    return TDataScan::kFound;
}

// Whether the text is a spreadsheet, or at least holds rows. Random bytes or any other XML are not a
// string table, though the row scan would read them as an empty one.
bool IsStringTableText(std::string_view text)
{
    return text.find(kWorkbookTag) != std::string_view::npos || text.find(kRowTag) != std::string_view::npos;
}

// Inflates a compressed string file into body. False when the file is refused; otherwise body holds every
// byte the stream gave, and a stream that broke off is logged but its rows still count (complete is then
// false).
bool InflateStringFile(const str& name, const std::string& file, std::string& body, bool& complete)
{
    complete = false;
    if (file.size() < kCompressedHeaderSize)
    {
        LogWrite(FormatStr("String file %s: the compressed header is cut short; file ignored", name));
        return false;
    }
    const auto* header = reinterpret_cast<const uint8_t*>(file.data());
    uint32_t compressed = ReadUInt32LE(header + kCompressedLengthOffset);
    uint32_t uncompressed = ReadUInt32LE(header + kUncompressedLengthOffset);
    if (uncompressed > kMaxUncompressedSize)
    {
        LogWrite(FormatString(str("String file %s claims %u uncompressed bytes, more than the %u allowed; "
                                  "file refused"),
                              name, uncompressed, kMaxUncompressedSize));
        return false;
    }
    auto available = static_cast<uint32_t>(file.size() - kCompressedHeaderSize);
    if (compressed > available)
    {
        LogWrite(
            FormatString(str("String file %s claims %u compressed bytes but holds %u; reading what is there"),
                         name, compressed, available));
        compressed = available;
    }

    body.assign(uncompressed, '\0');
    z_stream stream{};
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(file.data() + kCompressedHeaderSize));
    stream.avail_in = compressed;
    stream.next_out = reinterpret_cast<Bytef*>(body.data());
    stream.avail_out = uncompressed;
    int result = inflateInit(&stream);
    if (result != Z_OK)
    {
        LogWrite(
            FormatString(str("String file %s: the decompressor could not start (%s)"), name, zError(result)));
        body.clear();
        return true;
    }
    result = inflate(&stream, Z_FINISH);
    // Only what the stream really produced is text; the rest of the buffer was never written.
    body.resize(stream.total_out);
    complete = result == Z_STREAM_END;
    if (result != Z_STREAM_END)
    {
        auto produced = static_cast<unsigned>(stream.total_out);
        if (stream.avail_out == 0)
            LogWrite(
                FormatString(str("String file %s holds more than the %u bytes its header states; the rest "
                                 "is ignored"),
                             name, uncompressed));
        else if (result == Z_BUF_ERROR && stream.avail_in == 0)
            LogWrite(FormatString(str("String file %s: the compressed data is cut short after %u bytes; the "
                                      "rows before it are kept"),
                                  name, produced));
        else
            LogWrite(
                FormatString(str("String file %s: the compressed data is broken after %u bytes (%s); the "
                                 "rows before it are kept"),
                             name, produced, stream.msg ? stream.msg : zError(result)));
    }
    inflateEnd(&stream);
    return true;
}

} // namespace

bool TStringTable::TLabelOrder::operator()(const str& a, const str& b) const
{
    return std::strcmp(a.CStr(), b.CStr()) < 0;
}

TStringTable::TStringTable()
{
    TraceEngineStep("string table created");
}

TStringTable::~TStringTable()
{
    TraceEngineStep("string table deleted");
}

bool TStringTable::Reload(const str& name)
{
    TraceEngineStep("string table reloaded");
    m_entries.clear();
    return Load(name);
}

bool TStringTable::Load(const str& name)
{
    TFile file;
    if (!file.Open(name, kFileModeRead))
    {
        LogWrite(FormatStr("String file %s not found", name));
        return false;
    }
    int32_t size = file.GetSize();
    std::string bytes(static_cast<size_t>(size > 0 ? size : 0), '\0');
    int32_t got = size > 0 ? file.Read(bytes.data(), size) : 0;
    bytes.resize(static_cast<size_t>(got > 0 ? got : 0));
    file.Close();

    std::string body;
    bool complete = true;
    if (std::string_view(bytes).starts_with(kCompressedMagic))
    {
        if (!InflateStringFile(name, bytes, body, complete))
            return false;
    }
    else
        body = std::move(bytes);
    // A stream that broke off was reported already; the rows it gave still count.
    if (complete && !IsStringTableText(body))
    {
        LogWrite(
            FormatStr("String file %s is not a string table (no workbook and no rows); file refused", name));
        return false;
    }
    AddRows(name, body.data(), body.size());
    return true;
}

void TStringTable::AddRows(const str& name, const char* body, size_t length)
{
    std::string_view text(body, length);
    int rowNumber = 0;
    for (size_t row = text.find(kRowTag); row != std::string_view::npos;)
    {
        ++rowNumber;
        size_t next = text.find(kRowTag, row + kRowTag.size());
        std::string_view rowText = text.substr(row, next == std::string_view::npos ? next : next - row);
        row = next;

        size_t from = 0;
        std::string_view label;
        std::string_view value;
        TDataScan scan = FindDataContent(rowText, from, label);
        if (scan == TDataScan::kNone)
            continue; // a row without data, such as an empty line of the sheet
        if (scan == TDataScan::kFound)
            scan = FindDataContent(rowText, from, value); // none: the label's text is empty
        if (scan == TDataScan::kBroken)
        {
            LogWrite(FormatString(str("String file %s: row %d has an unfinished data element; row skipped"),
                                  name, rowNumber));
            continue;
        }
        m_entries.insert_or_assign(DecodeCharacters(label), DecodeCharacters(value));
    }
}

bool TStringTable::HasString(const str& label) const
{
    return m_entries.find(label) != m_entries.end();
}

str TStringTable::GetString(const str& label, const str& a1, const str& a2, const str& a3, const str& a4,
                            const str& a5) const
{
    const str arguments[kStringArgumentCount] = {a1, a2, a3, a4, a5};
    return Expand(label, kStringArgumentCount, arguments);
}

bool TStringTable::AppendLabelText(const char* label, size_t length, std::string& out) const
{
    auto entry = m_entries.find(str(label, static_cast<int>(length)));
    if (entry == m_entries.end())
        return false;
    // Inserted as stored: a referenced text is not expanded again.
    out.append(entry->second.CStr(), static_cast<size_t>(entry->second.ByteLength()));
    return true;
}

bool TStringTable::AppendArgument(int number, int count, const str* arguments, std::string& out) const
{
    if (number < 1 || number > count)
        return false;
    const str& argument = arguments[number - 1];
    std::string_view text(argument.CStr(), static_cast<size_t>(argument.ByteLength()));
    if (!text.starts_with('%'))
    {
        out.append(text);
        return true;
    }
    // An argument may itself be "%%" or a "%LABEL%" reference.
    if (text == "%%")
    {
        out += '%';
        return true;
    }
    if (text.size() > 2 && text.ends_with('%'))
        return AppendLabelText(text.data() + 1, text.size() - 2, out);
    return false;
}

str TStringTable::Expand(const str& label, int count, const str* arguments) const
{
    auto entry = m_entries.find(label);
    if (entry == m_entries.end())
        return Missing(label);
    if (arguments == nullptr || count < 0)
        count = 0;

    const str& stored = entry->second;
    std::string_view text(stored.CStr(), static_cast<size_t>(stored.ByteLength()));
    std::string result;
    result.reserve(text.size());
    bool ok = true;
    for (size_t i = 0; i < text.size();)
    {
        size_t percent = text.find('%', i);
        result.append(text.substr(i, percent - i));
        if (percent == std::string_view::npos)
            break;
        size_t close = text.find('%', percent + 1);
        if (close == std::string_view::npos)
        {
            LogWrite(
                FormatString(str("Non-matched percent (%%) escape found in string %s, '%s'"), stored, label));
            // The lone sign and what follows it stay as written.
            result.append(text.substr(percent));
            break;
        }
        std::string_view token = text.substr(percent + 1, close - percent - 1);
        i = close + 1;
        if (token.empty())
        {
            result += '%';
            continue;
        }
        bool isNumber = true;
        for (char c : token)
            isNumber = isNumber && c >= '0' && c <= '9';
        if (!isNumber)
            ok = AppendLabelText(token.data(), token.size(), result) && ok;
        else if (token.size() > kLongestArgumentNumber)
            ok = false;
        else
        {
            int number = 0;
            for (char c : token)
                number = number * kDecimal + (c - '0');
            ok = AppendArgument(number, count, arguments, result) && ok;
        }
    }
    if (!ok)
        return Missing(label);

    if (IsStringTestOn())
    {
        // One mask character per character, not per byte; spaces stay so the layout still shows.
        std::string masked;
        masked.reserve(result.size());
        for (char c : result)
        {
            if ((static_cast<unsigned char>(c) & 0xC0) == 0x80)
                continue; // a continuation byte of the character already masked
            masked += c == ' ' ? ' ' : kMaskCharacter;
        }
        result.swap(masked);
    }
    return str(result.data(), static_cast<int>(result.size()));
}

str TStringTable::Missing(const str& label) const
{
    if (!m_quiet)
        LogWrite(FormatStr(" ##### : Missing string for label '%s'", label));
    return str(kMissingStringMarker);
}

void TStringTable::GetFlashLabels(std::vector<std::pair<str, str>>& labels) const
{
    bool found = false;
    for (const auto& [label, text] : m_entries)
    {
        if (std::strncmp(label.CStr(), kFlashTablePrefix, sizeof(kFlashTablePrefix) - 1) == 0)
        {
            labels.emplace_back(label, text);
            found = true;
        }
    }
    if (found)
        return;
    for (const auto& [label, text] : m_entries)
    {
        // The movies of this kind name their texts "flash<number>_<number>"; sscanf also answers EOF (not 0)
        // for a label that ends before the first number, and such labels are listed too.
        int first = 0;
        int second = 0;
        if (std::sscanf(label.CStr(), kFlashNumberedPattern, &first, &second) != 0)
            labels.emplace_back(label, text);
    }
}

void TStringTable::ForgetStringTestSetting()
{
    g_stringTest.store(-1);
}

} // namespace KW50
