/*
 * Gives the virtual destructor one out-of-line definition, which releases the image's share of its
 * source texture.
 */
#include "engine/render/TImageInfo.h"

#include "engine/render/TTexture.h"

namespace KW50
{

TImageInfo::~TImageInfo() = default;

} // namespace KW50
