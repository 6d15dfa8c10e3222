#include "platform/PlatformXml.h"

#include <tinyxml.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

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

bool ParseXmlText(TiXmlDocument& document, const std::string& text, int encoding, std::string& error)
{
    document.Clear();
    error.clear();
    if (!XmlNestsWithin(text))
    {
        error = "nests its elements deeper than " + std::to_string(kMaxXmlDepth) + " levels; file refused";
        return false;
    }
    // The parser steps over a multi-byte character by its lead byte alone, up to four bytes at once: a text cut
    // inside one would make it step over the terminator and read on into whatever lies beyond. Three more
    // terminators after the text keep every such step inside the buffer.
    std::string terminated = NormalizeLineEnds(text);
    terminated.append(3, '\0');
    document.Parse(terminated.c_str(), nullptr, static_cast<TiXmlEncoding>(encoding));
    if (document.Error())
    {
        error = "is malformed: " + std::string(document.ErrorDesc()) + " (line " + std::to_string(document.ErrorRow()) +
                ", column " + std::to_string(document.ErrorCol()) + ")";
        return false;
    }
    return true;
}

bool LoadXmlFile(TiXmlDocument& document, const std::string& path, int encoding, std::string& error,
                 bool& unreadable)
{
    document.Clear();
    unreadable = false;
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file)
    {
        unreadable = true;
        error = std::strerror(errno);
        return false;
    }
    std::string text;
    char buffer[16384];
    size_t got = 0;
    while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0)
        text.append(buffer, got);
    const bool failed = std::ferror(file) != 0;
    std::fclose(file);
    if (failed)
    {
        unreadable = true;
        error = "read error";
        return false;
    }
    document.SetValue(path.c_str());
    if (!ParseXmlText(document, text, encoding, error))
        return false;
    document.SetValue(path.c_str());
    return true;
}

} // namespace KW50
