#pragma once

#include "engine/foundation/str.h"

namespace KW50
{

// A texture is named by an asset path, optionally followed by "?" and option words separated by ","
// ("uitextures/buildings/tn1x1?norotate", "earth/8184geoscape_%02d.png?mipmap"). The path may carry its
// extension or not. Options are found by substring search in the text after the "?", not as whole words,
// so "noalpha" is tested before "alpha".

// The options of a still image, as a texture name gives them.
struct TTextureNameOptions
{
    // "slow" or "simple": system memory only, not padded, never drawn directly.
    bool slow = false;
    // "norotate": the atlas builder must not store it turned.
    bool noRotate = false;
    // "noalpha": no alpha channel, also when the file or a mask would supply one.
    bool noAlpha = false;
    // "alpha" (only without "noalpha"): alpha channel on.
    bool alpha = false;
    // "mipmap": a full mipmap chain made by the device.
    bool mipmap = false;
    // "noqueue": made on first use instead of being registered and queued.
    bool noQueue = false;
    // "mask=" name: the alpha comes from a second image, named up to the next "," or "?".
    bool hasMask = false;
    str mask;
};

// Splits the name at its first "?": the path before it and the option text from it on ("?" included;
// empty without options).
void SplitTextureName(const str& name, str& path, str& options);
// True when the name has a "?" and the word occurs somewhere after it.
bool HasTextureOption(const str& name, const str& word);
TTextureNameOptions ParseTextureOptions(const str& name);

// The image file of a texture name, with the name's options, or empty when there is none: the path
// itself when it exists and ends in ".pvr", ".jpg", ".png" or ".jp2" (exact, case included), else the
// path with the first of these extensions, in this order, that gives an existing file.
str ResolveImageFile(const str& name);

} // namespace KW50
