#pragma once

#include "engine/web/TGameStateValue.h"

namespace KW50
{

// The last value recorded for a key, empty when the key was never set.
class TStatusValue : public TGameStateValue
{
public:
    explicit TStatusValue(const str& key);
    str GetValue(const MetricsWriter& writer) const override;

private:
    str m_key;
};

} // namespace KW50
