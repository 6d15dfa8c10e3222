// The soldier equipment screen's aircraft assignment: the list of troop carriers that filters the soldier
// list, the aircraft list of the shown soldier and his move from one aircraft to another.
#include "game/equipment/SoldierEquipView.h"

#include "engine/foundation/Log.h"
#include "game/campaign/Game.h"
#include "game/equipment/AircraftSlot.h"
#include "game/model/Airplane.h"
#include "game/model/Base.h"
#include "game/model/Soldier.h"
#include "game/shell/GameShell.h"
#include "game/shell/InitGame.h"
#include "game/widgets/NonUniformScaledImage.h"

#include <algorithm>
#include <cmath>
#include <vector>

using namespace KW50;

namespace Skarvelans
{

namespace
{

constexpr char kSoldierAssignCombo[] = "assigncombo";
constexpr char kAssignmentList[] = "assignmentlist";
constexpr char kAssignmentSpacer[] = "spacer";
// Behind a soldier in no aircraft.
constexpr char kNoBackgroundPicture[] = "uitextures/transparent";
// The height of a carrier's entry in design pixels; the unassigned entry takes a third of it.
constexpr float kAssignmentSlotHeight = 48.0f;
constexpr int32_t kSlotsInView = 3;

bool CarriesTroops(const Airplane* airplane)
{
    return airplane && airplane->soldierSeats > 0;
}

} // namespace

void SoldierEquipView::FillAssignCombo()
{
    ComboBox* combo = Child<ComboBox>(kSoldierAssignCombo);
    if (!combo)
        return;
    combo->Clear();
    if (EquipInGroundCombat)
    {
        if (combatCarrier)
            combo->AddItem(combatCarrier->GetDisplayName(), combatCarrier->GetName(), false, false, true);
        return;
    }
    combo->AddItem(str(kUnassigned), str(kUnassigned), false, true, true);
    if (const Base* base = GetBase())
        for (const Airplane* airplane : base->airplanes)
            if (CarriesTroops(airplane))
                combo->AddItem(airplane->GetDisplayName(), airplane->GetName(), false, false, true);
    combo->SetListener(this);
}

void SoldierEquipView::RefreshAssignmentList()
{
    ListControl* list = Child<ListControl>(kAssignmentList);
    const Base* base = GetBase();
    if (!list || !base || EquipInGroundCombat)
        return;
    const str remembered = list->GetSelectedItem();
    list->Clear();

    const int32_t width = list->GetItemWidth();
    // An entry takes at most a third of the list, so that two carriers and the unassigned entry fit.
    const auto height = std::min(
        static_cast<int32_t>(std::floor(kAssignmentSlotHeight * GetScreenLayout().screenScaleY)),
        list->GetHeight() / kSlotsInView);
    std::vector<AircraftSlot*> rows;
    int32_t total = 0;
    const auto addSlot = [&](Airplane* airplane) {
        auto* slot = new AircraftSlot;
        slot->SetAirplane(airplane, width, height, base);
        total += slot->GetHeight();
        rows.push_back(slot);
    };
    for (Airplane* airplane : base->airplanes)
        if (CarriesTroops(airplane))
            addSlot(airplane);
    addSlot(nullptr);

    // A short list is centred by a spacer above it that takes no press.
    if (total < list->GetHeight())
    {
        auto* spacer = new TWindow;
        spacer->SetName(str(kAssignmentSpacer));
        spacer->SetSize(width, (list->GetHeight() - total) / 2);
        spacer->SetFlags(spacer->GetFlags() & ~kFlagShown);
        list->AddChild(spacer, true);
    }
    for (AircraftSlot* slot : rows)
        list->AddChild(slot, true);
    if (remembered.IsNotEmpty())
    {
        list->SelectItem(remembered);
        SelectAircraftSlotByName(remembered);
    }
}

void SoldierEquipView::ShowAssignment(const Soldier& soldier, bool inTransfer)
{
    const Base* base = GetBase();
    if (EquipInGroundCombat || !base)
        return;
    const Airplane* own = soldier.aircraftName.IsEmpty() ? nullptr : base->FindAirplane(soldier.aircraftName);
    if (ComboBox* combo = Child<ComboBox>(kSoldierAssignCombo))
    {
        combo->SelectItem(soldier.aircraftName.IsEmpty() ? str(kUnassigned) : soldier.aircraftName);
        combo->SetItemEnabled(str(kUnassigned), soldier.aircraftName.IsNotEmpty());
        for (const Airplane* airplane : base->airplanes)
        {
            if (!CarriesTroops(airplane))
                continue;
            // A craft being transferred takes nobody either.
            const bool open = airplane->status != Airplane::kTransferring && airplane != own &&
                              airplane->seatsUsed < airplane->soldierSeats && airplane->HasFreeCell();
            combo->SetItemEnabled(airplane->GetName(), open);
        }
        combo->SetFlags(inTransfer ? combo->GetFlags() & ~kFlagShown : combo->GetFlags() | kFlagShown);
    }
    if (m_background)
        m_background->SetImage(own ? own->seqBackground : str(kNoBackgroundPicture));
}

void SoldierEquipView::AssignToAircraft(const str& name)
{
    Soldier* soldier = GetSelectedSoldier();
    Base* base = GetBase();
    if (!soldier || !base || EquipInGroundCombat)
        return;
    if (Airplane* old = soldier->aircraftName.IsEmpty() ? nullptr : base->FindAirplane(soldier->aircraftName))
    {
        // The craft lowers its own seat count as he leaves.
        old->RemoveSoldier(soldier);
        soldier->SetSquadNumber(-1);
    }
    soldier->aircraftName = str();
    if (name.IsNotEmpty() && name != str(kUnassigned))
    {
        // A soldier is only ever assigned to a craft that has seated him.
        Airplane* target = base->FindAirplane(name);
        if (target && target->AddSoldier(soldier))
            soldier->aircraftName = name;
        else
            LogWrite(str("SoldierEquipView: ") + name + " has no seat for the soldier; he stays unassigned");
    }
    RefreshSoldierList();
    RefreshAssignmentList();
}

} // namespace Skarvelans
