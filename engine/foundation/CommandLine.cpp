/*
 * Picks values out of one raw command-line string without splitting it into arguments first. The
 * value readers search for their switch, take the index just behind it and cut the text from
 * there, so no state is kept between calls. A missing switch gives an empty string, or no setter
 * call.
 */
#include "engine/foundation/CommandLine.h"

namespace KW50
{

namespace
{

// The text after the switch, or -1 when the switch is absent.
int32_t ValueStart(const str& commandLine, const char* name)
{
    return commandLine.Find(name, TStrFlags(kStrIndexAfter));
}

// The text from start up to the first space or the end.
str WordAt(const str& text, int32_t start)
{
    int32_t space = text.FindChar(' ', TStrFlags(), start);
    return space < 0 ? text.Substr(start) : text.Substr(start, space - start);
}

} // namespace

bool HasSwitch(const str& commandLine, const char* name)
{
    return commandLine.Find(name) >= 0;
}

str GetSwitchWord(const str& commandLine, const char* name)
{
    int32_t start = ValueStart(commandLine, name);
    if (start < 0)
        return str();
    return WordAt(commandLine, start);
}

str GetCheatCode(const str& commandLine)
{
    constexpr int32_t kSeparatorLength = 1;
    int32_t at = ValueStart(commandLine, kSwitchCheat);
    if (at < 0)
        return str();
    // In "--cheat AB12" the switch ends at 7 and the code starts at 8; a line that ends with the
    // switch gives an empty code.
    int32_t start = at + kSeparatorLength;
    if (start >= commandLine.Length())
        return str();
    return WordAt(commandLine, start);
}

str GetWorkingFolder(const str& commandLine)
{
    int32_t start = ValueStart(commandLine, kSwitchWorkingDir);
    if (start < 0)
        return str();
    if (commandLine.CharAt(start) == '"')
    {
        // For -wd="my dir" the quotes stand at 4 and 11, so 6 characters are taken from index 5.
        // Without a closing quote the rest of the line is taken.
        int32_t close = commandLine.FindChar('"', TStrFlags(), start + 1);
        return close < 0 ? commandLine.Substr(start + 1) : commandLine.Substr(start + 1, close - start - 1);
    }
    return WordAt(commandLine, start);
}

void ParseOptions(const str& commandLine, const std::function<void(const str&, const str&)>& set)
{
    int32_t start = ValueStart(commandLine, kSwitchOptions);
    if (start < 0)
        return;
    str rest = commandLine.Substr(start);
    while (rest.IsNotEmpty() && rest.CharAt(0) != ' ')
    {
        // "a=1&b=2" sets a to 1, leaves "b=2" for the next round, then sets b to 2.
        int32_t equals = rest.FindChar('=');
        if (equals < 0)
            return;
        str key = rest.Substr(0, equals);
        rest = rest.Substr(equals + 1);
        int32_t separator = rest.FindChar('&');
        if (separator < 0)
            separator = rest.FindChar(' ');
        str value = separator < 0 ? rest : rest.Substr(0, separator);
        rest = separator < 0 ? str() : rest.Substr(separator + 1);
        set(key, value);
    }
}

} // namespace KW50
