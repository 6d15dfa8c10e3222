/*
 * Builds the rows of the two lists in the end-of-combat window: item rows with a name, a dotted
 * leader, an optional count and a value, and soldier rows with pictures, up to three main lines of
 * text and medals. AddItemRow and AddSoldierRow create a row, size it and add it to its list
 * before they call Build, because Build reaches the list through GetParent and takes columns and
 * font from it. Item rows share one count column through GetSharedCountColumn, so the order in
 * which they are added affects where later counts stand.
 */
#include "game/groundcombat/combatwindow/debrief/CEndCombatWindow.h"

#include "game/campaign/CurrentGame.h"
#include "game/campaign/FormatLocalizedText.h"
#include "game/campaign/Game.h"
#include "game/model/Loadout.h"
#include "game/model/Soldier.h"
#include "game/widgets/ListControl.h"
#include "game/widgets/NonUniformScaledImage.h"
#include "game/widgets/ScalingText.h"
#include "game/widgets/TiledImage.h"
#include "game/widgets/TooltipRect.h"

#include <algorithm>
#include <cmath>

namespace Skarvelans
{

namespace
{

constexpr int32_t kRowsPerItemsList = 18;
// The free space left between the end of a leader and the value text.
constexpr int32_t kRowValueGap = 30;
constexpr int32_t kRowFlagsName = 0x10;
constexpr int32_t kRowFlagsValue = 0x12;
constexpr int32_t kRowFlagsMiddle = 0x14;
constexpr int32_t kRowFlagsBottom = 0x18;
constexpr const char* kRowMeasureText = "txtof12chars";
constexpr const char* kRowCountFormat = "  x%d  ";
constexpr const char* kRowLeaderDot = ".";
constexpr const char* kRowOutlineOpen = "<outline color=\"000000\" size=\"2\">";
constexpr const char* kRowOutlineClose = "</outline>";
constexpr int32_t kSoldierRowsPerList = 12;
constexpr int32_t kSoldierListMargin = 60;
constexpr int32_t kSoldierRowGap = 5;
constexpr int32_t kSoldierRowInset = 2;
constexpr int32_t kSoldierFrameGap = 7;
constexpr int32_t kSoldierMedalGap = 5;
constexpr int32_t kSoldierMaxMedalsShown = 3;
constexpr const char* kSoldierAliveBackground = "uitextures/combatdebrief_alivebackground";
constexpr const char* kSoldierDeadBackground = "uitextures/combatdebrief_deadbackground";
constexpr const char* kSoldierPortraitFrame = "uitextures/combatdebrief_portraitframe";

const KW50::TColor kRowGold(253.0f / 255.0f, 179.0f / 255.0f, 1.0f / 255.0f, 1.0f);
const KW50::TColor kRowGreen(55.0f / 255.0f, 203.0f / 255.0f, 3.0f / 255.0f, 1.0f);
const KW50::TColor kRowGrey(140.0f / 255.0f, 140.0f / 255.0f, 140.0f / 255.0f, 1.0f);
const KW50::TColor kRowRed(254.0f / 255.0f, 118.0f / 255.0f, 112.0f / 255.0f, 1.0f);
const KW50::TColor kRowFadedPortrait(1.0f, 1.0f, 1.0f, 0.25f);
const KW50::TColor kRowFadedLoadout(1.0f, 1.0f, 1.0f, 0.5f);

// Sets the current and the normal colour together so that the two agree. AddDebriefText gives the
// cell the list's colour, so this has to come after it.
void ColourRowText(ScalingText& text, const KW50::TColor& colour)
{
    text.SetColor(colour);
    text.SetNormalColour(colour);
}

// A text of the row in the list's font; null when the list or the size gives none.
ScalingText* AddDebriefText(KW50::TWindow& row, const ListControl& list, const KW50::str& text, int32_t x,
                            int32_t y, int32_t width, int32_t height, int32_t flags)
{
    // Until AddChild the cell belongs to this function, so a failed Setup deletes it here. Callers
    // have to allow for a null return.
    auto* cell = new ScalingText;
    if (!cell->Setup(text, width, height, flags, list.GetFont(), list.GetFontSize(), list.GetFontColour()))
    {
        delete cell;
        return nullptr;
    }
    cell->SetFontSize(list.GetFontSize());
    cell->SetNormalColour(list.GetFontColour());
    cell->SetText(text);
    cell->SetPosition(x, y);
    row.AddChild(cell, true);
    return cell;
}

// A missing text counts as zero wide, so the sums in Build still work when a cell could not be
// made.
int32_t MeasuredWidth(const ScalingText* text)
{
    if (!text)
        return 0;
    const KW50::TRect rect = text->GetTextRect();
    return rect.right - rect.left;
}

// A dotted leader of the length at x; gold for a research row.
ScalingText* AddDebriefLeader(KW50::TWindow& row, const ListControl& list, int32_t x, int32_t length, bool gold)
{
    // The leader starts as a single dot so that the dot's width can be measured in the list's own
    // font.
    ScalingText* leader =
        AddDebriefText(row, list, KW50::str(kRowLeaderDot), x, 0, length, row.GetHeight(), kRowFlagsName);
    if (!leader)
        return nullptr;
    const int32_t dot = MeasuredWidth(leader);
    // Each dot is reckoned one pixel narrower than measured: a length of 100 with a dot of 5 gives
    // 100 / 4 = 25 dots. The test on the dot keeps the divisor above zero. When either test fails,
    // the single dot stays.
    if (length > dot - 1 && dot > 1)
    {
        KW50::str dots;
        for (int32_t i = 0; i < length / (dot - 1); ++i)
            dots += KW50::str(kRowLeaderDot);
        leader->SetText(dots);
    }
    if (gold)
        ColourRowText(*leader, kRowGold);
    return leader;
}

KW50::str Outlined(const KW50::str& text)
{
    return KW50::str(kRowOutlineOpen) + text + KW50::str(kRowOutlineClose);
}

} // namespace

// One column position for all item rows, -1 until a row has set it. FillItemsList puts it back to
// -1 before it adds rows; otherwise counts would line up with those of an earlier list. After the
// rows it places the total's label there too.
int32_t& GetSharedCountColumn()
{
    static int32_t column = -1;
    return column;
}

void CEndCombatWindow::AddItemRow(const KW50::str& name, const KW50::str& value, int32_t count, bool valueIsGood,
                                  bool researchRow)
{
    ++itemRowCount;
    // Without a list the row counts but there is nowhere to show it.
    if (!itemsList)
        return;
    auto* row = new SellItem;
    // An empty name makes a spacer: it takes up a row's height but gets no texts, as Build is not
    // called for it.
    row->SetName(name.IsEmpty() ? KW50::str("spacer") : name);
    // Eighteen rows fill the list's height: a list 540 high gives rows of 30.
    row->SetSize(itemsList->GetItemWidth(), itemsList->GetHeight() / kRowsPerItemsList);
    itemsList->AddChild(row, true);
    if (!name.IsEmpty())
        row->Build(name, value, count, valueIsGood, researchRow);
}

void SellItem::Build(const KW50::str& name, const KW50::str& value, int32_t count, bool valueIsGood,
                     bool researchRow)
{
    const ListControl* list = CastToListControl(GetParent());
    // Column 0 holds the name and column 1 everything else, so a list without the second leaves
    // the row blank.
    if (!list || !list->HasColumn(1))
        return;
    const ListControl::Column nameColumn = list->GetColumns()[0];
    const ListControl::Column valueColumn = list->GetColumns()[1];
    const int32_t height = GetHeight();
    ScalingText* nameText =
        AddDebriefText(*this, *list, name, nameColumn.x, 0, nameColumn.width, height, kRowFlagsName);
    // Every value column is measured as twelve characters wide, a research row's by its own text.
    ScalingText* valueText = AddDebriefText(*this, *list, researchRow ? value : KW50::str(kRowMeasureText),
                                            valueColumn.x, 0, valueColumn.width, height, kRowFlagsValue);
    // Taken before the real value goes in, so that ordinary rows get the same width and their
    // leaders end at the same place.
    const int32_t valueWidth = MeasuredWidth(valueText);
    if (valueText)
        valueText->SetText(value);

    int32_t& countColumn = GetSharedCountColumn();
    // With a value column 400 wide and a value width of 120, the leader is 400 - 120 - 30 = 250
    // long.
    int32_t leaderLength = valueColumn.width - valueWidth - kRowValueGap;
    if (count > 1)
    {
        // While no column is set, the first row with a count puts it in the middle of the space
        // before the value: for a column at 300 that is 300 + 280 / 2 = 440. Later rows reuse it.
        if (countColumn < 0)
            countColumn = valueColumn.x + (valueColumn.width - valueWidth) / 2;
        // A row with a count ends its first leader at the count column, in the same example after
        // 440 - 300 = 140.
        leaderLength = countColumn - valueColumn.x;
    }
    if (leaderLength > 0)
    {
        // Whole dots need not fill the length exactly, so a research row moves the shared column
        // to where its dots really end. It does so for a count of one as well, and it has to
        // happen before the count text below is placed.
        ScalingText* leader = AddDebriefLeader(*this, *list, valueColumn.x, leaderLength, researchRow);
        if (researchRow && leader)
            countColumn = valueColumn.x + MeasuredWidth(leader);
    }
    if (count > 1)
    {
        ScalingText* countText = AddDebriefText(*this, *list, KW50::str::Format(kRowCountFormat, count),
                                                countColumn, 0, valueColumn.width, height, kRowFlagsName);
        // The second leader runs from the end of the count to the gap before the value: a count 50
        // wide at 440 starts it at 490 and leaves 700 - 490 - 120 - 30 = 60.
        const int32_t countWidth = MeasuredWidth(countText);
        const int32_t start = countColumn + countWidth;
        const int32_t second = valueColumn.x + valueColumn.width - start - valueWidth - kRowValueGap;
        if (second > 0)
            AddDebriefLeader(*this, *list, start, second, researchRow);
    }
    // Research gold takes precedence over the green of a good value. The count text keeps the
    // list's colour in both cases.
    if (researchRow)
    {
        if (nameText)
            ColourRowText(*nameText, kRowGold);
        if (valueText)
            ColourRowText(*valueText, kRowGold);
    }
    else if (valueIsGood && valueText)
        ColourRowText(*valueText, kRowGreen);
}

void CEndCombatWindow::AddSoldierRow(int32_t index, Soldier* soldier, const KW50::str& killsText,
                                     const KW50::str& woundText, const KW50::str& statsText, int32_t newMedals,
                                     bool promoted)
{
    if (!soldiersList || !soldier || !soldiersList->HasColumn(0))
        return;
    const ListControl::Column column = soldiersList->GetColumns()[0];
    auto* row = new SoldierItem;
    row->SetName(soldier->GetRankedName());
    // The margin comes off before the division by twelve: a list 660 high gives rows of 50.
    row->SetSize(column.width, (soldiersList->GetHeight() - kSoldierListMargin) / kSoldierRowsPerList);
    soldiersList->AddChild(row, true);
    row->Build(soldier, killsText, woundText, statsText, newMedals, promoted);
    // The position is read back after AddChild and only shifted, so the place the list gave the
    // row still counts. Rows after the first move five pixels down. The extent is updated last
    // because the row has moved by then.
    const KW50::TRect rect = row->GetRect();
    row->SetPosition(rect.left + column.x, rect.top + (index > 0 ? kSoldierRowGap : 0));
    soldiersList->UpdateExtent();
}

void SoldierItem::Build(Soldier* soldier, const KW50::str& killsText, const KW50::str& woundText,
                        const KW50::str& statsText, int32_t newMedals, bool promoted)
{
    const ListControl* list = CastToListControl(GetParent());
    if (!list || !soldier)
        return;
    const int32_t h = GetHeight() - 2 * kSoldierRowInset;
    const int32_t health = soldier->recoveringHitPoints;
    const int32_t resilience = soldier->GetResilience();

    auto* background = new TiledImage;
    background->SetSize(GetWidth(), GetHeight());
    background->SetTextureByName(KW50::str(health > 0 ? kSoldierAliveBackground : kSoldierDeadBackground));
    AddChild(background, true);

    const int32_t portraitWidth = static_cast<int32_t>(std::floor(0.9 * h));
    auto* portraitFrame = new TiledImage;
    portraitFrame->SetSize(portraitWidth, h);
    portraitFrame->SetPosition(kSoldierRowInset, kSoldierRowInset);
    portraitFrame->SetTextureByName(KW50::str(kSoldierPortraitFrame));
    AddChild(portraitFrame, true);
    // The picture is a child of its frame and one pixel smaller on each side, which leaves a
    // border of the frame around it.
    auto* portrait = new NonUniformScaledImage;
    portrait->SetSize(portraitWidth - 2, h - 2);
    portrait->SetPosition(1, 1);
    portrait->SetTexture(soldier->GetPortraitImage());
    portraitFrame->AddChild(portrait, true);

    const int32_t frame = static_cast<int32_t>(std::floor(0.66 * h));
    auto* loadoutFrame = new TiledImage;
    loadoutFrame->SetSize(frame, frame);
    loadoutFrame->SetPosition(portraitWidth + kSoldierFrameGap, kSoldierRowInset);
    loadoutFrame->SetTextureByName(KW50::str(kSoldierPortraitFrame));
    AddChild(loadoutFrame, true);
    // Stays null when there is no game or the soldier's loadout is not found; the frame is shown
    // all the same.
    NonUniformScaledImage* loadoutPicture = nullptr;
    Game* game = GetCurrentGame();
    if (const Loadout* loadout = game ? game->corporation.FindLoadout(soldier->loadoutName) : nullptr)
    {
        loadoutPicture = new NonUniformScaledImage;
        loadoutPicture->SetSize(frame - 2, frame - 2);
        loadoutPicture->SetPosition(1, 1);
        loadoutPicture->SetImage(loadout->image);
        loadoutFrame->AddChild(loadoutPicture, true);
    }

    // A ratio strictly between 0 and 1 means wounded: 30 of 40 gives 0.75, while 40 of 40 gives 1
    // and is unhurt. A resilience of zero gives 0 without a division and is treated as dead.
    const float q = resilience != 0 ? static_cast<float>(health) / static_cast<float>(resilience) : 0.0f;
    const bool wounded = q > 0.0f && q < 1.0f;
    const bool dead = q <= 0.0f;
    if (dead)
    {
        portrait->SetTint(kRowFadedPortrait);
        if (loadoutPicture)
            loadoutPicture->SetTint(kRowFadedLoadout);
    }
    const int32_t line = static_cast<int32_t>(std::floor(0.33 * h));
    const int32_t textX = portraitWidth + kSoldierFrameGap + frame + 2;
    KW50::str healthLine = FormatLocalizedText(KW50::str("GC.MissionEnd.Health"), KW50::str::Format("%d", health),
                                               KW50::str::Format("%d", resilience));
    // The wound text joins the health line of a wounded survivor; for a dead soldier it takes the
    // third line in place of the statistics.
    if (wounded)
        healthLine += KW50::str(" - ") + woundText;
    const KW50::str thirdLine = !dead ? statsText : woundText;
    // An empty third line leaves a null entry, which both colouring steps below test for.
    ScalingText* lines[3] = {
        AddDebriefText(*this, *list, Outlined(soldier->GetRankedName() + killsText), textX, kSoldierRowInset,
                       GetWidth(), line, kRowFlagsName),
        AddDebriefText(*this, *list, Outlined(healthLine), textX, line + kSoldierRowInset, GetWidth(), line,
                       kRowFlagsMiddle),
        thirdLine.IsEmpty() ? nullptr
                            : AddDebriefText(*this, *list, Outlined(thirdLine), textX, 2 * line + kSoldierRowInset,
                                             GetWidth(), line, kRowFlagsBottom)};
    for (ScalingText* text : lines)
    {
        if (text && (wounded || dead))
            ColourRowText(*text, dead ? kRowGrey : kRowRed);
    }
    // Comes after the loop because the loop has just made all lines of a wounded survivor red, and
    // his statistics are to be green.
    if (lines[2] && !dead)
        ColourRowText(*lines[2], kRowGreen);

    if (promoted && !dead)
        AddDebriefText(*this, *list,
                       Outlined(FormatLocalizedText(KW50::str("GC.MissionEnd.SoldierPromoted"),
                                                    FormatLocalizedText(soldier->GetRankKey(false)))),
                       GetWidth() / 2, kSoldierRowInset, GetWidth(), line, kRowFlagsName);

    // Medals are taken from the end of the soldier's list and placed from the right edge inwards.
    // With 5 held and 2 new, k = 1 shows index 4 at the edge and k = 2 shows index 3 to its left.
    // The test on held - k stops the loop when the soldier holds fewer than newMedals says.
    const int32_t held = static_cast<int32_t>(soldier->medals.size());
    const int32_t medalWidth = static_cast<int32_t>(std::floor(0.66 * h));
    for (int32_t k = 1; k <= std::min(newMedals, kSoldierMaxMedalsShown) && held - k >= 0; ++k)
    {
        const MedalImage medal = soldier->GetMedalImage(held - k, false);
        const int32_t x = GetWidth() - k * (medalWidth + kSoldierMedalGap);
        auto* icon = new TiledImage;
        icon->SetSize(medalWidth, h);
        icon->SetPosition(x, kSoldierRowInset);
        icon->SetTextureByName(medal.pictureName);
        AddChild(icon, true);
        // The tooltip covers exactly the icon's rectangle, so the two have to be moved together.
        auto* tooltip = new TooltipRect;
        tooltip->SetSize(medalWidth, h);
        tooltip->SetPosition(x, kSoldierRowInset);
        tooltip->SetTooltip(medal.name + KW50::str("\n") + medal.description, false, false);
        AddChild(tooltip, true);
    }
}

KW50::TWindow* SellItem::Create()
{
    return new SellItem;
}

// The address of Create serves as the class's tag for IsKindOf to compare, so each row class needs
// a Create of its own.
KW50::TWindow::TTypeTag SellItem::GetCreateFn()
{
    return reinterpret_cast<TTypeTag>(&SellItem::Create);
}

const char* SellItem::GetClassName() const
{
    return "SellItem";
}

bool SellItem::IsKindOf(TTypeTag tag) const
{
    return tag == GetCreateFn() || MultiColumnListItem::IsKindOf(tag);
}

// Accepts the tags of base classes too, as it is the same test as IsKindOf and not an exact match.
bool SellItem::IsA(TTypeTag tag) const
{
    return IsKindOf(tag);
}

KW50::TWindow* SoldierItem::Create()
{
    return new SoldierItem;
}

KW50::TWindow::TTypeTag SoldierItem::GetCreateFn()
{
    return reinterpret_cast<TTypeTag>(&SoldierItem::Create);
}

const char* SoldierItem::GetClassName() const
{
    return "SoldierItem";
}

bool SoldierItem::IsKindOf(TTypeTag tag) const
{
    return tag == GetCreateFn() || MultiColumnListItem::IsKindOf(tag);
}

bool SoldierItem::IsA(TTypeTag tag) const
{
    return IsKindOf(tag);
}

} // namespace Skarvelans
