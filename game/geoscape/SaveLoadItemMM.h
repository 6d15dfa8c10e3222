#pragma once

#include "game/geoscape/SaveLoadItem.h"

namespace Skarvelans
{

// A row of the main menu's load window: two larger cells, the row's number with the save's name over its
// in-game date and funds on the left, the time of saving over the difficulty on the right. A double click
// presses "load".
class SaveLoadItemMM : public SaveLoadItem
{
public:
    SaveLoadItemMM();
    ~SaveLoadItemMM() override;

    static KW50::TWindow* Create();
    static TTypeTag GetCreateFn();

    const char* GetClassName() const override;
    bool IsKindOf(TTypeTag tag) const override;
    bool IsA(TTypeTag tag) const override;

    void Fill(const SaveFile& header, int32_t number) override;

protected:
    bool OnDoubleClick() override;
};

} // namespace Skarvelans
