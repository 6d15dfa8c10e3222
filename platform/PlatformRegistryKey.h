#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace KW50
{

// The stand-in for a registry key of per-user values: named values, each a text or a 32-bit number, kept
// in one small XML file. Every change writes the whole file anew through PlatformReplaceFile, so the file
// holds the old values or the new ones, never a mix. One thread at a time.
class PlatformRegistryKey
{
public:
    // Opens the key stored in the file, making its folder when missing; a missing file is an empty key.
    // False, with a log line, when the folder cannot be made or the file cannot be read. A file that is not
    // such a key is logged and taken as empty, and the next change replaces it.
    bool Open(const std::string& filePath);

    // The value when it exists with that type; false otherwise (also when the key is not open).
    bool GetString(const char* name, std::string& value) const;
    bool GetNumber(const char* name, uint32_t& value) const;

    // Adds or replaces the value and writes the file. False, with a log line, when the key is not open or
    // the file could not be written; the value is then not kept.
    bool SetString(const char* name, const std::string& value);
    bool SetNumber(const char* name, uint32_t value);

private:
    struct TValue
    {
        std::string name;
        bool isNumber = false;
        std::string text;
        uint32_t number = 0;
    };

    const TValue* Find(const char* name) const;
    bool Set(const TValue& value);
    bool Write(const std::vector<TValue>& values) const;

    std::string m_path;
    bool m_open = false;
    std::vector<TValue> m_values;
};

} // namespace KW50
