/*
 * Builds effects from scene file messages, finds the textures such files name, and converts
 * enumeration values between their stored and runtime forms. CreateEffect chooses a class by the
 * parts present in the message and then lets the new object load itself from it. Texture names are
 * checked before any lookup, then tried beside the scene and as stored. The enumeration converters
 * share two functions and differ only in the range they pass.
 */
#include "engine/scene/EffectLoading.h"

#include "core/effect.pb.h"
#include "engine/foundation/FormatString.h"
#include "engine/foundation/Log.h"
#include "engine/render/TTexture.h"
#include "engine/render/TextureLookup.h"
#include "engine/scene/T2dEffect.h"
#include "engine/scene/T3dEffect.h"
#include "engine/scene/TInkingEffect.h"
#include "engine/scene/TToonShadingEffect.h"

namespace KW50
{

namespace
{

constexpr int32_t kStoredUnspecified = 1;
constexpr int32_t kRuntimeUnspecified = -1;

// The stored range of each enumeration and how far its runtime values are shifted from it.
struct TStoredRange
{
    int32_t first;
    int32_t last;
    int32_t shift;
};
// Runtime value is stored value minus shift: blend modes 2 to 6 become 0 to 4, while cull modes 2
// to 4 become 1 to 3. A changed range affects both directions.
constexpr TStoredRange kBlendRange{2, 6, 2};
constexpr TStoredRange kCullRange{2, 4, 1};
constexpr TStoredRange kFilterRange{2, 3, 2};
constexpr TStoredRange kAddressRange{2, 4, 2};
constexpr TStoredRange kShadeRange{2, 3, 1};

// Values outside the range count as unspecified too: a stored blend mode of 6 gives 4, but 0, 1
// and 7 all give -1.
int32_t FromStored(int32_t stored, const TStoredRange& range)
{
    return stored >= range.first && stored <= range.last ? stored - range.shift : kRuntimeUnspecified;
}

// The limits are shifted to runtime values before the test: cull mode 3 is stored as 4, and 0 as
// 1. An unknown stored value does not survive a round trip, since 7 becomes -1 and is written as
// 1.
int32_t ToStored(int32_t value, const TStoredRange& range)
{
    const bool known = value >= range.first - range.shift && value <= range.last - range.shift;
    return known ? value + range.shift : kStoredUnspecified;
}

constexpr uint32_t kFolderSeparator = '/';
constexpr uint32_t kOtherSeparator = '\\';
constexpr uint32_t kRootMark = ':';

// A texture name of a scene file stays below the folders the file table knows: no absolute path, no root
// or drive prefix, no step up.
bool StaysInsideAssetRoots(const str& name)
{
    // Expects a name that is not empty. A ":" is refused at any position, not just in a prefix.
    if (name.CharAt(0) == kFolderSeparator || name.CharAt(0) == kOtherSeparator ||
        name.FindChar(kRootMark) >= 0)
        return false;
    int32_t segmentStart = 0;
    const int32_t length = name.Length();
    // Running one step past the last character closes the final segment too; otherwise the ".." in
    // "a/.." would go unnoticed.
    for (int32_t i = 0; i <= length; ++i)
    {
        if (i < length && name.CharAt(i) != kFolderSeparator && name.CharAt(i) != kOtherSeparator)
            continue;
        // Only a whole segment counts, so "a..b.png" passes.
        if (name.Substr(segmentStart, i - segmentStart) == str(".."))
            return false;
        segmentStart = i + 1;
    }
    return true;
}

// The order decides when a message holds several parts: inking and 3D together give an inking
// effect.
std::shared_ptr<TEffect> NewEffectOfKind(const KwProtoBuf::Effect& message)
{
    if (message.has_inking_effect())
        return NewInkingEffect();
    if (message.has_toon_shading_effect())
        return NewToonShadingEffect();
    if (message.has_effect3d())
        return NewT3dEffect();
    if (message.has_effect2d())
        return NewT2dEffect();
    if (message.has_basic_effect())
    {
        LogWrite(UnescapePercent("An un-subclassed TBasicEffect was found in the p3d file.  TBasicEffects "
                                 "cannot be instantiated."));
        return nullptr;
    }
    if (message.has_abstract_effect())
        return std::make_shared<TEffect>();
    return nullptr;
}

} // namespace

std::shared_ptr<TEffect> CreateEffect(const str& scenePath, const KwProtoBuf::Effect& message)
{
    std::shared_ptr<TEffect> effect = NewEffectOfKind(message);
    if (effect)
        effect->Load(scenePath, message);
    return effect;
}

str GetPathFolder(const str& path)
{
    // "scenes/ufo.p3d" gives "scenes". Only "/" counts as a separator here, and "/ufo.p3d" gives
    // an empty folder just as a bare file name does.
    const int32_t slash = path.FindChar(kFolderSeparator, kStrBackward);
    return slash < 0 ? str() : path.Substr(0, slash);
}

std::shared_ptr<TTexture> LoadSceneTexture(const str& folder, const str& name)
{
    if (name.IsEmpty())
        return nullptr;
    // The bare name has to be tested, because a leading separator would no longer be at the front
    // once the folder is joined to it.
    if (!StaysInsideAssetRoots(name))
    {
        LogWrite(str::Format("Scene texture %s refused: it leaves the asset folders", name.CStr()));
        return nullptr;
    }
    // Without a folder the first try would be an absolute path.
    if (folder.IsNotEmpty())
    {
        if (std::shared_ptr<TTexture> beside = GetTexture(folder + str("/") + name))
            return beside;
    }
    return GetTexture(name);
}

str MessageText(const std::string& text)
{
    // Passing the size keeps the text from depending on a terminator.
    return str(text.data(), static_cast<int>(text.size()));
}

std::string TextForMessage(const str& text)
{
    // std::string counts bytes, hence ByteLength() and not Length().
    return std::string(text.CStr(), static_cast<size_t>(text.ByteLength()));
}

int32_t StoredToBlendMode(int32_t stored)
{
    return FromStored(stored, kBlendRange);
}

int32_t BlendModeToStored(int32_t mode)
{
    return ToStored(mode, kBlendRange);
}

int32_t StoredToCullMode(int32_t stored)
{
    return FromStored(stored, kCullRange);
}

int32_t CullModeToStored(int32_t mode)
{
    return ToStored(mode, kCullRange);
}

int32_t StoredToFilter(int32_t stored)
{
    return FromStored(stored, kFilterRange);
}

int32_t FilterToStored(int32_t filter)
{
    return ToStored(filter, kFilterRange);
}

int32_t StoredToAddress(int32_t stored)
{
    return FromStored(stored, kAddressRange);
}

int32_t AddressToStored(int32_t address)
{
    return ToStored(address, kAddressRange);
}

int32_t StoredToShadeMode(int32_t stored)
{
    return FromStored(stored, kShadeRange);
}

int32_t ShadeModeToStored(int32_t mode)
{
    return ToStored(mode, kShadeRange);
}

} // namespace KW50
