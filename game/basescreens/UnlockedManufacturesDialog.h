#pragma once

#include "engine/ui/TLuaBindingScope.h"
#include "game/widgets/GSDialog.h"

namespace Skarvelans
{

// Tells the player which manufacture projects have become available since the last notice, each once
// ("manufacturesList"), and offers the workshop page of the first base (Lua "OpenManufactures"). Unless the
// player went there, closing it ends the chain of the geoscape's notices.
class UnlockedManufacturesDialog : public GSDialog
{
public:
    static constexpr char kScript[] = "scripts/unlockedmanufactures.lua";

    UnlockedManufacturesDialog();
    ~UnlockedManufacturesDialog() override;

    static KW50::TWindow* Create();
    static TTypeTag GetCreateFn();

    const char* GetClassName() const override;
    bool IsKindOf(TTypeTag tag) const override;
    bool IsA(TTypeTag tag) const override;
    // Lists the new projects (clearing their marks), stacks the background's children, then the frame.
    void PostChildrenInit(KW50::TWindowStyle& style) override;

    void OpenManufactures();

    bool IsChainOnClose() const { return m_chainOnClose; }

private:
    bool m_chainOnClose = true;
    KW50::TLuaBindingScope m_luaBindings;
};

} // namespace Skarvelans
