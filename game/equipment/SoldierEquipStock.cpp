/*
 * Fills the list of stores items a soldier is equipped from, and decides which filter buttons show
 * with it. The button handlers all come down to FillStockList, which walks one of the game's two
 * item tables, keeps the entries of one category that the organisation can have, and builds a row
 * for each from one or two AddStockPart pieces: the item and, for a weapon, its clip. The number
 * from StockCount steers how a piece looks and behaves, with INT_MAX standing for an unlimited
 * item. Each fill clears the list first, so a change of category leaves no old rows behind.
 */
#include "game/equipment/SoldierEquipView.h"

#include "engine/render/TTexture.h"
#include "engine/ui/TButton.h"
#include "engine/ui/TText.h"
#include "game/campaign/FormatLocalizedText.h"
#include "game/campaign/Game.h"
#include "game/model/Base.h"
#include "game/model/Ammo.h"
#include "game/model/EquipmentCopies.h"
#include "game/model/Weapon.h"
#include "game/shell/GameShell.h"
#include "game/shell/InitGame.h"
#include "game/widgets/ListControl.h"
#include "game/widgets/NonUniformScaledImage.h"
#include "game/widgets/TooltipRect.h"

#include <algorithm>
#include <climits>
#include <cmath>

using namespace KW50;

namespace Skarvelans
{

namespace
{

constexpr char kStockList[] = "weaponlist";
constexpr char kRowTexture[] = "uitextures/white";
const TColor kRowTint{0.68f, 0.68f, 0.68f, 1.0f};
const TColor kCountColour{1.0f, 1.0f, 1.0f, 1.0f};
constexpr int32_t kRowMargin = 1;
// Pictures wider than this are scaled down to the row rather than stretched up to it.
constexpr int32_t kWidestPicture = 512;
// The weapon takes eight tenths of the row, less this; its clip the rest, less kClipGap plus one.
constexpr int32_t kWeaponShareTenths = 8;
// Counted in tenths of a pixel, since it is taken off before the division by ten: a row 200 wide
// gives (200 * 8 - 16) / 10 = 158 for the weapon.
constexpr int32_t kWeaponShareLess = 16;
constexpr int32_t kClipGap = 3;
// The left margin plus the gap, so that the clip ends at the row's right edge. In the row of 200
// the clip is 200 - 158 - 4 = 38 wide and starts at 1 + 158 + 3 = 162, which ends at 200.
constexpr int32_t kClipLess = 4;
constexpr int32_t kCountInset = 4;
constexpr int32_t kCountLayout = 10;
constexpr float kCountPoints = 12.0f;
constexpr float kInfinityFactor = 1.2f;
constexpr float kInfinityTurn = 90.0f;
constexpr char kCountFont[] = "fonts/skarvelans.mvec";
constexpr char kNoAmmo[] = "none";
constexpr char kRocketType[] = "ammo.rocket";
constexpr char kDescriptionSuffix[] = ".desc";
// The tech buttons and the weapon damage types that make them worth showing.
struct TechButton
{
    const char* name;
    int32_t damageType;
};
constexpr TechButton kTechButtons[] = {
    {"laser", Weapon::kLaser}, {"plasma", Weapon::kPlasma}, {"mag", Weapon::kMAG}};

// Whether the organisation can have the item: it is known, produced or unlimited, and not disabled.
bool IsStockAvailable(const str& name)
{
    const Game& game = GetGameShell().game;
    return game.FindItem(name) &&
           (game.corporation.IsItemInProduction(name) || game.IsItemUnlimited(name)) &&
           !game.corporation.IsItemDisabled(name);
}

// INT_MAX marks an unlimited item, and AddStockPart tests for exactly that value. The mark is
// given before the base is looked at, so unlimited items keep it without a base, while the rest
// then count as zero.
int32_t StockCount(const Base* base, const str& name)
{
    const Game& game = GetGameShell().game;
    if (game.IsItemUnlimited(name))
        return INT_MAX;
    return base ? base->GetItemCount(game.FindItem(name)) : 0;
}

// At least 1, even without a texture, because callers divide by it.
int32_t TextureWidth(const std::shared_ptr<TTexture>& texture)
{
    return texture ? std::max(texture->GetWidth(), 1) : 1;
}

// May be 0, unlike the width: the one division by a picture's height tests for that first.
int32_t TextureHeight(const std::shared_ptr<TTexture>& texture)
{
    return texture ? std::max(texture->GetHeight(), 0) : 0;
}

// One part of a row: the background, the item's picture over it, the drag source over the picture and
// the stock count; the source is returned for its binding to the stores.
DragSource* AddStockPart(TWindow& row, const Equipable& item, int32_t count, int32_t x, int32_t width,
                         int32_t height, SoldierEquipView& screen)
{
    auto* background = new NonUniformScaledImage;
    background->SetImage(str(kRowTexture));
    background->SetTint(kRowTint);
    background->SetPosition(x, kRowMargin);
    background->SetSize(width, height);
    row.AddChild(background, true);

    const std::shared_ptr<TTexture> texture = item.GetTexture();
    float pictureWidth = static_cast<float>(TextureWidth(texture));
    float pictureHeight = static_cast<float>(TextureHeight(texture));
    // The picture only ever shrinks, in two steps that keep its proportions. A texture of 400 by
    // 100 in a part of 158 by 50 becomes 158 by 39.5, which fits the height as well. The second
    // step can only narrow the picture further, so the first limit still holds after it.
    if (pictureWidth > static_cast<float>(width))
    {
        pictureHeight *= static_cast<float>(width) / pictureWidth;
        pictureWidth = static_cast<float>(width);
    }
    if (pictureHeight > static_cast<float>(height) && pictureHeight > 0.0f)
    {
        pictureWidth *= static_cast<float>(height) / pictureHeight;
        pictureHeight = static_cast<float>(height);
    }
    const auto shownWidth = static_cast<int32_t>(pictureWidth);
    const auto shownHeight = static_cast<int32_t>(pictureHeight);
    auto* picture = new NonUniformScaledImage;
    picture->SetTexture(texture);
    // Measured from the background's corner, so this centres the picture in its part: the one of
    // 158 by 39 sits at 0, 5.
    picture->SetPosition((width - shownWidth) / 2, (height - shownHeight) / 2);
    picture->SetSize(shownWidth, shownHeight);
    background->AddChild(picture, true);

    const str description = item.name + str(kDescriptionSuffix);
    auto* source = new DragSource;
    source->SetName(str("ds.") + item.name);
    source->SetSize(shownWidth, shownHeight);
    source->SetTexture(texture);
    // The source carries a clone, so the entry in the game's own table is not the object that gets
    // dragged.
    source->SetObject(CloneEquipable(item));
    source->doubleClickHandler = &screen;
    source->SetTooltipText(description);
    // The share of its texture's width at which the picture is drawn, 158 / 400 = 0.395 in the
    // case above.
    source->imageScale = static_cast<float>(shownWidth) / static_cast<float>(TextureWidth(texture));
    source->doubleClickEnabled = true;
    source->SetFlags(count >= 1 ? source->GetFlags() | TWindow::kFlagShown : source->GetFlags() & ~TWindow::kFlagShown);
    picture->AddChild(source, true);

    // The drag source is switched off at zero, so a separate area of the same size carries the
    // item's tooltip.
    if (count == 0)
    {
        auto* tip = new TooltipRect;
        tip->SetSize(shownWidth, shownHeight);
        tip->SetTooltip(ItemTooltipText(description, item.name), false, true);
        picture->AddChild(tip, true);
    }

    const bool unlimited = count == INT_MAX;
    const float factor = unlimited ? kInfinityFactor : 1.0f;
    auto* quantity = new TText;
    quantity->SetName(str("quantity"));
    const int32_t boxWidth = std::max(width - kCountInset, 1);
    const int32_t boxHeight = std::max(height - kCountInset, 1);
    quantity->Setup(unlimited ? FormatLocalizedText(str("Infinity")) : str::Format("%d", count), boxWidth,
                    boxHeight, kCountLayout, str(kCountFont),
                    static_cast<int32_t>(std::floor(GetScreenLayout().screenScaleY * kCountPoints * factor)),
                    kCountColour);
    // Turned about the middle of its box, so that the text stays in place over the part.
    if (unlimited)
        quantity->SetRotation(kInfinityTurn, boxWidth / 2, boxHeight / 2);
    background->AddChild(quantity, true);
    return source;
}

// The height a part needs at the given width. A weapon picture narrower than 512 is measured as if
// it were 512 wide, so small weapons stay small: at width 158 a texture of 256 by 128 gets 158 *
// 128 / 512 = 39, and in a row no higher than that AddStockPart shrinks it to about half the
// width. A clip is measured by its own width and fills its part.
int32_t PartHeight(int32_t width, const std::shared_ptr<TTexture>& texture, bool clip)
{
    const int32_t across = clip ? TextureWidth(texture) : std::max(TextureWidth(texture), kWidestPicture);
    return static_cast<int32_t>(std::floor(static_cast<float>(width) * static_cast<float>(TextureHeight(texture)) /
                                           static_cast<float>(across)));
}

} // namespace

void SoldierEquipView::FillStockList(int32_t category, bool weapons)
{
    ListControl* list = Child<ListControl>(kStockList);
    if (!list)
        return;
    list->Clear();
    list->SetDrawSelection(false);
    const Game& game = GetGameShell().game;
    Base* base = GetBase();
    const std::vector<std::shared_ptr<Weapon>>& table = weapons ? game.weapons : game.equipment;
    for (const std::shared_ptr<Weapon>& entry : table)
    {
        if (!entry || entry->category != category || !IsStockAvailable(entry->name))
            continue;
        const int32_t count = StockCount(base, entry->name);
        const int32_t rowWidth = list->GetItemWidth();
        // Stays null for equipment and for the two ammo values that stand for no separate clip.
        const Ammo* clip = nullptr;
        if (weapons && entry->ammo != str(kNoAmmo) && entry->ammo != str(kRocketType))
            clip = game.FindAmmo(entry->ammo);
        const bool clipShown = clip && IsStockAvailable(clip->name);
        // The width depends on the weapon having a clip, not on the clip being shown: where the
        // clip cannot be had, its place in the row stays empty and the weapon is not widened into
        // it.
        const int32_t weaponWidth = clip ? (rowWidth * kWeaponShareTenths - kWeaponShareLess) / 10 : rowWidth;
        const int32_t clipWidth = rowWidth - weaponWidth - kClipLess;

        const int32_t weaponHeight = PartHeight(weaponWidth, entry->GetTexture(), false);
        const int32_t clipHeight = clipShown ? PartHeight(clipWidth, clip->GetTexture(), true) : 0;
        const int32_t rowHeight = std::max(weaponHeight, clipHeight) + 2 * kRowMargin;

        auto* row = new TWindow;
        row->SetName(entry->name);
        row->SetSize(rowWidth, rowHeight);
        // Both parts get the full inner height of the row, so their backgrounds line up even where
        // one picture needs less.
        DragSource* source =
            AddStockPart(*row, *entry, count, kRowMargin, weaponWidth, rowHeight - 2 * kRowMargin, *this);
        if (clipShown)
        {
            const int32_t clipCount = StockCount(base, clip->name);
            DragSource* clipSource = AddStockPart(*row, *clip, clipCount, kRowMargin + weaponWidth + kClipGap,
                                                  clipWidth, rowHeight - 2 * kRowMargin, *this);
            // A clip with none in stock is shown without being tied to the stores; the weapon's
            // source is tied whatever its count.
            if (clipCount >= 1)
                clipSource->SetStoresSource(base, str());
        }
        // Taking the weapon takes a clip with it when the stores hold one.
        source->SetStoresSource(base, clipShown ? clip->name : str());
        list->AddChild(row, true);
    }
}

void SoldierEquipView::FillWeaponList(int32_t category)
{
    FillStockList(category, true);
}

void SoldierEquipView::FillEquipmentList(int32_t category)
{
    FillStockList(category, false);
}

// Sets only the windows and the toggled button. The caller fills the list and must use the
// category that belongs to that button, or the lit button and the rows disagree.
void SoldierEquipView::ShowStockCategory(const char* filterShown, const char* filterHidden, const char* button)
{
    if (TWindow* window = Child<TWindow>("weaponwindow"))
        window->SetVisible(true);
    if (TWindow* shown = Child<TWindow>(filterShown))
        shown->SetVisible(true);
    if (TWindow* hidden = Child<TWindow>(filterHidden))
        hidden->SetVisible(false);
    if (TWindow* first = Child<TWindow>(button))
    {
        first->SetVisible(true);
        if (TButton* toggle = dynamic_cast<TButton*>(first))
            toggle->SetToggleState(true);
    }
}

void SoldierEquipView::OnWeaponsPressed()
{
    ShowStockCategory("weaponfilter", "equipmentfilter", "ballistics");
    FillWeaponList(Equipable::kBallistics);
}

void SoldierEquipView::OnEquipmentPressed()
{
    ShowStockCategory("equipmentfilter", "weaponfilter", "grenades");
    FillEquipmentList(Equipable::kGrenades);
}

void SoldierEquipView::OnBallisticsPressed()
{
    FillWeaponList(Equipable::kBallistics);
}

void SoldierEquipView::OnLasersPressed()
{
    FillWeaponList(Equipable::kLasers);
}

void SoldierEquipView::OnPlasmasPressed()
{
    FillWeaponList(Equipable::kPlasmas);
}

void SoldierEquipView::OnMAGsPressed()
{
    FillWeaponList(Equipable::kMAGs);
}

void SoldierEquipView::OnGrenadesPressed()
{
    FillEquipmentList(Equipable::kGrenades);
}

void SoldierEquipView::OnRocketsPressed()
{
    FillEquipmentList(Equipable::kRockets);
}

void SoldierEquipView::OnOtherPressed()
{
    FillEquipmentList(Equipable::kOther);
}

void SoldierEquipView::ShowTechButtons()
{
    TWindow* window = Child<TWindow>("weaponwindow");
    if (!window)
        return;
    const Game& game = GetGameShell().game;
    for (const TechButton& tech : kTechButtons)
    {
        TWindow* button = window->FindChild(str(tech.name), kUnlimitedDepth);
        if (!button)
            continue;
        // One weapon is enough to show the button. The match is on damage type, while the lists
        // behind the buttons filter by category.
        const bool available = std::any_of(game.weapons.begin(), game.weapons.end(), [&](const auto& weapon) {
            return weapon && weapon->damageType == tech.damageType && game.FindItem(weapon->name) &&
                   (game.corporation.IsItemInProduction(weapon->name) || game.IsItemUnlimited(weapon->name));
        });
        button->SetVisible(available);
    }
}

} // namespace Skarvelans
