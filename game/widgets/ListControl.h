#pragma once

#include "engine/foundation/TColor.h"
#include "engine/foundation/str.h"
#include "game/widgets/Container.h"

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

namespace KW50
{
class TTexture;
}

namespace Skarvelans
{

class NonUniformScaledImage;
class ScalingText;
class TiledImage;

// The game's list: rows stacked in a container in the order they were added (the reverse of the child
// list, which keeps its newest child first), a scroll bar whose knob pans them, a selection of one or
// several rows by name with colours for selected and hovered text rows, highlights drawn under (or over)
// selected and hovered rows, optional column geometry and sorting of multi-column rows. A listener hears
// every selection made through SelectItem.
class ListControl : public Container
{
public:
    // Told after every SelectItem that got past its guards; not owned by the list.
    class SelectionListener
    {
    public:
        virtual ~SelectionListener() = default;
        virtual void OnSelectionChanged(const KW50::str& name, ListControl* list) = 0;
    };
    struct Column
    {
        int32_t x = 0;
        int32_t width = 0;
    };

    static constexpr const char* kKnobName = "scrollbarBtn";
    static constexpr const char* kWhiteTexture = "uitextures/white";
    // Cells whose name contains this are left out of a row's highlight.
    static constexpr const char* kNoHighlightMark = "nohighlight";
    // "textsize", "fiw", row sizes and layout heights that are not given.
    static constexpr int32_t kUnset = -1;
    // The height a text row is first laid out in.
    static constexpr int32_t kDefaultLayoutHeight = 5000;
    static constexpr int32_t kDefaultSelectionLimit = 1;
    static constexpr int32_t kDefaultScrollSpeed = 10;
    static inline const KW50::TColor kDefaultHighlight{0.08f, 0.08f, 0.08f, 1.0f};
    static inline const KW50::TColor kDefaultSelectedText{206.0f / 255.0f, 162.0f / 255.0f, 31.0f / 255.0f,
                                                          1.0f};

    ListControl();
    ~ListControl() override;

    static KW50::TWindow* Create();
    static TTypeTag GetCreateFn();

    const char* GetClassName() const override;
    bool IsKindOf(TTypeTag tag) const override;
    bool IsA(TTypeTag tag) const override;
    // The white texture, then the description's selection, font, colour, size and column properties.
    void Init(KW50::TWindowStyle& style) override;
    // "arrangeDown", "hideScrollbar", "ignoreMouse", "drawSelection"; finds the scroll bar and its knob.
    void PostChildrenInit(KW50::TWindowStyle& style) override;
    // A child after the first goes under the last row; the extent and the knob follow.
    bool AddChild(KW50::TWindow* child, bool attach) override;
    bool RemoveChild(KW50::TWindow* child) override;
    // Highlights under the rows (unless drawn after them), then the hover colours of the rows.
    void Draw() override;
    // Highlights over the rows when "postDrawSelection" asks for it.
    void DrawAfterChildren() override;
    // Selects the enabled row under the point; a press on the knob starts dragging it.
    bool OnMouseDown(const KW50::TPoint& point) override;
    // The wheel moves the knob by the scroll speed.
    bool OnMouseEvent(const KW50::TPoint& point, int32_t kind) override;
    bool OnMouseUp(const KW50::TPoint& point) override;
    bool OnMouseMove(const KW50::TPoint& point) override;

    // Adds a text row; a negative size takes the list's, a null colour the list's font colour, a negative
    // layout height the default. Answers the row (null when it could not be laid out).
    ScalingText* AddItem(int32_t size, const KW50::str& text, const KW50::str& name, bool wrap,
                         bool translate, bool leftAligned, const KW50::TColor* colour, bool disabled,
                         int32_t layoutHeight);
    // Changes the selection and tells the listener (also when a full multiple selection refuses the
    // name); answers whether a window of the name lies below the list. A name without a row is stored.
    bool SelectItem(const KW50::str& name);
    // Takes the name out of the selection without recolouring or telling anyone.
    void DeselectItem(const KW50::str& name);
    // The first selected name; empty when nothing is selected.
    KW50::str GetSelectedItem() const;
    std::vector<KW50::str> GetSelection() const { return m_selection; }
    // The display position of the first selected row; -1 when none.
    int32_t GetSelectedIndex() const;
    // Empties the selection (colours stay) and selects the row at the display position; a position past
    // the end selects the last row, a negative one nothing.
    void SelectIndex(int32_t index);
    // Move a single selection one row along the child list (towards the top of the display) or against
    // it, wrapping around; the listener is not told.
    void SelectPrevious();
    void SelectNext();
    // The enabled flag of the window of the name; a text is drawn at half strength while disabled.
    void SetItemEnabled(const KW50::str& name, bool enabled);
    // Scrolls to the top, deletes every row and selects nothing.
    void Clear();
    // Sorts the multi-column rows by the column with their Compare; equal rows keep their order in the
    // child list, so ascending reverses them on the screen.
    void SortItems(int32_t column, bool ascending);
    // Lays the rows out again from the top, one pixel apart.
    void StackChildren();
    // The width a row gets: the fixed width, else the list's width less a visible scroll bar and a pixel.
    int32_t GetItemWidth() const;
    const KW50::str& GetFont() const { return m_fontName; }

    // Sizes and places the knob from the extent and the offset.
    void UpdateScrollbar();
    // Moves the knob by delta pixels and pans the rows to match; a linked list follows once.
    void ScrollBy(int32_t delta);
    // The first shown row at a screen point (a multi-column row only over one of its cells); null when none.
    KW50::TWindow* RowAtPoint(const KW50::TPoint& screenPoint) const;
    void DrawSelection();
    void DrawHighlight(const KW50::str& name, const KW50::TColor& colour, bool hovered);
    // Scrolls down until the selected window's bottom is inside the list or the scrolling stops moving.
    void ScrollToSelected();

    void SetListener(SelectionListener* listener) { m_listener = listener; }
    // Whether the selected rows get their highlight (the "drawSelection" setting).
    void SetDrawSelection(bool on) { m_drawSelection = on; }
    bool GetDrawSelection() const { return m_drawSelection; }
    SelectionListener* GetListener() const { return m_listener; }
    const std::vector<Column>& GetColumns() const { return m_columns; }
    bool HasColumn(int32_t index) const
    {
        return index >= 0 && static_cast<size_t>(index) < m_columns.size();
    }
    int32_t GetFontSize() const { return m_fontSize; }
    const KW50::TColor& GetFontColour() const { return m_fontColour; }
    const KW50::TColor& GetHighlightColour() const { return m_highlightColour; }
    int32_t GetSelectionLimit() const { return m_selectionLimit; }
    // How many rows may be selected at once: 0 none, 1 one (a new choice replaces it), more a set.
    void SetSelectionLimit(int32_t limit) { m_selectionLimit = limit; }
    TiledImage* GetScrollBar() const { return m_scrollBar; }
    NonUniformScaledImage* GetKnob() const { return m_knob; }
    // The rows in display order, top first.
    std::vector<KW50::TWindow*> GetRows() const;

private:
    class MouseoverColorSetter;
    class Drawer;

    void ColourSelectedRow(const KW50::str& name);
    void RestoreRowColour(const KW50::str& name);
    bool IsSelected(const KW50::str& name) const;
    // Makes the name the only selection, recolouring the old and the new row; nobody is told.
    void MoveSelectionTo(const KW50::str& from, const KW50::str& to);
    void FillHighlight(const KW50::TRect& rect, const KW50::TColor& colour);
    KW50::TPoint LastMouse() const;

    std::vector<KW50::str> m_selection;
    bool m_drawSelection = true;
    bool m_highlightOnly = false;
    bool m_postDrawSelection = false;
    int32_t m_selectionLimit = kDefaultSelectionLimit;
    KW50::str m_fontName;
    int32_t m_fontSize = 0;
    KW50::TColor m_fontColour;
    int32_t m_textSize = kUnset;
    int32_t m_scrollSpeed = kDefaultScrollSpeed;
    TiledImage* m_scrollBar = nullptr;
    NonUniformScaledImage* m_knob = nullptr;
    bool m_knobDragging = false;
    SelectionListener* m_listener = nullptr;
    std::vector<Column> m_columns;
    std::map<KW50::str, KW50::TColor> m_rowColours;
    bool m_ignoreMouse = false;
    bool m_hideScrollBarWhenShort = false;
    KW50::TColor m_highlightColour = kDefaultHighlight;
    KW50::TColor m_selectedTextColour = kDefaultSelectedText;
    KW50::TColor m_hoverTextColour;
    bool m_fullRowHighlight = false;
    std::shared_ptr<KW50::TTexture> m_whiteTexture;
    std::map<const KW50::TWindow*, KW50::TColor> m_initialColours;
    int32_t m_fixedItemWidth = kUnset;
};

// The window when it is a ListControl, else null, also for null.
ListControl* CastToListControl(KW50::TWindow* window);

} // namespace Skarvelans
