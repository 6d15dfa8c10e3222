/*
 * Lets the player pick the aircraft for the final mission and records the choice. PostChildrenInit
 * fills m_dropships and the list side by side, naming each row after its index in the vector, so
 * the selected row's name leads FinalMissionStart back to the aircraft. Game time is locked when
 * the dialog is set up and unlocked when FinalMissionStart receives the choice.
 */
#include "game/geoscape/FinalMissionDialog.h"

#include "engine/foundation/FormatString.h"
#include "engine/foundation/Log.h"
#include "engine/ui/LuaMemberBinding.h"
#include "engine/ui/TWindowManager.h"
#include "engine/ui/TWindowScript.h"
#include "game/basescreens/Vaskpedia.h"
#include "game/campaign/FormatLocalizedText.h"
#include "game/model/Airplane.h"
#include "game/model/Base.h"
#include "game/model/Corporation.h"
#include "game/shell/GameShell.h"

using namespace KW50;

namespace Skarvelans
{

namespace
{

constexpr char kDropshipList[] = "dropships";
constexpr char kLaunchButton[] = "launch";
constexpr char kFinalMissionModal[] = "finalmissiondialog";
constexpr const char* kFinalMissionBriefing = Vaskpedia::kFinalBriefing;
constexpr char kEncyclopediaText[] = "DoModal(\"scripts/vaskpedia.lua\");";
const TColor kEmptyDropshipColour{0.6f, 0.6f, 0.6f, 1.0f};

} // namespace

FinalMissionDialog::FinalMissionDialog()
{
    BindLuaMember("FinalMissionStart", this, &FinalMissionDialog::FinalMissionStart, m_luaBindings);
}

FinalMissionDialog::~FinalMissionDialog() = default;

TWindow* FinalMissionDialog::Create()
{
    return new FinalMissionDialog;
}

TWindow::TTypeTag FinalMissionDialog::GetCreateFn()
{
    return reinterpret_cast<TTypeTag>(&FinalMissionDialog::Create);
}

const char* FinalMissionDialog::GetClassName() const
{
    return "FinalMissionDialog";
}

bool FinalMissionDialog::IsKindOf(TTypeTag tag) const
{
    return tag == GetCreateFn() || GSDialog::IsKindOf(tag);
}

bool FinalMissionDialog::IsA(TTypeTag tag) const
{
    return IsKindOf(tag);
}

void FinalMissionDialog::PostChildrenInit(TWindowStyle& style)
{
    GSDialog::PostChildrenInit(style);
    GameShell& shell = GetGameShell();
    auto* list = dynamic_cast<ListControl*>(FindChild(kDropshipList, kUnlimitedDepth));
    if (list)
    {
        for (Base* base : shell.game.corporation.bases)
            for (Airplane* aircraft : base->airplanes)
            {
                if (!aircraft || aircraft->soldierSeats < 1)
                    continue;
                const bool empty = aircraft->seatsUsed == 0;
                // The index is taken before the entry is added. Aircraft skipped above use none:
                // seats of 0, 8 and 12 give no row, row "0" and row "1". Empty dropships do get
                // one, so names and vector stay in step.
                const str name = IntToStr(static_cast<int32_t>(m_dropships.size()));
                m_dropships.emplace_back(aircraft, base);
                const str text =
                    empty ? aircraft->GetDisplayName() + " (" + FormatLocalizedText("VEHICLE.EMPTY") + ")"
                          : aircraft->GetDisplayName();
                list->AddItem(-1, text, name, false, false, true, empty ? &kEmptyDropshipColour : nullptr,
                              empty, -1);
            }
        list->SetListener(this);
    }
    else
    {
        LogWrite("FinalMissionDialog: the dialog has no list \"dropships\".");
    }
    // No row has been chosen yet; OnSelectionChanged switches the button on later.
    SetWindowFlag(FindChild(kLaunchButton, kUnlimitedDepth), TWindow::kFlagShown, false);
    shell.game.LockTime();
}

void FinalMissionDialog::OnSelectionChanged(const str&, ListControl* list)
{
    const bool chosen = list && !list->GetSelection().empty();
    SetWindowFlag(FindChild(kLaunchButton, kUnlimitedDepth), TWindow::kFlagShown, chosen);
}

void FinalMissionDialog::FinalMissionStart(int32_t choice)
{
    GameShell& shell = GetGameShell();
    shell.game.UnlockTime();
    TWindowManager* manager = GetWindowManager();
    if (choice == 0)
    {
        if (manager)
            manager->DoPopModal(kFinalMissionModal);
        return;
    }
    if (m_dropships.empty())
        return;
    auto* list = dynamic_cast<ListControl*>(FindChild(kDropshipList, kUnlimitedDepth));
    const str selected = list ? list->GetSelectedItem() : str();
    // The row name is the index as text, so "2" picks the third dropship. Without a selection the
    // index is 0, the first one listed. The check below keeps it within the vector.
    const int32_t index = selected.IsEmpty() ? 0 : selected.ToInt();
    if (index < 0 || static_cast<size_t>(index) >= m_dropships.size())
        return;
    // The shell receives only the aircraft; the base stored beside it is not used here.
    shell.finalMissionDropship = m_dropships[static_cast<size_t>(index)].first;
    shell.game.UnlockKnowledge(kFinalMissionBriefing);
    if (!manager)
        return;
    // The entry is added before the encyclopedia opens, and the dialog is popped first so that the
    // new modal does not open on top of it. After the pop only locals are used, since the dialog
    // may be gone.
    Vaskpedia::AddUnlockedEntry(str(kFinalMissionBriefing), true);
    manager->DoPopModal(kFinalMissionModal);
    if (TWindowScript* script = manager->GetScript())
        script->DoLuaString(kEncyclopediaText);
}

} // namespace Skarvelans
