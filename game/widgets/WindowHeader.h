#pragma once

#include "engine/foundation/TColor.h"
#include "engine/ui/TWindow.h"

#include <memory>

namespace KW50
{
class TTexture;
}

namespace Skarvelans
{

// A screen's header strip: a filled trapezoid whose lower corners are cut at 45 degrees, outlined along
// its slanted sides and its bottom.
class WindowHeader : public KW50::TWindow
{
public:
    WindowHeader();
    ~WindowHeader() override;

    static KW50::TWindow* Create();
    static TTypeTag GetCreateFn();

    const char* GetClassName() const override;
    bool IsKindOf(TTypeTag tag) const override;
    bool IsA(TTypeTag tag) const override;
    // "bgColor" and "lineColor".
    void Init(KW50::TWindowStyle& style) override;
    void Draw() override;

private:
    KW50::TColor m_bgColor{0.0f, 0.0f, 0.0f, 1.0f};
    KW50::TColor m_lineColor{1.0f, 1.0f, 1.0f, 1.0f};
    std::shared_ptr<KW50::TTexture> m_white;
};

} // namespace Skarvelans
