#pragma once

#include "engine/web/TMetricsGameStateHandler.h"

namespace KW50
{

// The engine's built-in metrics recorder, registered with the game-state store at start-up when the
// setting "scoutline" or metrics posting is on. It writes each block as one line of the metrics file.
class TScoutlineHandler : public TMetricsGameStateHandler
{
public:
    TScoutlineHandler();
    // Writes the elapsed blocks that are due and stores the play time.
    ~TScoutlineHandler() override;

protected:
    void WriteBlock(const TStatusBlock& block, MetricsWriter& writer) override;
};

} // namespace KW50
