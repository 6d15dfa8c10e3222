#pragma once

#include <cstdint>

namespace KW50
{

// The limits of every web request, in ms: for setting up the connection (setting "httpconnecttimeout")
// and for the whole exchange (setting "httptimeout"). A missing or non-positive setting gives the
// default, so no request can wait forever.
uint32_t GetHttpConnectTimeout();
uint32_t GetHttpTotalTimeout();

} // namespace KW50
