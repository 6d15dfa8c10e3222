#pragma once

#include "game/widgets/GSDialog.h"

namespace Skarvelans
{

// The notice of an attack on a base: below its texts, one row per shot of the base's defences, with the
// turret, hit or miss, the damage and the attacker's hull left. Without shots the part the shots explain
// ("remove1") goes; with them "remove1" and "remove2" follow the rows.
class BaseAttackDialog : public GSDialog
{
public:
    BaseAttackDialog();
    ~BaseAttackDialog() override;

    static KW50::TWindow* Create();
    static TTypeTag GetCreateFn();

    const char* GetClassName() const override;
    bool IsKindOf(TTypeTag tag) const override;
    bool IsA(TTypeTag tag) const override;
    // Fills "baseattack" from the first queued attack, fits the dialog to it and then builds the frame;
    // without "baseattack" it does nothing.
    void PostChildrenInit(KW50::TWindowStyle& style) override;
};

} // namespace Skarvelans
