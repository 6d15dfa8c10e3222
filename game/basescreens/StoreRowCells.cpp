/*
 * Places texts, step buttons and bars in a stores row, taking each column's position and width
 * from the row's parent list. The font is read once in the constructor, so the row must be in its
 * list before a StoreRowCells is made for it, and must have its height before cells are added.
 * SetRowText later changes a cell that was given a name.
 */
#include "game/basescreens/StoreRowCells.h"

#include "engine/foundation/Log.h"
#include "engine/ui/TText.h"
#include "engine/ui/TWindowManager.h"
#include "game/widgets/ListControl.h"
#include "game/widgets/MultiColumnListItem.h"
#include "game/widgets/NonUniformScaledImage.h"

#include <cmath>

using namespace KW50;

namespace Skarvelans
{

namespace
{

constexpr char kStoreAddScript[] = "scripts/addbutton.lua";
constexpr char kStoreRemoveScript[] = "scripts/rembutton.lua";
constexpr char kStoreAddCreated[] = "addButton";
constexpr char kStoreRemoveCreated[] = "remButton";
constexpr char kBarPicture[] = "uitextures/white";
// The step buttons sit this part of the column's width in from its edges.
constexpr float kButtonInset = 0.15f;
// Taken of half the column's width, not of the whole.
constexpr float kBarPart = 0.8f;

} // namespace

StoreRowCells::StoreRowCells(MultiColumnListItem& row) : m_row(row), m_colour(TText::DefaultFontColour())
{
    // Without a parent list the font name stays empty, the size 0 and the colour the text default.
    if (const ListControl* list = CastToListControl(row.GetParent()))
    {
        m_font = list->GetFont();
        m_fontSize = list->GetFontSize();
        m_colour = list->GetFontColour();
    }
}

void StoreRowCells::AddText(int32_t column, const char* name, const str& text, int32_t flags)
{
    auto* cell = new TText;
    if (name)
        cell->SetName(name);
    cell->Setup(text, m_row.GetParentPairSecond(column), m_row.GetHeight(), flags, m_font, m_fontSize, m_colour);
    cell->SetPosition(m_row.GetParentPairFirst(column), 0);
    m_row.AddChild(cell, true);
}

TWindow* StoreRowCells::AddStepButton(int32_t column, bool add, const char* name, TButton::Action* action)
{
    TWindowManager* manager = GetWindowManager();
    TWindow* button = nullptr;
    // The script creates the button under the row with a fixed name, by which it is looked up
    // among the direct children.
    if (manager && manager->RunScriptFile(&m_row, str(add ? kStoreAddScript : kStoreRemoveScript)))
        button = m_row.FindChild(add ? kStoreAddCreated : kStoreRemoveCreated, 1);
    if (!button || !button->IsKindOf(TButton::GetCreateFn()))
    {
        LogWrite(str::Format("Stores row: the step button script made no %s", add ? kStoreAddCreated : kStoreRemoveCreated));
        // No button took the action over, so it has to be freed here.
        delete action;
        return nullptr;
    }
    // The new name is what the row's action tells its buttons apart by. It also frees the script's
    // name, so a second button from the same script in this row is not confused with the first.
    button->SetName(name);
    static_cast<TButton*>(button)->SetAction(action);
    const int32_t x = m_row.GetParentPairFirst(column);
    const int32_t width = m_row.GetParentPairSecond(column);
    // Rounded to the nearest pixel. In a column at 200 that is 100 wide the inset is 15, so a 12
    // pixel wide button goes to 215 for "-" and to 273 for "+".
    const int32_t inset = static_cast<int32_t>(std::floor(kButtonInset * static_cast<float>(width) + 0.5f));
    button->SetPosition(add ? x + width - inset - button->GetWidth() : x + inset,
                        (m_row.GetHeight() - button->GetHeight()) / 2);
    return button;
}

void StoreRowCells::AddBar(int32_t column, const TColor& colour)
{
    const int32_t width = m_row.GetParentPairSecond(column);
    // The halving drops the remainder: a column 101 wide gives 50, a bar of 40 and an offset of
    // 30.
    const int32_t barWidth = static_cast<int32_t>(std::floor(static_cast<float>(width / 2) * kBarPart));
    auto* bar = new NonUniformScaledImage;
    bar->SetImage(str(kBarPicture));
    bar->SetTint(colour);
    bar->SetSize(barWidth, m_row.GetHeight());
    bar->SetPosition(m_row.GetParentPairFirst(column) + (width - barWidth) / 2, 0);
    m_row.AddChild(bar, true);
}

void SetRowText(TWindow& row, const char* name, const str& text)
{
    // A missing child or one of another type is left alone without a message.
    TWindow* window = row.FindChild(name, 1);
    if (window && window->IsKindOf(TText::GetCreateFn()))
        static_cast<TText*>(window)->SetText(text);
}

} // namespace Skarvelans
