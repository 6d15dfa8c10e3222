/*
 * Builds one row of the workshop's order list and turns clicks on its buttons into changes of the
 * base's order. Data comes in through SetData, which creates the cells once and afterwards only
 * rewrites four texts. A click travels from the button through WorkshopRowAction to OnButton,
 * which looks the order up by name, changes it and the base's busy count, and calls SetData again
 * to show the result. Cancelling is the exception: it has the whole list refilled. The row must
 * have its size and its place in the list before SetData is first called.
 */
#include "game/basescreens/WorkshopMenuItem.h"

#include "engine/ui/TButton.h"
#include "engine/ui/TText.h"
#include "engine/ui/TWindowManager.h"
#include "engine/ui/TWindowScript.h"
#include "game/basescreens/StepCount.h"
#include "game/basescreens/WorkshopView.h"
#include "game/campaign/FormatLocalizedText.h"
#include "game/model/Base.h"
#include "game/model/BaseRecords.h"
#include "game/model/Manufacture.h"
#include "game/shell/PlayShellCue.h"
#include "game/shell/QueueMessageBox.h"
#include "game/shell/ShellFlags.h"
#include "game/widgets/FormatMoney.h"
#include "game/widgets/ListControl.h"

#include <cmath>

using namespace KW50;

namespace Skarvelans
{

namespace
{

constexpr char kWorkshopMenuItemClassName[] = "WorkshopMenuItem";
constexpr char kAddScript[] = "scripts/addbutton.lua";
constexpr char kRemoveScript[] = "scripts/rembutton.lua";
constexpr char kCancelScript[] = "scripts/cancelbutton.lua";
// The scripts create their buttons under these names; AddStepButton then gives each its own name
// from the list below, which OnButton compares with. The cancel button keeps the name it was
// created with.
constexpr char kAddCreated[] = "addButton";
constexpr char kRemoveCreated[] = "remButton";
constexpr char kCancel[] = "cancelButton";
constexpr char kAddQuantity[] = "addQuantity";
constexpr char kRemoveQuantity[] = "remQuantity";
constexpr char kAddEngineer[] = "addTech";
constexpr char kRemoveEngineer[] = "remTech";
constexpr char kQuantityText[] = "manQuan";
constexpr char kEngineerText[] = "manTechnician";
constexpr char kTimeText[] = "manCmplTime";
constexpr char kTotalText[] = "manTotCost";
constexpr char kEmptyName[] = "-";
constexpr char kEmptyFirstColumn[] = "               -";
constexpr char kInvalidCue[] = "Invalid";
constexpr int32_t kColumnCount = 7;
constexpr int32_t kNameFlags = 20;
constexpr int32_t kTextFlags = 21;
constexpr int32_t kMaxQuantity = 99;
constexpr int32_t kMaxEngineers = 99;
constexpr int32_t kHoursPerDay = 24;
// Insets of the step buttons from their column edges, as parts of the unit cost column's width.
constexpr float kQuantityInset = 0.25f;
constexpr float kEngineerInset = 0.35f;
constexpr float kCancelFontHeight = 0.64f;
constexpr float kCancelWidth = 2.4f;
constexpr float kCancelHeight = 0.8f;

// Forwards a click of one of the row's buttons to the row.
class WorkshopRowAction final : public TButton::Action
{
public:
    // The row is held as a plain pointer and not owned, so it has to be alive whenever the action
    // is executed.
    explicit WorkshopRowAction(WorkshopMenuItem* row) : m_row(row) {}
    void Execute(TButton* button) override { m_row->OnButton(button); }

private:
    WorkshopMenuItem* m_row;
};

// Adds a half and rounds down, so 17.5 gives 18 and 17.4 gives 17; a negative half goes up as
// well, -2.5 giving -2.
int32_t RoundHalfUp(float value)
{
    return static_cast<int32_t>(std::floor(value + 0.5f));
}

void PlayInvalid()
{
    PlayShellCue(str(kInvalidCue), kCueStart);
}

// Room for one more engineer on the order: free workshop space, a free engineer, and fewer than 99 on it.
bool CanAddEngineer(const Base& base, const ManufactureProject& order)
{
    return base.workshopSpace - base.techniciansBusy > 0 && base.techniciansBusy < base.technicians &&
           order.engineers < kMaxEngineers;
}

// An order may lack its definition; it is then shown as "-", and UnitCost counts it as 0.
str DisplayName(const ManufactureProject& order)
{
    return order.definition ? FormatLocalizedText(order.definition->name) : str(kEmptyName);
}

int32_t UnitCost(const ManufactureProject& order)
{
    return order.definition ? order.definition->unitCost : 0;
}

} // namespace

WorkshopMenuItem::WorkshopMenuItem() = default;

WorkshopMenuItem::~WorkshopMenuItem() = default;

TWindow* WorkshopMenuItem::Create()
{
    return new WorkshopMenuItem;
}

// The address of Create serves as the type tag of the class. IsKindOf compares such tags, and the
// casts in this code rely on that comparison before a static_cast.
TWindow::TTypeTag WorkshopMenuItem::GetCreateFn()
{
    return reinterpret_cast<TTypeTag>(&WorkshopMenuItem::Create);
}

const char* WorkshopMenuItem::GetClassName() const
{
    return kWorkshopMenuItemClassName;
}

bool WorkshopMenuItem::IsKindOf(TTypeTag tag) const
{
    return tag == GetCreateFn() || MultiColumnListItem::IsKindOf(tag);
}

bool WorkshopMenuItem::IsA(TTypeTag tag) const
{
    return IsKindOf(tag);
}

// The view is searched for through the parents at each call and not stored, so a row that is not
// yet inside a workshop view has no base.
Base* WorkshopMenuItem::GetBase() const
{
    const WorkshopView* view = FindWorkshopViewAbove(this);
    return view ? view->GetBase() : nullptr;
}

// A null order matters only on the first call, where it builds the dashed row; on a row already
// built it changes nothing.
void WorkshopMenuItem::SetData(const ManufactureProject* order)
{
    if (!m_built)
    {
        Build(order);
        m_built = true;
    }
    else if (order)
        Refresh(*order);
}

// Each run of the script leaves a child with the same created name. It is renamed before the next
// run, so that the following FindChild for that name meets the new button and not an earlier one.
void WorkshopMenuItem::AddStepButton(const char* script, const char* created, const char* name, int32_t x)
{
    TWindowManager* manager = GetWindowManager();
    if (!manager)
        return;
    manager->RunScriptFile(this, str(script));
    TWindow* window = FindChild(created, 1);
    if (!window)
        return;
    window->SetName(name);
    // The action is attached only after the type check; a window of another kind is still renamed
    // and placed, but its clicks do not reach the row.
    if (window->IsKindOf(TButton::GetCreateFn()))
        static_cast<TButton*>(window)->SetAction(new WorkshopRowAction(this));
    // Half of the height left over goes above the button: a row of 50 and a button of 30 give y =
    // 10.
    window->SetPosition(x, (GetHeight() - window->GetHeight()) / 2);
}

// Takes font and colour from the parent list and the column positions from the parent's pairs,
// which is why the row has to be a child of the list by now. Without a list it falls back to an
// empty font name, size 0 and the default text colour.
void WorkshopMenuItem::Build(const ManufactureProject* order)
{
    // This name is the key for every later lookup of the order, in OnButton as well as in
    // CanAddUnit.
    m_projectName = order && order->definition ? order->definition->name : str(kEmptyName);
    DeleteChildren();
    const ListControl* list = CastToListControl(GetParent());
    const str font = list ? list->GetFont() : str();
    const int32_t fontSize = list ? list->GetFontSize() : 0;
    const TColor colour = list ? list->GetFontColour() : TText::DefaultFontColour();
    const int32_t height = GetHeight();
    int32_t x[kColumnCount];
    int32_t w[kColumnCount];
    for (int32_t column = 0; column < kColumnCount; ++column)
    {
        x[column] = GetParentPairFirst(column);
        w[column] = GetParentPairSecond(column);
    }
    // Cells that change later get a name, by which Refresh finds them; the project's name and the
    // unit cost stay fixed and are left unnamed.
    auto addText = [&](int32_t column, const char* name, const str& text, int32_t flags)
    {
        auto* window = new TText;
        if (name)
            window->SetName(name);
        window->Setup(text, w[column], height, flags, font, fontSize, colour);
        window->SetPosition(x[column], 0);
        AddChild(window, true);
    };

    addText(0, nullptr, order ? DisplayName(*order) : str(kEmptyFirstColumn), kNameFlags);
    // The empty row ends here with dashes in all columns, so it has no buttons and cannot call
    // OnButton.
    if (!order)
    {
        const char* names[kColumnCount] = {nullptr, kQuantityText, nullptr, kEngineerText, kTimeText, kTotalText,
                                           nullptr};
        for (int32_t column = 1; column < kColumnCount; ++column)
            addText(column, names[column], str(kEmptyName), kTextFlags);
        return;
    }
    const Base* base = GetBase();
    // Both insets are measured on column 2, the unit cost, although they are applied in columns 1
    // and 3. With a width of 100 there, the quantity buttons stand 25 in from the edges of their
    // column and the engineer buttons 35.
    const int32_t quantityInset = RoundHalfUp(kQuantityInset * static_cast<float>(w[2]));
    const int32_t engineerInset = RoundHalfUp(kEngineerInset * static_cast<float>(w[2]));

    AddStepButton(kRemoveScript, kRemoveCreated, kRemoveQuantity, x[1] + quantityInset);
    addText(1, kQuantityText, str::Format("%d/%d", order->done, order->quantity), kTextFlags);
    AddStepButton(kAddScript, kAddCreated, kAddQuantity, x[1] + w[1] - quantityInset);
    // AddStepButton sets the left edge, but the "+" has to end at the inset. Moving it left by its
    // own width does that: placed at 175 and 20 wide, it goes to 155 and ends at 175.
    if (TWindow* add = FindChild(kAddQuantity, 1))
        add->SetPosition(add->GetRect().left - add->GetWidth(), add->GetRect().top);
    addText(2, nullptr, FormatMoney(UnitCost(*order)), kTextFlags);
    AddStepButton(kRemoveScript, kRemoveCreated, kRemoveEngineer, x[3] + engineerInset);
    addText(3, kEngineerText, str::Format("%d", order->engineers), kTextFlags);
    AddStepButton(kAddScript, kAddCreated, kAddEngineer, x[3] + w[3] - engineerInset);
    if (TWindow* add = FindChild(kAddEngineer, 1))
        add->SetPosition(add->GetRect().left - add->GetWidth(), add->GetRect().top);
    addText(4, kTimeText, FormatCompletionTime(*order, base), kTextFlags);
    addText(5, kTotalText, FormatMoney(order->quantity * UnitCost(*order)), kTextFlags);

    auto* cancelColumn = new TWindow;
    cancelColumn->SetSize(w[6], height);
    cancelColumn->SetPosition(x[6], 0);
    AddChild(cancelColumn, true);
    TWindowManager* manager = GetWindowManager();
    TWindowScript* script = manager ? manager->GetScript() : nullptr;
    if (!script)
        return;
    // The sizes follow the row's height and must be set before the script runs, as it creates the
    // button. A row 50 high gives 32 for the font, 120 for the width and 40 for the height.
    script->SetGlobalNumber("cancelbuttonfontheight", kCancelFontHeight * height);
    script->SetGlobalNumber("cancelbuttonwidth", kCancelWidth * height);
    script->SetGlobalNumber("cancelbuttonheight", kCancelHeight * height);
    manager->RunScriptFile(this, str(kCancelScript));
    if (TWindow* cancel = FindChild(kCancel, 1))
    {
        if (cancel->IsKindOf(TButton::GetCreateFn()))
            static_cast<TButton*>(cancel)->SetAction(new WorkshopRowAction(this));
        // Centres the button in the last column: a column at 600 that is 140 wide and a button of
        // 120 give 600 + 70 - 60 = 610.
        cancel->SetPosition(x[6] + w[6] / 2 - cancel->GetWidth() / 2, (height - cancel->GetHeight()) / 2);
    }
}

// Changes texts in place and keeps the windows, so a clicked button still exists while its own
// click is being handled. A cell that is missing or is no text is passed over.
void WorkshopMenuItem::Refresh(const ManufactureProject& order)
{
    auto set = [this](const char* name, const str& text)
    {
        TWindow* window = FindChild(name, 1);
        if (window && window->IsKindOf(TText::GetCreateFn()))
            static_cast<TText*>(window)->SetText(text);
    };
    set(kQuantityText, str::Format("%d/%d", order.done, order.quantity));
    set(kEngineerText, str::Format("%d", order.engineers));
    set(kTotalText, FormatMoney(order.quantity * UnitCost(order)));
    set(kTimeText, FormatCompletionTime(order, GetBase()));
}

// Splits the hours into whole days and a rest, and leaves out a part that is 0: 50 hours give 2
// days and 2 hours, 48 only the days, 5 only the hours.
str WorkshopMenuItem::FormatCompletionTime(const ManufactureProject& order, const Base* base)
{
    const int32_t hours = order.HoursLeft(base);
    // This special value has to be caught before the division below, which would otherwise turn it
    // into a number of days.
    if (hours == ManufactureProject::kNeverHours)
        return FormatLocalizedText("Infinite");
    if (hours == 0)
        return FormatLocalizedText("None");
    const int32_t days = hours / kHoursPerDay;
    const int32_t rest = hours - kHoursPerDay * days;
    str text;
    if (days > 0)
    {
        text = str::Format("%d", days) + FormatLocalizedText("Days");
        if (rest != 0)
            text += str(" ");
    }
    if (rest != 0)
        text += str::Format("%d", rest) + FormatLocalizedText("Hrs");
    return text;
}

// Without a base, an order or a definition the answer is false and reason stays as the caller
// passed it, so there may be a refusal with no text to show.
bool WorkshopMenuItem::CanAddUnit(str& reason) const
{
    Base* base = GetBase();
    const ManufactureProject* order = base ? base->FindProject(m_projectName) : nullptr;
    return order && order->definition && base->CanStartProject(*order->definition, reason);
}

// One click may stand for several steps. Each branch tests its limit again before each step, so a
// large step count goes as far as the limit allows and is not refused as a whole.
void WorkshopMenuItem::OnButton(TButton* button)
{
    Base* base = GetBase();
    ManufactureProject* order = base ? base->FindProject(m_projectName) : nullptr;
    if (!button || !order)
        return;
    const str name = button->GetName();
    const int32_t steps = GetStepCount(button);
    if (name == kAddQuantity)
    {
        str reason;
        int32_t added = 0;
        // With 95 units ordered and 10 steps, the count stops at 99 after 4 units, provided
        // CanAddUnit agrees each time. At 99 CanAddUnit is not asked at all, so reason stays empty
        // and no message follows.
        for (; added < steps && order->quantity < kMaxQuantity && CanAddUnit(reason); ++added)
            order->IncreaseQuantity();
        // Adding fewer units than asked still counts as success: the reason that ended the loop is
        // dropped, and only a click that added nothing is answered with the cue and, if there is
        // one, the message.
        if (added == 0)
            PlayInvalid();
        else
            reason = str();
        if (!reason.IsEmpty())
            QueueMessageBox(false, reason);
    }
    else if (name == kRemoveQuantity)
    {
        if (order->quantity <= 0)
            PlayInvalid();
        // Units already produced cannot be taken off: an order at 3/5 goes down to 3/3 at most.
        for (int32_t step = 0; step < steps && order->quantity > order->done; ++step)
            order->DecreaseQuantity();
    }
    else if (name == kAddEngineer)
    {
        if (!CanAddEngineer(*base, *order))
            PlayInvalid();
        // The base's busy count and the order's engineers change together, here and in the removal
        // below; CanAddEngineer and the firing limit in WorkshopView depend on the busy count.
        // With space 10, 9 engineers and 8 of them busy, a click of 10 steps adds one and stops.
        for (int32_t step = 0; step < steps && CanAddEngineer(*base, *order); ++step)
        {
            ++base->techniciansBusy;
            ++order->engineers;
        }
    }
    else if (name == kRemoveEngineer)
    {
        if (order->engineers <= 0)
            PlayInvalid();
        for (int32_t step = 0; step < steps && order->engineers > 0; ++step)
        {
            --base->techniciansBusy;
            --order->engineers;
        }
    }
    else if (name == kCancel)
    {
        base->StopProject(m_projectName);
        // The list is rebuilt, this row with it: nothing of the row is touched after.
        if (WorkshopView* view = FindWorkshopViewAbove(this))
            view->FillActiveList();
        return;
    }
    // The order was changed directly, so the texts have to be written again; this reaches Refresh
    // because a row with buttons has been built.
    SetData(order);
}

} // namespace Skarvelans
