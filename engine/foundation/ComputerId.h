#pragma once

#include "engine/foundation/str.h"
#include "platform/AdapterAddress.h"

#include <cstdint>

namespace KW50
{

// Characters of a computer id.
inline constexpr int kComputerIdLength = 16;

// The id of an 8-byte hardware address field: its bytes mixed with their neighbours (a reversible
// mixing, so different addresses give different ids), each mixed byte written as two printable
// characters. The cheat codes are made for these ids, so the mixing and the characters never change.
str MakeComputerId(const uint8_t address[kAdapterAddressBytes]);

// Reads a hardware address field; false when there is none.
using TAdapterAddressReader = bool (*)(uint8_t (&address)[kAdapterAddressBytes]);

// The id of the machine: of the first network adapter's hardware address, or, when there is none, of a
// new GUID, so that the id is then random for the run.
str GetComputerId();
// The same with the address read by the given reader.
str GetComputerId(TAdapterAddressReader readAddress);

} // namespace KW50
