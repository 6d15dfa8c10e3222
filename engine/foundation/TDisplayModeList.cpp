/*
 * Owns display mode records in a set sorted by their product, and steps through them from smallest
 * to largest.
 */
#include "engine/foundation/TDisplayModeList.h"

namespace KW50
{

namespace
{
int64_t Product(const TDisplayMode* m)
{
    // Widened first so the whole product is 64-bit; 800x600x32 and 1600x600x16 both give 15360000
    // and count as equal.
    return int64_t(m->width) * m->height * m->bitsPerPixel;
}
} // namespace

bool TDisplayModeList::TByProduct::operator()(const TDisplayMode* a, const TDisplayMode* b) const
{
    return Product(a) < Product(b);
}

TDisplayModeList::~TDisplayModeList()
{
    Clear();
}

void TDisplayModeList::Add(TDisplayMode* mode)
{
    if (!mode)
        return;
    if (!m_modes.insert(mode).second)
        delete mode;
}

const TDisplayMode* TDisplayModeList::GetNext(const TDisplayMode* mode) const
{
    if (!mode)
        return m_modes.empty() ? nullptr : *m_modes.begin();
    // Matches by product, so the caller may pass its own copy of a mode.
    auto it = m_modes.find(const_cast<TDisplayMode*>(mode));
    if (it == m_modes.end() || ++it == m_modes.end())
        return nullptr;
    return *it;
}

void TDisplayModeList::Clear()
{
    for (TDisplayMode* m : m_modes)
        delete m;
    m_modes.clear();
}

} // namespace KW50
