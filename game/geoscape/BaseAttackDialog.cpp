/*
 * Turns the shots of a base attack into rows of dotted text once the dialog's children exist.
 * PostChildrenInit reads the entries, builds two half-width labels per shot, stacks them with the
 * script's own children and fits the parent to the result. The base class runs last, so its frame
 * goes around the final size.
 */
#include "game/geoscape/BaseAttackDialog.h"

#include "engine/foundation/FormatString.h"
#include "engine/foundation/Log.h"
#include "engine/ui/TWindowManager.h"
#include "engine/ui/TWindowScript.h"
#include "engine/ui/TWindowStyle.h"
#include "game/campaign/FormatLocalizedText.h"
#include "game/geoscape/MakeDottedRow.h"
#include "game/geoscape/ScreenScaleGlobal.h"
#include "game/shell/BaseDefences.h"
#include "game/shell/StackWindowsVertically.h"
#include "game/widgets/DottedLabel.h"

#include <algorithm>
#include <cmath>
#include <vector>

using namespace KW50;

namespace Skarvelans
{

namespace
{

constexpr char kAttackRows[] = "baseattack";
constexpr char kAttackRemove1[] = "remove1";
constexpr char kAttackRemove2[] = "remove2";
constexpr char kAttackScaleGlobal[] = "screenScaleY";
constexpr int32_t kAttackRowInset = 5;
constexpr float kAttackRowHeight = 14.0f;
constexpr int32_t kAttackDefaultBorder = 5;

} // namespace

BaseAttackDialog::BaseAttackDialog() = default;
BaseAttackDialog::~BaseAttackDialog() = default;

TWindow* BaseAttackDialog::Create()
{
    return new BaseAttackDialog;
}

TWindow::TTypeTag BaseAttackDialog::GetCreateFn()
{
    return reinterpret_cast<TTypeTag>(&BaseAttackDialog::Create);
}

const char* BaseAttackDialog::GetClassName() const
{
    return "BaseAttackDialog";
}

bool BaseAttackDialog::IsKindOf(TTypeTag tag) const
{
    return tag == GetCreateFn() || GSDialog::IsKindOf(tag);
}

bool BaseAttackDialog::IsA(TTypeTag tag) const
{
    return IsKindOf(tag);
}

void BaseAttackDialog::PostChildrenInit(TWindowStyle& style)
{
    TWindow* rows = FindChild(kAttackRows, kUnlimitedDepth);
    if (!rows)
    {
        LogWrite("BaseAttackDialog: the dialog has no \"baseattack\" to show the shots in.");
        return;
    }
    std::vector<str> names;
    std::vector<int32_t> damages;
    std::vector<int32_t> healths;
    // The three lists run in parallel, one element per shot; the code below indexes damages and
    // healths by shot number and takes the last name, so they must be filled whenever the count is
    // above zero.
    const int32_t shots = BaseAttackEntries(names, damages, healths);
    TWindow* remove1 = rows->FindChild(kAttackRemove1, 1);
    TWindow* remove2 = rows->FindChild(kAttackRemove2, 1);
    // The script's own children keep their order from the top; the rows and then the removable parts
    // follow them.
    std::vector<TWindow*> kept;
    for (TWindow* child : rows->GetChildren())
        if (child && child != remove1 && child != remove2)
            kept.push_back(child);
    // Equal tops keep their child order, so parts on the same height don't swap.
    std::stable_sort(kept.begin(), kept.end(),
                     [](const TWindow* a, const TWindow* b) { return a->GetRect().top < b->GetRect().top; });
    TWindow::TChildList order(kept.begin(), kept.end());
    if (shots > 0)
    {
        const str turret = FormatLocalizedText(names.back());
        const int32_t width = rows->GetWidth() - 2 * kAttackRowInset;
        // Adding 0.5 before the floor rounds to the nearest pixel: at scale 1.25 the height is
        // 17.5, which gives 18.
        const auto height = static_cast<int32_t>(
            std::floor(ReadScreenScaleGlobal(kAttackScaleGlobal) * kAttackRowHeight + 0.5f));
        for (int32_t shot = 0; shot < shots; ++shot)
        {
            const auto index = static_cast<size_t>(shot);
            auto* row = new TWindow;
            // Each row starts at top 0; the stacking below places it by its position in the order
            // list.
            row->SetPosition(kAttackRowInset, 0);
            row->SetSize(width, height);
            row->AddChild(
                MakeDottedRow(style, 0, width / 2, height, turret + " " + IntToStr(shot + 1), str()), true);
            // Zero damage counts as a miss. A second shot with damage 12 and hull 80 reads as the
            // turret's name and 2 on the left, the hit text and "12 (80%)" on the right.
            const str outcome = FormatLocalizedText(damages[index] > 0 ? "Turret.Hit" : "Turret.Miss");
            row->AddChild(MakeDottedRow(style, width / 2, width / 2, height, outcome,
                                        str::Format("%d (%d%%)", damages[index], healths[index])),
                          true);
            rows->AddChild(row, true);
            order.push_back(row);
        }
    }
    else if (remove1)
    {
        // The part is detached before it is handed over for destruction, and the pointer is
        // cleared so the loop below doesn't stack it.
        rows->RemoveChild(remove1);
        if (TWindowManager* manager = GetWindowManager())
            manager->SafeDestroyWindow(remove1);
        remove1 = nullptr;
    }
    for (TWindow* last : {remove1, remove2})
        if (last)
            order.push_back(last);
    StackWindowsVertically(order, *rows, style.GetInt("sizetochildrenborder", kAttackDefaultBorder));
    // Needs the stacked height, so it has to follow the stacking.
    if (TWindow* parent = rows->GetParent())
        parent->FitToChildren();
    GSDialog::PostChildrenInit(style);
}

} // namespace Skarvelans
