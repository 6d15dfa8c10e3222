#include "game/equipment/AirplaneBuyItem.h"

#include "engine/foundation/Log.h"
#include "engine/ui/TText.h"
#include "game/campaign/FormatLocalizedText.h"
#include "game/campaign/Game.h"
#include "game/equipment/AirplaneBuyPanel.h"
#include "game/equipment/AirplaneEquipView.h"
#include "game/model/AircraftType.h"
#include "game/model/Item.h"
#include "game/shell/GameShell.h"
#include "game/widgets/FormatMoney.h"
#include "game/widgets/NonUniformScaledImage.h"
#include "game/widgets/TiledImage.h"

#include <algorithm>

using namespace KW50;

namespace Skarvelans
{

namespace
{
constexpr char kBuyFrame[] = "ui_screens/ui_vehicles/buypanel";
constexpr char kBuyFont[] = "fonts/skarvelans.mvec";
constexpr int32_t kBuyFrameBorder = 4;
constexpr int32_t kBuyTextAlign = TText::kHAlignCenter | TText::kVAlignCenter;
const TColor kBuyText{0.0f, 0.0f, 0.0f, 1.0f};

TText* AddBuyText(TWindow& frame, const str& text, int32_t y, int32_t width, int32_t height, int32_t size)
{
    auto* label = new TText;
    label->Setup(text, std::max(width, 1), std::max(height, 1), kBuyTextAlign, str(kBuyFont), size, kBuyText);
    label->SetPosition(1, y);
    frame.AddChild(label, true);
    return label;
}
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
    m_typeIndex = typeIndex;
    const int32_t width = rect.right - rect.left;
    const int32_t height = rect.bottom - rect.top;
    SetPosition(rect.left, rect.top);
    SetSize(2 * width, height);
    const Game& game = GetGameShell().game;
    if (typeIndex < 0 || typeIndex >= static_cast<int32_t>(game.aircraftTypes.size()))
        return;
    const AircraftType& type = game.aircraftTypes[static_cast<size_t>(typeIndex)];

    auto* pictureFrame = new TiledImage;
    pictureFrame->SetImage(str(kBuyFrame), kBuyFrameBorder);
    pictureFrame->SetSize(width, height);
    AddChild(pictureFrame, true);
    auto* picture = new NonUniformScaledImage;
    picture->SetImage(type.image);
    picture->SetPosition(1, 1);
    picture->SetSize(width - 2, height - 2);
    pictureFrame->AddChild(picture, true);

    auto* textFrame = new TiledImage;
    textFrame->SetImage(str(kBuyFrame), kBuyFrameBorder);
    textFrame->SetPosition(width + 1, 1);
    textFrame->SetSize(width - 2, height - 2);
    AddChild(textFrame, true);
    const int32_t frameWidth = textFrame->GetWidth();
    const int32_t frameHeight = textFrame->GetHeight();
    const Item* item = game.FindItem(type.name);
    if (!item)
        LogWrite(str("AirplaneBuyItem: the aircraft type ") + type.name + str(" has no item entry and no price"));
    AddBuyText(*textFrame, FormatLocalizedText(type.name), frameHeight / 5, frameWidth - 2, frameHeight / 5,
               frameHeight / 5);
    AddBuyText(*textFrame, FormatLocalizedText(str("VEQ.COST"), FormatMoney(item ? item->sellValue : 0)),
               3 * frameHeight / 5, frameWidth - 2, frameHeight / 5, frameHeight / 10);
}

bool AirplaneBuyItem::OnMouseDown(const TPoint&)
{
    TWindow* panel = GetParent();
    if (AirplaneEquipView* screen = CastToAirplaneEquipView(panel ? panel->GetParent() : nullptr))
        screen->BuyAirplane(m_typeIndex);
    if (panel && panel->IsKindOf(AirplaneBuyPanel::GetCreateFn()))
        static_cast<AirplaneBuyPanel*>(panel)->Close();
    return true;
}

} // namespace Skarvelans
