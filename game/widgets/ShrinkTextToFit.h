#pragma once

#include <cstdint>

namespace KW50
{
class TText;
}

namespace Skarvelans
{

// Lowers the font size of the text until its laid-out text fits the width and height, stopping at the
// smallest size even when that does not fit. Every step lays the text out again.
void ShrinkTextToFit(KW50::TText& text, int32_t width, int32_t height);

} // namespace Skarvelans
