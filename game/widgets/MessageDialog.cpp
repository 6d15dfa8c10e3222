/*
 * Gives a GSDialog its own runtime identity: the address of the factory Create serves as the class
 * tag, which IsKindOf compares before it passes the question to GSDialog.
 */
#include "game/widgets/MessageDialog.h"

using namespace KW50;

namespace Skarvelans
{

TWindow* MessageDialog::Create()
{
    return new MessageDialog;
}

TWindow::TTypeTag MessageDialog::GetCreateFn()
{
    return reinterpret_cast<TTypeTag>(&MessageDialog::Create);
}

const char* MessageDialog::GetClassName() const
{
    return "MessageDialog";
}

bool MessageDialog::IsKindOf(TTypeTag tag) const
{
    return tag == GetCreateFn() || GSDialog::IsKindOf(tag);
}

bool MessageDialog::IsA(TTypeTag tag) const
{
    return IsKindOf(tag);
}

} // namespace Skarvelans
