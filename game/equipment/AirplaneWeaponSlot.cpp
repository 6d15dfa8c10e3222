/*
 * Draws a hardpoint as a framed weapon picture over a name plate and opens the weapon chooser when
 * it is pressed. Init builds an empty slot; SetWeapon then stores weapon and class, resizes the
 * window, rebuilds the children and fills in picture and name. All slots share one base size,
 * taken from the first slot that SetWeapon is called on, so that slot must have its layout size by
 * then. A press or a button action leads to OpenChooser, which hands the slot's index, class and
 * weapon to a new panel on the aircraft screen.
 */
#include "game/equipment/AirplaneWeaponSlot.h"

#include "engine/ui/TText.h"
#include "game/campaign/FormatLocalizedText.h"
#include "game/equipment/AirplaneWeponSelectPanel.h"
#include "game/model/AircraftWeapon.h"
#include "game/shell/InitGame.h"
#include "game/widgets/NonUniformScaledImage.h"
#include "game/widgets/ScalingText.h"
#include "game/widgets/ShrinkTextToFit.h"
#include "game/widgets/TiledImage.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <string_view>

using namespace KW50;

namespace Skarvelans
{

namespace
{
constexpr char kHardpointFrame[] = "ui_screens/ui_aircraft/weaponslot";
constexpr char kNamePlate[] = "ui_screens/ui_aircraft/nameslot";
constexpr char kNameBox[] = "ui_screens/ui_aircraft/weaponname";
constexpr char kNoPicture[] = "uitextures/transparent";
constexpr char kHardpointFont[] = "fonts/skarvelans.mvec";
constexpr int32_t kHardpointBorder = 2;
// The texts' size against the screen's height.
constexpr float kHardpointFontShare = 0.014f;
// Room under the slot's frame for its name plate.
constexpr int32_t kHardpointGrowth = 16;
// Cannon and superheavy hardpoints are half as wide again; superheavy ones half as tall again too.
constexpr float kWideHardpoint = 1.5f;
constexpr int32_t kHardpointTextAlign = TText::kHAlignCenter | TText::kVAlignCenter;
const TColor kHardpointText{1.0f, 1.0f, 1.0f, 1.0f};
// Indexed by hardpoint class, so the order has to follow the class numbers.
constexpr const char* kHardpointLabels[] = {"AEQ,HARDPOINT.CANNON", "AEQ,HARDPOINT.LIGHT", "AEQ,HARDPOINT.HEAVY",
                                            "AEQ,HARDPOINT.SUPERHEAVY"};

// The size of the first slot given a weapon: every slot is sized from it, whatever it became since.
struct SlotBaseSize
{
    bool known = false;
    int32_t width = 0;
    int32_t height = 0;
};

// One record for the whole program: it outlives the screen, and slots made later are still sized
// from it.
SlotBaseSize& BaseSlotSize()
{
    static SlotBaseSize size;
    return size;
}

TiledImage* AddTiled(TWindow& parent, const char* image, int32_t x, int32_t y, int32_t width, int32_t height)
{
    auto* tiled = new TiledImage;
    tiled->SetImage(str(image), kHardpointBorder);
    tiled->SetPosition(x, y);
    tiled->SetSize(width, height);
    parent.AddChild(tiled, true);
    return tiled;
}

ScalingText* AddSlotText(TWindow& parent, const str& text, int32_t width, int32_t height)
{
    // On a screen 1080 high this gives 15. The lower limits of 1 below keep the label's box and
    // font from reaching zero in a tiny slot.
    const auto size = static_cast<int32_t>(std::floor(kHardpointFontShare * GetScreenLayout().screenResolutionH));
    auto* label = new ScalingText;
    label->Setup(text, std::max(width, 1), std::max(height, 1), kHardpointTextAlign, str(kHardpointFont), std::max(size, 1),
                 kHardpointText);
    label->SetFontSize(std::max(size, 1));
    parent.AddChild(label, true);
    return label;
}
} // namespace

bool WeaponFitsHardpoint(int32_t weaponClass, int32_t hardpointClass)
{
    if (hardpointClass == AircraftWeapon::kCannon || hardpointClass == AircraftWeapon::kSuperheavy)
        return weaponClass == hardpointClass;
    // The lower bound keeps out classes below kNormal, which a plain "not above" test would let
    // through. A hardpoint of class 2 refuses a weapon of class 3.
    return weaponClass >= AircraftWeapon::kNormal && weaponClass <= hardpointClass;
}

const char* HardpointLabel(int32_t hardpointClass)
{
    // Clamping keeps the index inside the table: class 7 reads the last label and class -1 the
    // first.
    const auto index = static_cast<size_t>(std::clamp(hardpointClass, 0, int32_t(std::size(kHardpointLabels)) - 1));
    return kHardpointLabels[index];
}

AirplaneWeaponSlot::AirplaneWeaponSlot() = default;

AirplaneWeaponSlot::~AirplaneWeaponSlot() = default;

TWindow* AirplaneWeaponSlot::Create()
{
    return new AirplaneWeaponSlot;
}

TWindow::TTypeTag AirplaneWeaponSlot::GetCreateFn()
{
    return reinterpret_cast<TTypeTag>(&AirplaneWeaponSlot::Create);
}

const char* AirplaneWeaponSlot::GetClassName() const
{
    return "AirplaneWeaponSlot";
}

bool AirplaneWeaponSlot::IsKindOf(TTypeTag tag) const
{
    return tag == GetCreateFn() || TWindow::IsKindOf(tag);
}

bool AirplaneWeaponSlot::IsA(TTypeTag tag) const
{
    return IsKindOf(tag);
}

// Builds the slot with the default class 1, so it already has an empty look before SetWeapon is
// called.
void AirplaneWeaponSlot::Init(TWindowStyle& style)
{
    TWindow::Init(style);
    BuildChildren();
}

// Reads just the last character: "weaponSlot3" gives 2, while a final 0 or a letter gives -1.
// Digits up to 9 are accepted, so a caller that needs 0 to 3 depends on the layout's names.
int32_t AirplaneWeaponSlot::GetHardpointIndex() const
{
    const std::string_view name = GetName().CStr();
    if (name.empty() || name.back() < '1' || name.back() > '9')
        return -1;
    return name.back() - '1';
}

void AirplaneWeaponSlot::SetWeapon(const AircraftWeapon* weapon, int32_t hardpointClass)
{
    SlotBaseSize& base = BaseSlotSize();
    // After Init this height already includes the 16 added for the name plate, and BuildChildren
    // takes that off again before it lays anything out.
    if (!base.known)
        base = {true, GetWidth(), GetHeight()};
    m_weapon = weapon;
    m_class = hardpointClass;
    // Working from the shared base rather than the current size stops repeated calls from growing
    // the slot. A base of 100 by 66 gives 150 by 66 for a cannon and 150 by 99 for a superheavy
    // hardpoint.
    const auto wide = static_cast<int32_t>(std::floor(kWideHardpoint * static_cast<float>(base.width)));
    if (hardpointClass == AircraftWeapon::kCannon)
        SetSize(wide, base.height);
    else if (hardpointClass == AircraftWeapon::kSuperheavy)
        SetSize(wide, static_cast<int32_t>(kWideHardpoint * static_cast<float>(base.height)));
    else
        SetSize(base.width, base.height);
    // Has to come before the two lookups below, because it deletes the old picture and name and
    // makes new ones.
    BuildChildren();

    if (auto* image = dynamic_cast<NonUniformScaledImage*>(FindChild(str(kWeaponImage), kUnlimitedDepth)))
        image->SetImage(weapon ? weapon->image : str(kNoPicture));
    if (auto* name = dynamic_cast<TText*>(FindChild(str(kWeaponName), kUnlimitedDepth)))
    {
        name->SetText(FormatLocalizedText(weapon ? weapon->name : str(kEmptyLabel)));
        // Fitted after the text is set, since the shrinking depends on the new name's length.
        ShrinkTextToFit(*name, name->GetWidth(), name->GetHeight());
    }
}

// Can run repeatedly: a slot 66 high goes back to 50, is laid out for 50 and ends at 66 again.
// Pointers to the earlier children are invalid afterwards.
void AirplaneWeaponSlot::BuildChildren()
{
    const int32_t width = GetWidth();
    int32_t height = GetHeight();
    if (m_built)
    {
        height -= kHardpointGrowth;
        SetSize(width, height);
    }
    DeleteChildren();

    // In a slot of 100 by 50 the frame starts at 20 and is 80 by 40. The plate below starts at 30
    // and is 90 by 20, so it overlaps the frame's lower edge.
    TiledImage* frame = AddTiled(*this, kHardpointFrame, width / 5, 0, 4 * width / 5, 8 * height / 10);
    auto* picture = new NonUniformScaledImage;
    picture->SetName(str(kWeaponImage));
    picture->SetImage(str(kNoPicture));
    picture->SetSize(frame->GetWidth(), frame->GetHeight());
    frame->AddChild(picture, true);

    int32_t plateHeight = 4 * height / 10;
    // Undoes the extra height for the plate alone: a superheavy slot laid out at 83 gets 33 / 1.5
    // = 22, close to the 20 of an ordinary slot at 50.
    if (m_class == AircraftWeapon::kSuperheavy)
        plateHeight = static_cast<int32_t>(static_cast<float>(plateHeight) / kWideHardpoint);
    TiledImage* plate = AddTiled(*this, kNamePlate, 0, 6 * height / 10, 9 * width / 10, plateHeight);
    const int32_t plateWidth = plate->GetWidth();
    // The weapon's name takes the plate's right half, inset by a fifth of the plate's height; the
    // class label added below takes the left half.
    TiledImage* box = AddTiled(*plate, kNameBox, plateWidth / 2, plateHeight / 5, plateWidth / 2 - plateHeight / 5,
                               3 * plateHeight / 5);
    ScalingText* name = AddSlotText(*box, FormatLocalizedText(str(kEmptyLabel)), box->GetWidth(), box->GetHeight());
    name->SetName(str(kWeaponName));
    AddSlotText(*plate, FormatLocalizedText(str(HardpointLabel(m_class))), plateWidth / 2, plateHeight);

    SetSize(width, height + kHardpointGrowth);
    m_built = true;
}

bool AirplaneWeaponSlot::OnMouseDown(const TPoint& point)
{
    const TWindow* hit = FindWindowAtPoint(point, kUnlimitedDepth);
    // A hit on the slot itself means a gap between its children, and such a press opens nothing.
    if (hit && hit != this)
        OpenChooser();
    return false;
}

void AirplaneWeaponSlot::Execute(TButton*)
{
    OpenChooser();
}

// Expects the slot to be a grandchild of the aircraft screen. Without that grandparent, or before
// the children are built, it does nothing.
void AirplaneWeaponSlot::OpenChooser()
{
    TWindow* parent = GetParent();
    TWindow* screen = parent ? parent->GetParent() : nullptr;
    const TWindow* image = FindChild(str(kWeaponImage), kUnlimitedDepth);
    if (!screen || !image)
        return;
    const TRect imageRect = image->GetScreenRectCopy();
    const TRect screenRect = screen->GetScreenRectCopy();
    // Turns screen coordinates into the aircraft screen's own by subtracting its corner: a picture
    // at 500 in a window at 100 is anchored at 400.
    const TRect anchor(imageRect.left - screenRect.left, imageRect.top - screenRect.top,
                       imageRect.right - screenRect.left, imageRect.bottom - screenRect.top);
    auto* panel = new AirplaneWeponSelectPanel;
    // The screen takes the panel over only when Fill succeeds; otherwise it has no parent and is
    // deleted here.
    if (panel->Fill(anchor, GetHardpointIndex(), m_class, m_weapon))
        screen->AddChild(panel, true);
    else
        delete panel;
}

AirplaneWeaponSlot* CastToAirplaneWeaponSlot(TWindow* window)
{
    return window && window->IsKindOf(AirplaneWeaponSlot::GetCreateFn()) ? static_cast<AirplaneWeaponSlot*>(window)
                                                                        : nullptr;
}

} // namespace Skarvelans
