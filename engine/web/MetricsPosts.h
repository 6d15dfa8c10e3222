#pragma once

namespace KW50
{

// Whether metrics may be posted (the setting "postmetrics" is on); with post true the settings are
// posted as well.
bool PostSettings(bool post);
// Posts the statistics collected during the run.
void PostExitStats();

} // namespace KW50
