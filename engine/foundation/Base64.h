#pragma once

#include <cstddef>
#include <cstdint>

namespace KW50
{

// The byte count to reserve for decoding n base64 characters: n rounded up to whole groups of four,
// three bytes per group.
std::size_t Base64DecodedSize(std::size_t n);

// Decodes n characters of base64 text (the standard alphabet, "=" as padding) into output, which must
// hold Base64DecodedSize(n) bytes. Text whose length is not a multiple of four is decoded as if "=" filled
// the last group. Every group writes three bytes; the answer counts 3 per group, less one for each
// trailing "=" in the group's last two places. Characters outside the alphabet are not rejected: they
// decode with all bits set and never cause a read outside the lookup table.
std::size_t Base64Decode(std::uint8_t* output, const char* text, std::size_t n);

} // namespace KW50
