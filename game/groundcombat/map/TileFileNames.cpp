/*
 * Text helpers for tile image names: a case-blind search, an extension appender built on it, and a
 * reader of the orientation mark.
 */
#include "game/groundcombat/map/TileFileNames.h"

#include <algorithm>
#include <cctype>

namespace Skarvelans
{

namespace
{
constexpr char kOrientationMark[] = "-o";
constexpr size_t kOrientationSuffixLength = 3;
constexpr int32_t kOrientationCount = 8;

std::string LowerCased(std::string text)
{
    // The lambda takes unsigned char because tolower is undefined for negative values other than
    // EOF.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}
} // namespace

std::string::size_type FindIgnoringCase(const std::string& text, const std::string& needle, bool last)
{
    const std::string lowered = LowerCased(text);
    const std::string loweredNeedle = LowerCased(needle);
    return last ? lowered.rfind(loweredNeedle) : lowered.find(loweredNeedle);
}

std::string WithExtension(const std::string& name, const std::string& extension)
{
    // A mention anywhere counts, so "wall.png.bak" stays as it is for ".png".
    return FindIgnoringCase(name, extension, true) == std::string::npos ? name + extension : name;
}

int32_t OrientationOfImageName(const std::string& name)
{
    // Without a dot, find gives npos and the whole name is the stem. "wall-o3.png" gives
    // "wall-o3", then digit 3 and the result 4.
    const std::string stem = name.substr(0, name.find('.'));
    if (stem.size() < kOrientationSuffixLength)
        return 0;
    const std::string suffix = stem.substr(stem.size() - kOrientationSuffixLength);
    if (suffix.compare(0, 2, kOrientationMark) != 0)
        return 0;
    const int32_t digit = suffix[2] - '0';
    // "-o8", "-o9" and letters fall outside the range and give 0.
    return digit >= 0 && digit < kOrientationCount ? digit + 1 : 0;
}

} // namespace Skarvelans
