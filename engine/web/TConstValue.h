#pragma once

#include "engine/web/TGameStateValue.h"

namespace KW50
{

// A fixed text in a metrics line.
class TConstValue : public TGameStateValue
{
public:
    explicit TConstValue(const str& text);
    str GetValue(const MetricsWriter& writer) const override;

private:
    str m_text;
};

} // namespace KW50
