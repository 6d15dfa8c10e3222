#include "game/geoscape/EnterBaseName.h"

#include "engine/foundation/Log.h"
#include "engine/ui/LuaMemberBinding.h"
#include "engine/ui/TWindowManager.h"
#include "game/geoscape/EarthView.h"
#include "game/model/Corporation.h"
#include "game/shell/GameShell.h"
#include "game/shell/PlayShellCue.h"
#include "game/shell/QueueMessageBox.h"

using namespace KW50;

namespace Skarvelans
{

namespace
{

constexpr char kBaseNameEdit[] = "basename";
constexpr char kBaseNameModal[] = "enterbasenamedlg";
constexpr char kBaseNameUsedLabel[] = "BaseNameUsed";
constexpr char kBaseNameCue[] = "Message";

} // namespace

EnterBaseName::EnterBaseName()
{
    PlayShellCue(kBaseNameCue, kCueStart);
    BindLuaMember("OnOK", this, &EnterBaseName::OnOK, m_luaBindings);
}

EnterBaseName::~EnterBaseName() = default;

TWindow* EnterBaseName::Create()
{
    return new EnterBaseName;
}

TWindow::TTypeTag EnterBaseName::GetCreateFn()
{
    return reinterpret_cast<TTypeTag>(&EnterBaseName::Create);
}

const char* EnterBaseName::GetClassName() const
{
    return "EnterBaseName";
}

bool EnterBaseName::IsKindOf(TTypeTag tag) const
{
    return tag == GetCreateFn() || GSDialog::IsKindOf(tag);
}

bool EnterBaseName::IsA(TTypeTag tag) const
{
    return IsKindOf(tag);
}

void EnterBaseName::PostChildrenInit(TWindowStyle& style)
{
    GSDialog::PostChildrenInit(style);
    TWindow* found = FindChild(kBaseNameEdit, kUnlimitedDepth);
    if (!found || !found->IsKindOf(ClearingTextEdit::GetCreateFn()))
    {
        LogWrite("EnterBaseName: the dialog has no name edit \"basename\".");
        return;
    }
    auto* edit = static_cast<ClearingTextEdit*>(found);
    if (TWindowManager* manager = GetWindowManager())
        manager->SetFocus(edit);
    edit->SetListener(this);
}

void EnterBaseName::SetPlacement(const TPoint& site, const str& region)
{
    m_site = site;
    m_region = region;
}

void EnterBaseName::OnTextChanged(const str&)
{
    OnOK();
}

void EnterBaseName::OnOK()
{
    TWindow* found = FindChild(kBaseNameEdit, kUnlimitedDepth);
    if (!found || !found->IsKindOf(ClearingTextEdit::GetCreateFn()))
        return;
    const str name = static_cast<ClearingTextEdit*>(found)->GetText();
    if (name.IsEmpty())
        return;
    Corporation& organisation = GetGameShell().game.corporation;
    if (!organisation.IsBaseNameFree(name))
    {
        QueueMessageBox(false, kBaseNameUsedLabel);
        return;
    }
    organisation.BuildBase(m_site, name, m_region);
    // Closing the modal window ends this dialog once the frame's deletions run.
    if (TWindowManager* manager = GetWindowManager())
        manager->DoPopModal(kBaseNameModal);
    if (EarthView* view = FindEarthView())
        view->CancelModes();
}

} // namespace Skarvelans
