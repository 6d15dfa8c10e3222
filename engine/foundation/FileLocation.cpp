/*
 * Builds and parses the marked texts that let one string stand for a package entry, a memory block
 * or a disk path. The first character decides the kind, and both parsers reject a text with
 * anything left over after the last field.
 */
#include "engine/foundation/FileLocation.h"

#include "engine/foundation/FormatString.h"
#include "engine/foundation/str.h"

#include <limits>

namespace KW50
{

namespace
{

constexpr char kPackageMark = '@';
constexpr char kMemoryMark = '&';
constexpr uint64_t kMaxField32 = static_cast<uint64_t>(std::numeric_limits<int32_t>::max());

// Reads the decimal digits at p (at least one, no sign) into value, stopping before the first other
// character; false when there are none or the number passes the limit.
bool ReadDecimal(const char*& p, uint64_t limit, uint64_t& value)
{
    if (*p < '0' || *p > '9')
        return false;
    value = 0;
    for (; *p >= '0' && *p <= '9'; ++p)
    {
        auto digit = static_cast<uint64_t>(*p - '0');
        // Tested before multiplying, so the value cannot wrap: with limit 2147483647 and value
        // 214748364, digit 7 passes and 8 fails.
        if (value > (limit - digit) / 10)
            return false;
        value = value * 10 + digit;
    }
    return true;
}

} // namespace

str MakePackageLocation(int32_t index, int32_t offset, int32_t size)
{
    return FormatThreeInts("@%d:%d,%d", index, offset, size);
}

bool ParsePackageLocation(const str& location, int32_t& index, int32_t& offset, int32_t& size)
{
    const char* p = location.CStr();
    uint64_t fields[3];
    // The checks stop at the first mismatch, so nothing past the terminator is read, and the
    // outputs change only on full success.
    if (*p++ != kPackageMark || !ReadDecimal(p, kMaxField32, fields[0]) || *p++ != ':' ||
        !ReadDecimal(p, kMaxField32, fields[1]) || *p++ != ',' || !ReadDecimal(p, kMaxField32, fields[2]) ||
        *p != '\0')
        return false;
    index = static_cast<int32_t>(fields[0]);
    offset = static_cast<int32_t>(fields[1]);
    size = static_cast<int32_t>(fields[2]);
    return true;
}

str MakeMemoryLocation(const void* data, int32_t size)
{
    auto address = static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(data));
    return str::Format("&%llu,%lu", address, static_cast<unsigned long>(size < 0 ? 0 : size));
}

bool ParseMemoryLocation(const str& location, uint64_t& address, uint32_t& size)
{
    const char* p = location.CStr();
    uint64_t parsedSize = 0;
    // The address is parsed in place, so a failure further on leaves it changed, while size is set
    // only on success.
    if (*p++ != kMemoryMark || !ReadDecimal(p, std::numeric_limits<uint64_t>::max(), address) ||
        *p++ != ',' || !ReadDecimal(p, kMaxField32, parsedSize) || *p != '\0')
        return false;
    size = static_cast<uint32_t>(parsedSize);
    return true;
}

bool IsDiskLocation(const str& location)
{
    const char mark = location.CStr()[0];
    // A relative path starting with either mark needs a prefix such as "./" to count as a disk
    // path.
    return mark != '\0' && mark != kPackageMark && mark != kMemoryMark;
}

} // namespace KW50
