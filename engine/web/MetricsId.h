#pragma once

#include "engine/foundation/str.h"

namespace KW50
{

// The id that the exit statistics carry: the setting "postmetricsid" when it is set, else a random id
// made once per installation and kept in "user:metricsid.txt". It tells runs of one installation
// apart from others and says nothing about the machine.
str GetMetricsId();

} // namespace KW50
