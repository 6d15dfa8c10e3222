/*
 * Builds a list row from two text cells, a running number and a soldier's text, and recolours the
 * second. SetUp creates both cells, remembers the text cell and the row's own colour, and adds the
 * finished row to the list last. SetTextColor and SetHighlighted paint the remembered cell and do
 * nothing until SetUp has made it. Both read the own colour without changing it, so a later call
 * can bring it back.
 */
#include "game/equipment/SoldierListMenuItem.h"

#include "engine/ui/TText.h"
#include "game/widgets/ListControl.h"

#include <cmath>

using namespace KW50;

namespace Skarvelans
{

namespace
{
// The row is this much taller than the list's text.
constexpr float kRowHeightFactor = 1.2f;
constexpr int32_t kNumberLayout = 22;
constexpr int32_t kNameLayout = 20;
// The number cell keeps the list's highlighting off its text.
constexpr char kNumberCellName[] = "nohighlight";
const TColor kHighlightedText{1.0f, 1.0f, 1.0f, 1.0f};
} // namespace

SoldierListMenuItem::SoldierListMenuItem() = default;

SoldierListMenuItem::~SoldierListMenuItem() = default;

TWindow* SoldierListMenuItem::Create()
{
    return new SoldierListMenuItem;
}

TWindow::TTypeTag SoldierListMenuItem::GetCreateFn()
{
    return reinterpret_cast<TTypeTag>(&SoldierListMenuItem::Create);
}

const char* SoldierListMenuItem::GetClassName() const
{
    return "SoldierListMenuItem";
}

bool SoldierListMenuItem::IsKindOf(TTypeTag tag) const
{
    return tag == GetCreateFn() || MultiColumnListItem::IsKindOf(tag);
}

bool SoldierListMenuItem::IsA(TTypeTag tag) const
{
    return IsKindOf(tag);
}

void SoldierListMenuItem::SetTextColor(const TColor& colour)
{
    const ListControl* list = CastToListControl(GetParent());
    // With a black list font and a red row, black paints the text red, while blue stays blue.
    // Without a list as parent the colour is used as given.
    const bool listDefault = list && colour == list->GetFontColour();
    if (m_nameText)
        m_nameText->SetColor(listDefault ? m_ownColour : colour);
}

void SoldierListMenuItem::SetHighlighted(bool on)
{
    if (m_nameText)
        m_nameText->SetColor(on ? kHighlightedText : m_ownColour);
}

void SoldierListMenuItem::SetUp(int32_t index, int32_t number, const str& text, const TColor& colour,
                                ListControl& list)
{
    m_ownColour = colour;
    SetName(str::Format("%d", index));
    hoverHighlightColour = kHoverColour;
    selectedHighlightColour = kSelectedColour;

    const std::vector<ListControl::Column>& columns = list.GetColumns();
    const ListControl::Column first = columns.empty() ? ListControl::Column{} : columns[0];
    // With fewer than two columns the text cell starts at the first column's x and takes the
    // list's whole item width.
    const ListControl::Column second = columns.size() < 2 ? ListControl::Column{first.x, list.GetItemWidth()}
                                                          : columns[1];
    const int32_t fontSize = list.GetFontSize();
    // Rounded down: font size 16 gives 19.2, so the row is 19 high.
    const auto height = static_cast<int32_t>(std::floor(static_cast<float>(fontSize) * kRowHeightFactor));
    SetSize(second.x + second.width, height);

    auto* numberText = new TText;
    numberText->SetName(str(kNumberCellName));
    // The number counts from 0 and is shown from 1, so 0 reads "1.". Cell sizes are kept at 1 or
    // more.
    numberText->Setup(str::Format("%d.", number + 1), std::max(first.width, 1), std::max(height, 1),
                      kNumberLayout, list.GetFont(), fontSize, list.GetFontColour());
    numberText->SetPosition(first.x, 0);
    AddChild(numberText, true);

    m_nameText = new TText;
    m_nameText->Setup(str("  ") + text, std::max(second.width, 1), std::max(height, 1), kNameLayout,
                      list.GetFont(), fontSize, colour);
    m_nameText->SetPosition(second.x, 0);
    AddChild(m_nameText, true);

    // Index 0 is a real soldier and sets the bit; the other flags stay as they were.
    SetFlags(index >= 0 ? GetFlags() | kFlagShown : GetFlags() & ~kFlagShown);
    list.AddChild(this, true);
}

SoldierListMenuItem* CastToSoldierListMenuItem(TWindow* window)
{
    return window && window->IsKindOf(SoldierListMenuItem::GetCreateFn())
               ? static_cast<SoldierListMenuItem*>(window)
               : nullptr;
}

} // namespace Skarvelans
