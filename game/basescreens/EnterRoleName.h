#pragma once

#include "engine/ui/TWindow.h"
#include "game/widgets/ClearingTextEdit.h"

namespace Skarvelans
{

// The dialog window in which the player types a soldier role's name: it only joins its edit
// "rolenameeditfield" to its buttons, so that Enter confirms through "ok". The role editor that opened it
// reads the name from the edit.
class EnterRoleName : public KW50::TWindow, public ClearingTextEdit::OnChangeListener
{
public:
    static constexpr char kDialogName[] = "enterrolenamedlg";
    static constexpr char kEditName[] = "rolenameeditfield";
    static constexpr char kOkButton[] = "ok";

    EnterRoleName();
    ~EnterRoleName() override;

    static KW50::TWindow* Create();
    static TTypeTag GetCreateFn();

    const char* GetClassName() const override;
    bool IsKindOf(TTypeTag tag) const override;
    bool IsA(TTypeTag tag) const override;
    // Listens to the edit, then the base's own steps.
    void PostChildrenInit(KW50::TWindowStyle& style) override;

    void OnTextChanged(const KW50::str& text) override;
    // Closes the dialog.
    void OnEditEnded() override;
    // Presses "ok" (its messages and action); nothing without such a button.
    void OnEnterPressed() override;
};

} // namespace Skarvelans
