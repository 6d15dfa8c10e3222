#include "engine/ui/TWindow.h"

namespace KW50
{

TWindow::TWindow(const str& name) : m_name(name) {}

TWindow::~TWindow() = default;

TWindow::TTypeTag TWindow::ClassId()
{
    static const char tag = 0;
    return &tag;
}

bool TWindow::IsKindOf(TTypeTag tag) const
{
    return tag == ClassId();
}

void TWindow::SetSize(int32_t width, int32_t height)
{
    m_rect.right = m_rect.left + width;
    m_rect.bottom = m_rect.top + height;
}

} // namespace KW50
