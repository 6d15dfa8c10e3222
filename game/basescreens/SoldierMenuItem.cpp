/*
 * Builds one roster row from a soldier and his base, and carries a choice in the row's status
 * combo back into the model. SetData stores both pointers, drops the old cells and adds new ones;
 * BuildStatusCombo then fills the combo from the base's aircraft or marks the row as wounded. The
 * combo reports to OnSelectionChanged, which moves the soldier between aircraft and has the
 * personnel view rebuild the roster. The soldier and the aircraft hold the lasting state, while
 * cells are thrown away and made again. The row keeps plain pointers, so soldier and base must
 * stay valid while it is in use.
 */
#include "game/basescreens/SoldierMenuItem.h"

#include "engine/foundation/TColor.h"
#include "engine/ui/TButton.h"
#include "engine/ui/TText.h"
#include "engine/ui/TWindowManager.h"
#include "engine/ui/TWindowScript.h"
#include "game/basescreens/ManagementBar.h"
#include "game/basescreens/PersonnelRowCells.h"
#include "game/basescreens/PersonnelView.h"
#include "game/campaign/FormatLocalizedText.h"
#include "game/model/Airplane.h"
#include "game/model/Base.h"
#include "game/model/Soldier.h"
#include "game/widgets/DoubleClickLabel.h"
#include "game/widgets/ListControl.h"
#include "game/widgets/NonUniformScaledImage.h"
#include "game/widgets/ScalingText.h"
#include "game/widgets/TiledImage.h"

#include <cmath>

using namespace KW50;

namespace Skarvelans
{

namespace
{

constexpr char kStatusComboScript[] = "scripts/statuscombo.lua";
constexpr char kStatusComboBackground[] = "combocontrolbg";
constexpr char kWoundedLabel[] = "GC.MissionEnd.Wounded_XX_Days";
// Below this share of his hit points a soldier is wounded; above it (and below full) his share is shown.
constexpr float kWoundedShare = 0.5f;
constexpr float kWoundedFullPercent = 100.0f;
constexpr float kWoundedMinutesPerHour = 60.0f;
constexpr float kWoundedMinutesPerDay = 1440.0f;
// The combo sits in its column with this inset on each side.
constexpr int32_t kStatusComboInset = 2;
// The gap from 2 to 7 belongs to the six stats, which are reached through kFirstStatColumn and
// kLastStatColumn instead.
enum RosterColumn : int32_t
{
    kRosterRankColumn = 0,
    kRosterNameColumn = 1,
    kRosterRoleColumn = 8,
    kRosterStatusColumn = 9,
    kRosterCheckColumn = 10,
};
const TColor kWoundedRowHover(0.75f, 0.08f, 0.08f, 1.0f);
const TColor kWoundedRowSelected(0.5f, 0.08f, 0.08f, 1.0f);
const TColor kStatusBackgroundShown(1.0f, 1.0f, 1.0f, 1.0f);
// White with zero alpha: the picture stays in the window tree unseen, so a later choice can tint
// it back.
const TColor kStatusBackgroundHidden(1.0f, 1.0f, 1.0f, 0.0f);

// The combo's background picture takes the colour; a window of another kind is left alone.
void TintComboBackground(const ComboBox& box, const TColor& colour)
{
    TWindow* window = box.FindChild(kStatusComboBackground, TWindow::kUnlimitedDepth);
    if (!window)
        return;
    if (window->IsKindOf(NonUniformScaledImage::GetCreateFn()))
        static_cast<NonUniformScaledImage*>(window)->SetTint(colour);
    else if (window->IsKindOf(TiledImage::GetCreateFn()))
        static_cast<TiledImage*>(window)->SetTint(colour);
}

// The text a roster names the soldier by: the callsign when he has one.
str RosterShownName(const Soldier& soldier)
{
    return soldier.callsign.IsNotEmpty() ? soldier.callsign : soldier.name;
}

} // namespace

SoldierMenuItem::SoldierMenuItem() = default;

SoldierMenuItem::~SoldierMenuItem() = default;

TWindow* SoldierMenuItem::Create()
{
    return new SoldierMenuItem;
}

TWindow::TTypeTag SoldierMenuItem::GetCreateFn()
{
    return reinterpret_cast<TTypeTag>(&SoldierMenuItem::Create);
}

const char* SoldierMenuItem::GetClassName() const
{
    return "SoldierMenuItem";
}

bool SoldierMenuItem::IsKindOf(TTypeTag tag) const
{
    // The own tag is tried first, then the parent class answers, so a row also passes as a
    // MultiColumnListItem.
    return tag == GetCreateFn() || MultiColumnListItem::IsKindOf(tag);
}

bool SoldierMenuItem::IsA(TTypeTag tag) const
{
    return IsKindOf(tag);
}

float SoldierMenuItem::GetHealthRatio(const Soldier& soldier)
{
    const int32_t maximum = soldier.GetResilience();
    // Both integers become floats before the division; otherwise 10 of 40 points would give 0
    // instead of 0.25.
    return maximum > 0 ? static_cast<float>(soldier.recoveringHitPoints) / static_cast<float>(maximum) : 0.0f;
}

int32_t SoldierMenuItem::GetWoundedDays(const Soldier& soldier, const Base* base)
{
    const int32_t maximum = soldier.GetResilience();
    if (maximum <= 0 || !base)
        return 0;
    const float maximumPoints = static_cast<float>(maximum);
    // Points still needed to reach half, rounded up: with a maximum of 40 and 10 now, ceil(40 *
    // 0.25) = 10. Above half the result turns negative, so the ratio has to be tested first, as
    // BuildStatusCombo does.
    const float missing = std::ceil(maximumPoints * (kWoundedShare - GetHealthRatio(soldier)));
    const float percentPerPoint = kWoundedFullPercent / maximumPoints;
    const float hoursPerPercent = static_cast<float>(base->GetDefaultHealingHours());
    // Hours become minutes and then days. At 3 hours per percent the 10 points above, worth 2.5
    // percent each, give 10 * 3 * 60 * 2.5 / 1440 = 3.125, so 4 days.
    return static_cast<int32_t>(
        std::ceil(missing * hoursPerPercent * kWoundedMinutesPerHour * percentPerPoint / kWoundedMinutesPerDay));
}

void SoldierMenuItem::SetData(Soldier* soldier, Base* base)
{
    m_soldier = soldier;
    m_base = base;
    ReadPersonnelRowColours(*this);
    // The old cells go before the null test, so a row given no soldier ends up empty.
    DeleteChildren();
    if (!soldier)
        return;
    AddRowText(*this, kRosterRankColumn, soldier->GetRankName(true), kRowTextCentred);

    const float health = GetHealthRatio(*soldier);
    str name = RosterShownName(*soldier);
    // Rounded down: 37 of 40 points shows 92%, and 399 of 400 shows 99% rather than 100%.
    if (health > kWoundedShare && health < 1.0f)
        name += str::Format(" (%d%%)", static_cast<int32_t>(std::floor(health * kWoundedFullPercent)));
    if (const ListControl* list = CastToListControl(GetParent()); list && list->HasColumn(kRosterNameColumn))
    {
        auto* label = new DoubleClickLabel;
        if (label->Setup(name, GetParentPairSecond(kRosterNameColumn), GetHeight(), kRowTextLeft, list->GetFont(),
                         list->GetFontSize(), list->GetFontColour()))
        {
            label->SetPosition(GetParentPairFirst(kRosterNameColumn), 0);
            label->soldier = soldier;
            // The list lies in a tab panel of the view, which the management screen hosts.
            TWindow* above = GetParent();
            // The climb starts at the list and goes four parents further, so it ends at the row's
            // fifth ancestor, or at null when the chain is shorter. Adding or removing a window
            // level in between means changing this count.
            for (int32_t level = 0; level < 4 && above; ++level)
                above = above->GetParent();
            label->owner = CastToManagementBar(above);
            // Only a label whose Setup worked joins the row. A failed one has no parent yet, so it
            // is deleted here and the name cell stays empty.
            AddChild(label, true);
        }
        else
            delete label;
    }

    for (int32_t column = kFirstStatColumn; column <= kLastStatColumn; ++column)
        AddRowStat(*this, column, GetSoldierStat(*soldier, column));
    AddRowText(*this, kRosterRoleColumn, soldier->loadoutName, kRowTextCentred);
    BuildStatusCombo(GetParentPairFirst(kRosterStatusColumn), GetParentPairSecond(kRosterStatusColumn));
    AddRowCheckbox(*this, kRosterCheckColumn);
}

// The combo is made by a script with this row as its parent and is then looked up by name. Without
// a script, or when the script leaves no ComboBox of that name, the row simply has no status
// choice.
void SoldierMenuItem::BuildStatusCombo(int32_t x, int32_t width)
{
    TWindowManager* manager = GetWindowManager();
    TWindowScript* script = manager ? manager->GetScript() : nullptr;
    if (!script)
        return;
    // The script gets its rectangle through these globals, so they are set before it runs. A
    // column at 500 that is 120 wide gives a combo at 502 that is 116 wide.
    script->SetGlobalNumber("statuscambox", x + kStatusComboInset);
    script->SetGlobalNumber("statuscamboy", 0);
    script->SetGlobalNumber("statuscambow", width - 2 * kStatusComboInset);
    script->SetGlobalNumber("statuscamboh", GetHeight());
    manager->RunScriptFile(this, str(kStatusComboScript));
    TWindow* found = FindChild(kStatusCombo, kUnlimitedDepth);
    if (!found || !found->IsKindOf(ComboBox::GetCreateFn()))
        return;
    auto* box = static_cast<ComboBox*>(found);
    // Dereferenced without a test: SetData has already returned for a null soldier.
    const Soldier& soldier = *m_soldier;

    if (GetHealthRatio(soldier) < kWoundedShare)
    {
        // These replace the row colours read early in SetData, so that read has to stay ahead of
        // this call.
        hoverHighlightColour = kWoundedRowHover;
        selectedHighlightColour = kWoundedRowSelected;
        // The only entry is the wounded label with its days. This branch returns without setting a
        // listener, so a wounded soldier cannot board from here.
        box->AddItem(FormatLocalizedText(kWoundedLabel, str::Format("%d", GetWoundedDays(soldier, m_base))),
                     str(kWounded), false, false, true);
        box->SelectItem(str(kWounded));
        box->SetFlags(box->GetFlags() & ~kFlagShown);
        if (ScalingText* label = CastToScalingText(box->FindChild(ComboBox::kLabelName, kUnlimitedDepth)))
            label->SetMouseoverEnabled(false);
        TintComboBackground(*box, kStatusBackgroundHidden);
        return;
    }

    const bool assigned = soldier.aircraftName.IsNotEmpty();
    // Leaving is an enabled choice only for a soldier who has an aircraft.
    box->AddItem(str(kUnassigned), str(kUnassigned), false, true, assigned);
    if (m_base)
    {
        for (Airplane* airplane : m_base->airplanes)
        {
            if (!airplane || airplane->soldierSeats <= 0)
                continue;
            const str airplaneName = airplane->GetName();
            // His present aircraft is listed but disabled, and so is a full one: with 8 seats and
            // 8 used the second test fails.
            const bool enabled = airplaneName != soldier.aircraftName &&
                                 airplane->seatsUsed < airplane->soldierSeats && airplane->HasFreeCell();
            // The display name is what the player reads; the plain name is the key that
            // OnSelectionChanged receives and stores in the soldier.
            box->AddItem(airplane->GetDisplayName(), airplaneName, false, false, enabled);
        }
    }
    box->SelectItem(assigned ? soldier.aircraftName : str(kUnassigned));
    // Set after the initial selection, so that selection cannot reach OnSelectionChanged, which
    // would reseat the soldier and rebuild the roster.
    box->SetListener(this);
    if (!assigned)
        TintComboBackground(*box, kStatusBackgroundHidden);
}

void SoldierMenuItem::OnSelectionChanged(const str& name, ComboBox* box)
{
    if (!box || box->GetName() != kStatusCombo || !m_soldier)
        return;
    Soldier& soldier = *m_soldier;
    if (soldier.aircraftName.IsNotEmpty() && m_base)
    {
        // The old aircraft is found by the name still stored in the soldier, so this step must
        // come before aircraftName is overwritten below.
        if (Airplane* previous = m_base->FindAirplane(soldier.aircraftName))
        {
            // The aircraft lowers its count of taken places itself.
            previous->RemoveSoldier(&soldier);
            previous->AssignSeats();
            soldier.SetSquadNumber(-1);
        }
    }
    const bool unassigned = name == kUnassigned;
    // An empty name means no aircraft. The kUnassigned key is not stored, because the tests in
    // this class rely on IsNotEmpty.
    soldier.aircraftName = unassigned ? str() : name;
    TintComboBackground(*box, unassigned ? kStatusBackgroundHidden : kStatusBackgroundShown);
    if (!unassigned && m_base)
        if (Airplane* chosen = m_base->FindAirplane(soldier.aircraftName))
            chosen->AddSoldier(&soldier);
    // Every row is rebuilt so that the others' choices show the new occupancy; this row goes to the
    // deferred destruction and is not touched after.
    if (PersonnelView* view = FindPersonnelViewAbove(this))
        view->RefreshRoster();
}

bool SoldierMenuItem::IsChecked() const
{
    return IsRowChecked(*this);
}

void SoldierMenuItem::ToggleCheckbox()
{
    // A row without a check box, such as one given no soldier, is left as it is.
    if (TButton* box = FindRowCheckbox(*this))
        box->Toggle();
}

// The comparisons are strict, so equal rows give false both ways, as a sort needs. Rank points 10
// against 20 give true. A row of another kind, or one without a soldier, gives false.
bool SoldierMenuItem::Compare(const MultiColumnListItem* other, int32_t column) const
{
    const SoldierMenuItem* row = other && other->IsKindOf(GetCreateFn()) ? static_cast<const SoldierMenuItem*>(other)
                                                                        : nullptr;
    if (!row || !m_soldier || !row->m_soldier)
        return false;
    const Soldier& a = *m_soldier;
    const Soldier& b = *row->m_soldier;
    switch (column)
    {
    case kRosterRankColumn:
        return a.rankPoints < b.rankPoints;
    case kRosterNameColumn:
        return a.name > b.name;
    case kRosterRoleColumn:
        return a.loadoutName > b.loadoutName;
    case kRosterStatusColumn:
        return a.aircraftName < b.aircraftName;
    case kRosterCheckColumn:
        // True only when the other row is checked and this one is not; two rows in the same state
        // count as equal.
        return row->IsChecked() && !IsChecked();
    default:
        // Uses the same GetSoldierStat values that SetData puts in the cells, so the order matches
        // the numbers shown.
        if (column >= kFirstStatColumn && column <= kLastStatColumn)
            return GetSoldierStat(a, column) < GetSoldierStat(b, column);
        return false;
    }
}

SoldierMenuItem* CastToSoldierMenuItem(TWindow* window)
{
    return window && window->IsKindOf(SoldierMenuItem::GetCreateFn()) ? static_cast<SoldierMenuItem*>(window)
                                                                      : nullptr;
}

} // namespace Skarvelans
