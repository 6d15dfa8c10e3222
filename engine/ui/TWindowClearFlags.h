#pragma once

#include "engine/ui/TWindowSpider.h"

#include <cstdint>

namespace KW50
{

// Masks the flags of a window's children, and when recursive of all its descendants.
class TWindowClearFlags : public TWindowSpider
{
public:
    TWindowClearFlags(uint32_t mask, bool recursive) : m_mask(mask), m_recursive(recursive) {}
    bool Visit(TWindow* window) override;

private:
    uint32_t m_mask;
    bool m_recursive;
};

} // namespace KW50
