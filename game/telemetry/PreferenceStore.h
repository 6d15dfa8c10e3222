#pragma once

#include <cstdint>
#include <map>
#include <string>

namespace Skarvelans
{

// The usage-report client's small set of named values, kept in memory and saved as UTF-16 text: the
// byte-order mark, then one "key=value" line (CR LF) per entry in the order of the keys.
class PreferenceStore
{
public:
    explicit PreferenceStore(std::string path);

    // The key's value, or the default when the key is missing.
    std::string Get(const std::string& key, const std::string& defaultValue) const;
    void Set(const std::string& key, const std::string& value);
    // Stores "visit_count".
    void SetCount(uint32_t count);
    // Writes the whole store to the file; false (the store kept) when the file cannot be written.
    bool Save();

private:
    std::string m_path;
    std::map<std::string, std::string> m_values;
};

} // namespace Skarvelans
