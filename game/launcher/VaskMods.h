#pragma once

#include "game/launcher/ModsPanel.h"

namespace Skarvelans
{

struct LauncherData;
class VaskLauncherDialog;

// The mod panel's behaviour: it chooses the mod stored as "Active MOD", installs a mod from a zip file,
// deletes an installed mod and starts the editor tools. Installs and deletes mark the record's mods as
// changed, so that the file table is rebuilt when the game starts.
class VaskMods : public ModsPanel
{
public:
    VaskMods(wxWindow* parent, VaskLauncherDialog& dialog, LauncherData& data);

    // Appends every name of the record's mods to the choice.
    void FillModList();
    // Selects the mod (the first entry, "No MOD", when it is not listed), makes it the active mod and
    // enables "Delete Mod" unless "No MOD" is selected.
    void SelectMod(const wxString& name);
    // Installs the zip file at the path as a mod named after the file, asking first whether to replace a
    // mod of that name; every outcome is shown in a message box.
    void InstallMod(const wxString& zipPath);
    // Removes the mod's folder and its entry in the choice; "No MOD" becomes the selection.
    void DeleteMod(const wxString& name);
    // Starts the program of the program folder without waiting; a message box says when it cannot start.
    void RunTool(const wxString& program);
    // Whether the program lies in the program folder. An editor button whose program does not is disabled
    // with a tool tip that says the editor is not included.
    static bool ToolExists(const char* program);

protected:
    void OnLabelEnter(wxMouseEvent& event) override;
    void OnLabelLeave(wxMouseEvent& event) override;
    void OnModChosen(wxCommandEvent& event) override;
    void OnInstallMod(wxCommandEvent& event) override;
    void OnDeleteMod(wxCommandEvent& event) override;
    void OnLevelEditor(wxCommandEvent& event) override;
    void OnSubmapEditor(wxCommandEvent& event) override;
    void OnBack(wxCommandEvent& event) override;

private:
    VaskLauncherDialog& m_dialog;
    LauncherData& m_data;
};

} // namespace Skarvelans
