/*
 * Builds one row of the aircraft list out of child windows and reacts when the row is selected.
 * SetAirplane has to run first, on a row that already has its width: it fixes the height, names
 * the row and adds the children. A null craft marks the purchase row, and SetSelected later reads
 * that same null to decide whether to open the purchase panel. Text sizes follow the screen
 * window's height, while the bars' height and colour come from Lua globals. SetAirplane adds
 * children and removes none, so a row is filled once and replaced rather than refilled.
 */
#include "game/equipment/AirplaneListItem.h"

#include "engine/ui/TLuaTable.h"
#include "engine/ui/TText.h"
#include "engine/ui/TWindowManager.h"
#include "engine/ui/TWindowScript.h"
#include "game/basescreens/FindChildAs.h"
#include "game/campaign/FormatLocalizedText.h"
#include "game/equipment/AirplaneBuyPanel.h"
#include "game/equipment/AirplaneEquipView.h"
#include "game/model/Airplane.h"
#include "game/model/AlienBase.h"
#include "game/widgets/AddChildAt.h"
#include "game/widgets/NonUniformScaledImage.h"
#include "game/widgets/ProgressBar.h"
#include "game/widgets/ScalingText.h"
#include "game/widgets/TiledImage.h"

#include <algorithm>
#include <cmath>
#include <memory>

using namespace KW50;

namespace Skarvelans
{

namespace
{

constexpr char kRowFont[] = "fonts/skarvelans.mvec";
constexpr char kRowFrame[] = "uitextures/weaponframe2";
constexpr char kBarFrame[] = "uitextures/blackframe";
constexpr char kWhiteTexture[] = "uitextures/white";
constexpr char kFrameName[] = "frame";
constexpr char kNameLabel[] = "namelabel";
// Lua globals read by AddBar: a number for the bars' height and a table whose "color" entry tints
// them.
constexpr char kBarHeightGlobal[] = "g_aeqpbarheight";
constexpr char kBarColourGlobal[] = "g_aeqpbarcolor";
constexpr int32_t kFrameBorder = 2;
constexpr int32_t kBarBorder = 1;
// The row's height for its width: the framed picture keeps its 1.6 aspect, the name takes the rest.
constexpr float kPictureShare = 0.5f;
constexpr float kPictureAspect = 1.6f;
constexpr int32_t kRowExtra = 14;
// Font sizes as shares of the screen window's height, turned into whole pixels by FontSize.
constexpr float kNameFontShare = 0.015f;
constexpr float kCaptionFontShare = 0.012f;
constexpr int32_t kMiddleLeft = TText::kVAlignCenter | TText::kHAlignLeft;
constexpr int32_t kMiddleCentre = TText::kVAlignCenter | TText::kHAlignCenter;
constexpr float kBarPercent = 100.0f;
const TColor kBlack{0.0f, 0.0f, 0.0f, 1.0f};
const TColor kWhiteColour{1.0f, 1.0f, 1.0f, 1.0f};
const TColor kNoColour{0.0f, 0.0f, 0.0f, 0.0f};
const TColor kBackdrop{0.5f, 0.5f, 0.5f, 1.0f};

// Gives 0 while there is no window manager or no screen window, so sizes derived from it can be 0
// too.
int32_t ScreenHeight()
{
    TWindowManager* manager = GetWindowManager();
    const TWindow* root = manager ? manager->GetScreenWindow() : nullptr;
    return root ? root->GetHeight() : 0;
}

int32_t FontSize(float share)
{
    return static_cast<int32_t>(std::floor(share * static_cast<float>(ScreenHeight())));
}

} // namespace

AirplaneListItem::AirplaneListItem() = default;

AirplaneListItem::~AirplaneListItem() = default;

TWindow* AirplaneListItem::Create()
{
    return new AirplaneListItem;
}

// The address of Create serves as the class's type tag, which IsKindOf compares before it asks the
// base class.
TWindow::TTypeTag AirplaneListItem::GetCreateFn()
{
    return reinterpret_cast<TTypeTag>(&AirplaneListItem::Create);
}

const char* AirplaneListItem::GetClassName() const
{
    return "AirplaneListItem";
}

bool AirplaneListItem::IsKindOf(TTypeTag tag) const
{
    return tag == GetCreateFn() || TWindow::IsKindOf(tag);
}

// Gives the same answer as IsKindOf, so a base class's tag matches here as well.
bool AirplaneListItem::IsA(TTypeTag tag) const
{
    return IsKindOf(tag);
}

int32_t AirplaneListItem::HeightFor(int32_t width)
{
    // A width of 200 gives (100 - 2) / 1.6 = 61.25, rounded down to 61, and 75 with the extra 14.
    const float picture = (static_cast<float>(width) * kPictureShare - 2.0f) / kPictureAspect;
    return static_cast<int32_t>(std::floor(picture)) + kRowExtra;
}

void AirplaneListItem::SetAirplane(Airplane* airplane, const str& name)
{
    m_airplane = airplane;
    const int32_t width = GetWidth();
    const int32_t height = HeightFor(width);
    SetSize(width, height);
    // Both columns are this wide and the right one starts at width / 2 + 2, which leaves a gap of
    // 4 between them: a width of 200 gives columns from 0 to 98 and from 102 to 200.
    const int32_t half = width / 2 - 2;

    auto* frame = AddChildAt(*this, new TiledImage, 0, 0, half, height);
    frame->SetName(str(kFrameName));
    frame->SetImage(str(kRowFrame), kFrameBorder);
    const int32_t frameWidth = frame->GetWidth();
    const int32_t frameHeight = frame->GetHeight();

    if (!airplane)
    {
        // The fixed name lets the list tell this row from a craft's. The branch returns before a
        // name label or bars are made, so m_nameLabel stays null and SetSelected has to test it.
        SetName(str(kPurchaseRow));
        auto* text = new TText;
        // The purchase text stands beside the row's frame, on the screen's dark background, in the size
        // of the craft names above it: a size taken from the row's height stood out over the whole screen.
        text->Setup(FormatLocalizedText(str("BuyPlane")), half, height, kMiddleCentre, str(kRowFont),
                    FontSize(kNameFontShare), kWhiteColour);
        text->SetPosition(width / 2 + 2, 0);
        AddChild(text, true);
        return;
    }

    // A caller passes a name when the row must not answer to the craft's key, as with the
    // "construction_" rows of display copies.
    SetName(name.IsNotEmpty() ? name : airplane->GetName());
    // The grey backdrop takes the same rectangle as the picture, one pixel inside the frame on
    // each side, and is added ahead of it.
    auto* backdrop = AddChildAt(*frame, new NonUniformScaledImage, 1, 1, frameWidth - 2, frameHeight - 2);
    backdrop->SetImage(str(kWhiteTexture));
    backdrop->SetTint(kBackdrop);
    auto* picture = AddChildAt(*frame, new NonUniformScaledImage, 1, 1, frameWidth - 2, frameHeight - 2);
    picture->SetImage(AlienBase::GetPictureName(*airplane));

    const str shownName = airplane->callsign.IsNotEmpty() ? airplane->callsign : airplane->GetDisplayName();
    m_nameLabel = new ScalingText;
    m_nameLabel->SetName(str(kNameLabel));
    // The colour passed here is zero in all components, alpha included; SetSelected gives the
    // label its white or black, so unselected rows need that call too.
    m_nameLabel->Setup(shownName + str("  "), half, frameHeight / 4, kMiddleLeft, str(kRowFont),
                       FontSize(kNameFontShare), kNoColour);
    m_nameLabel->SetText(shownName + str("  "));
    m_nameLabel->SetPosition(width / 2 + 2, 0);
    AddChild(m_nameLabel, true);

    const int32_t fuel = static_cast<int32_t>(std::floor(kBarPercent * airplane->GetFuelFraction()));
    // Rounded down so that slight damage shows: 59 of 60 gives 98, not 100. A craft type without
    // hull points gets 0 instead of a division by zero.
    const int32_t hull = airplane->maxHull > 0
                             ? static_cast<int32_t>(std::floor(kBarPercent * airplane->hull /
                                                               static_cast<float>(airplane->maxHull)))
                             : 0;
    // The bar tops are tenths of the frame's height, multiplied before the integer division: a
    // height of 75 puts them at 37, 52 and 67.
    AddBar("AEQ.FuelBar", 5 * frameHeight / 10, fuel);
    AddBar("AEQ.AmmoBar", 7 * frameHeight / 10, static_cast<int32_t>(kBarPercent));
    AddBar("AEQ.HealthBar", 9 * frameHeight / 10, hull);
}

// Puts a caption and its bar in the right column. The top belongs to the bar; the caption stands
// directly above it, higher by its font size. The value is a percentage.
void AirplaneListItem::AddBar(const char* caption, int32_t top, int32_t value)
{
    const int32_t half = GetWidth() / 2 - 2;
    const int32_t x = GetWidth() / 2 + 2;
    const int32_t size = FontSize(kCaptionFontShare);
    auto* text = new ScalingText;
    text->Setup(FormatLocalizedText(str(caption)), half, std::max(size, 1), kMiddleLeft, str(kRowFont), size,
                kWhiteColour);
    text->SetPosition(x, top - size);
    AddChild(text, true);

    int32_t barHeight = 0;
    TColor colour = kNoColour;
    TWindowManager* manager = GetWindowManager();
    // Without a script the bar keeps a height of 0 and the transparent colour.
    if (TScript* script = manager ? manager->GetScript() : nullptr)
    {
        barHeight = static_cast<int32_t>(std::floor(script->GetGlobalNumber(str(kBarHeightGlobal))));
        // The table object belongs to this function and is deleted at the end of the block; a null
        // one leaves the colour as it was.
        const std::unique_ptr<TLuaTable> table(script->GetGlobalTable(str(kBarColourGlobal)));
        if (table)
            colour = table->GetColor("color", kNoColour);
    }
    auto* bar = AddChildAt(*this, new ProgressBar, x, top, half, barHeight);
    bar->Setup(barHeight, str(kWhiteTexture), str(kBarFrame), kBarBorder, colour);
    bar->SetValue(value);
}

// Does two separate things: it restyles the name label of a craft's row, and for a purchase row
// that becomes selected it replaces the purchase panel. The second part needs the row to be in the
// window tree already, since it searches upwards for the aircraft screen.
void AirplaneListItem::SetSelected(bool selected)
{
    if (m_nameLabel)
    {
        // Only the selected row's name is outlined.
        m_nameLabel->SetOutline(selected ? 1 : 0);
        m_nameLabel->SetColor(selected ? kWhiteColour : kBlack);
        m_nameLabel->SetText(m_nameLabel->GetRawText());
    }
    if (!selected || m_airplane)
        return;
    AirplaneEquipView* screen = FindAirplaneEquipViewAbove(this);
    // Comparing with this covers a search that answers with the row itself instead of a child; the
    // search for an open panel below is guarded in the same way.
    const TWindow* frame = FindChild(str(kFrameName), 1);
    if (!screen || !frame || frame == this)
        return;
    // The panel stands over the list, reaching two frame widths left of the row's frame.
    TRect anchor = frame->GetScreenRectCopy();
    // With a frame from 600 to 698 the shift is 196, so the panel's anchor starts at 404 in screen
    // coordinates.
    const int32_t shift = 2 * (anchor.right - anchor.left);
    TPoint topLeft(anchor.left - shift, anchor.top);
    // The panel becomes a child of the aircraft screen, so its corner is converted to that
    // window's coordinates. The rectangle is then rebuilt from the corner with the frame's own
    // width and height.
    screen->ScreenToClient(topLeft);
    anchor = TRect(topLeft.x, topLeft.y, topLeft.x + (anchor.right - anchor.left), topLeft.y + (anchor.bottom - anchor.top));
    // One panel at a time: a second selection replaces the first.
    if (TWindow* open = screen->FindChild(str(AirplaneBuyPanel::kWindowName), 1); open && open != screen)
        if (open->IsKindOf(AirplaneBuyPanel::GetCreateFn()))
            static_cast<AirplaneBuyPanel*>(open)->Close();
    auto* panel = new AirplaneBuyPanel;
    if (!panel->Fill(anchor, screen->IsInterceptorsMode()))
    {
        // The panel has no parent yet at this point, so nothing else would free it. The panel that
        // was open before has been closed by now in either case.
        delete panel;
        return;
    }
    screen->AddChild(panel, true);
}

AirplaneListItem* CastToAirplaneListItem(TWindow* window)
{
    return window && window->IsKindOf(AirplaneListItem::GetCreateFn()) ? static_cast<AirplaneListItem*>(window)
                                                                       : nullptr;
}

} // namespace Skarvelans
