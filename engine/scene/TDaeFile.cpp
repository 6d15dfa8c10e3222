#include "engine/scene/TDaeFile.h"

#include "engine/foundation/Log.h"
#include "engine/foundation/TFile.h"
#include "engine/scene/TDaeReader.h"

#include <cstring>
#include <string>
#include <tinyxml.h>

namespace KW50
{

namespace
{

constexpr uint32_t kDaeOptionMark = '?';
constexpr const char* kRootName = "COLLADA";

// Finds the end of what opens at from with the text close; npos when it does not end.
size_t SkipPast(const std::string& text, size_t from, const char* close)
{
    const size_t end = text.find(close, from);
    return end == std::string::npos ? end : end + std::strlen(close);
}

// True when no element of the text lies deeper than limit levels. Comments, character data, declarations
// and processing instructions hold no elements; quoted attribute values may hold ">".
bool NestsWithin(const std::string& text, int32_t limit)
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

} // namespace

TAsset::TClassId TDaeFile::ClassId()
{
    return reinterpret_cast<TClassId>(&TDaeFile::ClassId);
}

TDaeFile::TDaeFile(const str& fileName) : TContainerFileImpl(fileName), m_fileName(fileName) {}

TDaeFile::~TDaeFile()
{
    Release();
}

const char* TDaeFile::GetClassName() const
{
    return "TDaeFile";
}

bool TDaeFile::IsKindOf(TClassId id) const
{
    return id == ClassId() || TContainerFileImpl::IsKindOf(id);
}

bool TDaeFile::IsA(TClassId id) const
{
    return IsKindOf(id);
}

bool TDaeFile::ReadScene()
{
    if (m_fileName.IsEmpty())
        return false;
    // The options of the asset name are no part of the file's name.
    const int32_t options = m_fileName.FindChar(kDaeOptionMark);
    const str path = options < 0 ? m_fileName : m_fileName.Substr(0, options);

    std::string text;
    {
        TFile file;
        if (!file.Open(path, kFileModeRead))
            return false;
        const int32_t size = file.GetSize();
        text.resize(static_cast<size_t>(size > 0 ? size : 0));
        if (size > 0 && file.Read(text.data(), size) != size)
        {
            LogWrite(str::Format("ERROR: Collada File %s could not be read.", m_fileName.CStr()));
            return false;
        }
    }
    if (!NestsWithin(text, kMaxElementDepth))
    {
        LogWrite(str::Format("ERROR: Collada File %s nests its elements deeper than %d levels.",
                             m_fileName.CStr(), kMaxElementDepth));
        return false;
    }

    TiXmlDocument document;
    document.Parse(text.c_str(), nullptr, TIXML_ENCODING_UTF8);
    text.clear();
    text.shrink_to_fit();
    const TiXmlElement* root = document.RootElement();
    if (!root)
    {
        LogWrite(str::Format("ERROR: Collada File %s has no root element.", m_fileName.CStr()));
        return false;
    }
    // A document that breaks off still has the elements before the break: it is refused as a whole.
    if (document.Error())
    {
        LogWrite(str::Format("ERROR: Collada File %s is not well-formed: %s (line %d, column %d).",
                             m_fileName.CStr(), document.ErrorDesc(), document.ErrorRow(),
                             document.ErrorCol()));
        return false;
    }
    if (std::strcmp(root->Value(), kRootName) != 0)
    {
        LogWrite(str::Format("ERROR: Collada File %s missing 'COLLADA' element.", m_fileName.CStr()));
        return false;
    }

    const TDaeReader reader(GetBaseName(), *root, str());
    m_cameras.insert(m_cameras.end(), reader.GetCameras().begin(), reader.GetCameras().end());
    m_models.insert(m_models.end(), reader.GetModels().begin(), reader.GetModels().end());
    m_meshes.insert(m_meshes.end(), reader.GetMeshes().begin(), reader.GetMeshes().end());
    m_animations.insert(m_animations.end(), reader.GetAnimations().begin(), reader.GetAnimations().end());
    RegisterContents();
    if (!reader.GetSuccess())
        LogWrite(str::Format("ERROR: Collada File %s was read with errors; what was read is kept.",
                             m_fileName.CStr()));
    return reader.GetSuccess();
}

} // namespace KW50
