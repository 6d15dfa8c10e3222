/*
 * Joins the role name dialog's edit to the dialog's closing and confirming. Once the children
 * exist the window registers itself as the edit's listener; after that the end of editing pops the
 * dialog, and Enter runs the command of its ok button. Text changes need no reaction here.
 */
#include "game/basescreens/EnterRoleName.h"

#include "engine/ui/TButton.h"
#include "engine/ui/TWindowManager.h"

using namespace KW50;

namespace Skarvelans
{

EnterRoleName::EnterRoleName() = default;

EnterRoleName::~EnterRoleName() = default;

TWindow* EnterRoleName::Create()
{
    return new EnterRoleName;
}

TWindow::TTypeTag EnterRoleName::GetCreateFn()
{
    return reinterpret_cast<TTypeTag>(&EnterRoleName::Create);
}

const char* EnterRoleName::GetClassName() const
{
    return "EnterRoleName";
}

bool EnterRoleName::IsKindOf(TTypeTag tag) const
{
    return tag == GetCreateFn() || TWindow::IsKindOf(tag);
}

bool EnterRoleName::IsA(TTypeTag tag) const
{
    return IsKindOf(tag);
}

void EnterRoleName::PostChildrenInit(TWindowStyle& style)
{
    TWindow* edit = FindChild(kEditName, kUnlimitedDepth);
    // The tag test guards the cast: with no such child, or one of another class, no listener is
    // set.
    if (edit && edit->IsKindOf(ClearingTextEdit::GetCreateFn()))
        static_cast<ClearingTextEdit*>(edit)->SetListener(this);
    TWindow::PostChildrenInit(style);
}

void EnterRoleName::OnTextChanged(const str&) {}

void EnterRoleName::OnEditEnded()
{
    // The dialog is popped by its name, so kDialogName has to match the name under which it was
    // opened.
    if (TWindowManager* manager = GetWindowManager())
        manager->DoPopModal(kDialogName);
}

void EnterRoleName::OnEnterPressed()
{
    TWindow* ok = FindChild(kOkButton, kUnlimitedDepth);
    if (ok && ok->IsKindOf(TButton::GetCreateFn()))
        static_cast<TButton*>(ok)->DoCommand();
}

} // namespace Skarvelans
