/*
 * Draws a troop card and keeps it in step with the soldier or vehicle it stands for. Init builds a
 * fixed tree of named children, and SetSoldier, SetVehicle and SetHighlight later find them by
 * name, so the tree must exist before they can show anything. Setting a soldier clears the vehicle
 * pointer and the other way round, so at most one of the two is set. The mouse handlers pass the
 * soldier pointer to the current boarding grid and register the card with the top modal window
 * while it is hovered.
 */
#include "game/equipment/TroopSlot.h"

#include "engine/render/TTextGraphic.h"
#include "engine/ui/TModalWindow.h"
#include "engine/ui/TText.h"
#include "engine/ui/TWindowManager.h"
#include "game/equipment/BoardingSlotContainer.h"
#include "game/model/Soldier.h"
#include "game/model/Vehicle.h"
#include "game/widgets/DragSource.h"
#include "game/widgets/NonUniformScaledImage.h"
#include "game/widgets/ScalingText.h"
#include "game/widgets/ShrinkTextToFit.h"
#include "game/widgets/TiledImage.h"
#include "game/widgets/WidgetCommon.h"

#include <algorithm>
#include <cmath>

using namespace KW50;

namespace Skarvelans
{

namespace
{
constexpr char kTroopFrame[] = "uitextures/weaponframe2";
constexpr char kTroopHighlight[] = "uitextures/soldierframe";
constexpr char kTroopNoPicture[] = "uitextures/transparent";
constexpr char kTroopFont[] = "fonts/skarvelans.mvec";
constexpr char kNumberPlaceholder[] = "number";
constexpr char kNamePlaceholder[] = "Callsign";
constexpr char kSeatFormat[] = "%d";
constexpr int32_t kTroopFrameBorder = 2;
constexpr int32_t kTroopHighlightBorder = 3;
// The picture is a little taller than wide.
constexpr float kTroopFrameAspect = 1.0793651f;
// The rank badge's side against the picture's width.
constexpr float kRankShare = 0.325f;
// The texts' size against the screen's height.
constexpr float kTroopFontShare = 0.014f;
constexpr int32_t kNumberInset = 3;
constexpr int32_t kNumberOutline = 1;
constexpr int32_t kTroopNumberLayout = TText::kHAlignLeft | TText::kVAlignTop;
constexpr int32_t kTroopNameLayout = TText::kHAlignCenter | TText::kVAlignCenter;
const TColor kTroopWhite{1.0f, 1.0f, 1.0f, 1.0f};
const TColor kTroopBlack{0.0f, 0.0f, 0.0f, 1.0f};
const TColor kNoBackground{0.0f, 0.0f, 0.0f, 0.0f};
// The highlighted name line is filled black over this share of its height.
constexpr float kHighlightBand = 0.7f;
constexpr float kFullBand = 1.0f;

ScalingText* AddTroopText(TWindow& parent, const char* name, const char* text, int32_t x, int32_t y,
                          int32_t width, int32_t height, int32_t layout, int32_t size, const TColor& colour)
{
    auto* label = new ScalingText;
    label->SetName(str(name));
    label->SetPosition(x, y);
    label->Setup(str(text), std::max(width, 1), std::max(height, 1), layout, str(kTroopFont), size, colour);
    label->SetFontSize(size);
    label->SetNormalColour(colour);
    // Normal and hover colour are the same, so the text does not change colour when the mouse is
    // over it.
    label->SetHoverColour(colour);
    parent.AddChild(label, true);
    return label;
}

// The text again at the card's font size, then smaller while it does not fit its window (never below 1).
void SetTroopText(ScalingText& label, const str& text, int32_t size, bool shrink)
{
    // The size is put back on both the graphic and the label before the new text is set. Otherwise
    // a name shrunk for one soldier would leave the next, shorter name small as well.
    if (TTextGraphic* graphic = label.GetGraphic())
        graphic->SetSize(size);
    label.SetFontSize(size);
    label.SetText(text);
    if (shrink)
        ShrinkTextToFit(label, label.GetWidth(), label.GetHeight());
}

// Sets the current, normal and hover colours together, so that none of them keeps the colour from
// before the highlight changed.
void SetTextColour(ScalingText& label, const TColor& colour)
{
    label.SetColor(colour);
    label.SetNormalColour(colour);
    label.SetHoverColour(colour);
}

TModalWindow* TopModal()
{
    // Null when there is no window manager or no modal window is open; callers must check.
    TWindowManager* manager = GetWindowManager();
    return manager ? manager->GetTopModal() : nullptr;
}
} // namespace

TroopSlot::TroopSlot() = default;

TroopSlot::~TroopSlot()
{
    // OnMouseMove may have registered this card with the top modal, so it is taken off again
    // before the object is gone.
    if (TModalWindow* top = TopModal())
        top->RemoveTracked(this);
}

TWindow* TroopSlot::Create()
{
    return new TroopSlot;
}

TWindow::TTypeTag TroopSlot::GetCreateFn()
{
    return reinterpret_cast<TTypeTag>(&TroopSlot::Create);
}

const char* TroopSlot::GetClassName() const
{
    return "TroopSlot";
}

bool TroopSlot::IsKindOf(TTypeTag tag) const
{
    return tag == GetCreateFn() || TWindow::IsKindOf(tag);
}

bool TroopSlot::IsA(TTypeTag tag) const
{
    return IsKindOf(tag);
}

void TroopSlot::Init(TWindowStyle& style)
{
    TWindow::Init(style);
    // BuildChildren lays everything out from the card's width and height, so it runs after the
    // base class has done its part.
    BuildChildren();
}

int32_t TroopScreenHeight()
{
    TWindowManager* manager = GetWindowManager();
    const TRect screen = manager ? manager->GetRootRect() : TRect();
    return screen.bottom - screen.top;
}

int32_t TroopSlot::FontSize()
{
    // Rounded down, then raised to the smallest font size if needed: a screen 1080 high gives
    // 15.12, so 15. Without a window manager the height is 0 and the smallest size is used.
    const auto size = static_cast<int32_t>(std::floor(kTroopFontShare * static_cast<float>(TroopScreenHeight())));
    return std::max(size, WidgetCommon::kSmallestFontSize);
}

void TroopSlot::BuildChildren()
{
    // Old children go first, so that a rebuild does not leave two windows of the same name for the
    // setters to find.
    DeleteChildren();
    const int32_t width = GetWidth();
    const int32_t height = GetHeight();
    // A card 100 wide and 130 high gets a frame 107 high, a picture of 98 by 105 inside its
    // one-pixel edge, and a name line from y 107 with the remaining 23 pixels.
    const auto frameHeight = static_cast<int32_t>(std::floor(static_cast<float>(width) * kTroopFrameAspect));
    const int32_t size = FontSize();

    auto* frame = new TiledImage;
    frame->SetName(str(kFrame));
    frame->SetImage(str(kTroopFrame), kTroopFrameBorder);
    frame->SetSize(width, frameHeight);
    AddChild(frame, true);

    auto* picture = new DragSource;
    picture->SetName(str(kImage));
    picture->SetImage(str(kTroopNoPicture));
    picture->SetPosition(1, 1);
    picture->SetSize(width - 2, frameHeight - 2);
    // The card's picture is no item: it has no double-click give-back.
    picture->doubleClickEnabled = false;
    frame->AddChild(picture, true);

    // Number and badge are children of the picture, which is a child of the frame. The setters
    // therefore search for them at unlimited depth, while the frame and the highlight are looked
    // for at depth 1.
    ScalingText* number = AddTroopText(*picture, kNumber, kNumberPlaceholder, kNumberInset, kNumberInset,
                                       picture->GetWidth(), picture->GetHeight(), kTroopNumberLayout, size, kTroopWhite);
    number->SetOutline(kNumberOutline);
    number->SetText(str(kNumberPlaceholder));

    const auto rankSide = static_cast<int32_t>(std::floor(static_cast<float>(width - 2) * kRankShare));
    auto* rank = new NonUniformScaledImage;
    rank->SetName(str(kRank));
    rank->SetImage(str(kTroopNoPicture));
    // Puts the badge in the picture's lower right corner: a picture of 98 by 105 gives a side of
    // 31 and the position 67, 74.
    rank->SetPosition(picture->GetWidth() - rankSide, picture->GetHeight() - rankSide);
    rank->SetSize(rankSide, rankSide);
    picture->AddChild(rank, true);

    AddTroopText(*this, kNameLine, kNamePlaceholder, 0, frameHeight, width, height - frameHeight, kTroopNameLayout, size,
                 kTroopBlack);
}

// A null soldier clears both pointers and returns, leaving the children with what they showed
// before. Otherwise a child that is not found is skipped and the rest are still updated.
void TroopSlot::SetSoldier(Soldier* soldier)
{
    m_soldier = soldier;
    m_vehicle = nullptr;
    if (!soldier)
        return;
    if (auto* picture = CastToDragSource(FindChild(str(kImage), kUnlimitedDepth)))
    {
        picture->SetTexture(soldier->GetPortraitImage());
        picture->SetModelObject(soldier);
        picture->imageScale = 1.0f;
    }
    if (auto* name = dynamic_cast<ScalingText*>(FindChild(str(kNameLine), kUnlimitedDepth)))
        SetTroopText(*name, soldier->GetRankedName(), FontSize(), true);
    if (auto* number = dynamic_cast<ScalingText*>(FindChild(str(kNumber), kUnlimitedDepth)))
        number->SetText(str::Format(kSeatFormat, soldier->squadNumber + 1));
    if (auto* rank = dynamic_cast<NonUniformScaledImage*>(FindChild(str(kRank), kUnlimitedDepth)))
    {
        // An earlier SetVehicle on the same card may have hidden the badge.
        rank->SetVisible(true);
        rank->SetTexture(soldier->GetRankImage(false));
    }
}

void TroopSlot::SetVehicle(Vehicle* vehicle)
{
    m_vehicle = vehicle;
    m_soldier = nullptr;
    if (!vehicle)
        return;
    if (auto* picture = CastToDragSource(FindChild(str(kImage), kUnlimitedDepth)))
    {
        picture->SetTexture(vehicle->GetImagePath(true));
        picture->SetModelObject(vehicle);
        picture->imageScale = 1.0f;
    }
    // An empty callsign falls back to the vehicle's name. Unlike a soldier's name the text is not
    // shrunk, but its size is still reset, as the card may have shown a shrunk name before.
    if (auto* name = dynamic_cast<ScalingText*>(FindChild(str(kNameLine), kUnlimitedDepth)))
        SetTroopText(*name, vehicle->callsign.IsNotEmpty() ? vehicle->callsign : vehicle->name, FontSize(), false);
    if (auto* number = dynamic_cast<ScalingText*>(FindChild(str(kNumber), kUnlimitedDepth)))
        number->SetText(str::Format(kSeatFormat, vehicle->squadNumber + 1));
    if (TWindow* rank = FindChild(str(kRank), kUnlimitedDepth))
        rank->SetVisible(false);
}

void TroopSlot::SetHighlight(bool on)
{
    TWindow* highlight = FindChild(str(kHighlight), 1);
    // If the search answers with the card itself, that counts as no highlight; otherwise switching
    // off would remove and destroy the card.
    if (highlight == this)
        highlight = nullptr;
    auto* name = dynamic_cast<ScalingText*>(FindChild(str(kNameLine), kUnlimitedDepth));
    // No field records the state: the highlight is on exactly when the child of that name exists.
    if (on && !highlight)
    {
        const TWindow* frame = FindChild(str(kFrame), 1);
        auto* ring = new TiledImage;
        ring->SetName(str(kHighlight));
        ring->SetImage(str(kTroopHighlight), kTroopHighlightBorder);
        if (frame)
        {
            ring->SetPosition(frame->GetRect().left, frame->GetRect().top);
            ring->SetSize(frame->GetWidth(), frame->GetHeight());
        }
        // Over the frame: the front child is drawn last.
        AddChild(ring, true);
        if (name)
        {
            name->SetBackground(kTroopBlack, kHighlightBand);
            SetTextColour(*name, kTroopWhite);
        }
    }
    else if (!on && highlight)
    {
        // The ring is detached first, so the next search no longer finds it even if the manager
        // destroys it later. Without a manager it is deleted here.
        RemoveChild(highlight);
        if (TWindowManager* manager = GetWindowManager())
            manager->SafeDestroyWindow(highlight);
        else
            delete highlight;
        if (name)
        {
            name->SetBackground(kNoBackground, kFullBand);
            SetTextColour(*name, kTroopBlack);
        }
    }
}

bool TroopSlot::OnMouseMove(const TPoint&)
{
    if (TModalWindow* top = TopModal())
        top->AddTracked(this);
    // A vehicle card has no soldier and passes null, the same value OnMouseLeave passes to end the
    // highlighting.
    if (CurrentBoardingGrid)
        CurrentBoardingGrid->Highlight(m_soldier);
    return false;
}

bool TroopSlot::OnMouseLeave()
{
    if (TModalWindow* top = TopModal())
        top->RemoveTracked(this);
    if (CurrentBoardingGrid)
        CurrentBoardingGrid->Highlight(nullptr);
    return false;
}

TroopSlot* CastToTroopSlot(TWindow* window)
{
    return window && window->IsKindOf(TroopSlot::GetCreateFn()) ? static_cast<TroopSlot*>(window) : nullptr;
}

} // namespace Skarvelans
