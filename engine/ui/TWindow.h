#pragma once

#include "engine/foundation/TRect.h"
#include "engine/foundation/str.h"

namespace KW50
{

// The base of every window: a name and a rectangle in its parent.
class TWindow
{
public:
    using TTypeTag = const void*;

    explicit TWindow(const str& name = str());
    TWindow(const TWindow&) = delete;
    TWindow& operator=(const TWindow&) = delete;
    virtual ~TWindow();

    static TTypeTag ClassId();
    virtual bool IsKindOf(TTypeTag tag) const;

    const str& GetName() const { return m_name; }
    const TRect& GetRect() const { return m_rect; }
    void SetSize(int32_t width, int32_t height);

private:
    str m_name;
    TRect m_rect;
};

} // namespace KW50
