/*
 * Carries out the mod panel's actions and keeps the choice control, the record's activeMod and the
 * delete button in step through SelectMod and OnModChosen. FillModList has to run before
 * SelectMod, which looks the name up among the entries already in the choice. InstallMod turns the
 * zip file's name into a folder name, clears an installed mod of that name through DeleteMod,
 * unpacks the archive, then appends and selects the entry. Both paths check the name with
 * IsPlainModName before it is joined to the mods folder.
 */
#include "game/launcher/VaskMods.h"

#include "game/launcher/InstalledMods.h"
#include "game/launcher/LauncherData.h"
#include "game/launcher/LauncherSettings.h"
#include "game/launcher/ModInstaller.h"
#include "game/launcher/VaskExtras.h"
#include "game/launcher/VaskLauncherDialog.h"
#include "platform/ProgramFolder.h"
#include "platform/PlatformUrl.h"

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/msgdlg.h>

#include <filesystem>

using namespace KW50;

namespace Skarvelans
{

namespace
{

constexpr const char* kInstallerCaption = "Mod installer";
constexpr const char* kToolsCaption = "Modding Tools";
constexpr const char* kChooseZipMessage = "Choose a mod file to install";
constexpr const char* kZipFilter = "Zip files (*.zip)|*.zip";
constexpr const char* kLevelEditorProgram = "skarvelans-level-editor";
constexpr const char* kSubmapEditorProgram = "skarvelans-submap-editor";

// The installer's message and icon for each of its answers, in the order of ModInstallResult.
const struct
{
    const char* text;
    long icon;
} kInstallMessages[] = {
    {"Mod succesfully installed!", wxICON_INFORMATION},
    {"Error: Unable to open zip file.\nFile corrupted or not supported.", wxICON_ERROR},
    {"Error: Unable to write on \"assets/mods\" directory.\nCheck program's permissions.", wxICON_ERROR},
    {"Error: File is not a mod file.", wxICON_ERROR},
};

// Looks at the entry itself and does not follow a symbolic link, so a link whose target is gone
// still counts as an installed mod. The error code overload keeps a failing lookup from throwing.
bool ModFolderExists(const str& name)
{
    std::error_code error;
    return std::filesystem::exists(std::filesystem::symlink_status((str(kModsFolder) + name).CStr(), error));
}

} // namespace

VaskMods::VaskMods(wxWindow* parent, VaskLauncherDialog& dialog, LauncherData& data)
    : ModsPanel(parent), m_dialog(dialog), m_data(data)
{
    // An editor that did not ship with the game could only fail: its button says so instead.
    const struct
    {
        const char* button;
        const char* program;
        const char* tip;
    } editors[] = {
        {"levelEditorButton", kLevelEditorProgram, "The level editor is not included in this version of the game."},
        {"submapEditorButton", kSubmapEditorProgram,
         "The sub-map editor is not included in this version of the game."},
    };
    for (const auto& editor : editors)
    {
        wxWindow* button = FindWindowByName(editor.button, this);
        // A button the panel does not have is skipped, like one whose program is there.
        if (!button || ToolExists(editor.program))
            continue;
        button->Disable();
        button->SetToolTip(editor.tip);
    }
}

bool VaskMods::ToolExists(const char* program)
{
    // A folder of the program's name does not count, and a failing lookup answers false instead of
    // throwing.
    std::error_code error;
    return std::filesystem::is_regular_file(GetProgramFolder() + program, error);
}

void VaskMods::FillModList()
{
    for (const wxString& name : m_data.mods)
        m_modChoice->Append(name);
}

void VaskMods::SelectMod(const wxString& name)
{
    // The comparison respects case, so a stored name that differs only in case falls back to the
    // first entry.
    int index = m_modChoice->FindString(name, true);
    if (index == wxNOT_FOUND)
        index = 0;
    if (m_modChoice->GetCount() > 0)
        m_modChoice->SetSelection(index);
    // With an empty choice there is no string to fetch: the active mod becomes kNoMod and the
    // delete button goes grey. The record is written here because SetSelection sends no event, so
    // OnModChosen does not run.
    m_data.activeMod = m_modChoice->GetCount() > 0 ? m_modChoice->GetString(index) : wxString(kNoMod);
    m_deleteButton->Enable(m_data.activeMod != kNoMod);
}

void VaskMods::OnModChosen(wxCommandEvent&)
{
    m_data.activeMod = m_modChoice->GetStringSelection();
    m_deleteButton->Enable(m_data.activeMod != kNoMod);
}

void VaskMods::OnInstallMod(wxCommandEvent&)
{
    wxFileDialog dialog(this, kChooseZipMessage, wxEmptyString, wxEmptyString, kZipFilter,
                        wxFD_OPEN | wxFD_FILE_MUST_EXIST, wxDefaultPosition, wxDefaultSize, "filedlg");
    if (dialog.ShowModal() == wxID_OK)
        InstallMod(dialog.GetPath());
}

void VaskMods::InstallMod(const wxString& zipPath)
{
    // Only the file name counts, without its folders, as it becomes the mod's folder name.
    const str name = ModNameFromZipFile(FromToolkitText(wxFileName(zipPath).GetFullName()));
    // The name comes from a file the player chose: nothing is touched for one that is no plain folder name.
    if (!IsPlainModName(name))
    {
        wxMessageBox("Error: The file's name cannot name a mod.", kInstallerCaption, wxOK | wxICON_ERROR, this);
        return;
    }
    const wxString modName = ToToolkitText(name);
    if (ModFolderExists(name))
    {
        const wxString question =
            "A mod named \"" + modName + "\" is already installed.\nWould you like to overwrite it?";
        // "No" is the preset button, and an answer other than "Yes" leaves the installed mod as it
        // is.
        if (wxMessageBox(question, kInstallerCaption, wxYES_NO | wxNO_DEFAULT | wxICON_QUESTION, this) != wxYES)
            return;
        // A successful delete also takes the old entry out of the choice, so that the append below
        // lists the name once.
        DeleteMod(modName);
    }
    str why;
    const ModInstallResult result = InstallModFromZip(FromToolkitText(zipPath), name, &why);
    // The result is used directly as an index, so a new ModInstallResult value needs its row in
    // kInstallMessages at the same position.
    wxString message = kInstallMessages[result].text;
    if (result != kModInstalled && why.IsNotEmpty())
        message += "\n\nThe installer found that " + ToToolkitText(why) + ".";
    wxMessageBox(message, kInstallerCaption, wxOK | kInstallMessages[result].icon, this);
    if (result != kModInstalled)
        return;
    // The entry must be in the choice before SelectMod looks for it; otherwise the first entry
    // would be selected.
    m_modChoice->Append(modName);
    SelectMod(modName);
    m_data.modsChanged = true;
}

void VaskMods::OnDeleteMod(wxCommandEvent&)
{
    const wxString selected = m_modChoice->GetStringSelection();
    // The string is empty when nothing is selected, and kNoMod stands for no folder.
    if (selected.empty() || selected == kNoMod)
        return;
    DeleteMod(selected);
    m_data.modsChanged = true;
}

void VaskMods::DeleteMod(const wxString& modName)
{
    const str name = FromToolkitText(modName);
    // The name is joined to the mods folder and the whole tree below is removed, so this check
    // must come before any file access.
    if (!IsPlainModName(name))
        return;
    // The selection moves away before the folder goes, so the active mod does not name a folder
    // being removed. It stays on kNoMod even when the removal fails.
    SelectMod(kNoMod);
    if (!ModFolderExists(name))
        return;
    if (!RemoveFolderTree(str(kModsFolder) + name))
    {
        // The mod stays listed: its folder is still there.
        wxMessageBox("Error: The mod could not be removed.\nCheck program's permissions.", kInstallerCaption,
                     wxOK | wxICON_ERROR, this);
        return;
    }
    wxMessageBox("Mod removed!", kInstallerCaption, wxOK | wxICON_INFORMATION, this);
    const int index = m_modChoice->FindString(modName, false);
    if (index != wxNOT_FOUND)
        m_modChoice->Delete(index);
}

void VaskMods::RunTool(const wxString& program)
{
    const std::string path = GetProgramFolder() + FromToolkitText(program).CStr();
    if (!PlatformStartProgram(path.c_str()))
        wxMessageBox("Unable to start \"" + program + "\".", kToolsCaption, wxOK | wxICON_ERROR, this);
}

void VaskMods::OnLevelEditor(wxCommandEvent&)
{
    RunTool(kLevelEditorProgram);
}

void VaskMods::OnSubmapEditor(wxCommandEvent&)
{
    RunTool(kSubmapEditorProgram);
}

void VaskMods::OnBack(wxCommandEvent&)
{
    m_dialog.ShowMainPanel();
}

void VaskMods::OnLabelEnter(wxMouseEvent& event)
{
    UnderlineLabel(event.GetEventObject(), true);
}

void VaskMods::OnLabelLeave(wxMouseEvent& event)
{
    UnderlineLabel(event.GetEventObject(), false);
}

} // namespace Skarvelans
