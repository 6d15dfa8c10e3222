/*
 * Opens the list of weapons a hardpoint can take. Fill asks ListWeaponCandidates for the base's
 * stocked weapons that fit, has PlaceAbove size the popup for that count, then adds an
 * AirplaneWeaponSelectItem per fitting weapon, stacked from the top down. The base comes from the
 * open management bar, so without one the carried weapon is the sole possible candidate.
 */
#include "game/equipment/AirplaneWeponSelectPanel.h"

#include "game/basescreens/ManagementBar.h"
#include "game/equipment/AirplaneWeaponSelectItem.h"
#include "game/equipment/AirplaneWeaponSlot.h"
#include "game/model/AircraftWeapon.h"
#include "game/model/Base.h"

#include <algorithm>

using namespace KW50;

namespace Skarvelans
{

namespace
{
// The chooser is two hardpoint pictures wide: the picture and the texts of each row.
constexpr int32_t kChooserWidths = 2;
} // namespace

std::vector<const AircraftWeapon*> ListWeaponCandidates(int32_t hardpointClass, const AircraftWeapon* current)
{
    std::vector<const AircraftWeapon*> candidates;
    const ManagementBar* bar = FindOpenManagementBar();
    if (const Base* base = bar ? bar->base : nullptr)
    {
        const int32_t stocked = base->CountStockedAircraftWeapons();
        for (int32_t index = 0; index < stocked; ++index)
        {
            const AircraftWeapon* weapon = base->GetStockedAircraftWeapon(index);
            if (weapon && WeaponFitsHardpoint(weapon->weaponClass, hardpointClass))
                candidates.push_back(weapon);
        }
    }
    // The carried weapon goes last and skips the class test, so a misfit can be in the list. Fill
    // therefore tests the class again. The comparison is by address.
    if (current && std::find(candidates.begin(), candidates.end(), current) == candidates.end())
        candidates.push_back(current);
    return candidates;
}

AirplaneWeponSelectPanel::AirplaneWeponSelectPanel() = default;

AirplaneWeponSelectPanel::~AirplaneWeponSelectPanel() = default;

TWindow* AirplaneWeponSelectPanel::Create()
{
    return new AirplaneWeponSelectPanel;
}

TWindow::TTypeTag AirplaneWeponSelectPanel::GetCreateFn()
{
    return reinterpret_cast<TTypeTag>(&AirplaneWeponSelectPanel::Create);
}

const char* AirplaneWeponSelectPanel::GetClassName() const
{
    return "AirplaneWeponSelectPanel";
}

bool AirplaneWeponSelectPanel::IsKindOf(TTypeTag tag) const
{
    // PopupChooser declares no tag of its own, so the chain goes straight on to TWindow.
    return tag == GetCreateFn() || TWindow::IsKindOf(tag);
}

bool AirplaneWeponSelectPanel::IsA(TTypeTag tag) const
{
    return IsKindOf(tag);
}

bool AirplaneWeponSelectPanel::Fill(const TRect& anchor, int32_t index, int32_t hardpointClass,
                                    const AircraftWeapon* current)
{
    // Stored before the candidates are known, so GetHardpointClass gives this class even after
    // Fill returns false.
    m_class = hardpointClass;
    SetName(str(kWindowName));
    const std::vector<const AircraftWeapon*> candidates = ListWeaponCandidates(hardpointClass, current);
    // The rows share the height: with no candidate there is nothing to divide it by.
    if (candidates.empty())
        return false;

    int32_t width = 0;
    int32_t row = 0;
    // Three candidates over an anchor 100 wide and 50 high, with room above, give width 100 and
    // row 50; the items start at y 0, 50 and 100.
    PlaceAbove(anchor, static_cast<int32_t>(candidates.size()), kChooserWidths, width, row);
    int32_t y = 0;
    for (const AircraftWeapon* weapon : candidates)
    {
        // A carried weapon of another class keeps its band empty: it cannot be chosen again here.
        if (WeaponFitsHardpoint(weapon->weaponClass, hardpointClass))
        {
            auto* item = new AirplaneWeaponSelectItem;
            item->SetUp(index, TRect(0, y, width, y + row), *weapon);
            AddChild(item, true);
        }
        y += row;
    }
    return true;
}

} // namespace Skarvelans
