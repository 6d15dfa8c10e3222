/*
 * Fixes a key at construction and asks the writer passed in for its state on each call.
 */
#include "engine/web/TStatusValue.h"

#include "engine/web/MetricsWriter.h"

namespace KW50
{

TStatusValue::TStatusValue(const str& key) : m_key(key) {}

str TStatusValue::GetValue(const MetricsWriter& writer) const
{
    return writer.GetState(m_key);
}

} // namespace KW50
