#pragma once

#include "engine/foundation/str.h"

namespace KW50
{

class MetricsWriter;

// One value of a metrics line, worked out from the recorded data when the line is written.
class TGameStateValue
{
public:
    virtual ~TGameStateValue();
    virtual str GetValue(const MetricsWriter& writer) const = 0;
};

} // namespace KW50
