#pragma once

#include "engine/foundation/str.h"

#include <cstdint>
#include <memory>
#include <string>

namespace KwProtoBuf
{
class Effect;
}

namespace KW50
{

class TEffect;
class TTexture;

// The effect that a scene file's effect message describes, with its states and next passes loaded; its
// kind is the first part present of inking, toon shading, 3D and 2D, else a plain effect for a message
// with only the base part. Empty for a message that describes no effect (one with only the basic part
// is refused with a log line). scenePath is the scene file's name; textures are looked up in its folder.
std::shared_ptr<TEffect> CreateEffect(const str& scenePath, const KwProtoBuf::Effect& message);

// The text before the last "/" of the path; empty when there is none.
str GetPathFolder(const str& path);

// The texture a scene file names: first in the folder (when it is not empty), then as stored. A name that
// would leave the asset roots (absolute, a root or drive prefix, or a ".." segment) finds nothing and is
// logged.
std::shared_ptr<TTexture> LoadSceneTexture(const str& folder, const str& name);

// A text of a message as an engine string and back, bytes as they are.
str MessageText(const std::string& text);
std::string TextForMessage(const str& text);

// Stored enumeration values of effect messages: 1 is "unspecified" (runtime -1); every other stored
// value is the runtime value shifted.
int32_t StoredToBlendMode(int32_t stored);
int32_t BlendModeToStored(int32_t mode);
int32_t StoredToCullMode(int32_t stored);
int32_t CullModeToStored(int32_t mode);
int32_t StoredToFilter(int32_t stored);
int32_t FilterToStored(int32_t filter);
int32_t StoredToAddress(int32_t stored);
int32_t AddressToStored(int32_t address);
int32_t StoredToShadeMode(int32_t stored);
int32_t ShadeModeToStored(int32_t mode);

} // namespace KW50
