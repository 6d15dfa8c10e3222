#pragma once

#include "engine/foundation/str.h"

#include <cstddef>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace KW50
{

// The main string file, read again at every start.
inline constexpr char kMainStringFileName[] = "strings.xml";
// What a lookup yields when its label, an argument or a referenced label is missing: visible on screen,
// never a failure for the caller.
inline constexpr char kMissingStringMarker[] = "#####";
// The number of arguments GetString passes on, given or not.
inline constexpr int kStringArgumentCount = 5;

// Localised texts by label, read from string files that translators and mods supply. A text may insert
// arguments ("%1%" to "%5%"), the stored text of another label ("%LABEL%") and a percent sign ("%%").
class TStringTable
{
public:
    TStringTable();
    TStringTable(const TStringTable&) = delete;
    TStringTable& operator=(const TStringTable&) = delete;
    virtual ~TStringTable();

    // Empties the table, then loads the file; false when it could not be read.
    bool Reload(const str& name = str(kMainStringFileName));
    // Adds the rows of one more string file (plain or compressed); a label already present takes the new
    // text. False when the file could not be opened or was refused: a file that is neither a spreadsheet
    // nor holds rows is no string table, and the strings loaded before it stay as they were.
    bool Load(const str& name);

    bool HasString(const str& label) const;
    // The label's text with its escapes filled; arguments not given are empty.
    str GetString(const str& label, const str& a1 = str(), const str& a2 = str(), const str& a3 = str(),
                  const str& a4 = str(), const str& a5 = str()) const;
    // The label's text with "%N%" taken from arguments[N - 1] for N from 1 to count; "#####" (and a log
    // line unless quiet) when anything is missing.
    str Expand(const str& label, int count, const str* arguments) const;

    // Appends the (label, stored text) pairs the movie host hands to a movie, in label order: every
    // label beginning with "FLASH_", or when there is none, the numbered "flash" labels.
    void GetFlashLabels(std::vector<std::pair<str, str>>& labels) const;

    // While quiet, missing labels are not logged.
    void SetQuiet(bool quiet) { m_quiet = quiet; }
    bool IsQuiet() const { return m_quiet; }

    // The "stringtest" setting is read once per run, at the first successful lookup; this makes the next
    // lookup read it again (for tests, which change it within one process).
    static void ForgetStringTestSetting();

private:
    // Labels compare byte by byte, whatever collation the engine's string comparison uses.
    struct TLabelOrder
    {
        bool operator()(const str& a, const str& b) const;
    };

    void AddRows(const str& name, const char* body, size_t length);
    // Appends the stored text of the label; false when there is none.
    bool AppendLabelText(const char* label, size_t length, std::string& out) const;
    bool AppendArgument(int number, int count, const str* arguments, std::string& out) const;
    str Missing(const str& label) const;

    std::map<str, str, TLabelOrder> m_entries;
    bool m_quiet = false;
};

} // namespace KW50
