/*
 * Loads named settings from an XML file into a list in memory, answers reads from that list alone
 * and rewrites the whole file for a change. Set accepts a change only after Open has succeeded.
 * Both setters build an entry and hand it to Set, which edits a copy of the list, lets Write store
 * that copy and adopts it only when the file is in place. Names are compared exactly, including
 * case.
 */
#include "platform/PlatformRegistryKey.h"

#include "platform/PlatformLog.h"
#include "platform/PlatformReplaceFile.h"
#include "platform/PlatformXml.h"

#include <tinyxml.h>

#include <cerrno>
#include <charconv>
#include <cstring>
#include <filesystem>
#include <sys/stat.h>

namespace KW50
{

namespace
{
constexpr const char* kRootElement = "key";
constexpr const char* kValueElement = "value";
constexpr const char* kNameAttribute = "name";
constexpr const char* kTypeAttribute = "type";
// Texts are kept in an attribute: the XML reader condenses white space in element text.
constexpr const char* kDataAttribute = "data";
constexpr const char* kStringType = "string";
constexpr const char* kNumberType = "dword";

// Takes plain decimal digits and only if they fill the whole text: "42" gives 42, while "42x"
// leaves a rest, "-1" and " 7" do not start with a digit and "4294967296" exceeds 32 bits, so
// these are refused.
bool ParseNumber(const char* text, uint32_t& number)
{
    if (!text || !*text)
        return false;
    const char* end = text + std::strlen(text);
    const auto result = std::from_chars(text, end, number);
    return result.ec == std::errc() && result.ptr == end;
}
} // namespace

bool PlatformRegistryKey::Open(const std::string& filePath)
{
    // The key counts as closed until one of the successful exits below, so a failed reopening
    // keeps no values of the earlier file and Set refuses to write.
    m_open = false;
    m_values.clear();
    m_path = filePath;
    std::error_code error;
    const std::filesystem::path folder = std::filesystem::path(filePath).parent_path();
    // A bare file name has an empty parent path and needs no folder made.
    if (!folder.empty() && !std::filesystem::is_directory(folder, error))
    {
        std::filesystem::create_directories(folder, error);
        if (error)
        {
            PlatformLog("The settings folder %s could not be made: %s", folder.c_str(), error.message().c_str());
            return false;
        }
    }
    struct stat status{};
    if (stat(filePath.c_str(), &status) != 0)
    {
        // Only a file that does not exist counts as an empty key. After another failure, such as
        // denied access, an open key would let the next change overwrite settings that were never
        // read.
        if (errno != ENOENT)
        {
            PlatformLog("The settings file %s cannot be read: %s", filePath.c_str(), std::strerror(errno));
            return false;
        }
        m_open = true;
        return true;
    }
    TiXmlDocument document;
    std::string why;
    bool unreadable = false;
    if (!LoadXmlFile(document, filePath, TIXML_ENCODING_UTF8, why, unreadable))
    {
        // The same distinction for the content: a file that could not be read keeps the key
        // closed, while one that was read but does not parse gives an open, empty key.
        if (unreadable)
        {
            PlatformLog("The settings file %s cannot be read: %s", filePath.c_str(), why.c_str());
            return false;
        }
        PlatformLog("The settings file %s is damaged (it %s); it is taken as empty", filePath.c_str(),
                    why.c_str());
        m_open = true;
        return true;
    }
    const TiXmlElement* root = document.RootElement();
    if (!root || std::strcmp(root->Value(), kRootElement) != 0)
    {
        PlatformLog("The settings file %s holds no settings; it is taken as empty", filePath.c_str());
        m_open = true;
        return true;
    }
    for (const TiXmlElement* element = root->FirstChildElement(kValueElement); element;
         element = element->NextSiblingElement(kValueElement))
    {
        const char* name = element->Attribute(kNameAttribute);
        const char* type = element->Attribute(kTypeAttribute);
        const char* data = element->Attribute(kDataAttribute);
        // Of several entries with one name the first usable one is kept. An entry dropped below
        // for its type or its number does not block a later one of the same name.
        if (!name || !type || !data || Find(name))
            continue;
        TValue value;
        value.name = name;
        if (std::strcmp(type, kStringType) == 0)
            value.text = data;
        else if (std::strcmp(type, kNumberType) == 0 && ParseNumber(data, value.number))
            value.isNumber = true;
        else
            continue;
        m_values.push_back(value);
    }
    m_open = true;
    return true;
}

// The pointer leads into m_values, so it holds only until the list is next changed. A null name
// matches nothing.
const PlatformRegistryKey::TValue* PlatformRegistryKey::Find(const char* name) const
{
    for (const TValue& value : m_values)
    {
        if (name && value.name == name)
            return &value;
    }
    return nullptr;
}

bool PlatformRegistryKey::GetString(const char* name, std::string& text) const
{
    const TValue* value = Find(name);
    // A value of the other type is treated as missing, and the caller's variable is left
    // untouched, so it may hold a default beforehand.
    if (!value || value->isNumber)
        return false;
    text = value->text;
    return true;
}

bool PlatformRegistryKey::GetNumber(const char* name, uint32_t& number) const
{
    const TValue* value = Find(name);
    if (!value || !value->isNumber)
        return false;
    number = value->number;
    return true;
}

bool PlatformRegistryKey::SetString(const char* name, const std::string& text)
{
    TValue value;
    value.name = name ? name : "";
    value.text = text;
    return Set(value);
}

bool PlatformRegistryKey::SetNumber(const char* name, uint32_t number)
{
    TValue value;
    value.name = name ? name : "";
    value.isNumber = true;
    value.number = number;
    return Set(value);
}

bool PlatformRegistryKey::Set(const TValue& value)
{
    if (!m_open)
        return false;
    // The change is made in a copy, so that a failed write leaves the values in memory as they
    // were.
    std::vector<TValue> values = m_values;
    bool replaced = false;
    for (TValue& present : values)
    {
        if (present.name == value.name)
        {
            present = value;
            replaced = true;
        }
    }
    if (!replaced)
        values.push_back(value);
    if (!Write(values))
        return false;
    m_values = std::move(values);
    return true;
}

bool PlatformRegistryKey::Write(const std::vector<TValue>& values) const
{
    TiXmlDocument document;
    // LinkEndChild hands each node to its parent, which deletes it; nothing made with new here may
    // be deleted by hand.
    document.LinkEndChild(new TiXmlDeclaration("1.0", "UTF-8", ""));
    auto* root = new TiXmlElement(kRootElement);
    document.LinkEndChild(root);
    for (const TValue& value : values)
    {
        auto* element = new TiXmlElement(kValueElement);
        element->SetAttribute(kNameAttribute, value.name.c_str());
        element->SetAttribute(kTypeAttribute, value.isNumber ? kNumberType : kStringType);
        // The string made by to_string lives until the end of this whole statement, long enough
        // for SetAttribute to copy its characters.
        element->SetAttribute(kDataAttribute,
                              value.isNumber ? std::to_string(value.number).c_str() : value.text.c_str());
        root->LinkEndChild(element);
    }
    TiXmlPrinter printer;
    document.Accept(&printer);
    PlatformReplaceFile file;
    // The chain stops at the first step that fails, and GetError then tells which one it was. A
    // temporary file still present is removed when file goes out of scope.
    if (!file.Open(m_path.c_str()) || !file.Write(printer.CStr(), printer.Size()) || !file.Commit())
    {
        PlatformLog("The settings file %s could not be written: %s", m_path.c_str(), file.GetError().c_str());
        return false;
    }
    return true;
}

} // namespace KW50
