#pragma once

namespace KW50
{

class TWindow;

// A visitor of a window's children (TWindow::ApplySpider). A recursive spider applies itself to the
// children of each window it visits.
class TWindowSpider
{
public:
    virtual ~TWindowSpider() = default;
    // False stops the walk of the current child list.
    virtual bool Visit(TWindow* window) = 0;
};

} // namespace KW50
