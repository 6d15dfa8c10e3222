#include "game/geoscape/SaveLoadWindow.h"

#include "engine/foundation/Log.h"
#include "engine/ui/LuaMemberBinding.h"
#include "engine/ui/TButton.h"
#include "engine/ui/TModalWindow.h"
#include "engine/ui/TText.h"
#include "engine/ui/TWindowManager.h"
#include "engine/ui/TWindowStyle.h"
#include "game/campaign/FormatLocalizedText.h"
#include "game/campaign/SaveFile.h"
#include "game/campaign/SaveFolder.h"
#include "game/geoscape/MarkerWindow.h"
#include "game/geoscape/SaveLoadItem.h"
#include "game/geoscape/SaveLoadItemMM.h"
#include "game/geoscape/ScreenScaleGlobal.h"
#include "game/groundcombat/combatwindow/CCombatWindow.h"
#include "game/shell/Autosave.h"
#include "game/shell/DialogScripts.h"
#include "game/shell/GameShell.h"
#include "game/shell/ShowConfirmBox.h"

#include <cmath>
#include <filesystem>
#include <system_error>

using namespace KW50;

namespace Skarvelans
{

namespace
{

constexpr char kSaveLoadClassName[] = "SaveLoadWindow";
constexpr char kSaveModeKey[] = "saveMode";
constexpr char kSaveList[] = "savelist";
constexpr char kNameEdit[] = "savename";
constexpr char kTitle[] = "title";
constexpr char kSaveButtonName[] = "save";
constexpr char kLoadButtonName[] = "load";
constexpr char kDeleteButton[] = "deleteGame";
constexpr char kNoSaveNotice[] = "NoSave";
constexpr char kEnterNameLabel[] = "SaveGameDialog.EnterSaveName";
constexpr char kSaveTitleLabel[] = "SaveGameDialog.Title.Save";
constexpr char kLoadTitleLabel[] = "SaveGameDialog.Title.Load";
constexpr char kYesLabel[] = "Yes";
constexpr char kNoLabel[] = "No";
constexpr char kScaleGlobal[] = "screenScaleY";
// The notice of a save that could not be loaded; %1% is the save's name.
constexpr char kLoadFailedScript[] = "scripts/loadfailed.lua";
constexpr char kLoadFailedLabel[] = "Load.Failed";
// The list is one level below the window, the edit at most two.
constexpr int32_t kListDepth = 1;
constexpr int32_t kEditDepth = 2;
// Row heights before the interface scale, and the room a row leaves at the list's right edge.
constexpr float kInGameRowHeight = 16.0f;
constexpr float kMainMenuRowHeight = 32.0f;
constexpr int32_t kSaveRowWidthMargin = 5;
constexpr int32_t kNoCookie = 0;

bool IsBlank(str text)
{
    text.Replace(str(" "), str(), TStrFlags(kStrAll));
    return text.IsEmpty();
}

bool FileExistsInSaveFolder(const str& fileName)
{
    const str path = MakeSaveFilePath(fileName);
    std::error_code error;
    return path.IsNotEmpty() && std::filesystem::exists(std::filesystem::path(path.CStr()), error);
}

} // namespace

SaveLoadWindow::SaveLoadWindow()
{
    BindLuaMember("PopulateSaveList", this, &SaveLoadWindow::PopulateSaveList, m_luaBindings);
    BindLuaMember("SaveGame", this, &SaveLoadWindow::SaveGame, m_luaBindings);
    BindLuaMember("LoadGame", this, &SaveLoadWindow::LoadGame, m_luaBindings);
    BindLuaMember("DeleteGame", this, &SaveLoadWindow::DeleteGame, m_luaBindings);
}

SaveLoadWindow::~SaveLoadWindow()
{
    GameShell& shell = GetGameShell();
    if (shell.confirmListener == this)
        shell.confirmListener = nullptr;
    // A battle's window gets the keys back that this window took.
    CCombatWindow* battle = CCombatWindow::GetInstance();
    if (!battle)
        return;
    if (TModalWindow* root = battle->FindModalAncestor())
        root->SetFocusChild(battle);
    if (TWindowManager* manager = GetWindowManager())
        manager->SetFocus(battle);
}

TWindow* SaveLoadWindow::Create()
{
    return new SaveLoadWindow;
}

TWindow::TTypeTag SaveLoadWindow::GetCreateFn()
{
    return reinterpret_cast<TTypeTag>(&SaveLoadWindow::Create);
}

const char* SaveLoadWindow::GetClassName() const
{
    return kSaveLoadClassName;
}

bool SaveLoadWindow::IsKindOf(TTypeTag tag) const
{
    return tag == GetCreateFn() || GSDialog::IsKindOf(tag);
}

bool SaveLoadWindow::IsA(TTypeTag tag) const
{
    return IsKindOf(tag);
}

void SaveLoadWindow::PostChildrenInit(TWindowStyle& style)
{
    GSDialog::PostChildrenInit(style);
    m_saveMode = style.GetBool(kSaveModeKey, false);
    if (ListControl* list = FindSaveList())
        list->SetListener(this);
    if (ClearingTextEdit* edit = FindNameEdit())
    {
        if (m_saveMode)
        {
            edit->SetListener(this);
            edit->SetEmptyText(FormatLocalizedText(str(kEnterNameLabel)));
        }
        edit->SetText(str());
        edit->SetFlag(kFlagShown, m_saveMode);
    }
    if (TText* title = CastToTText(FindChild(str(kTitle), kUnlimitedDepth)))
        title->SetText(FormatLocalizedText(str(m_saveMode ? kSaveTitleLabel : kLoadTitleLabel)));
    SetChildVisible(kSaveButtonName, m_saveMode);
    SetChildVisible(kLoadButtonName, !m_saveMode);
    for (const char* button : {kLoadButtonName, kDeleteButton, kSaveButtonName})
        SetChildEnabled(button, false);
    PopulateSaveList();
}

void SaveLoadWindow::PopulateSaveList()
{
    const bool inGameRows = FindChild(str(kNameEdit), kEditDepth) != nullptr;
    ListControl* list = FindSaveList();
    if (!list)
        return;
    // Listing again replaces the rows: every save shows once.
    list->Clear();
    const float scale = ReadScreenScaleGlobal(kScaleGlobal);
    const auto rowHeight =
        static_cast<int32_t>(std::floor((inGameRows ? kInGameRowHeight : kMainMenuRowHeight) * scale));
    int32_t number = 1;
    for (const str& fileName : ListSaveFiles())
    {
        SaveFile header;
        // A file that is no save this game reads is passed over.
        if (!header.OpenForReading(GetSaveFolder() + fileName))
            continue;
        SaveLoadItem* row = inGameRows ? new SaveLoadItem : new SaveLoadItemMM;
        row->SetName(fileName);
        row->SetSize(list->GetItemWidth() - kSaveRowWidthMargin, rowHeight);
        list->AddChild(row, true);
        row->Fill(header, number++);
        if (!inGameRows)
            SetChildVisible(kNoSaveNotice, false);
        header.Close();
    }
}

void SaveLoadWindow::OnSelectionChanged(const str& name, ListControl* list)
{
    m_selectedFile = name;
    if (name.IsNotEmpty())
    {
        for (const char* button : {kLoadButtonName, kSaveButtonName, kDeleteButton})
            SetChildEnabled(button, true);
    }
    ClearingTextEdit* edit = FindNameEdit();
    if (!edit)
        return;
    if (name.IsEmpty())
    {
        edit->SetText(str());
        return;
    }
    TWindow* row = list ? list->FindChild(name, kListDepth) : nullptr;
    // The save's name, not its file name, is what a new save under it would repeat.
    if (row && row->IsKindOf(SaveLoadItem::GetCreateFn()))
        edit->SetText(static_cast<SaveLoadItem*>(row)->GetFirstCellText());
}

void SaveLoadWindow::OnTextChanged(const str& text)
{
    SetChildEnabled(kSaveButtonName, !IsBlank(text));
}

void SaveLoadWindow::OnEditEnded()
{
    SetChildEnabled(kSaveButtonName, false);
}

void SaveLoadWindow::OnEnterPressed()
{
    TWindow* save = FindChild(str(kSaveButtonName), kUnlimitedDepth);
    if (m_saveMode && save && save->IsShown() && save->IsKindOf(TButton::GetCreateFn()))
        static_cast<TButton*>(save)->Click();
}

void SaveLoadWindow::SaveGame()
{
    m_replacedFile = str();
    if (!FindNameEdit())
        return;
    const str text = TypedName();
    if (IsBlank(text))
        return;
    // Of several saves of the name the oldest, the last listed, is the one replaced.
    for (const str& fileName : ListSaveFiles())
    {
        SaveFile header;
        if (header.OpenForReading(GetSaveFolder() + fileName) && header.saveName == text)
            m_replacedFile = fileName;
        header.Close();
    }
    // A file of the same name is replaced only after asking too: two names can give one file name.
    if (m_replacedFile.IsNotEmpty() || FileExistsInSaveFolder(MakeSaveFileName(text)))
    {
        ShowConfirmBox(str(kOverwriteLabel), this, kNoCookie, str(), str(kYesLabel), str(kNoLabel));
        return;
    }
    DoSave();
}

void SaveLoadWindow::DoSave()
{
    if (FindNameEdit())
    {
        const str text = TypedName();
        const str fileName = MakeSaveFileName(text);
        if (!GetGameShell().game.Save(fileName, text))
        {
            // The old files are all there still; the player can try another name.
            ReportSaveFailure(text);
            return;
        }
        if (m_replacedFile.IsNotEmpty() && m_replacedFile != fileName && !DeleteSaveFile(m_replacedFile))
            LogWrite(str::Format("SaveLoadWindow: the older save %s of \"%s\" could not be deleted.",
                                 m_replacedFile.CStr(), text.CStr()));
    }
    m_replacedFile = str();
    if (TWindowManager* manager = GetWindowManager())
    {
        manager->DoPopModal(str(kModalName));
        manager->DoPopModal(str(kPauseMenuModal));
    }
}

bool SaveLoadWindow::LoadGame()
{
    if (m_saveMode)
        return false;
    if (m_selectedFile.IsEmpty())
    {
        LogWrite("SaveLoadWindow: no save is selected; nothing is loaded.");
        return false;
    }
    GameShell& shell = GetGameShell();
    // A load before the geoscape is ready waits for what its screen needs; its map loads on behind it.
    shell.geoscapeLoad.BuildNow();
    if (shell.game.Load(m_selectedFile))
        return true;
    // The campaign that was running (or none, in the main menu) goes on as it was; the player hears why
    // nothing changed.
    SaveFile header;
    const str name = header.OpenForReading(GetSaveFolder() + m_selectedFile) && header.saveName.IsNotEmpty()
                         ? header.saveName
                         : m_selectedFile;
    header.Close();
    DisplayDialogScript(str(kLoadFailedScript),
                        {{"messageText", Shown(FormatLocalizedText(kLoadFailedLabel, name))}});
    return false;
}

void SaveLoadWindow::DeleteGame()
{
    ShowConfirmBox(str(kDeleteLabel), this, kNoCookie, str(), str(kYesLabel), str(kNoLabel));
}

void SaveLoadWindow::OnConfirm(const str& id, bool ok, int32_t)
{
    if (!ok)
        return;
    if (id == str(kOverwriteLabel))
        DoSave();
    else if (id == str(kDeleteLabel))
        DoDelete();
}

void SaveLoadWindow::DoDelete()
{
    if (m_selectedFile.IsEmpty())
    {
        LogWrite("SaveLoadWindow: no save is selected; nothing is deleted.");
        return;
    }
    // A file already gone is no reason to keep showing it: the list is read anew either way.
    DeleteSaveFile(m_selectedFile);
    PopulateSaveList();
    for (const char* button : {kSaveButtonName, kLoadButtonName, kDeleteButton})
        SetChildEnabled(button, false);
}

ListControl* SaveLoadWindow::FindSaveList() const
{
    return CastToListControl(FindChild(str(kSaveList), kListDepth));
}

ClearingTextEdit* SaveLoadWindow::FindNameEdit() const
{
    TWindow* found = FindChild(str(kNameEdit), kEditDepth);
    return found && found->IsKindOf(ClearingTextEdit::GetCreateFn()) ? static_cast<ClearingTextEdit*>(found)
                                                                      : nullptr;
}

str SaveLoadWindow::TypedName() const
{
    const ClearingTextEdit* edit = FindNameEdit();
    if (!edit)
        return str();
    const str text = edit->GetText();
    const TWindowManager* manager = GetWindowManager();
    const bool focused = manager && manager->GetFocus() == edit;
    // An empty edit shows its hint, which is no name.
    if (!focused && edit->GetEmptyText().IsNotEmpty() && text == edit->GetEmptyText())
        return str();
    return text;
}

void SaveLoadWindow::SetChildEnabled(const char* name, bool enabled)
{
    SetWindowFlag(FindChild(str(name), kUnlimitedDepth), kFlagShown, enabled);
}

void SaveLoadWindow::SetChildVisible(const char* name, bool visible)
{
    if (TWindow* child = FindChild(str(name), kUnlimitedDepth))
        child->SetVisible(visible);
}

} // namespace Skarvelans
