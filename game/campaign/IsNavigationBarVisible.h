#pragma once

namespace Skarvelans
{

// Whether the geoscape's navigation bar, the window "navigationBar" anywhere below the window manager's
// root, is on screen (its visible flag is set). False while the strategic screen is not built.
bool IsNavigationBarVisible();

} // namespace Skarvelans
