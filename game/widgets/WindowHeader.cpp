/*
 * Draws a header strip from two sets of four vertices that have the same shape and differ only in
 * colour. Init reads the colours from the style, and Draw rebuilds the vertices from the current
 * window size each time, so a resize needs no extra step.
 */
#include "game/widgets/WindowHeader.h"

#include "engine/foundation/TColor32.h"
#include "engine/render/RenderTypes.h"
#include "engine/render/TRenderer.h"
#include "engine/render/TTexture.h"
#include "engine/render/TVertexSet.h"
#include "engine/scene/T2dEffect.h"
#include "engine/ui/TWindowStyle.h"
#include "game/geoscape/GetModTexture.h"
#include "game/widgets/WidgetCommon.h"

using namespace KW50;

namespace Skarvelans
{

namespace
{

constexpr char kWhiteTexture[] = "uitextures/white";
constexpr int32_t kCorners = 4;
constexpr float kTextureMiddle = 0.5f;

// The corners run top right, bottom right, bottom left, top left. For a width of 200 and a height
// of 20 they are (200,0), (180,20), (20,20) and (0,0). This order suits both the triangle fan and
// the open line strip.
void FillTrapezoid(float width, float height, const TColor& colour, TVertexColoured (&vertices)[kCorners])
{
    const uint32_t packed = TColor32(colour).value;
    const float xs[kCorners] = {width, width - height, height, 0.0f};
    const float ys[kCorners] = {0.0f, height, height, 0.0f};
    for (int32_t i = 0; i < kCorners; ++i)
        vertices[i] = {xs[i], ys[i], WidgetCommon::kQuadDepth, packed, kTextureMiddle, kTextureMiddle};
}

} // namespace

WindowHeader::WindowHeader() : m_white(GetModTexture(kWhiteTexture)) {}

WindowHeader::~WindowHeader() = default;

TWindow* WindowHeader::Create()
{
    return new WindowHeader;
}

TWindow::TTypeTag WindowHeader::GetCreateFn()
{
    return reinterpret_cast<TTypeTag>(&WindowHeader::Create);
}

const char* WindowHeader::GetClassName() const
{
    return "WindowHeader";
}

bool WindowHeader::IsKindOf(TTypeTag tag) const
{
    return tag == GetCreateFn() || TWindow::IsKindOf(tag);
}

bool WindowHeader::IsA(TTypeTag tag) const
{
    return IsKindOf(tag);
}

void WindowHeader::Init(TWindowStyle& style)
{
    TWindow::Init(style);
    // The present colour is passed as the default, so a style without the key keeps it.
    m_bgColor = style.GetColor("bgColor", m_bgColor);
    m_lineColor = style.GetColor("lineColor", m_lineColor);
}

void WindowHeader::Draw()
{
    // Nothing is drawn until the texture has loaded.
    if (!m_white || m_white->GetState() != TAsset::kLoaded)
        return;
    const auto width = static_cast<float>(GetWidth());
    const auto height = static_cast<float>(GetHeight());
    TVertexColoured fill[kCorners];
    TVertexColoured outline[kCorners];
    FillTrapezoid(width, height, m_bgColor, fill);
    FillTrapezoid(width, height, m_lineColor, outline);

    TRenderer* renderer = TRenderer::GetInstance();
    // End2d is called below only if this call began the 2D mode, so a pass opened by the caller
    // stays open.
    const bool entered = !renderer->IsIn2d() && renderer->Begin2d();
    renderer->GetDefault2dEffect()->SetTexture(m_white);
    // The strip runs from the top right down the sides and along the bottom: the top edge stays open.
    renderer->DrawVertices(kPrimitiveTriangleFan, TVertexSet(fill, kCorners));
    renderer->DrawVertices(kPrimitiveLineStrip, TVertexSet(outline, kCorners));
    if (entered)
        renderer->End2d();
}

} // namespace Skarvelans
