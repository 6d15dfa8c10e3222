#include "engine/render/TextureName.h"

#include "engine/foundation/FileTable.h"

namespace KW50
{

namespace
{

constexpr uint32_t kOptionMark = '?';
constexpr uint32_t kOptionSeparator = ',';
constexpr const char* kNameMaskOption = "mask=";
constexpr int32_t kExtensionLength = 4;
// A ".pvr" file found first takes precedence (and then fails to load on this platform).
constexpr const char* kImageExtensions[] = {".pvr", ".jpg", ".png", ".jp2"};

bool HasImageExtension(const str& path)
{
    if (path.Length() < kExtensionLength)
        return false;
    const str ending = path.Substr(path.Length() - kExtensionLength);
    for (const char* extension : kImageExtensions)
        if (ending == str(extension))
            return true;
    return false;
}

// The mask name after "mask=", up to the next "," or "?" or the end.
str MaskNameAt(const str& options, int32_t start)
{
    int32_t end = start;
    const int32_t length = options.Length();
    while (end < length && options.CharAt(end) != kOptionSeparator && options.CharAt(end) != kOptionMark)
        ++end;
    return options.Substr(start, end - start);
}

} // namespace

void SplitTextureName(const str& name, str& path, str& options)
{
    const int32_t mark = name.FindChar(kOptionMark);
    if (mark < 0)
    {
        path = name;
        options = str();
        return;
    }
    path = name.Substr(0, mark);
    options = name.Substr(mark);
}

bool HasTextureOption(const str& name, const str& word)
{
    const int32_t mark = name.FindChar(kOptionMark);
    return mark >= 0 && name.Find(word, TStrFlags(), mark) >= 0;
}

TTextureNameOptions ParseTextureOptions(const str& name)
{
    TTextureNameOptions result;
    str path;
    str options;
    SplitTextureName(name, path, options);
    if (options.IsEmpty())
        return result;
    auto has = [&options](const char* word) { return options.Find(str(word)) >= 0; };
    result.slow = has("slow") || has("simple");
    result.noRotate = has("norotate");
    result.noAlpha = has("noalpha");
    result.alpha = !result.noAlpha && has("alpha");
    result.mipmap = has("mipmap");
    result.noQueue = has("noqueue");
    const int32_t mask = options.Find(str(kNameMaskOption), TStrFlags(kStrIndexAfter));
    if (mask >= 0)
    {
        result.hasMask = true;
        result.mask = MaskNameAt(options, mask);
    }
    return result;
}

str ResolveImageFile(const str& name)
{
    str path;
    str options;
    SplitTextureName(name, path, options);
    // An existing path with another ending (an upper-case one among them) is not an image by itself; the
    // lookup goes on with the extensions added.
    if (FileExists(path) && HasImageExtension(path))
        return name;
    for (const char* extension : kImageExtensions)
    {
        const str candidate = path + str(extension);
        if (FileExists(candidate))
            return candidate + options;
    }
    return str();
}

} // namespace KW50
