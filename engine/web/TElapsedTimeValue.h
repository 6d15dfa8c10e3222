#pragma once

#include "engine/web/TGameStateValue.h"

namespace KW50
{

// The reading of a key's stopwatch in whole seconds; 0 when the key has none.
class TElapsedTimeValue : public TGameStateValue
{
public:
    explicit TElapsedTimeValue(const str& key);
    str GetValue(const MetricsWriter& writer) const override;

private:
    str m_key;
};

} // namespace KW50
