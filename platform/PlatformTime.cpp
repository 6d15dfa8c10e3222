#include "platform/PlatformTime.h"

#include <chrono>
#include <ctime>
#include <thread>
#include <vector>

namespace KW50
{

namespace
{
constexpr size_t kFirstTimeBufferBytes = 100;
// A format can only produce so much; stop doubling here.
constexpr size_t kMaxTimeBufferBytes = size_t(1) << 24;
} // namespace

uint32_t PlatformGetMilliseconds()
{
    using namespace std::chrono;
    const auto now = duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
    return static_cast<uint32_t>(static_cast<uint64_t>(now));
}

void PlatformSleep(uint32_t milliseconds)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

std::string PlatformGetTimeString(const char* format)
{
    if (!format || format[0] == '\0')
        return {};
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    if (now == std::time_t(-1) || !localtime_r(&now, &local))
        return {};
    // strftime answers 0 both for a buffer that is too small and for an empty result; a marker
    // character at the end tells the two apart.
    std::string marked(format);
    marked += '.';
    std::vector<char> buffer(kFirstTimeBufferBytes);
    for (;;)
    {
        const size_t length = std::strftime(buffer.data(), buffer.size(), marked.c_str(), &local);
        if (length > 0)
            return std::string(buffer.data(), length - 1);
        if (buffer.size() >= kMaxTimeBufferBytes)
            return {};
        buffer.resize(buffer.size() * 2);
    }
}

} // namespace KW50
