/*
 * Shows one texture as a window that takes the picture's size. Init turns a description into a
 * texture name, fetches the texture, picks a scale and passes both to SetImage, which sizes the
 * window. Draw later combines the stored texture, scale, flags and turn. The setters change that
 * shared state and then invalidate the window manager.
 */
#include "engine/ui/TImage.h"

#include "engine/foundation/TPlatform.h"
#include "engine/foundation/TVec2.h"
#include "engine/render/TDrawSpec.h"
#include "engine/render/TRenderer.h"
#include "engine/render/TTexture.h"
#include "engine/render/TextureLookup.h"
#include "engine/ui/LuaMemberBinding.h"
#include "engine/ui/TWindowManager.h"
#include "engine/ui/TWindowStyle.h"

#include <numbers>
#include <utility>

namespace KW50
{

namespace
{

constexpr float kUnscaled = 1.0f;
constexpr float kRounding = 0.5f;
constexpr float kQuarterTurn = std::numbers::pi_v<float> / 2.0f;
constexpr const char* kOptionsStart = "?";
constexpr const char* kAlphaOption = "alpha,";
constexpr const char* kMipmapOption = "mipmap,";

// Rounded to the nearest pixel; a description's absurd scale saturates instead of overflowing.
int32_t ScaledSide(int32_t side, float scale)
{
    // The added half makes the conversion round: side 101 at scale 0.5 gives 50.5, then 51.
    return LuaNumberToInt(static_cast<double>(static_cast<float>(side) * scale + kRounding));
}

// The display side over the texture side; 1 for a texture without pixels on that side.
float FitFactor(int32_t display, int32_t texture)
{
    return texture == 0 ? kUnscaled : static_cast<float>(display) / static_cast<float>(texture);
}

} // namespace

TImage::TImage(bool markFlag)
{
    if (markFlag)
        AddFixedFlags(kFlagMark);
    // A window starts opaque; Init clears the flag once the description or the texture brings
    // alpha.
    SetFlags(GetFlags() | kFlagOpaque);
}

TImage::~TImage() = default;

TWindow* TImage::Create()
{
    return new TImage(true);
}

TWindow::TTypeTag TImage::GetCreateFn()
{
    return reinterpret_cast<TTypeTag>(&TImage::Create);
}

const char* TImage::GetClassName() const
{
    return "TImage";
}

bool TImage::IsKindOf(TTypeTag tag) const
{
    return tag == GetCreateFn() || TWindow::IsKindOf(tag);
}

bool TImage::IsA(TTypeTag tag) const
{
    return IsKindOf(tag);
}

str TImage::BuildTextureName(const str& image, bool alpha, bool mipmap)
{
    // With both options "logo" becomes "logo?alpha,mipmap,"; with mipmap alone, "logo?mipmap,".
    str name = image;
    if (alpha)
        name += str(kOptionsStart) + kAlphaOption;
    if (mipmap)
    {
        if (!alpha)
            name += kOptionsStart;
        name += kMipmapOption;
    }
    return name;
}

void TImage::Init(TWindowStyle& style)
{
    const str image = style.GetString("image", str());
    const str mask = style.GetString("mask", str());
    float scale = static_cast<float>(style.GetNumber("scale", kUnscaled));
    const bool alpha = style.GetBool("alpha", false);
    const bool mipmap = style.GetBool("mipmap", false);
    if (style.GetBool("hflip", false))
        m_drawFlags |= kFlipHorizontal;
    if (style.GetBool("vflip", false))
        m_drawFlags |= kFlipVertical;
    // Must be set before SetImage below, which swaps the window's sides for a turned picture.
    m_rotate = style.GetBool("rotate", false);

    // An image drawn with alpha lets what lies beneath it show through.
    if (alpha)
        SetFlags(GetFlags() & ~kFlagOpaque);
    const str name = BuildTextureName(image, alpha, mipmap);

    std::shared_ptr<TTexture> texture;
    if (name.IsNotEmpty() && mask.IsNotEmpty())
        texture = GetMaskedTexture(name, mask);
    else if (name.IsNotEmpty())
        texture = KW50::GetTexture(name);
    if (texture && texture->HasAlpha())
        SetFlags(GetFlags() & ~kFlagOpaque);

    // A scale other than 1 in the description wins over autoscale.
    if (texture && scale == kUnscaled && style.GetBool("autoscale", false))
    {
        int32_t displayWidth = 0;
        int32_t displayHeight = 0;
        if (TPlatform* platform = TPlatform::Get())
            platform->GetDisplayInfo(&displayWidth, &displayHeight, nullptr, nullptr, nullptr);
        const float sx = FitFactor(displayWidth, texture->GetWidth());
        const float sy = FitFactor(displayHeight, texture->GetHeight());
        // The height factor counts only when it enlarges: a 1600 by 1200 texture on an 800 by 600
        // display gives 0.5 for both, so the width factor 0.5 is taken.
        scale = sy > kUnscaled ? sy : sx;
    }

    SetImage(texture, scale);
    TWindow::Init(style);
}

void TImage::SizeToTexture()
{
    // Callers check m_texture first. A 200 by 100 texture at scale 1.5 gives 300 by 150, or 150 by
    // 300 when turned.
    int32_t width = ScaledSide(m_texture->GetWidth(), m_scale);
    int32_t height = ScaledSide(m_texture->GetHeight(), m_scale);
    if (m_rotate)
        std::swap(width, height);
    SetSize(width, height);
}

void TImage::SetImage(const std::shared_ptr<TTexture>& texture, float scale)
{
    // A null texture is accepted: the window keeps its last size and Draw then shows nothing.
    m_texture = texture;
    m_scale = scale;
    if (m_texture)
        SizeToTexture();
    InvalidateWindowManager();
}

void TImage::SetImageFlags(int32_t flags)
{
    // Replaces the whole set, including the mirror flags Init took from the description.
    m_drawFlags = flags;
    InvalidateWindowManager();
}

void TImage::SetRotate(bool on)
{
    if (on == m_rotate)
        return;
    m_rotate = on;
    if (m_texture)
        SizeToTexture();
    InvalidateWindowManager();
}

void TImage::Draw()
{
    if (!m_texture)
        return;
    TRenderer* renderer = TRenderer::GetInstance();
    // Opens a 2D block only when none is open, and remembers it so that End2d below never closes a
    // block the caller opened.
    const bool entered = !renderer->IsIn2d() && renderer->Begin2d();
    TDrawSpec spec(TVec2(0.0f, 0.0f), m_alpha, m_scale, m_drawFlags | TTexture::kPlaceByOrigin);
    if (m_rotate)
    {
        // Turned about its bottom-left corner, the picture lands with its old left edge along the top.
        spec.origin = TVec2(0.0f, static_cast<float>(m_texture->GetHeight()));
        spec.transform.Rotate(kQuarterTurn);
    }
    m_texture->Draw(spec);
    if (entered)
        renderer->End2d();
}

} // namespace KW50
