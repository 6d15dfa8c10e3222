#pragma once

#include "engine/foundation/TPoint.h"
#include "engine/foundation/str.h"
#include "engine/ui/TLuaBindingScope.h"
#include "game/widgets/ClearingTextEdit.h"
#include "game/widgets/GSDialog.h"

namespace Skarvelans
{

// Names the base the player is placing: Enter in its edit "basename" (or the Lua global "OnOK") builds
// the base at the placed point under the typed name, unless another base has that name in any case.
class EnterBaseName : public GSDialog, public ClearingTextEdit::OnChangeListener
{
public:
    // Plays the dialog's sound and binds "OnOK" to this dialog.
    EnterBaseName();
    ~EnterBaseName() override;

    static KW50::TWindow* Create();
    static TTypeTag GetCreateFn();

    const char* GetClassName() const override;
    bool IsKindOf(TTypeTag tag) const override;
    bool IsA(TTypeTag tag) const override;
    // Gives "basename" the keyboard focus and listens to it.
    void PostChildrenInit(KW50::TWindowStyle& style) override;

    // Where the base will stand, and the region text it is built with.
    void SetPlacement(const KW50::TPoint& site, const KW50::str& region);
    // An empty name does nothing; a taken one is refused with a message; a free one builds the base,
    // closes the dialog's modal window and ends the Earth view's modes.
    void OnOK();

    void OnTextChanged(const KW50::str& text) override;
    void OnEditEnded() override {}
    void OnEnterPressed() override {}

    const KW50::TPoint& GetSite() const { return m_site; }

private:
    KW50::TPoint m_site;
    KW50::str m_region;
    KW50::TLuaBindingScope m_luaBindings;
};

} // namespace Skarvelans
