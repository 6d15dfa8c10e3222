/*
 * Shows a vehicle type that can be bought, with its picture, name and price, and turns a click
 * into a purchase question. Build stores the type's index and creates the picture frame and the
 * text frame beside it. OnMouseDown uses the stored index to ask for confirmation and then closes
 * the panel that holds the item. Nothing is bought here: the index is handed to the confirm box
 * together with the equipment view and its buy label.
 */
#include "game/equipment/VehicleBuyItem.h"

#include "engine/foundation/TColor.h"
#include "engine/render/TTexture.h"
#include "engine/ui/TText.h"
#include "game/campaign/FormatLocalizedText.h"
#include "game/campaign/Game.h"
#include "game/equipment/VehicleBuyPanel.h"
#include "game/equipment/VehicleEquipView.h"
#include "game/model/Item.h"
#include "game/model/Vehicle.h"
#include "game/model/VehicleType.h"
#include "game/shell/GameShell.h"
#include "game/shell/ShowConfirmBox.h"
#include "game/widgets/FormatMoney.h"
#include "game/widgets/NonUniformScaledImage.h"
#include "game/widgets/TiledImage.h"

using namespace KW50;

namespace Skarvelans
{

namespace
{
constexpr char kBuyRowFrame[] = "ui_screens/ui_vehicles/buypanel";
constexpr int32_t kRowFrameBorder = 4;
constexpr char kBuyRowFont[] = "fonts/skarvelans.mvec";
constexpr char kCostLabel[] = "VEQ.COST";
// Left-aligned, centred in height.
constexpr int32_t kRowTextFlags = 5;
// The texts are a fifth of the frame high: the name in the second fifth, the price in the fourth.
constexpr int32_t kTextFifths = 5;
const TColor kRowTextColour{0.0f, 0.0f, 0.0f, 1.0f};

TText* MakeRowText(const str& text, int32_t x, int32_t y, int32_t width, int32_t height)
{
    auto* label = new TText;
    label->SetPosition(x, y);
    label->SetSize(width, height);
    // The box height is also the font size, so the text grows with the row.
    label->Setup(text, width, height, kRowTextFlags, str(kBuyRowFont), height, kRowTextColour);
    return label;
}

// The price of a type: the stores item of the same name.
int32_t PriceOf(const VehicleType& type)
{
    const Item* item = GetGameShell().game.FindItem(type.name);
    // A type without a matching item is shown with a price of 0.
    return item ? item->sellValue : 0;
}
} // namespace

VehicleBuyItem::VehicleBuyItem() = default;

VehicleBuyItem::~VehicleBuyItem() = default;

TWindow* VehicleBuyItem::Create()
{
    return new VehicleBuyItem;
}

TWindow::TTypeTag VehicleBuyItem::GetCreateFn()
{
    return reinterpret_cast<TTypeTag>(&VehicleBuyItem::Create);
}

const char* VehicleBuyItem::GetClassName() const
{
    return "VehicleBuyItem";
}

bool VehicleBuyItem::IsKindOf(TTypeTag tag) const
{
    return tag == GetCreateFn() || TWindow::IsKindOf(tag);
}

bool VehicleBuyItem::IsA(TTypeTag tag) const
{
    return IsKindOf(tag);
}

void VehicleBuyItem::Build(const TRect& rect, int32_t typeIndex)
{
    const std::vector<VehicleType>& types = GetGameShell().game.vehicleTypes;
    // An index outside the type list leaves the item without children and its stored index
    // unchanged.
    if (typeIndex < 0 || static_cast<size_t>(typeIndex) >= types.size())
        return;
    const VehicleType& type = types[static_cast<size_t>(typeIndex)];
    const int32_t width = rect.right - rect.left;
    const int32_t height = rect.bottom - rect.top;
    m_typeIndex = typeIndex;
    SetPosition(rect.left, rect.top);
    // The rectangle gives the size of the picture part alone; the whole item is a multiple of its
    // width, so that the text frame fits beside the picture.
    SetSize(VehicleBuyPanel::kWidthInAnchors * width, height);

    auto* pictureFrame = new TiledImage;
    pictureFrame->SetSize(width, height);
    pictureFrame->SetImage(str(kBuyRowFrame), kRowFrameBorder);
    AddChild(pictureFrame, true);
    auto* picture = new NonUniformScaledImage;
    picture->SetPosition(1, 1);
    picture->SetSize(width - 2, height - 2);
    // The sample vehicle exists just to supply the image and is destroyed at the end of this
    // statement. If none can be made, the picture gets no texture.
    if (std::unique_ptr<Vehicle> sample = MakeDisplayVehicle(type.name, 0.0f, 1.0f))
        picture->SetTexture(sample->GetImagePath(true));
    pictureFrame->AddChild(picture, true);

    auto* textFrame = new TiledImage;
    // With a width of 100 the text frame starts at 101 and is 198 wide, so it ends at 299, one
    // pixel short of three widths.
    const int32_t textWidth = 2 * width - 2;
    const int32_t textHeight = height - 2;
    textFrame->SetPosition(width + 1, 1);
    textFrame->SetSize(textWidth, textHeight);
    textFrame->SetImage(str(kBuyRowFrame), kRowFrameBorder);
    AddChild(textFrame, true);
    // Whole-number division: a row 53 high leaves 51 for the text frame and a fifth of 10, so the
    // name sits at y 10 and the price at y 30.
    const int32_t fifth = textHeight / kTextFifths;
    textFrame->AddChild(MakeRowText(FormatLocalizedText(type.name), 1, fifth, textWidth - 2, fifth), true);
    textFrame->AddChild(MakeRowText(FormatLocalizedText(str(kCostLabel), FormatMoney(PriceOf(type))), 1,
                                    3 * fifth, textWidth - 2, fifth),
                        true);
}

bool VehicleBuyItem::OnMouseDown(const TPoint&)
{
    const std::vector<VehicleType>& types = GetGameShell().game.vehicleTypes;
    // The list is read afresh at the click, so the index is checked again; a bad one leaves the
    // click unhandled.
    if (m_typeIndex < 0 || static_cast<size_t>(m_typeIndex) >= types.size())
        return false;
    const str name = FormatLocalizedText(types[static_cast<size_t>(m_typeIndex)].name);
    TWindow* panel = GetParent();
    // The view is two levels up, item to panel to view, and is looked up while the panel is still
    // open.
    VehicleEquipView* view = CastToVehicleEquipView(panel ? panel->GetParent() : nullptr);
    // The type's name is passed as a value: no text of the data reaches the box's script as source.
    ShowConfirmBox(str(VehicleEquipView::kBuyLabel), view, m_typeIndex, name, str("Yes"), str("No"));
    // The kind is checked before the cast, as the parent could be another window. Nothing of this
    // item is read after Close; keep it that way, since the panel is its parent.
    if (panel && panel->IsKindOf(VehicleBuyPanel::GetCreateFn()))
        static_cast<VehicleBuyPanel*>(panel)->Close();
    return true;
}

} // namespace Skarvelans
