/*
 * Drawing and copying do nothing, and the calls that would hand out data return false without
 * touching their output arguments, so callers must check the result before reading them.
 */
#include "engine/render/TNullTexture.h"

namespace KW50
{

std::shared_ptr<TNullTexture> GetNullTexture()
{
    static const std::shared_ptr<TNullTexture> instance = std::make_shared<TNullTexture>();
    return instance;
}

void TNullTexture::Draw(const TDrawSpec&) {}

void TNullTexture::CopyTo(int32_t, int32_t, const TRect*, const std::shared_ptr<TTexture>&) {}

bool TNullTexture::Lock(uint32_t**, int32_t*, int32_t)
{
    return false;
}

bool TNullTexture::Save(const str&, float)
{
    return false;
}

bool TNullTexture::GetUVRect(float[4], bool&)
{
    return false;
}

} // namespace KW50
