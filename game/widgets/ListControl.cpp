/*
 * Keeps a scrollable column of rows and remembers the selected ones by name. Init and then
 * PostChildrenInit read the description; the latter finds the scroll bar and knob among the
 * children. Rows enter through AddChild, which places them next to the existing content and
 * refreshes extent and scroll bar, so AddItem and SortItems build on it. m_offset is the scroll
 * position added to a row's place, zero at the top and negative further down. Selecting recolours
 * text rows, informs the listener and passes the name on to a linked list.
 */
#include "game/widgets/ListControl.h"

#include "engine/foundation/Log.h"
#include "engine/render/TTextGraphic.h"
#include "engine/render/TTexture.h"
#include "engine/ui/TLuaTable.h"
#include "engine/ui/TText.h"
#include "engine/ui/TWindowStyle.h"
#include "game/geoscape/GetModTexture.h"
#include "game/shell/ReadFontStyle.h"
#include "game/widgets/ComboBox.h"
#include "game/widgets/MultiColumnListItem.h"
#include "game/widgets/NonUniformScaledImage.h"
#include "game/widgets/ScalingText.h"
#include "game/widgets/TiledImage.h"
#include "game/widgets/TranslateLabel.h"
#include "game/widgets/WidgetCommon.h"

#include <algorithm>
#include <cmath>
#include <memory>

using namespace KW50;

namespace Skarvelans
{

namespace
{

// Columns count from 1: column1x and column1w describe the first.
constexpr char kColumnXFormat[] = "column%dx";
constexpr char kColumnWidthFormat[] = "column%dw";
// A text row's height beyond its laid-out text.
constexpr int32_t kRowTextMargin = 2;
// Rows are one pixel apart.
constexpr int32_t kRowGap = 1;
constexpr float kEnabledDrawFactor = 1.0f;
constexpr float kDisabledDrawFactor = 0.5f;

TText* AsText(TWindow* window)
{
    return window && window->IsKindOf(TText::GetCreateFn()) ? static_cast<TText*>(window) : nullptr;
}

} // namespace

ListControl::ListControl()
{
    m_dragEnabled = false;
}

ListControl::~ListControl()
{
    // The list of an open drop-down dies with its panel in the top modal window.
    ComboBox::OnListDestroyed(this);
}

TWindow* ListControl::Create()
{
    return new ListControl;
}

TWindow::TTypeTag ListControl::GetCreateFn()
{
    return reinterpret_cast<TTypeTag>(&ListControl::Create);
}

const char* ListControl::GetClassName() const
{
    return "ListControl";
}

bool ListControl::IsKindOf(TTypeTag tag) const
{
    return tag == GetCreateFn() || Container::IsKindOf(tag);
}

bool ListControl::IsA(TTypeTag tag) const
{
    return IsKindOf(tag);
}

void ListControl::Init(TWindowStyle& style)
{
    m_whiteTexture = GetModTexture(str(kWhiteTexture));
    Container::Init(style);
    m_selectionLimit = style.GetInt("selectionLimit", kDefaultSelectionLimit);
    m_scrollSpeed = style.GetInt("scrollspeed", kDefaultScrollSpeed);
    const std::unique_ptr<TLuaTable> table{style.GetTable("font")};
    const FontStyle font = ReadFontStyle(table.get());
    m_fontName = font.name;
    m_fontColour = font.colour;
    // Rounded down after scaling: size 13 with a fontScale of 1.5 gives 19.
    m_fontSize = static_cast<int32_t>(
        std::floor(style.GetNumber("fontScale", WidgetCommon::kNoFontScale) * font.size));
    m_hoverTextColour = style.GetColor("thcolor", m_fontColour);
    m_textSize = style.GetInt("textsize", kUnset);
    m_highlightColour = style.GetColor("hcolor", kDefaultHighlight);
    m_selectedTextColour = style.GetColor("mcolor", kDefaultSelectedText);
    m_hideScrollBarWhenShort = style.GetBool("hswl", false);
    m_fullRowHighlight = style.GetBool("fullrowhighlight", false);
    m_postDrawSelection = style.GetBool("postDrawSelection", false);
    m_highlightOnly = style.GetBool("highlightonly", false);
    m_fixedItemWidth = style.GetInt("fiw", kUnset);
    m_columns.clear();
    // Reading stops at the first number that lacks either value, so column3x is ignored when
    // column2w is absent.
    for (int32_t index = 1;; ++index)
    {
        const int32_t x = style.GetInt(str::Format(kColumnXFormat, index), kUnset);
        const int32_t width = style.GetInt(str::Format(kColumnWidthFormat, index), kUnset);
        if (x < 0 || width < 0)
            break;
        m_columns.push_back(Column{x, width});
    }
}

void ListControl::PostChildrenInit(TWindowStyle& style)
{
    Container::PostChildrenInit(style);
    TWindow* bar = nullptr;
    for (TWindow* child : GetChildren())
    {
        if (child && IsScrollbar(child))
        {
            bar = child;
            break;
        }
    }
    // Hiding works for a scroll bar window of any class, while m_scrollBar below is set only for a
    // TiledImage.
    if (bar && style.GetBool("hideScrollbar", false))
        bar->SetVisible(false);
    m_ignoreMouse = style.GetBool("ignoreMouse", false);
    m_drawSelection = style.GetBool("drawSelection", true);

    // Text rows of the description keep the colour they were given, as rows added in code do.
    for (TWindow* row : GetRows())
    {
        TText* text = AsText(row);
        if (!text || !text->GetGraphic())
            continue;
        // The first map is keyed by window, the second by name. emplace keeps an entry that
        // already exists, so of several rows sharing a name the first one met decides the colour.
        m_initialColours.emplace(row, text->GetGraphic()->GetColor());
        m_rowColours.emplace(row->GetName(), text->GetGraphic()->GetColor());
    }

    m_scrollBar = bar && bar->IsKindOf(TiledImage::GetCreateFn()) ? static_cast<TiledImage*>(bar) : nullptr;
    m_knob = nullptr;
    if (m_scrollBar)
    {
        for (TWindow* child : m_scrollBar->GetChildren())
        {
            if (child && child->GetName() == str(kKnobName))
            {
                m_knob = CastToNonUniformScaledImage(child);
                break;
            }
        }
    }
    // Without its knob the list still selects, and the wheel pans the rows directly.
    if (!m_knob)
        LogWrite(str::Format("ERROR: ListControl '%s' has no \"%s\" TiledImage holding a \"%s\" "
                             "NonUniformScaledImage; the list runs without a scroll knob",
                             GetName().CStr(), kScrollbarName, kKnobName));
    UpdateScrollbar();
}

bool ListControl::AddChild(TWindow* child, bool attach)
{
    // Asked before the base class adds the child, or the answer would be true for the first one
    // too. The first child keeps its own position.
    const bool hadChildren = !GetChildren().empty();
    if (!Container::AddChild(child, attach))
        return false;
    if (hadChildren)
    {
        // Below (or above) the content where it stands now: the rows may be scrolled.
        const int32_t y = m_arrangeDown ? m_extent - child->GetHeight() - kRowGap : m_extent + kRowGap;
        // With an extent of 40 and an offset of -10, a row added below goes to 40 + 1 - 10 = 31.
        child->SetPosition(0, y + m_offset);
    }
    // The first row counts too: a list without a scroll bar would otherwise lay its second row over it.
    UpdateExtent();
    UpdateScrollbar();
    if (m_hideScrollBarWhenShort && m_scrollBar)
        m_scrollBar->SetVisible(m_extent > GetHeight());
    return true;
}

bool ListControl::RemoveChild(TWindow* child)
{
    // Asked while the child still has its parent.
    const bool wasChild = child && child->GetParent() == this;
    const bool answer = Container::RemoveChild(child);
    if (wasChild)
    {
        // The pointer serves only as a key here. Colours by name and the selection are kept, which
        // lets SortItems take rows out and put them back without losing either.
        m_initialColours.erase(child);
        if (child == m_scrollBar)
        {
            // Only Clear takes the scroll bar out, and it puts it back.
            m_scrollBar = nullptr;
            m_knob = nullptr;
        }
        UpdateExtent();
    }
    return answer;
}

// The child list is walked from back to front. StackChildren takes this order as top to bottom,
// and the indexes of GetSelectedIndex and SelectIndex follow it.
std::vector<TWindow*> ListControl::GetRows() const
{
    std::vector<TWindow*> rows;
    const TChildList& children = GetChildren();
    for (auto it = children.rbegin(); it != children.rend(); ++it)
    {
        if (*it && !IsScrollbar(*it))
            rows.push_back(*it);
    }
    return rows;
}

int32_t ListControl::GetItemWidth() const
{
    if (m_fixedItemWidth >= 0)
        return m_fixedItemWidth;
    // A visible bar takes its own width and one pixel: a list 200 wide with a bar of 16 leaves
    // 183. A hidden bar takes nothing.
    if (m_scrollBar && (m_scrollBar->GetFlags() & kFlagVisible))
        return GetWidth() - m_scrollBar->GetWidth() - kRowGap;
    return GetWidth();
}

// Lays out the text first, then sizes the row from the result and adds it. A negative size or
// layoutHeight selects the default. The answer is null when the layout or the adding fails;
// otherwise the row is a child of the list.
ScalingText* ListControl::AddItem(int32_t size, const str& text, const str& name, bool wrap, bool translate,
                                  bool leftAligned, const TColor* colour, bool disabled, int32_t layoutHeight)
{
    auto* row = new ScalingText;
    const str shown = translate ? TranslateLabel(text) : text;
    int32_t flags = TText::kVAlignCenter;
    if (!wrap)
        flags |= TText::kNoWrap;
    if (!leftAligned)
        flags |= TText::kHAlignCenter;
    const TColor& textColour = colour ? *colour : m_fontColour;
    if (!row->Setup(shown, GetItemWidth(), layoutHeight < 0 ? kDefaultLayoutHeight : layoutHeight, flags,
                    m_fontName, size < 0 ? m_fontSize : size, textColour))
    {
        LogWrite(str::Format("ERROR: ListControl '%s' cannot lay out row '%s' in a width of %d",
                             GetName().CStr(), name.CStr(), GetItemWidth()));
        delete row;
        return nullptr;
    }
    row->SetName(name);
    // Stands only if this becomes the first child; AddChild gives any later row its place.
    row->SetPosition(row->GetRect().left, m_extent);
    const TRect textRect = row->GetTextRect();
    // A given textsize fixes the height; otherwise text 14 pixels high makes a row of 16.
    const int32_t height = m_textSize > kUnset ? m_textSize : textRect.bottom - textRect.top + kRowTextMargin;
    row->SetSize(row->GetWidth(), height);
    // The text was laid out for the layout height, and without the new bounds its vertical
    // centring would still refer to that.
    if (TTextGraphic* graphic = row->GetGraphic())
        graphic->SetBounds(row->GetWidth(), height);
    if (!AddChild(row, true))
        return nullptr;
    m_initialColours[row] = row->GetGraphic() ? row->GetGraphic()->GetColor() : textColour;
    if (disabled)
        row->SetFlags(row->GetFlags() & ~kFlagShown);
    // Assigned rather than emplaced: a new row under a used name replaces the colour that
    // RestoreRowColour looks up.
    m_rowColours[name] = textColour;
    return row;
}

void ListControl::StackChildren()
{
    // The rows keep the scrolling the player gave them, so that rows and knob agree; a content that has
    // become shorter is scrolled back as far as it must.
    int32_t y = 0;
    for (TWindow* row : GetRows())
    {
        row->SetPosition(row->GetRect().left, y + m_offset);
        y += row->GetHeight() + kRowGap;
    }
    UpdateExtent();
    // The furthest scroll that still fills the list: height 100 and extent 160 give -60. An offset
    // of -80 is then too far, and the rows move back down by 20. Content shorter than the list
    // gives 0. UpdateExtent has to run first, as it supplies the extent.
    const int32_t lowest = std::min(0, GetHeight() - m_extent);
    if (m_offset < lowest)
    {
        const int32_t back = lowest - m_offset;
        for (TWindow* row : GetRows())
            row->SetPosition(row->GetRect().left, row->GetRect().top + back);
        m_offset = lowest;
    }
    UpdateScrollbar();
}

bool ListControl::IsSelected(const str& name) const
{
    return std::find(m_selection.begin(), m_selection.end(), name) != m_selection.end();
}

void ListControl::ColourSelectedRow(const str& name)
{
    if (TText* text = AsText(FindChild(name, kUnlimitedDepth)))
        text->SetColor(m_selectedTextColour);
}

void ListControl::RestoreRowColour(const str& name)
{
    TText* text = AsText(FindChild(name, kUnlimitedDepth));
    if (!text)
        return;
    const auto found = m_rowColours.find(name);
    text->SetColor(found != m_rowColours.end() ? found->second : TColor(0.0f, 0.0f, 0.0f, 0.0f));
}

// An empty name clears the selection. With a limit of 1 the new name replaces the old; with a
// higher limit a repeated name is taken out again, and a new one beyond the limit changes nothing.
// The listener is called in all these cases. The answer tells whether a child of that name exists,
// not whether it is now selected.
bool ListControl::SelectItem(const str& name)
{
    if (m_panning || m_selectionLimit == 0)
        return false;
    if (name.IsEmpty())
    {
        for (const str& selected : m_selection)
            RestoreRowColour(selected);
        m_selection.clear();
    }
    else if (m_selectionLimit <= 1)
    {
        for (const str& selected : m_selection)
            RestoreRowColour(selected);
        m_selection.clear();
        m_selection.push_back(name);
        ColourSelectedRow(name);
    }
    else if (IsSelected(name))
    {
        m_selection.erase(std::find(m_selection.begin(), m_selection.end(), name));
        RestoreRowColour(name);
    }
    else if (static_cast<int32_t>(m_selection.size()) < m_selectionLimit)
    {
        m_selection.push_back(name);
        ColourSelectedRow(name);
    }
    if (m_listener)
        m_listener->OnSelectionChanged(name, this);
    const bool found = FindChild(name, kUnlimitedDepth) != nullptr;
    if (ListControl* linked = CastToListControl(m_linked); linked && !m_panning)
    {
        // The flag doubles as a guard against recursion: when two lists are linked to each other,
        // the call coming back here ends at the first check instead of going round without end.
        m_panning = true;
        linked->SelectItem(name);
        m_panning = false;
    }
    return found;
}

// Just forgets the name; the row's colour, the listener and the linked list are left alone.
void ListControl::DeselectItem(const str& name)
{
    const auto found = std::find(m_selection.begin(), m_selection.end(), name);
    if (found != m_selection.end())
        m_selection.erase(found);
}

str ListControl::GetSelectedItem() const
{
    // With several names selected this is the one that has been in the selection longest.
    return m_selection.empty() ? str() : m_selection.front();
}

int32_t ListControl::GetSelectedIndex() const
{
    if (m_selection.empty())
        return -1;
    const std::vector<TWindow*> rows = GetRows();
    for (size_t i = 0; i < rows.size(); ++i)
    {
        if (rows[i]->GetName() == m_selection.front())
            return static_cast<int32_t>(i);
    }
    // Reached when the selected name has no row.
    return -1;
}

void ListControl::SelectIndex(int32_t index)
{
    // Cleared first, so that with a limit above 1 SelectItem adds the row instead of toggling it
    // off. An index past the end takes the last row: 9 in a list of 4 becomes 3. A negative index
    // or an empty list leaves nothing selected.
    m_selection.clear();
    const std::vector<TWindow*> rows = GetRows();
    const auto count = static_cast<int32_t>(rows.size());
    if (index >= count)
        index = count - 1;
    if (index < 0)
        return;
    SelectItem(rows[static_cast<size_t>(index)]->GetName());
}

// Bypasses SelectItem, so listener and linked list are not told. The callers pass m_selection's
// own first element as from, hence its row is restored before assign overwrites the name.
void ListControl::MoveSelectionTo(const str& from, const str& to)
{
    RestoreRowColour(from);
    m_selection.assign(1, to);
    ColourSelectedRow(to);
}

void ListControl::SelectPrevious()
{
    if (m_selection.size() != 1)
        return;
    // In the reversed order the previous row is the next element, and stepping back from the first
    // row wraps to the last.
    std::vector<TWindow*> walk = GetRows();
    std::reverse(walk.begin(), walk.end());
    const auto found =
        std::find_if(walk.begin(), walk.end(),
                     [this](const TWindow* row) { return row->GetName() == m_selection.front(); });
    if (found == walk.end())
        return;
    const auto next = std::next(found) == walk.end() ? walk.begin() : std::next(found);
    MoveSelectionTo(m_selection.front(), (*next)->GetName());
}

void ListControl::SelectNext()
{
    // With none or several selected there is no single row to step from.
    if (m_selection.size() != 1)
        return;
    const std::vector<TWindow*> walk = GetRows();
    const auto found =
        std::find_if(walk.begin(), walk.end(),
                     [this](const TWindow* row) { return row->GetName() == m_selection.front(); });
    if (found == walk.end())
        return;
    // The last row wraps to the first, and a lone row is selected again.
    const auto next = std::next(found) == walk.end() ? walk.begin() : std::next(found);
    MoveSelectionTo(m_selection.front(), (*next)->GetName());
}

void ListControl::SetItemEnabled(const str& name, bool enabled)
{
    TWindow* window = FindChild(name, kUnlimitedDepth);
    if (!window)
        return;
    // The row keeps its place and stays selected if it was; a text row is also drawn with half the
    // factor.
    window->SetFlags(enabled ? window->GetFlags() | kFlagShown : window->GetFlags() & ~kFlagShown);
    if (TText* text = AsText(window))
        text->SetDrawFactor(enabled ? kEnabledDrawFactor : kDisabledDrawFactor);
}

void ListControl::Clear()
{
    // Scrolls back to the top while the rows still exist: a knob standing 35 pixels down is moved
    // by -35, and without a knob the offset itself is undone.
    if (m_knob)
        ScrollBy(-m_knob->GetRect().top);
    else
        Pan(-m_offset);
    TWindow* bar = nullptr;
    for (TWindow* child : GetChildren())
    {
        if (child && IsScrollbar(child))
        {
            bar = child;
            break;
        }
    }
    // RemoveChild sets both members to null when the scroll bar goes, so they are saved here and
    // restored once it is back.
    TiledImage* scrollBar = m_scrollBar;
    NonUniformScaledImage* knob = m_knob;
    // Taken out so that DeleteChildren does not destroy it. It returns to an emptied list, where
    // AddChild leaves its position alone.
    if (bar)
        RemoveChild(bar);
    DeleteChildren();
    if (bar)
    {
        AddChild(bar, false);
        m_scrollBar = scrollBar;
        m_knob = knob;
    }
    m_extent = 0;
    // Nothing is left to be panned.
    m_offset = 0;
    UpdateScrollbar();
    // Unless SelectItem refuses, this also tells the listener, with an empty name, that the
    // selection is gone.
    SelectItem(str());
}

void ListControl::SortItems(int32_t column, bool ascending)
{
    // StackChildren may scroll the shortened content back, so the wanted offset is saved before
    // any row is taken out.
    const int32_t kept = m_offset;
    std::vector<MultiColumnListItem*> work;
    // RemoveChild changes the child list, so the search starts over after each row. The rows are
    // not deleted; work holds them until they are added again.
    for (;;)
    {
        MultiColumnListItem* row = nullptr;
        for (TWindow* child : GetChildren())
        {
            if ((row = CastToMultiColumnListItem(child)) != nullptr)
                break;
        }
        if (!row)
            break;
        RemoveChild(row);
        work.push_back(row);
    }
    // Children of other classes close up here, and the sorted rows are then added after them.
    StackChildren();
    const size_t count = work.size();
    for (size_t i = 0; i < count; ++i)
    {
        // Each pass moves the row that compares first to position i by adjacent swaps: c, a, b
        // becomes a, c, b and then a, b, c. Without rows the outer loop does not run, so count - 1
        // cannot wrap around.
        for (size_t j = count - 1; j > i; --j)
        {
            if (work[j]->Compare(work[j - 1], column))
                std::swap(work[j - 1], work[j]);
        }
    }
    if (ascending)
    {
        for (MultiColumnListItem* row : work)
            AddChild(row, false);
    }
    else
    {
        // Descending is the same sorted order added backwards.
        for (auto it = work.rbegin(); it != work.rend(); ++it)
            AddChild(*it, false);
    }
    // The new order is shown where the player had scrolled to, as far as it reaches.
    if (kept != m_offset)
        Pan(kept - m_offset);
    UpdateScrollbar();
}

ListControl* CastToListControl(TWindow* window)
{
    return window && window->IsKindOf(ListControl::GetCreateFn()) ? static_cast<ListControl*>(window)
                                                                  : nullptr;
}

} // namespace Skarvelans
