/*
 * Shows one aircraft type that can be bought and passes a press on as an order. SetUp is given an
 * index into the campaign's aircraft types, keeps it, and fills the row with picture, name and
 * price. A press climbs from the row to its panel and from there to the aircraft screen, which
 * checks the funds and places the order, and then the panel closes.
 */
#include "game/equipment/AirplaneBuyItem.h"

#include "engine/foundation/Log.h"
#include "game/campaign/FormatLocalizedText.h"
#include "game/campaign/Game.h"
#include "game/equipment/AirplaneBuyPanel.h"
#include "game/equipment/AirplaneEquipView.h"
#include "game/equipment/PopupChooser.h"
#include "game/model/AircraftType.h"
#include "game/model/Item.h"
#include "game/shell/GameShell.h"
#include "game/widgets/FormatMoney.h"

using namespace KW50;

namespace Skarvelans
{

namespace
{
constexpr char kBuyFrame[] = "ui_screens/ui_vehicles/buypanel";
constexpr int32_t kBuyFrameBorder = 4;
const TColor kBuyText{0.0f, 0.0f, 0.0f, 1.0f};
} // namespace

AirplaneBuyItem::AirplaneBuyItem() = default;

AirplaneBuyItem::~AirplaneBuyItem() = default;

TWindow* AirplaneBuyItem::Create()
{
    return new AirplaneBuyItem;
}

TWindow::TTypeTag AirplaneBuyItem::GetCreateFn()
{
    return reinterpret_cast<TTypeTag>(&AirplaneBuyItem::Create);
}

const char* AirplaneBuyItem::GetClassName() const
{
    return "AirplaneBuyItem";
}

bool AirplaneBuyItem::IsKindOf(TTypeTag tag) const
{
    return tag == GetCreateFn() || TWindow::IsKindOf(tag);
}

bool AirplaneBuyItem::IsA(TTypeTag tag) const
{
    return IsKindOf(tag);
}

void AirplaneBuyItem::SetUp(const TRect& rect, int32_t typeIndex)
{
    // Kept even when it's out of range; BuyAirplane checks the range again, so a press on such a
    // row buys nothing.
    m_typeIndex = typeIndex;
    const Game& game = GetGameShell().game;
    if (typeIndex < 0 || typeIndex >= static_cast<int32_t>(game.aircraftTypes.size()))
    {
        // An unknown type still gets the full row size, twice the rectangle's width, but no frames
        // or text.
        SetPosition(rect.left, rect.top);
        SetSize(2 * (rect.right - rect.left), rect.bottom - rect.top);
        return;
    }
    const AircraftType& type = game.aircraftTypes[static_cast<size_t>(typeIndex)];
    TWindow& textFrame = LayOutChooserRow(*this, rect, str(kBuyFrame), kBuyFrameBorder, type.image);
    const int32_t frameWidth = textFrame.GetWidth();
    const int32_t frameHeight = textFrame.GetHeight();
    // The price comes from the item entry with the type's name. Without one the row shows 0, but
    // BuyAirplane refuses the type instead of giving it away.
    const Item* item = game.FindItem(type.name);
    if (!item)
        LogWrite(str("AirplaneBuyItem: the aircraft type ") + type.name + str(" has no item entry and no price"));
    // Sizes are fractions of the frame's height, so the text scales with the row: for a frame 100
    // high, the name works with 20 and the price line starts from 60.
    AddChooserText(textFrame, FormatLocalizedText(type.name), frameHeight / 5, frameWidth - 2, frameHeight / 5,
                   frameHeight / 5, kBuyText);
    AddChooserText(textFrame, FormatLocalizedText(str("VEQ.COST"), FormatMoney(item ? item->sellValue : 0)),
                   3 * frameHeight / 5, frameWidth - 2, frameHeight / 5, frameHeight / 10, kBuyText);
}

bool AirplaneBuyItem::OnMouseDown(const TPoint&)
{
    // The row relies on its place in the tree, with the panel as parent and the screen as
    // grandparent. If the grandparent is something else, nothing is bought, yet the panel still
    // closes.
    TWindow* panel = GetParent();
    if (AirplaneEquipView* screen = CastToAirplaneEquipView(panel ? panel->GetParent() : nullptr))
        screen->BuyAirplane(m_typeIndex);
    // Closing comes after the purchase, while the chain from row to screen is still in place.
    if (panel && panel->IsKindOf(AirplaneBuyPanel::GetCreateFn()))
        static_cast<AirplaneBuyPanel*>(panel)->Close();
    return true;
}

} // namespace Skarvelans
