#pragma once

#include "engine/foundation/FormatString.h"
#include "engine/foundation/str.h"

#include <cstdint>

namespace Skarvelans
{

// The money text of every screen: "$" or "-$" and the amount with its thousands and millions marked by ","
// (1234567 gives "$1,234,567", -5 gives "-$5"); the millions are not grouped further (2000000000 gives
// "$2000,000,000"), as in every other amount the engine writes.
KW50::str FormatMoney(int32_t amount);
// A change of money: "+$", "-$" or, for 0, "$" before the grouped amount (1500 gives "+$1,500"); the
// engine's, which its own texts use too.
using KW50::FormatMoneyChange;

} // namespace Skarvelans
