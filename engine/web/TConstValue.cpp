/*
 * Gives back the text it was built with, whatever the writer holds.
 */
#include "engine/web/TConstValue.h"

namespace KW50
{

TConstValue::TConstValue(const str& text) : m_text(text) {}

str TConstValue::GetValue(const MetricsWriter&) const
{
    return m_text;
}

} // namespace KW50
