/*
 * Builds the dotted version text from four integer constants through str::Format.
 */
#include "engine/foundation/Version.h"

#include "BuildVersion.h"

namespace KW50
{

str GetVersionText()
{
    return str::Format("%d.%d.%d.%d", kVersionMajor, kVersionMinor, kVersionPatch, kVersionBuild);
}

} // namespace KW50
