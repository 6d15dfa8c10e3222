/*
 * Lays out, draws and drives a slider whose value of 0 to 1 is tied to the thumb's offset along
 * the free length, which is the slider's length minus the thumb's. Init reads the description,
 * then sets value, scale, rail and thumb pictures in that order. Mouse handlers share the drag
 * flag and the grab point: a press on the thumb sets them, moves turn the pointer position into a
 * value through SetValue, and a release clears them. Draw paints just the rail, in three pieces
 * laid end to end.
 */
#include "engine/ui/TSlider.h"

#include "engine/render/RenderTypes.h"
#include "engine/render/TRenderer.h"
#include "engine/render/TTexture.h"
#include "engine/render/TVertexSet.h"
#include "engine/render/TextureLookup.h"
#include "engine/scene/T2dEffect.h"
#include "engine/ui/TImage.h"
#include "engine/ui/TMessage.h"
#include "engine/ui/TWindowStyle.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace KW50
{

namespace
{

// "hslider" reads this when the description does not give it.
constexpr double kNoOrientation = -1.0;
// The rail's quads lie just in front of the far plane of the 2D projection.
constexpr float kRailDepth = 0.1f;
constexpr float kMaxChannel = 255.0f;
constexpr uint32_t kWhite = 0x00ffffff;
constexpr int kAlphaShift = 24;

// Two triangles of the unit square: (0,0), (1,0), (0,1) and (1,0), (1,1), (0,1).
constexpr int kQuadVertices = 6;
constexpr float kUnitQuad[kQuadVertices][2] = {{0, 0}, {1, 0}, {0, 1}, {1, 0}, {1, 1}, {0, 1}};

// The UV rectangle the texture's image occupies: u, v, width, height.
constexpr int kUvRectSize = 4;

// An empty name means no picture and skips the lookup; the size helpers below count such a piece
// as 0.
std::shared_ptr<TTexture> TextureOf(const str& name)
{
    return name.IsEmpty() ? nullptr : GetTexture(name);
}

int32_t WidthOf(const std::shared_ptr<TTexture>& texture)
{
    return texture ? texture->GetWidth() : 0;
}

int32_t HeightOf(const std::shared_ptr<TTexture>& texture)
{
    return texture ? texture->GetHeight() : 0;
}

} // namespace

TSlider::TSlider() : m_thumb(new TImage(true)) {}

// Once added, the thumb belongs to the child list, so deleting it here as well would free it
// twice.
TSlider::~TSlider()
{
    if (!m_thumbAdded)
        delete m_thumb;
}

TWindow* TSlider::Create()
{
    return new TSlider;
}

// The address of Create serves as the type's tag, so it is unique to the class without a registry.
TWindow::TTypeTag TSlider::GetCreateFn()
{
    return reinterpret_cast<TTypeTag>(&TSlider::Create);
}

const char* TSlider::GetClassName() const
{
    return "TSlider";
}

bool TSlider::IsKindOf(TTypeTag tag) const
{
    return tag == GetCreateFn() || TWindow::IsKindOf(tag);
}

bool TSlider::IsA(TTypeTag tag) const
{
    return IsKindOf(tag);
}

// The base class part runs on every call, but the slider's own settings are read the first time
// only, so a second Init does not reset the value or the pictures.
void TSlider::Init(TWindowStyle& style)
{
    TWindow::Init(style);
    if (m_initialised)
        return;
    m_initialised = true;

    const int32_t width = style.GetInt("w", 0);
    const int32_t height = style.GetInt("h", 0);
    // Without "hslider" the shape decides: 200 by 20 is horizontal, 20 by 200 vertical, and a
    // square counts as vertical. A description that gives -1 itself is treated as if it gave
    // nothing.
    if (style.GetNumber("hslider", kNoOrientation) == kNoOrientation)
        m_horizontal = height < width;
    else
        m_horizontal = style.GetBool("hslider", false);
    const std::shared_ptr<TTexture> railStart = TextureOf(style.GetString("railtop", str()));
    const std::shared_ptr<TTexture> railMiddle = TextureOf(style.GetString("railmid", str()));
    const std::shared_ptr<TTexture> railEnd = TextureOf(style.GetString("railbot", str()));
    const std::shared_ptr<TTexture> thumbImage = TextureOf(style.GetString("sliderimage", str()));
    const std::shared_ptr<TTexture> thumbRollImage = TextureOf(style.GetString("sliderrollimage", str()));
    // "name" is the window's own, read by the base class.
    const auto scale = static_cast<float>(style.GetNumber("scale", 1.0));
    m_crossOffset = style.GetInt("yoffset", 0);
    const auto value = static_cast<float>(style.GetNumber("value", 0.0));

    // Silent, so that setting up the slider does not tell the parent that the value changed.
    SetValue(value, true);
    // Must be set before the two calls below, since both use it for the pictures.
    m_scale = scale;
    SetRail(railStart, railMiddle, railEnd);
    SetThumbImages(thumbImage, thumbRollImage);
    // SetValue placed the thumb before it had its picture; the free length depends on the thumb's
    // size, so it is placed again.
    UpdateThumb();
    // SetThumbImages normally has added the thumb already; the parent check keeps it from being
    // added twice.
    if (m_thumb && !m_thumb->GetParent())
    {
        m_thumbAdded = true;
        AddChild(m_thumb, true);
        UpdateLayout();
    }
}

int32_t TSlider::LengthAlong(const TWindow& window) const
{
    return m_horizontal ? window.GetWidth() : window.GetHeight();
}

int32_t TSlider::ThicknessAcross(const TWindow& window) const
{
    return m_horizontal ? window.GetHeight() : window.GetWidth();
}

// The value is stored even when there is no thumb, but then no message is sent. A call that is not
// silent sends one even if the value stays the same.
void TSlider::SetValue(float value, bool silent)
{
    // Not a number counts as the start.
    if (!(value > 0.0f))
        value = 0.0f;
    else if (value > 1.0f)
        value = 1.0f;
    m_value = value;
    if (!m_thumb)
        return;
    UpdateThumb();
    if (!silent)
        Send(TMessage::kSliderValChanged);
}

void TSlider::UpdateThumb()
{
    if (!m_thumb)
        return;
    const int32_t freeLength = LengthAlong(*this) - LengthAlong(*m_thumb);
    // With a slider 200 long and a thumb 20 long, 180 are free, so a value of 0.5 puts the thumb
    // at 90. Fractions are cut off.
    const auto along = static_cast<int32_t>(m_value * static_cast<float>(freeLength));
    if (m_horizontal)
        m_thumb->SetPosition(along, m_crossOffset);
    else
        m_thumb->SetPosition(m_crossOffset, along);
}

// Changes only the size across the rail; the length stays as it was. The thumb is not moved, so a
// caller that changes the thumb's length must call UpdateThumb too.
void TSlider::UpdateLayout()
{
    // The offset shifts the thumb sideways in either direction, so its absolute size adds to the
    // thumb's: -4 with a thumb 16 thick needs 20. A rail piece wider than that raises the result.
    int32_t thickness = std::abs(m_crossOffset) + (m_thumb ? ThicknessAcross(*m_thumb) : 0);
    for (const std::shared_ptr<TTexture>* piece : {&m_railStart, &m_railMiddle, &m_railEnd})
        thickness = std::max(thickness, static_cast<int32_t>(static_cast<float>(WidthOf(*piece)) * m_scale));
    m_thickness = thickness;
    if (m_horizontal)
        SetSize(GetWidth(), m_thickness);
    else
        SetSize(m_thickness, GetHeight());
}

void TSlider::SetRail(const std::shared_ptr<TTexture>& start, const std::shared_ptr<TTexture>& middle,
                      const std::shared_ptr<TTexture>& end)
{
    m_railStart = start;
    m_railMiddle = middle;
    m_railEnd = end;
    UpdateLayout();
}

void TSlider::SetThumbImages(const std::shared_ptr<TTexture>& normal,
                             const std::shared_ptr<TTexture>& rollover)
{
    m_thumbImage = normal;
    m_thumbRollImage = rollover;
    if (m_thumb)
    {
        m_thumb->SetImage(m_thumbImage, m_scale);
        if (!m_thumb->GetParent())
        {
            m_thumbAdded = true;
            AddChild(m_thumb, true);
        }
    }
    UpdateLayout();
}

// The message carries the slider's name so that a receiver can tell several sliders apart. Without
// a parent nothing is sent.
void TSlider::Send(int32_t type)
{
    if (TWindow* parent = GetParent())
        parent->SendMessageUp(new TMessage(type, GetName()));
}

bool TSlider::IsInThumb(const TPoint& point) const
{
    // The thumb's rectangle lies in this slider's client coordinates.
    return m_thumb && m_thumb->GetRect().Contains(point);
}

void TSlider::ShowThumbImage(bool rollover)
{
    if (m_thumb)
        m_thumb->SetImage(rollover ? m_thumbRollImage : m_thumbImage, m_scale);
}

bool TSlider::OnMouseDown(const TPoint& point)
{
    if (!m_thumb)
        return false;
    if (IsInThumb(point))
    {
        const TRect& thumb = m_thumb->GetRect();
        // Keeps where inside the thumb it was caught: with its left edge at 90, a press at 97
        // gives 7. Without this the thumb would jump to the pointer on the first move.
        m_grabPoint = TPoint(point.x - thumb.left, point.y - thumb.top);
        m_dragging = 1;
        SetMouseTracking(true);
        return true;
    }
    if (GetParent())
    {
        const TRect& thumb = m_thumb->GetRect();
        // A press on the bare rail leaves the value alone and only reports the side, so how far a
        // page goes is up to whoever handles the message.
        const bool before = m_horizontal ? point.x < thumb.left : point.y < thumb.top;
        Send(before ? TMessage::kSliderPageUp : TMessage::kSliderPageDown);
    }
    return true;
}

// Updates the rollover picture and mouse tracking on each move, but changes the value and claims
// the event only during a drag.
bool TSlider::OnMouseMove(const TPoint& point)
{
    ShowThumbImage(IsInThumb(point) || m_dragging);
    TRect client;
    GetClientRect(client);
    // A drag keeps tracking and the rollover picture even when the pointer is outside the slider,
    // so the thumb can still be pulled from there.
    if (client.Contains(point) || m_dragging)
    {
        SetMouseTracking(true);
    }
    else
    {
        SetMouseTracking(false);
        ShowThumbImage(false);
    }
    if (!m_dragging)
        return false;
    if (!m_thumb)
        return true;

    const int32_t freeLength = LengthAlong(*this) - LengthAlong(*m_thumb);
    // A thumb that fills the rail has nowhere to go: the value stays.
    if (freeLength <= 0)
        return true;
    // Taking off the grab point gives the thumb's new leading edge. Caught at 7 and dragged to
    // 142, that is 135; over a free length of 180 the value is 0.75, and UpdateThumb puts the
    // thumb back at 135.
    const int32_t moved = m_horizontal ? point.x - m_grabPoint.x : point.y - m_grabPoint.y;
    float t = static_cast<float>(moved) / static_cast<float>(freeLength);
    if (std::isnan(t) || t >= 1.0f)
        t = 1.0f;
    else if (t <= 0.0f)
        t = 0.0f;
    SetValue(t, false);
    return true;
}

bool TSlider::OnMouseUp(const TPoint& point)
{
    if (!m_dragging)
        return false;
    // Cleared first, so that the release message goes out when IsDragging already answers false.
    m_dragging = 0;
    ShowThumbImage(IsInThumb(point));
    TRect client;
    GetClientRect(client);
    // OnMouseLeave does nothing during a drag, so a release outside the slider has to do its
    // clean-up here.
    if (!client.Contains(point))
    {
        SetMouseTracking(false);
        ShowThumbImage(false);
    }
    if (GetParent())
        Send(TMessage::kSliderMouseUp);
    m_grabPoint = TPoint();
    return true;
}

bool TSlider::OnMouseLeave()
{
    if (m_dragging)
        return true;
    ShowThumbImage(false);
    SetMouseTracking(false);
    return true;
}

// Stretches the picture to the given length along the rail but keeps its own width across it. A
// missing picture or a length of 0 or less draws nothing, which Draw relies on.
void TSlider::DrawPiece(const std::shared_ptr<TTexture>& texture, int32_t along, int32_t length,
                        uint32_t colour)
{
    if (!texture || length <= 0)
        return;
    const int32_t width = texture->GetWidth();
    // Centred across the rail.
    const int32_t across = (ThicknessAcross(*this) - width) / 2;

    float uv[kUvRectSize] = {0.0f, 0.0f, 1.0f, 1.0f};
    bool rotated = false;
    // When the texture gives no rectangle, the whole of it is used; the values are set again in
    // case the call changed some of them.
    if (!texture->GetUVRect(uv, rotated))
    {
        uv[0] = 0.0f;
        uv[1] = 0.0f;
        uv[2] = 1.0f;
        uv[3] = 1.0f;
    }

    TVertexColoured vertices[kQuadVertices];
    for (int i = 0; i < kQuadVertices; ++i)
    {
        // s runs across the picture's width, t along its height.
        const float s = kUnitQuad[i][0];
        const float t = kUnitQuad[i][1];
        // For a picture 10 wide on a rail 20 thick, across is 5, so s moves this from 5 to 15
        // while t runs over the full length.
        const float acrossPos = static_cast<float>(across) + s * static_cast<float>(width);
        const float alongPos = static_cast<float>(along) + t * static_cast<float>(length);
        TVertexColoured& v = vertices[i];
        // Pictures stand upright on a vertical rail; a horizontal rail exchanges the axes.
        v.x = m_horizontal ? alongPos : acrossPos;
        v.y = m_horizontal ? acrossPos : alongPos;
        v.z = kRailDepth;
        v.colour = colour;
        // uv holds an origin and a size, not two corners, so s and t scale the size and are added
        // to the origin.
        v.u = uv[0] + s * uv[2];
        v.v = uv[1] + t * uv[3];
    }
    TRenderer* renderer = TRenderer::GetInstance();
    renderer->GetDefault2dEffect()->SetTexture(texture);
    renderer->DrawVertices(kPrimitiveTriangleList, TVertexSet(vertices, kQuadVertices));
}

void TSlider::Draw()
{
    TRenderer* renderer = TRenderer::GetInstance();
    // True only if this call opened the 2D mode; when a caller had it open already, it must be
    // left open at the end.
    const bool entered = !renderer->IsIn2d() && renderer->Begin2d();
    if (!renderer->IsIn2d())
        return;
    const std::shared_ptr<T2dEffect> effect = renderer->GetDefault2dEffect();
    // The default effect is shared with other drawing, so its blend mode is remembered and put
    // back after the rail.
    const int32_t previousBlendMode = effect->GetBlendMode();
    effect->SetBlendMode(kBlendAlpha);

    // Clamped first, because a value outside 0 to 1 would not fit the 8 bits of the alpha channel.
    // An alpha of 0.5 gives 127, and the colour becomes 0x7fffffff: white, so the picture's own
    // colours stay.
    const auto alpha = static_cast<uint32_t>(std::clamp(m_alpha, 0.0f, 1.0f) * kMaxChannel);
    const uint32_t colour = (alpha << kAlphaShift) | kWhite;
    const int32_t startLength = HeightOf(m_railStart);
    const int32_t endLength = HeightOf(m_railEnd);
    // The middle takes what the ends leave: 200 with ends of 16 each gives 168. If the ends are
    // longer than the slider this is negative and the middle is skipped, yet the end piece still
    // finishes at the slider's end, because its offset is the length minus its own height.
    const int32_t middleLength = LengthAlong(*this) - startLength - endLength;
    DrawPiece(m_railStart, 0, startLength, colour);
    DrawPiece(m_railMiddle, startLength, middleLength, colour);
    DrawPiece(m_railEnd, startLength + middleLength, endLength, colour);

    effect->SetBlendMode(previousBlendMode);
    if (entered)
        renderer->End2d();
}

} // namespace KW50
