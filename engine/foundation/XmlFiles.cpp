/*
 * Moves XML documents between the tinyxml tree and engine text. Writing prints the tree to a
 * memory stream and passes the bytes through a buffer TFile into the result; loading reads the
 * whole file into a string and has it parsed. A failed load leaves the document without nodes.
 */
#include "engine/foundation/XmlFiles.h"

#include "engine/foundation/FileTable.h"
#include "engine/foundation/FormatString.h"
#include "engine/foundation/Log.h"
#include "engine/foundation/TFile.h"
#include "engine/foundation/str.h"
#include "platform/PlatformMemoryStream.h"
#include "platform/PlatformXml.h"

#include <cstring>
#include <string>
#include <tinyxml.h>

namespace KW50
{

void XmlDocumentToString(const TiXmlDocument& document, str& out)
{
    // Emptied first, so both early returns leave an empty text and not the caller's old one.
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
    // A size of zero or less gives an empty string, which still goes to the parser.
    std::string text(static_cast<size_t>(size > 0 ? size : 0), '\0');
    if (size > 0 && file.Read(text.data(), size) != size)
    {
        LogWrite(FormatStr("XML file %s could not be read", name));
        return false;
    }
    file.Close();
    document.SetValue(name.CStr());
    std::string error;
    if (!ParseXmlText(document, text, TIXML_DEFAULT_ENCODING, error))
    {
        LogWrite(FormatString("XML file %s %s", name, str(error.c_str())));
        // Drops the nodes the parser may have built before it failed.
        document.Clear();
        return false;
    }
    document.SetValue(name.CStr());
    return true;
}

} // namespace KW50
