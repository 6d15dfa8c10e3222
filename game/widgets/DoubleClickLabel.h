#pragma once

#include "engine/ui/TText.h"

#include <memory>

namespace KW50
{
class TClock;
}

namespace Skarvelans
{

class ManagementBar;
class Soldier;

// The text of a soldier's row that opens his equipment when double-clicked, if he is fit enough. Made by
// code; the presses still reach the row below it.
class DoubleClickLabel : public KW50::TText
{
public:
    DoubleClickLabel();
    ~DoubleClickLabel() override;

    // A label without owner and soldier.
    static KW50::TWindow* Create();
    static TTypeTag GetCreateFn();

    const char* GetClassName() const override;
    bool IsKindOf(TTypeTag tag) const override;
    bool IsA(TTypeTag tag) const override;
    bool OnMouseDown(const KW50::TPoint& point) override;

    std::shared_ptr<KW50::TClock> clock;
    ManagementBar* owner = nullptr;
    Soldier* soldier = nullptr;

private:
    bool m_clockRunning = false;
};

} // namespace Skarvelans
