#pragma once

#include "engine/foundation/str.h"

#include <memory>

namespace KW50
{
class TTexture;
}

namespace Skarvelans
{

class Airplane;

// The craft is an alien base: its type name begins with "alienbase.".
bool IsAlienBaseKey(const Airplane& craft);

// An alien base is a craft that never flies; these name and picture it.
namespace AlienBase
{
// The race of the crew, chosen once and kept; "Not set" when the type has no crew for the key.
KW50::str GetDisplayName(Airplane& craft, const KW50::str& missionKey);
// The type's picture, or one of its three building stages while the base is being built.
std::shared_ptr<KW50::TTexture> GetPicture(const Airplane& craft);
// The asset name GetPicture looks up.
KW50::str GetPictureName(const Airplane& craft);
} // namespace AlienBase

} // namespace Skarvelans
