#include "game/geoscape/SaveLoadItemMM.h"

#include "engine/ui/TButton.h"
#include "game/campaign/GetDifficultyName.h"
#include "game/campaign/SaveFile.h"
#include "game/widgets/FormatMoney.h"

using namespace KW50;

namespace Skarvelans
{

namespace
{

constexpr char kMainMenuRowClassName[] = "SaveLoadItemMM";
constexpr char kMainMenuLoadButton[] = "load";
// The number and name in bold over the in-game date and the funds; the time of saving over the
// difficulty. The blanks indent and pad the lines as the layout wants them.
constexpr char kSummaryFormat[] = "  <b>%d. %s</b>\n          %s, %s";
constexpr char kSavedFormat[] = "%s  \n%s  ";
// Left, and right, aligned and vertically centred, not wrapped.
constexpr int32_t kLeftNoWrap = 0x14;
constexpr int32_t kRightNoWrap = 0x16;
constexpr int32_t kSummaryColumn = 0;
constexpr int32_t kSavedColumn = 1;

} // namespace

SaveLoadItemMM::SaveLoadItemMM() = default;

SaveLoadItemMM::~SaveLoadItemMM() = default;

TWindow* SaveLoadItemMM::Create()
{
    return new SaveLoadItemMM;
}

TWindow::TTypeTag SaveLoadItemMM::GetCreateFn()
{
    return reinterpret_cast<TTypeTag>(&SaveLoadItemMM::Create);
}

const char* SaveLoadItemMM::GetClassName() const
{
    return kMainMenuRowClassName;
}

bool SaveLoadItemMM::IsKindOf(TTypeTag tag) const
{
    return tag == GetCreateFn() || SaveLoadItem::IsKindOf(tag);
}

bool SaveLoadItemMM::IsA(TTypeTag tag) const
{
    return IsKindOf(tag);
}

void SaveLoadItemMM::Fill(const SaveFile& header, int32_t number)
{
    AddCell(str::Format(kSummaryFormat, number, header.saveName.CStr(), header.gameDate.CStr(),
                        FormatMoney(header.funds).CStr()),
            kSummaryColumn, kLeftNoWrap);
    AddCell(str::Format(kSavedFormat, header.realTime.CStr(), GetDifficultyName(header.difficulty).CStr()),
            kSavedColumn, kRightNoWrap);
}

bool SaveLoadItemMM::OnDoubleClick()
{
    TButton* load = FindDialogButton(kMainMenuLoadButton);
    if (!load)
        return false;
    load->Click();
    return true;
}

} // namespace Skarvelans
