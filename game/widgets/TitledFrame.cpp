/*
 * Makes a panel from two TiledImage children, a header strip above a body that fills the remaining
 * height. Init creates and places both from the description; PostChildrenInit can then narrow or
 * widen the header to fit a text child, which exists only by that time. The frame draws nothing of
 * its own here and leaves that to the two pictures.
 */
#include "game/widgets/TitledFrame.h"

#include "engine/ui/TText.h"
#include "engine/ui/TWindowStyle.h"
#include "game/widgets/TiledImage.h"
#include "game/widgets/WidgetCommon.h"

#include <cmath>

using namespace KW50;

namespace Skarvelans
{

namespace
{

constexpr int32_t kDefaultBorder = 1;
// Room on the header for the label and its border on both sides.
constexpr float kHeaderBordersAroundLabel = 4.0f;

} // namespace

TitledFrame::TitledFrame() = default;

TitledFrame::~TitledFrame() = default;

TWindow* TitledFrame::Create()
{
    return new TitledFrame;
}

TWindow::TTypeTag TitledFrame::GetCreateFn()
{
    return reinterpret_cast<TTypeTag>(&TitledFrame::Create);
}

const char* TitledFrame::GetClassName() const
{
    return "TitledFrame";
}

bool TitledFrame::IsKindOf(TTypeTag tag) const
{
    return tag == GetCreateFn() || TWindow::IsKindOf(tag);
}

bool TitledFrame::IsA(TTypeTag tag) const
{
    return IsKindOf(tag);
}

void TitledFrame::Init(TWindowStyle& style)
{
    TWindow::Init(style);
    const int32_t border = style.GetInt("bordersize", kDefaultBorder);
    // The default header is just its top and bottom borders. With a "bordersize" of 8 and no
    // "headersize" it is 16 high, so a 200 x 100 frame gets a 200 x 16 header and a 200 x 84 body
    // at y = 16.
    const int32_t headerHeight = style.GetInt("headersize", 2 * border);
    const str headImage = style.GetString("headimage", str());
    const str bodyImage = style.GetString("bodyimage", str());

    // A frame described without a header or body picture draws none there but keeps its border widths.
    m_header = new TiledImage;
    // The header's borders are set here and read again in PostChildrenInit, where they widen the
    // fitted header.
    m_header->SetImage(headImage, border);
    m_header->SetSize(GetWidth(), headerHeight);
    AddChild(m_header, true);

    auto* body = new TiledImage;
    body->SetImage(bodyImage, border);
    body->SetPosition(0, headerHeight);
    body->SetSize(GetWidth(), GetHeight() - headerHeight);
    AddChild(body, true);
}

void TitledFrame::PostChildrenInit(TWindowStyle& style)
{
    TWindow::PostChildrenInit(style);
    // The header is missing if Init has not run; without "fitheadertolabel" it keeps the full
    // width that Init gave it.
    if (!m_header || !style.GetBool("fitheadertolabel", false))
        return;
    // The label is looked for among the frame's own children, not inside the header.
    TWindow* label = FindChild("label", WidgetCommon::kDirectChildren);
    if (!label || !label->IsKindOf(TText::GetCreateFn()))
        return;
    const TRect text = static_cast<TText*>(label)->GetTextRect();
    // With a border of 8 and a text 50 wide the header becomes 4 * 8 + 50 = 82 wide; its height
    // stays.
    const auto borders = static_cast<int32_t>(std::floor(kHeaderBordersAroundLabel * m_header->GetBorderLeft()));
    m_header->SetSize(borders + (text.right - text.left), m_header->GetHeight());
}

} // namespace Skarvelans
