#pragma once

#include "engine/ui/TLuaBindingScope.h"
#include "engine/ui/TWindow.h"

namespace Skarvelans
{

// Hires recruits of the campaign's pool into the base the management screen shows. It lists up to twelve
// recruits ("poollist") and lets the player select as many as the Lua global "soldierPoolCount" allows,
// which the opening script sets; "header" says how many. Its Lua global "OnSoldierHireButton" hires the
// selected ones; the script closes the dialog.
class SoldierPoolDialog : public KW50::TWindow
{
public:
    // The pool shows at most this many recruits.
    static constexpr int32_t kMaxRows = 12;

    // Binds "OnSoldierHireButton" to this dialog.
    SoldierPoolDialog();
    ~SoldierPoolDialog() override;

    static KW50::TWindow* Create();
    static TTypeTag GetCreateFn();

    const char* GetClassName() const override;
    bool IsKindOf(TTypeTag tag) const override;
    bool IsA(TTypeTag tag) const override;
    // The selection limit, the recruits' rows and the header.
    void PostChildrenInit(KW50::TWindowStyle& style) override;

    // Pays soldierCost per selected recruit, even beyond the funds, and moves each into the shown base's
    // open delivery, equipped from its stores; the pool gets one new recruit per hire. Nothing happens
    // without the list or a management screen that shows a base.
    void OnSoldierHireButton();

private:
    KW50::TLuaBindingScope m_luaBindings;
};

} // namespace Skarvelans
