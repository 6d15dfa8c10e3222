/*
 * Lays out a picture and a text inside a bordered frame and moves the result with the mouse. The
 * scale is read while the content is made, so it has to be set before SetPicture and SetText, and
 * SetPicture has to come before SetText, which places the text under the picture and sizes the
 * frame. After that AddTime decides on visibility and OnMouseMove on the position. To go away, the
 * tooltip only raises a flag in the shell.
 */
#include "game/widgets/Tooltip.h"

#include "engine/render/TextureSize.h"
#include "engine/render/TTexture.h"
#include "engine/ui/TText.h"
#include "engine/ui/TWindowManager.h"
#include "game/geoscape/GetModTexture.h"
#include "game/shell/GameShell.h"
#include "game/widgets/NonUniformScaledImage.h"
#include "game/widgets/WidgetCommon.h"

#include <algorithm>
#include <cmath>

using namespace KW50;

namespace Skarvelans
{

namespace
{

constexpr char kFrame[] = "uitextures/whiteframe_rounded";
constexpr char kGameFont[] = "fonts/skarvelans.mvec";
constexpr char kEncyclopediaFont[] = "fonts/vaskpedia.mvec";
constexpr float kGameFontSize = 14.0f;
constexpr float kEncyclopediaFontSize = 13.0f;
constexpr char kPlaceholder[] = "undefined";
// The label's layout box: wide enough that a tooltip text is never wrapped.
constexpr int32_t kLayoutBox = 800;
// The gap between the frame and the content, and between picture and text.
constexpr int32_t kMargin = 2;
const TColor kTextColour(0.0f, 0.0f, 0.0f, 1.0f);

} // namespace

Tooltip::Tooltip()
{
    // Sets the texture alone, so the frame keeps the default border of 4 pixels from TiledImage.
    SetTextureByName(kFrame);
    SetVisible(false);
    if (TWindowManager* manager = GetWindowManager())
        manager->AddEventWatcher(this);
}

Tooltip::~Tooltip()
{
    // Undoes the registration of the constructor; a watcher left in the list would be called after
    // its end.
    if (TWindowManager* manager = GetWindowManager())
        manager->RemoveEventWatcher(this);
    GameShell& shell = GetGameShell();
    // Cleared only when it still points here, so that a tooltip that has already taken the place
    // is not forgotten.
    if (shell.tooltip == this)
        shell.tooltip = nullptr;
}

TWindow* Tooltip::Create()
{
    return new Tooltip;
}

TWindow::TTypeTag Tooltip::GetCreateFn()
{
    return reinterpret_cast<TTypeTag>(&Tooltip::Create);
}

const char* Tooltip::GetClassName() const
{
    return "Tooltip";
}

bool Tooltip::IsKindOf(TTypeTag tag) const
{
    return tag == GetCreateFn() || TiledImage::IsKindOf(tag);
}

bool Tooltip::IsA(TTypeTag tag) const
{
    return IsKindOf(tag);
}

void Tooltip::SetPicture(const str& name)
{
    std::shared_ptr<TTexture> texture = GetModTexture(name);
    if (!texture)
        return;
    // The size is needed now for the layout, so this waits for it. A width of 0 or less counts as
    // a failed load, and m_picture stays null.
    const TPoint size = WaitForTextureSize(texture);
    if (size.x <= 0)
        return;
    m_picture = new NonUniformScaledImage;
    m_picture->SetTexture(texture);
    m_picture->SetPosition(kMargin, kMargin);
    // Scaled sizes are rounded down: 33 pixels at a scale of 1.5 give 49.
    m_picture->SetSize(static_cast<int32_t>(std::floor(static_cast<float>(size.x) * m_scale)),
                       static_cast<int32_t>(std::floor(static_cast<float>(size.y) * m_scale)));
    AddChild(m_picture, true);
}

void Tooltip::SetText(const str& text, bool useGameFont, bool centreText)
{
    const char* font = useGameFont ? kGameFont : kEncyclopediaFont;
    const float size = useGameFont ? kGameFontSize : kEncyclopediaFontSize;
    m_label = new TText;
    m_label->SetName(WidgetCommon::kLabelName);
    m_label->Setup(kPlaceholder, kLayoutBox, kLayoutBox, 0, font, static_cast<int32_t>(std::floor(size * m_scale)),
                   kTextColour);
    m_label->SetText(text);
    AddChild(m_label, true);

    // The text is measured in the wide layout box first, and the label then shrinks to the
    // measured size.
    const TRect textRect = m_label->GetTextRect();
    const int32_t textWidth = textRect.right - textRect.left;
    const int32_t textHeight = textRect.bottom - textRect.top;
    const int32_t pictureWidth = m_picture ? m_picture->GetWidth() : 0;
    m_label->SetPosition(kMargin, m_picture ? m_picture->GetRect().bottom + kMargin : kMargin);
    m_label->SetSize(textWidth + kMargin, textHeight);

    // For a 100 x 20 text under a 64 x 32 picture, the picture ends at 34, the label is 102 x 20
    // at y = 36, and the frame becomes 106 x 58.
    SetSize(std::max(textWidth + kMargin, pictureWidth) + 2 * kMargin, m_label->GetRect().bottom + kMargin);
    // Centring needs the final frame width, so it comes after SetSize; in that example the picture
    // moves to x = 21.
    if (m_picture)
        m_picture->SetPosition((GetWidth() - m_picture->GetWidth()) / 2, m_picture->GetRect().top);
    if (centreText)
        m_label->SetPosition((GetWidth() - m_label->GetWidth()) / 2, m_label->GetRect().top);
}

void Tooltip::AddTime(float seconds)
{
    m_visibleTime += seconds;
    // The comparison is strict: at exactly the timeout the tooltip is still hidden. The time only
    // adds up, so once shown it stays visible while the timeout stays the same.
    SetVisible(m_visibleTime > GetGameShell().config.tooltipTimeout || m_showAtOnce);
}

void Tooltip::KeepInsideRoot()
{
    TWindowManager* manager = GetWindowManager();
    if (!manager)
        return;
    const TRect root = manager->GetRootRect();
    const TRect rect = GetRect();
    int32_t x = rect.left;
    int32_t y = rect.top;
    const int32_t rootWidth = root.right - root.left;
    const int32_t rootHeight = root.bottom - root.top;
    // Comparing the edges with the root's width and height takes the root to start at (0, 0). In a
    // root 800 wide, a tooltip 106 wide at x = 760 reaches 866 and moves to 694.
    if (rect.right > rootWidth)
        x -= rect.right - rootWidth;
    if (rect.bottom > rootHeight)
        y -= rect.bottom - rootHeight;
    SetPosition(x, y);
}

bool Tooltip::OnMouseMove(const TPoint& point)
{
    TWindowManager* manager = GetWindowManager();
    // Moves that arrive by the normal route are ignored; only those offered to watchers carry the
    // screen coordinates that the hover rectangle is compared with.
    if (!manager || !manager->IsOfferingToWatchers())
        return false;
    if (m_hoverRect.Contains(point))
    {
        // A mouse at (100, 50) puts the corner at (112, 78), clear of the pointer.
        if (!m_pinned)
            SetPosition(point.x + kMouseOffsetX, point.y + kMouseOffsetY);
    }
    else
    {
        GameShell& shell = GetGameShell();
        // Only a request: the tooltip is not deleted inside its own event handler. Pinning does
        // not prevent it.
        if (shell.tooltip)
            shell.tooltipHideRequested = true;
    }
    // Runs after the move, which may have pushed the tooltip over the right or bottom edge.
    if (!m_pinned)
        KeepInsideRoot();
    return false;
}

} // namespace Skarvelans
