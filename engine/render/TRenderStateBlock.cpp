/*
 * Puts the "nothing applied" marks into the state fields; the constructor goes through Reset too,
 * so a new block and a reset one carry the same marks.
 */
#include "engine/render/TRenderStateBlock.h"

namespace KW50
{

TRenderStateBlock::TRenderStateBlock()
{
    Reset();
}

void TRenderStateBlock::Reset()
{
    renderMode = kUnset;
    blendMode = kUnset;
    textureFilter = kUnset;
    for (TAddressing& stage : addressing)
        stage = TAddressing();
    cullMode = kUnset;
    depthWrite = kFlagUnknown;
    depthTest = kFlagUnknown;
    writeColour = kFlagUnknown;
    writeAlpha = kFlagUnknown;
    alphaTestReference = kUnset;
    texture = TTextureSlot::Null();
    boundTexture = TTextureSlot::Null();
    secondTexture = TTextureSlot::Null();
    lights.clear();
    // Negative alpha is the mark here, since these colours have no separate flag.
    ambientColor.a = kAmbientAlphaUnset;
    material.ambient.a = kMaterialAmbientAlphaUnset;
}

} // namespace KW50
