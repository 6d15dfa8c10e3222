#pragma once

namespace KW50
{
class TWindow;
}

namespace Skarvelans
{

// Whether every shown picture window under the window (the window included) has its picture loaded or given
// up: a frame drawn then shows what a person will see, not a picture still on its way.
bool ArePicturesIn(const KW50::TWindow& window);

} // namespace Skarvelans
