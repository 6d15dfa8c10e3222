#pragma once

#include "engine/ui/TWindow.h"

#include <memory>

namespace KW50
{
class TClock;
}

namespace Skarvelans
{

// A window that tells a double click from its own clock: a press within the configured double-click
// rate of the press that started the clock is a double click. The clock is not restarted by a double
// click, so a third quick press counts as one too. A base class only.
class DoubleClickSource : public KW50::TWindow
{
public:
    DoubleClickSource();
    ~DoubleClickSource() override;

    const char* GetClassName() const override;
    // The answer of OnDoubleClick for a double click, else false.
    bool OnMouseDown(const KW50::TPoint& point) override;
    // A double click at the point; false by default.
    virtual bool OnDoubleClick(const KW50::TPoint& point);

protected:
    std::shared_ptr<KW50::TClock> clickClock;

private:
    // The clock runs from the first press of a possible double click.
    bool m_clockRunning = false;
};

} // namespace Skarvelans
