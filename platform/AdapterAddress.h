#pragma once

#include <cstdint>
#include <string>

namespace KW50
{

// Bytes of an adapter's hardware address field; a 6-byte address leaves the last two zero.
inline constexpr int kAdapterAddressBytes = 8;

// The hardware address of the machine's first network adapter: of the interfaces that are not
// loopback and have a non-zero address, the physical ones (backed by a device) come first, each
// group by name, so the choice stays the same from run to run. False when there is none.
bool PlatformGetFirstAdapterAddress(uint8_t (&address)[kAdapterAddressBytes]);

// The same choice made in a folder laid out like /sys/class/net (one folder per interface with the
// files "address" and "type" and, for a physical adapter, the entry "device").
bool ReadFirstAdapterAddress(const std::string& netFolder, uint8_t (&address)[kAdapterAddressBytes]);

} // namespace KW50
