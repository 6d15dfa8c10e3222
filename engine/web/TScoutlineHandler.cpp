/*
 * Evaluates a block's values in their order and writes them as one line under its name.
 */
#include "engine/web/TScoutlineHandler.h"

#include "engine/web/TGameStateValue.h"

#include <vector>

namespace KW50
{

TScoutlineHandler::TScoutlineHandler() = default;

TScoutlineHandler::~TScoutlineHandler()
{
    // Must happen here: once the base destructor runs, this class's WriteBlock can no longer be
    // reached.
    ProcessTimers();
    GetWriter().WriteTime();
}

void TScoutlineHandler::WriteBlock(const TStatusBlock& block, MetricsWriter& writer)
{
    std::vector<str> values;
    values.reserve(block.GetValues().size());
    for (const auto& value : block.GetValues())
        values.push_back(value->GetValue(writer));
    writer.WriteLine(block.GetName(), values);
}

} // namespace KW50
