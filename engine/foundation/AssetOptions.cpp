/*
 * Splits an asset name at its first "?" into a bare name and a set of option words, and joins the
 * two again. Adding and removing both parse into a set, change it and rebuild the name, so
 * repeated words collapse and the rest come out in set order, not as written.
 */
#include "engine/foundation/AssetOptions.h"

namespace KW50
{

namespace
{
constexpr uint32_t kOptionMark = '?';
constexpr uint32_t kOptionSeparator = ',';
} // namespace

str StripAssetOptions(const str& name)
{
    int32_t mark = name.FindChar(kOptionMark);
    return mark < 0 ? name : name.Substr(0, mark);
}

void ParseAssetOptions(const str& name, TAssetOptionSet& options)
{
    int32_t mark = name.FindChar(kOptionMark);
    if (mark < 0)
        return;
    int32_t length = name.Length();
    int32_t wordStart = mark + 1;
    // Runs one step past the last character so that the end of the name closes the last word.
    // "a?x,,y" yields "x" at i = 3, nothing at 4 and "y" at 6.
    for (int32_t i = wordStart; i <= length; ++i)
    {
        if (i < length && name.CharAt(i) != kOptionSeparator && name.CharAt(i) != kOptionMark)
            continue;
        if (i > wordStart)
            options.insert(name.Substr(wordStart, i - wordStart));
        wordStart = i + 1;
    }
}

str JoinAssetOptions(const TAssetOptionSet& options)
{
    str text;
    for (const str& word : options)
    {
        text += static_cast<int>(text.IsEmpty() ? kOptionMark : kOptionSeparator);
        text += word;
    }
    return text;
}

str AddAssetOptions(const str& name, const str& words)
{
    TAssetOptionSet options;
    ParseAssetOptions(name, options);
    // The parser ignores text before a "?", so without this prefix a plain word list would add
    // nothing.
    ParseAssetOptions(str("?") + words, options);
    return StripAssetOptions(name) + JoinAssetOptions(options);
}

str RemoveAssetOptions(const str& name, const str& words)
{
    TAssetOptionSet options;
    ParseAssetOptions(name, options);
    TAssetOptionSet removed;
    ParseAssetOptions(str("?") + words, removed);
    for (const str& word : removed)
        options.erase(word);
    return StripAssetOptions(name) + JoinAssetOptions(options);
}

} // namespace KW50
