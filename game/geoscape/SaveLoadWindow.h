#pragma once

#include "engine/foundation/str.h"
#include "engine/ui/TLuaBindingScope.h"
#include "game/shell/ConfirmDialogListener.h"
#include "game/widgets/ClearingTextEdit.h"
#include "game/widgets/GSDialog.h"
#include "game/widgets/ListControl.h"

#include <cstdint>

namespace Skarvelans
{

class ClearingTextEdit;

// The save and load window: the saves of the save folder, newest first, one row each; the player picks one
// to load or delete, or types a name to save the running campaign under. Its layout chooses the form: with
// "saveMode" the in-game save window, without it the in-game load window, and without a "savename" edit
// the main menu's load window with its larger numbered rows. The Lua globals "PopulateSaveList",
// "SaveGame", "LoadGame" and "DeleteGame" reach the newest window.
//
// A save is written before anything is deleted: the typed text stays the save's name, its file name is
// made from it (MakeSaveFileName), an existing save of that name or file is replaced only after the player
// agreed, and the older file of a matching name goes only once the new one is complete. A failed save
// leaves every file and the window as they were and tells the player.
class SaveLoadWindow : public GSDialog,
                       public ListControl::SelectionListener,
                       public ClearingTextEdit::OnChangeListener,
                       public ConfirmDialogListener
{
public:
    // The question labels, and the modal windows a save closes.
    static constexpr char kOverwriteLabel[] = "SaveOverwrite";
    static constexpr char kDeleteLabel[] = "SaveGameDelete";
    static constexpr char kModalName[] = "saveload";
    static constexpr char kPauseMenuModal[] = "pausemenu";

    SaveLoadWindow();
    // Forgets a question still open, and hands the keyboard back to a running battle's window.
    ~SaveLoadWindow() override;

    static KW50::TWindow* Create();
    static TTypeTag GetCreateFn();

    const char* GetClassName() const override;
    bool IsKindOf(TTypeTag tag) const override;
    bool IsA(TTypeTag tag) const override;
    // Reads the form, listens to the list and the edit, sets the title and buttons and lists the saves.
    void PostChildrenInit(KW50::TWindowStyle& style) override;

    // Empties "savelist" and fills it with a row per readable save, newest first; the main-menu form hides
    // "NoSave" once a row is there.
    void PopulateSaveList();
    // Saves under the typed name, asking first when a save of that name or its file exists. A blank name
    // does nothing.
    void SaveGame();
    // Loads the selected save (not in the save form). True when it was loaded.
    bool LoadGame();
    // Asks whether the selected save is to be deleted.
    void DeleteGame();

    void OnSelectionChanged(const KW50::str& name, ListControl* list) override;
    void OnTextChanged(const KW50::str& text) override;
    void OnEditEnded() override;
    void OnEnterPressed() override;
    void OnConfirm(const KW50::str& id, bool ok, int32_t cookie) override;

    bool IsSaveMode() const { return m_saveMode; }
    const KW50::str& GetSelectedFile() const { return m_selectedFile; }

private:
    // Writes the save; only then deletes an older file of the same name and closes the windows.
    void DoSave();
    // Deletes the selected save and lists the folder anew.
    void DoDelete();
    ListControl* FindSaveList() const;
    ClearingTextEdit* FindNameEdit() const;
    // The typed name; empty while the edit shows its placeholder.
    KW50::str TypedName() const;
    void SetChildEnabled(const char* name, bool enabled);
    void SetChildVisible(const char* name, bool visible);

    bool m_saveMode = false;
    // The file name of the selected row.
    KW50::str m_selectedFile;
    // The file of the older save whose name the new save takes; deleted once the new file is written.
    KW50::str m_replacedFile;
    KW50::TLuaBindingScope m_luaBindings;
};

} // namespace Skarvelans
