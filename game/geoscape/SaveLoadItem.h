#pragma once

#include "engine/foundation/str.h"
#include "game/widgets/MultiColumnListItem.h"

#include <cstdint>
#include <memory>

namespace KW50
{
class TButton;
class TClock;
class TText;
}

namespace Skarvelans
{

class SaveFile;

// A row of the in-game save and load window: one save's name, in-game date, funds and time of saving in
// the list's four columns. The row is named after the save's file. A second click within the configured
// double-click rate of the first presses "load" (or, in the save window, "save"); the rate is counted
// from the first click, which the list still takes to select the row.
class SaveLoadItem : public MultiColumnListItem
{
public:
    // The name of every cell; the first one holds the save's name.
    static constexpr char kCellName[] = "nameLabel";

    SaveLoadItem();
    ~SaveLoadItem() override;

    static KW50::TWindow* Create();
    static TTypeTag GetCreateFn();

    const char* GetClassName() const override;
    bool IsKindOf(TTypeTag tag) const override;
    bool IsA(TTypeTag tag) const override;

    // True when the click was taken as the second of a double click.
    bool OnMouseDown(const KW50::TPoint& point) override;

    // Makes the row's cells from the save's header; number is the row's place in the list, from 1.
    virtual void Fill(const SaveFile& header, int32_t number);

    // The text of the first cell: the save's name in the in-game row.
    KW50::str GetFirstCellText() const;

    // The clock that times the clicks: paused until the first click.
    KW50::TClock& GetClickClock() const { return *m_clickClock; }

protected:
    // Adds a cell in the list's font, text size and colour over the column's place and width.
    void AddCell(const KW50::str& text, int32_t column, int32_t flags);
    // The button of the name below the list's parent; null when there is none.
    KW50::TButton* FindDialogButton(const char* name) const;
    // What the second click of a double click does; false when it did nothing.
    virtual bool OnDoubleClick();
    // Starts the click clock anew from 0.
    void RestartClickClock();

private:
    std::shared_ptr<KW50::TClock> m_clickClock;
    KW50::TText* m_firstCell = nullptr;
};

} // namespace Skarvelans
