#pragma once

#include "engine/ui/TLuaBindingScope.h"
#include "game/widgets/GSDialog.h"

namespace Skarvelans
{

// Tells the player which research projects have become available since the last notice, each once
// ("researchesList"), and offers the research page of the first base (Lua "OpenResearch"). Unless the player
// went there, closing it opens the manufacture notice when one is waiting, else ends the chain of the
// geoscape's notices.
class UnlockedResearchesDialog : public GSDialog
{
public:
    static constexpr char kScript[] = "scripts/unlockedresearches.lua";

    UnlockedResearchesDialog();
    ~UnlockedResearchesDialog() override;

    static KW50::TWindow* Create();
    static TTypeTag GetCreateFn();

    const char* GetClassName() const override;
    bool IsKindOf(TTypeTag tag) const override;
    bool IsA(TTypeTag tag) const override;
    // Lists the new projects (clearing their marks), stacks the background's children, then the frame.
    void PostChildrenInit(KW50::TWindowStyle& style) override;

    void OpenResearch();

    bool IsChainOnClose() const { return m_chainOnClose; }

private:
    bool m_chainOnClose = true;
    KW50::TLuaBindingScope m_luaBindings;
};

} // namespace Skarvelans
