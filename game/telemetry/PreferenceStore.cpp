/*
 * Keeps named values in a sorted map that starts empty, and writes them all out on Save. Set and
 * SetCount change memory only, so a change reaches the file with the next Save.
 */
#include "game/telemetry/PreferenceStore.h"

#include "game/telemetry/CStdioFileEx.h"

#include <cstdio>
#include <utility>

namespace Skarvelans
{

namespace
{

constexpr char kVisitCountKey[] = "visit_count";
constexpr char kReplacementChar = '#';
constexpr char kLineEnd[] = "\r\n";

} // namespace

PreferenceStore::PreferenceStore(std::string path) : m_path(std::move(path)) {}

std::string PreferenceStore::Get(const std::string& key, const std::string& defaultValue) const
{
    // A lookup by find adds no entry for a missing key. A key stored with an empty value returns
    // that empty value, not the default.
    auto found = m_values.find(key);
    return found != m_values.end() ? found->second : defaultValue;
}

void PreferenceStore::Set(const std::string& key, const std::string& value)
{
    m_values[key] = value;
}

void PreferenceStore::SetCount(uint32_t count)
{
    Set(kVisitCountKey, std::to_string(count));
}

bool PreferenceStore::Save()
{
    CStdioFileEx file(CStdioFileEx::kSystemCodePage, kReplacementChar, true);
    // modeCreate empties the file, so each save replaces the former contents.
    const uint32_t flags = CStdioFile::modeCreate | CStdioFile::modeWrite | CStdioFile::typeText |
                           CStdioFileEx::modeWriteUnicode;
    if (!file.Open(m_path.c_str(), flags))
    {
        std::fputs("File not saved! \n", stdout);
        return false;
    }
    // The byte-order mark comes with the first entry, so an empty store leaves an empty file.
    for (const auto& [key, value] : m_values)
        file.WriteString(key + "=" + value + kLineEnd);
    std::fputs("File saved \n", stdout);
    return true;
}

} // namespace Skarvelans
