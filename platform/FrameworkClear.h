#pragma once

namespace KW50
{

// Clears the whole back buffer of the current device to transparent black (the bars around a game
// area centred in a wider back buffer). Nothing without a device.
void FrameworkClearBackBuffer();

} // namespace KW50
