#pragma once

#include "engine/foundation/TColor.h"
#include "engine/ui/TWindow.h"

#include <cstdint>

namespace Skarvelans
{

// The base of the list rows that screens build: a window of cells with its own highlight colours, an
// order for sorting by a column, a text colour that the list's hover pass sets, and a reaction to clicks.
class MultiColumnListItem : public KW50::TWindow
{
public:
    static inline const KW50::TColor kDefaultHoverHighlight{0.08f, 0.08f, 0.16f, 1.0f};
    static inline const KW50::TColor kDefaultSelectedHighlight{0.08f, 0.08f, 0.08f, 1.0f};

    MultiColumnListItem();
    ~MultiColumnListItem() override;

    static KW50::TWindow* Create();
    static TTypeTag GetCreateFn();

    const char* GetClassName() const override;
    bool IsKindOf(TTypeTag tag) const override;
    bool IsA(TTypeTag tag) const override;

    // True when this row sorts before the other for the column; the base orders nothing.
    virtual bool Compare(const MultiColumnListItem* other, int32_t column) const;
    // Colours the row's texts; the base has none.
    virtual void SetTextColor(const KW50::TColor& colour);
    // Called when the row is clicked; the base does nothing.
    virtual void ToggleCheckbox();

    // The x and the width of a column of the parent list; 0 when the parent is no list or has no such
    // column.
    int32_t GetParentPairFirst(int32_t index) const;
    int32_t GetParentPairSecond(int32_t index) const;

    KW50::TColor hoverHighlightColour = kDefaultHoverHighlight;
    KW50::TColor selectedHighlightColour = kDefaultSelectedHighlight;
};

// The window when it is a MultiColumnListItem (or of a class built on it), else null, also for null.
MultiColumnListItem* CastToMultiColumnListItem(KW50::TWindow* window);

} // namespace Skarvelans
