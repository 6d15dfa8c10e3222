/*
 * Formats a line into a stack buffer, or into a heap buffer when it is too long, and passes it to
 * the installed sink or to standard error.
 */
#include "platform/PlatformLog.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <vector>

namespace KW50
{

namespace
{
// Lines can come from the loader and sound threads too.
std::atomic<TPlatformLogSink> g_sink{nullptr};
constexpr size_t kInlineLineBytes = 512;
} // namespace

void SetPlatformLogSink(TPlatformLogSink sink)
{
    g_sink.store(sink, std::memory_order_release);
}

void PlatformLog(const char* format, ...)
{
    char inlineLine[kInlineLineBytes];
    std::vector<char> longLine;
    const char* line = inlineLine;

    va_list arguments;
    va_start(arguments, format);
    // The first vsnprintf uses up its argument list, so a second formatting needs its own copy.
    va_list copy;
    va_copy(copy, arguments);
    const int length = std::vsnprintf(inlineLine, sizeof inlineLine, format, arguments);
    va_end(arguments);
    if (length < 0)
    {
        va_end(copy);
        return;
    }
    // The length leaves out the terminating zero: 511 characters fit in 512 bytes, while 512 need
    // a vector of 513.
    if (static_cast<size_t>(length) >= sizeof inlineLine)
    {
        longLine.resize(static_cast<size_t>(length) + 1);
        std::vsnprintf(longLine.data(), longLine.size(), format, copy);
        line = longLine.data();
    }
    va_end(copy);

    const TPlatformLogSink sink = g_sink.load(std::memory_order_acquire);
    if (sink)
        sink(line);
    else
        std::fprintf(stderr, "%s\n", line);
}

} // namespace KW50
