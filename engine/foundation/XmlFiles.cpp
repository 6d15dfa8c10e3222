#include "engine/foundation/XmlFiles.h"

#include "engine/foundation/FileTable.h"
#include "engine/foundation/FormatString.h"
#include "engine/foundation/Log.h"
#include "engine/foundation/TFile.h"
#include "engine/foundation/str.h"
#include "platform/PlatformMemoryStream.h"

#include <cstring>
#include <string>
#include <tinyxml.h>

namespace KW50
{

namespace
{

// Line ends become "\n" before parsing, as the XML library does when it reads a file itself.
std::string NormalizeLineEnds(const std::string& text)
{
    std::string normal;
    normal.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i)
    {
        if (text[i] == '\r')
        {
            normal += '\n';
            if (i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
        }
        else
            normal += text[i];
    }
    return normal;
}

// Finds the end of what opens at from with the text close; npos when it does not end.
size_t SkipPast(const std::string& text, size_t from, const char* close)
{
    const size_t end = text.find(close, from);
    return end == std::string::npos ? end : end + std::strlen(close);
}

} // namespace

bool XmlNestsWithin(const std::string& text, int32_t limit)
{
    int32_t depth = 0;
    size_t at = text.find('<');
    while (at != std::string::npos)
    {
        size_t next = std::string::npos;
        if (text.compare(at, 4, "<!--") == 0)
            next = SkipPast(text, at + 4, "-->");
        else if (text.compare(at, 9, "<![CDATA[") == 0)
            next = SkipPast(text, at + 9, "]]>");
        else if (text.compare(at, 2, "<!") == 0 || text.compare(at, 2, "<?") == 0)
            next = SkipPast(text, at + 2, ">");
        else if (text.compare(at, 2, "</") == 0)
        {
            // An end tag without its start never makes room for deeper elements.
            if (depth > 0)
                --depth;
            next = SkipPast(text, at + 2, ">");
        }
        else
        {
            char quote = 0;
            size_t end = at + 1;
            for (; end < text.size(); ++end)
            {
                const char c = text[end];
                if (quote)
                    quote = c == quote ? 0 : quote;
                else if (c == '"' || c == '\'')
                    quote = c;
                else if (c == '>')
                    break;
            }
            if (end >= text.size())
                return true;
            if (text[end - 1] != '/' && ++depth > limit)
                return false;
            next = end + 1;
        }
        if (next == std::string::npos)
            return true;
        at = text.find('<', next);
    }
    return true;
}

void XmlDocumentToString(const TiXmlDocument& document, str& out)
{
    out = str();
    // The library prints only to a C stream; its own save routine also writes the byte-order mark.
    PlatformMemoryStream printed;
    std::FILE* stream = printed.Open();
    if (!stream)
        return;
    document.SaveFile(stream);
    std::string bytes = printed.Finish();

    TFile buffer;
    if (!buffer.Open(kBufferStreamName, kFileModeWrite))
        return;
    FilePutStr(&buffer, str(bytes.data(), static_cast<int>(bytes.size())));
    out = buffer.GetBufferText();
    buffer.Close();
}

bool LoadXmlDocument(TiXmlDocument& document, const str& name)
{
    document.Clear();
    TFile file;
    if (!file.Open(name, kFileModeRead))
    {
        LogWrite(FormatStr("XML file %s not found", name));
        return false;
    }
    int32_t size = file.GetSize();
    std::string text(static_cast<size_t>(size > 0 ? size : 0), '\0');
    if (size > 0 && file.Read(text.data(), size) != size)
    {
        LogWrite(FormatStr("XML file %s could not be read", name));
        return false;
    }
    file.Close();
    if (!XmlNestsWithin(text))
    {
        LogWrite(FormatString("XML file %s nests its elements deeper than %d levels; file refused", name,
                              kMaxXmlDepth));
        return false;
    }

    document.SetValue(name.CStr());
    document.Parse(NormalizeLineEnds(text).c_str(), nullptr, TIXML_DEFAULT_ENCODING);
    if (document.Error())
    {
        LogWrite(FormatString("XML file %s is malformed: %s (line %d, column %d)", name,
                              str(document.ErrorDesc()), document.ErrorRow(), document.ErrorCol()));
        document.Clear();
        return false;
    }
    return true;
}

} // namespace KW50
