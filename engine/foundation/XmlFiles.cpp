#include "engine/foundation/XmlFiles.h"

#include "engine/foundation/FileTable.h"
#include "engine/foundation/FormatString.h"
#include "engine/foundation/Log.h"
#include "engine/foundation/TFile.h"
#include "engine/foundation/str.h"
#include "platform/PlatformMemoryStream.h"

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

} // namespace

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
