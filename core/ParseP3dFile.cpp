#include "core/ParseP3dFile.h"

#include "core/p3dfile.pb.h"

#include <google/protobuf/io/coded_stream.h>

namespace KW50
{

TP3dParseResult ParseP3dFile(const void* data, size_t size, KwProtoBuf::P3dFile& file)
{
    file.Clear();
    if (size > kP3dMaxFileSize)
    {
        return TP3dParseResult::kTooLarge;
    }
    if (size == 0)
    {
        return TP3dParseResult::kOk;
    }
    google::protobuf::io::CodedInputStream input(static_cast<const uint8_t*>(data), static_cast<int>(size));
    input.SetRecursionLimit(kP3dMaxNesting);
    input.SetTotalBytesLimit(static_cast<int>(kP3dMaxFileSize));
    // The partial merge leaves the required-field check to us, so that a missing field is told apart from
    // broken bytes; the message must also end exactly at the end of the buffer (no stray end tag).
    if (!file.MergePartialFromCodedStream(&input) || !input.ConsumedEntireMessage() ||
        input.CurrentPosition() != static_cast<int>(size))
    {
        file.Clear();
        return TP3dParseResult::kMalformed;
    }
    if (!file.IsInitialized())
    {
        file.Clear();
        return TP3dParseResult::kMissingFields;
    }
    return TP3dParseResult::kOk;
}

const char* GetP3dParseResultText(TP3dParseResult result)
{
    switch (result)
    {
    case TP3dParseResult::kOk:
        return "ok";
    case TP3dParseResult::kTooLarge:
        return "too large";
    case TP3dParseResult::kMalformed:
        return "malformed";
    case TP3dParseResult::kMissingFields:
        return "missing required fields";
    }
    return "unknown";
}

} // namespace KW50
