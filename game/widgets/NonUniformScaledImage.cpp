/*
 * Draws one texture stretched over its window, with each axis scaled on its own. Init or the
 * setters choose the texture, tint, rotation and source part; Draw reads them afresh each time,
 * starts the load on demand and builds the transform from the current window size. The aspect
 * settings work differently: Init uses them once to change the window's rectangle. With
 * destroy-on-click a press only queues the window with the shell, and the destructor takes it out
 * of the queue again.
 */
#include "game/widgets/NonUniformScaledImage.h"

#include "engine/render/TextureSize.h"
#include "engine/foundation/Log.h"
#include "engine/render/TDrawSpec.h"
#include "engine/render/TRenderer.h"
#include "engine/render/TTexture.h"
#include "engine/ui/TWindowStyle.h"
#include "game/geoscape/GetModTexture.h"
#include "game/shell/ForgetDeferredWindow.h"
#include "game/shell/GameShell.h"
#include "game/widgets/WidgetCommon.h"

#include <cmath>
#include <numbers>

using namespace KW50;

namespace Skarvelans
{

namespace
{

constexpr float kUnscaled = 1.0f;
constexpr float kHalf = 0.5f;
// An aspect setting of exactly 1 counts as absent and leaves the height alone.
constexpr double kNoAspectFix = 1.0;

// The height that the aspect ratio gives the width; false (logged) for a ratio that gives none.
bool AspectHeight(const NonUniformScaledImage& image, double ratio, int32_t& height)
{
    // A window 200 wide with the ratio 1.6 gets a height of 125. The division may come before the
    // test, because a floating-point ratio of 0 gives an infinity or NaN, which is turned away
    // below.
    const double value = std::floor(static_cast<double>(image.GetWidth()) / ratio);
    if (!(ratio > 0.0) || !std::isfinite(value))
    {
        LogWrite(str::Format("NonUniformScaledImage[%s]: aspect ratio %g ignored", image.GetName().CStr(),
                             ratio));
        return false;
    }
    height = static_cast<int32_t>(value);
    return true;
}

} // namespace

NonUniformScaledImage::NonUniformScaledImage() = default;

NonUniformScaledImage::~NonUniformScaledImage()
{
    // The shell's list holds a plain pointer to this window, which would dangle if the window went
    // away first.
    ForgetDeferredWindow(this);
}

TWindow* NonUniformScaledImage::Create()
{
    return new NonUniformScaledImage;
}

TWindow::TTypeTag NonUniformScaledImage::GetCreateFn()
{
    return reinterpret_cast<TTypeTag>(&NonUniformScaledImage::Create);
}

const char* NonUniformScaledImage::GetClassName() const
{
    return "NonUniformScaledImage";
}

bool NonUniformScaledImage::IsKindOf(TTypeTag tag) const
{
    return tag == GetCreateFn() || TWindow::IsKindOf(tag);
}

bool NonUniformScaledImage::IsA(TTypeTag tag) const
{
    return IsKindOf(tag);
}

void NonUniformScaledImage::Init(TWindowStyle& style)
{
    TWindow::Init(style);
    const bool loadNow = style.GetBool("loadNow", false);
    const str image = style.GetString("image", str());
    if (image.IsNotEmpty())
    {
        std::shared_ptr<TTexture> texture = GetModTexture(image);
        if (loadNow)
            WaitForTextureSize(texture);
        m_texture = texture;
    }
    m_destroyOnClick = style.GetBool("destroyonclick", false);
    m_tint = style.GetColor("tint", WidgetCommon::kWhite);

    const TRect rect = GetRect();
    int32_t height = 0;
    const double bottomKept = style.GetNumber("aspectfix", kNoAspectFix);
    // With the top at 100, the bottom at 300 and a new height of 50, the window then runs from 250
    // to 300.
    if (bottomKept != kNoAspectFix && AspectHeight(*this, bottomKept, height))
    {
        SetPosition(rect.left, rect.bottom - height);
        SetSize(GetWidth(), height);
    }
    const double centreKept = style.GetNumber("aspectfix2", kNoAspectFix);
    if (centreKept != kNoAspectFix && AspectHeight(*this, centreKept, height))
    {
        // Read again because the first fix may have moved the window. A height of 100 within 100
        // to 300 leaves 50 above and below, so the top becomes 150.
        const TRect now = GetRect();
        SetPosition(now.left, now.top + (now.bottom - now.top - height) / 2);
        SetSize(GetWidth(), height);
    }
}

void NonUniformScaledImage::SetImage(const str& name)
{
    m_texture = GetModTexture(name);
}

void NonUniformScaledImage::SetTexture(const std::shared_ptr<TTexture>& texture)
{
    m_texture = texture;
}

str NonUniformScaledImage::GetImageName() const
{
    return m_texture ? m_texture->GetName() : str();
}

void NonUniformScaledImage::Draw()
{
    // A picture set by name loads on demand: the first draw that wants it asks the loader for it, and a
    // later frame draws it. Nobody else asks, so without this it never showed.
    if (m_texture && m_texture->GetState() == TAsset::kNotLoaded)
        m_texture->Load(false);
    if (!m_texture || m_texture->GetState() != TAsset::kLoaded)
        return;
    const int32_t textureWidth = m_texture->GetWidth();
    const int32_t textureHeight = m_texture->GetHeight();
    if (textureWidth <= 0 || textureHeight <= 0)
        return;
    const float width = static_cast<float>(GetWidth());
    const float height = static_cast<float>(GetHeight());

    TRenderer* renderer = TRenderer::GetInstance();
    // Only the call that opened 2D mode closes it; a mode that was already open stays open for the
    // caller.
    const bool entered = !renderer->IsIn2d() && renderer->Begin2d();
    // The quad is centred on the window's middle, scaled there and then turned about it.
    TDrawSpec spec(TVec2(width * kHalf, height * kHalf), m_tint.a, kUnscaled, 0);
    spec.colour = m_tint;
    const int32_t sourceWidth = m_sourceRect.right - m_sourceRect.left;
    const int32_t sourceHeight = m_sourceRect.bottom - m_sourceRect.top;
    // A source part takes precedence over the quarter turn. Only its width must be positive: a
    // bottom above the top passes too and gives a negative vertical scale.
    if (sourceWidth > 0 && sourceHeight != 0)
    {
        spec.flags |= TTexture::kDrawSourceRect;
        spec.source = m_sourceRect;
        spec.transform.Scale(width / static_cast<float>(sourceWidth), height / static_cast<float>(sourceHeight));
    }
    else if (m_quarterTurn)
    {
        // After the turn the texture's width runs vertically, so each scale uses the other side of
        // the window. The factors of 2 fit a texture twice as tall as wide: 64 by 128 in a window
        // of 200 by 100 is scaled by 1.5625 on both axes to 100 by 200, which the turn makes 200
        // by 100.
        spec.transform.Scale(2.0f * height / static_cast<float>(textureHeight),
                             width / (2.0f * static_cast<float>(textureWidth)));
        spec.transform.Rotate(std::numbers::pi_v<float> * kHalf);
    }
    else
    {
        spec.transform.Scale(width / static_cast<float>(textureWidth), height / static_cast<float>(textureHeight));
    }
    // The sine comes first in atan2, so (0, 1) gives no turn and (1, 0) a quarter turn. Turning
    // follows the scaling, because stretching a turned picture would skew it.
    spec.transform.Rotate(std::atan2(m_rotation.x, m_rotation.y));
    m_texture->Draw(spec);
    if (entered)
        renderer->End2d();
}

bool NonUniformScaledImage::OnMouseDown(const TPoint&)
{
    if (!m_destroyOnClick)
        return false;
    // Deleting here would destroy the window while its own handler is still running.
    GetGameShell().deferredDeletes.push_back(this);
    return true;
}

NonUniformScaledImage* CastToNonUniformScaledImage(TWindow* window)
{
    return window && window->IsKindOf(NonUniformScaledImage::GetCreateFn())
               ? static_cast<NonUniformScaledImage*>(window)
               : nullptr;
}

} // namespace Skarvelans
