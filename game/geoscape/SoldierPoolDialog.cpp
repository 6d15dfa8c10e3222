/*
 * Lists the recruits of the hire pool and hires the selected ones into the base of the open
 * management bar. The row names tie the two halves together: PostChildrenInit names each row after
 * its recruit's place in the pool, and OnSoldierHireButton, bound for Lua, turns the selected
 * names back into places. The pool must therefore keep its order between the two. The selection
 * limit is read from a Lua global once, while the dialog is set up, so it has to be set before
 * then.
 */
#include "game/geoscape/SoldierPoolDialog.h"

#include "engine/foundation/FormatString.h"
#include "engine/ui/LuaMemberBinding.h"
#include "engine/ui/TText.h"
#include "engine/ui/TWindowManager.h"
#include "engine/ui/TWindowScript.h"
#include "game/basescreens/ManagementBar.h"
#include "game/campaign/FormatLocalizedText.h"
#include "game/campaign/Game.h"
#include "game/campaign/GameConfig.h"
#include "game/campaign/HirePool.h"
#include "game/geoscape/PoolSoldierMenuItem.h"
#include "game/geoscape/ScreenScaleGlobal.h"
#include "game/model/Base.h"
#include "game/model/Soldier.h"
#include "game/shell/GameShell.h"
#include "game/widgets/ListControl.h"

#include <algorithm>
#include <cmath>
#include <vector>

using namespace KW50;

namespace Skarvelans
{

namespace
{

constexpr char kPoolList[] = "poollist";
constexpr char kPoolHeader[] = "header";
constexpr char kPoolCountGlobal[] = "soldierPoolCount";
constexpr char kPoolScaleGlobal[] = "screenScaleY";
constexpr float kPoolRowHeight = 17.0f;
// Rows leave this much of the list's item width free.
constexpr int32_t kPoolRowInset = 5;

} // namespace

SoldierPoolDialog::SoldierPoolDialog()
{
    BindLuaMember("OnSoldierHireButton", this, &SoldierPoolDialog::OnSoldierHireButton, m_luaBindings);
}

SoldierPoolDialog::~SoldierPoolDialog() = default;

TWindow* SoldierPoolDialog::Create()
{
    return new SoldierPoolDialog;
}

TWindow::TTypeTag SoldierPoolDialog::GetCreateFn()
{
    return reinterpret_cast<TTypeTag>(&SoldierPoolDialog::Create);
}

const char* SoldierPoolDialog::GetClassName() const
{
    return "SoldierPoolDialog";
}

bool SoldierPoolDialog::IsKindOf(TTypeTag tag) const
{
    return tag == GetCreateFn() || TWindow::IsKindOf(tag);
}

bool SoldierPoolDialog::IsA(TTypeTag tag) const
{
    return IsKindOf(tag);
}

void SoldierPoolDialog::PostChildrenInit(TWindowStyle& style)
{
    TWindow::PostChildrenInit(style);
    TWindowManager* manager = GetWindowManager();
    TWindowScript* script = manager ? manager->GetScript() : nullptr;
    // Without a script the limit is 0.
    const auto limit = static_cast<int32_t>(script ? script->GetGlobalNumber(kPoolCountGlobal) : 0.0);
    if (ListControl* list = CastToListControl(FindChild(kPoolList, kUnlimitedDepth)))
    {
        list->SetSelectionLimit(limit);
        const Game& game = GetGameShell().game;
        // Recruits beyond kMaxRows stay in the pool but get no row.
        const int32_t rows = std::min(kMaxRows, static_cast<int32_t>(game.soldierIds.size()));
        // Rounded down to whole pixels: at a scale of 1.5 a row is 25 high, from 25.5.
        const auto height =
            static_cast<int32_t>(std::floor(kPoolRowHeight * ReadScreenScaleGlobal(kPoolScaleGlobal)));
        for (int32_t index = 0; index < rows; ++index)
        {
            // A place without a recruit is skipped but keeps its number: if place 1 is empty, the
            // rows are named 0 and 2, and each name still leads to the right recruit.
            Soldier* recruit = GetRecruit(game, index);
            if (!recruit)
                continue;
            auto* row = new PoolSoldierMenuItem;
            row->SetName(IntToStr(index));
            row->SetSize(list->GetItemWidth() - kPoolRowInset, height);
            list->AddChild(row, true);
            row->SetSoldier(recruit);
        }
    }
    auto* header = dynamic_cast<TText*>(FindChild(kPoolHeader, kUnlimitedDepth));
    // A limit of 0 or 1 gives the text for one soldier; from 2 on the text includes the number.
    if (header)
        header->SetText(limit < 2 ? FormatLocalizedText("SoldierPoolDlg.SelectOneSoldier")
                                  : FormatLocalizedText("SoldierPoolDlg.SelectSoldiers", IntToStr(limit)));
}

void SoldierPoolDialog::OnSoldierHireButton()
{
    const ListControl* list = CastToListControl(FindChild(kPoolList, kUnlimitedDepth));
    ManagementBar* bar = FindOpenManagementBar();
    // Without an open bar, or a base in it, nothing is hired and no funds are taken.
    Base* base = bar ? bar->base : nullptr;
    if (!list || !base)
        return;
    Game& game = GetGameShell().game;
    // Every recruit is taken before the pool changes: each hire refills it, which moves the places.
    std::vector<Soldier*> hired;
    for (const str& name : list->GetSelection())
        if (Soldier* recruit = GetRecruit(game, name.ToInt()))
            hired.push_back(recruit);
    // Only recruits that were found are paid for: with three names selected and one leading to no
    // recruit, the cost is taken twice.
    game.corporation.funds -= static_cast<int32_t>(hired.size()) * game.GetConfig().soldierCost;
    for (Soldier* recruit : hired)
    {
        base->AddSoldier(recruit, false, true);
        recruit->ApplyLoadout(base);
        base->EquipSoldier(*recruit, false);
        recruit->RefreshEquipmentLinks();
        // The recruit is looked up by id, because earlier rounds have shifted the places: of
        // recruits picked at 1 and 3, the second stands at 2 once the first is erased.
        const auto place = std::find(game.soldierIds.begin(), game.soldierIds.end(), recruit->id);
        if (place != game.soldierIds.end())
            game.soldierIds.erase(place);
        game.AddPoolSoldier();
    }
}

} // namespace Skarvelans
