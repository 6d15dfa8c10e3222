#pragma once

#include <cstddef>
#include <cstdint>

namespace KwProtoBuf
{
class P3dFile;
}

namespace KW50
{

// A scene file larger than this is refused before it is read.
inline constexpr size_t kP3dMaxFileSize = 64u * 1024u * 1024u;
// Messages nested deeper than this (a long chain of effect passes, say) fail the parse.
inline constexpr int kP3dMaxNesting = 64;

enum class TP3dParseResult
{
    kOk,
    kTooLarge,      // more than kP3dMaxFileSize bytes
    kMalformed,     // truncated values, bad wire types, too deep nesting, a stray end tag
    kMissingFields, // a message of the tree lacks one of its required fields
};

// Reads one whole ".p3d" file from memory into file (cleared first). Unknown fields are skipped. On any
// result but kOk nothing of the file may be used.
TP3dParseResult ParseP3dFile(const void* data, size_t size, KwProtoBuf::P3dFile& file);

// A short English text for log lines: "too large", "malformed", ...
const char* GetP3dParseResultText(TP3dParseResult result);

} // namespace KW50
