/*
 * Fills one row of the weapon chooser and carries out the choice when it is pressed. SetUp stores
 * the hardpoint's index and a pointer to the weapon, then lays out the picture and two texts.
 * OnMouseDown climbs from the row to the chooser and on to the aircraft screen, which does the
 * actual swap.
 */
#include "game/equipment/AirplaneWeaponSelectItem.h"

#include "game/campaign/FormatLocalizedText.h"
#include "game/equipment/AirplaneEquipView.h"
#include "game/equipment/AirplaneWeponSelectPanel.h"
#include "game/model/AircraftWeapon.h"

using namespace KW50;

namespace Skarvelans
{

namespace
{
constexpr char kWeaponRowFrame[] = "ui_screens/ui_aircraft/weaponslot";
constexpr char kClipLabel[] = "AEQ.CLIPSIZE";
constexpr int32_t kWeaponRowBorder = 2;
const TColor kWeaponRowText{1.0f, 1.0f, 1.0f, 1.0f};
} // namespace

AirplaneWeaponSelectItem::AirplaneWeaponSelectItem() = default;

AirplaneWeaponSelectItem::~AirplaneWeaponSelectItem() = default;

TWindow* AirplaneWeaponSelectItem::Create()
{
    return new AirplaneWeaponSelectItem;
}

TWindow::TTypeTag AirplaneWeaponSelectItem::GetCreateFn()
{
    return reinterpret_cast<TTypeTag>(&AirplaneWeaponSelectItem::Create);
}

const char* AirplaneWeaponSelectItem::GetClassName() const
{
    return "AirplaneWeaponSelectItem";
}

bool AirplaneWeaponSelectItem::IsKindOf(TTypeTag tag) const
{
    return tag == GetCreateFn() || TWindow::IsKindOf(tag);
}

bool AirplaneWeaponSelectItem::IsA(TTypeTag tag) const
{
    return IsKindOf(tag);
}

void AirplaneWeaponSelectItem::SetUp(int32_t index, const TRect& rect, const AircraftWeapon& weapon)
{
    // Only the address is kept, so the weapon has to outlive the row.
    m_weapon = &weapon;
    m_index = index;
    TWindow& textFrame = LayOutChooserRow(*this, rect, str(kWeaponRowFrame), kWeaponRowBorder, weapon.image);
    const int32_t frameWidth = textFrame.GetWidth();
    const int32_t frameHeight = textFrame.GetHeight();
    // Positions and sizes are fifths of the text frame's height: a frame 50 high gives 10 for the
    // name and 30 for the clip line.
    AddChooserText(textFrame, FormatLocalizedText(weapon.name), frameHeight / 5, frameWidth - 2, frameHeight / 5,
                   frameHeight / 5, kWeaponRowText);
    AddChooserText(textFrame, FormatLocalizedText(str(kClipLabel), str::Format("%d", weapon.ammoCapacity)),
                   3 * frameHeight / 5, frameWidth - 2, frameHeight / 5, frameHeight / 5, kWeaponRowText);
}

// Relies on the chooser being a direct child of the aircraft screen, which is where the slot's
// OpenChooser puts it. Under another parent no weapon is swapped, but the chooser still closes.
bool AirplaneWeaponSelectItem::OnMouseDown(const TPoint&)
{
    TWindow* panel = GetParent();
    if (AirplaneEquipView* screen = CastToAirplaneEquipView(panel ? panel->GetParent() : nullptr))
        if (m_weapon)
            screen->SwapWeapon(m_index, *m_weapon);
    // Closing comes last, after m_index and m_weapon have been read, so the row need not outlive
    // its panel.
    if (panel && panel->IsKindOf(AirplaneWeponSelectPanel::GetCreateFn()))
        static_cast<AirplaneWeponSelectPanel*>(panel)->Close();
    return true;
}

} // namespace Skarvelans
