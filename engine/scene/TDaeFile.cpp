/*
 * Reads a COLLADA document from disk and fills the container's lists from it. ReadScene, run once
 * by the base class under its load lock, takes the file's text, parses it, checks the root element
 * and gives the tree to a TDaeReader, whose results are appended to the lists and registered. A
 * failure before the reader runs leaves the lists empty; errors inside the reader keep what it
 * made but still fail the load.
 */
#include "engine/scene/TDaeFile.h"

#include "engine/foundation/Log.h"
#include "engine/foundation/TFile.h"
#include "engine/foundation/XmlFiles.h"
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
        // A size of zero or less gives an empty text and skips the read, so that such a file is
        // judged by the parser and the root check below.
        text.resize(static_cast<size_t>(size > 0 ? size : 0));
        if (size > 0 && file.Read(text.data(), size) != size)
        {
            LogWrite(str::Format("ERROR: Collada File %s could not be read.", m_fileName.CStr()));
            return false;
        }
    }
    TiXmlDocument document;
    std::string error;
    // A false result without a document error is the depth limit; syntax errors are left for the
    // check further down, which can report their line and column.
    if (!ParseXmlText(document, text, TIXML_ENCODING_UTF8, error) && !document.Error())
    {
        LogWrite(str::Format("ERROR: Collada File %s nests its elements deeper than %d levels.",
                             m_fileName.CStr(), kMaxXmlDepth));
        return false;
    }
    // The document holds its own copy of the text, so the buffer is given back before the reader
    // builds meshes and needs memory itself.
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

    // The reader refers to the tree without owning it, and does its work in its constructor, so
    // the document has to live at least as long as the reader. The base name carries neither
    // options nor extension; the empty last argument lets the reader derive the textures folder
    // from it.
    const TDaeReader reader(GetBaseName(), *root, str());
    m_cameras.insert(m_cameras.end(), reader.GetCameras().begin(), reader.GetCameras().end());
    m_models.insert(m_models.end(), reader.GetModels().begin(), reader.GetModels().end());
    m_meshes.insert(m_meshes.end(), reader.GetMeshes().begin(), reader.GetMeshes().end());
    m_animations.insert(m_animations.end(), reader.GetAnimations().begin(), reader.GetAnimations().end());
    // Has to follow the four inserts, as it registers what the lists hold at this moment. It also
    // runs when the reader reported errors, so that the objects that were read can be found by
    // name.
    RegisterContents();
    if (!reader.GetSuccess())
        LogWrite(str::Format("ERROR: Collada File %s was read with errors; what was read is kept.",
                             m_fileName.CStr()));
    return reader.GetSuccess();
}

} // namespace KW50
