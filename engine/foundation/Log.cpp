#include "engine/foundation/Log.h"

#include "engine/foundation/FormatString.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <mutex>
#include <string>
#include <system_error>

namespace KW50
{

namespace
{

const char kLogFileName[] = "/logfile.txt";
const char kIgnoredPrefix[] = "__MEMORYMAX__";
// Past this position writing starts again at the wrap position, so the start of a run always survives.
constexpr uint32_t kWrapLimit = 102400;
constexpr uint32_t kWrapPosition = 51200;
const char kWrapMarker[] = "\n\n\n\n ****************** LOG WRAP AROUND ******************\n\n\n\n";

// Guards the path, the position and the file across threads, and the runtime's shared ctime buffer.
std::mutex g_logMutex;
std::string g_logPath;
uint32_t g_writePosition = 0;
// Until the first wrap the log only grows, so each entry goes to its end, after any line another process
// added there (LogAppend).
bool g_wrapped = false;

// The local time as ctime gives it, without its newline.
str CurrentTimeText()
{
    std::time_t now = std::time(nullptr);
    const char* text = std::ctime(&now);
    if (!text)
        return str();
    str result(text);
    return result.Substr(0, result.Length() - 1);
}

// One line of the log: "<local time>: <text>\n".
str Entry(const str& text)
{
    return FormatString(str("%s: "), CurrentTimeText()) + text + str("\n");
}

} // namespace

void LogInit(const char* folder)
{
    if (folder && std::strncmp(folder, kIgnoredPrefix, sizeof(kIgnoredPrefix) - 1) == 0)
        return;
    std::lock_guard<std::mutex> lock(g_logMutex);
    g_writePosition = 0;
    g_wrapped = false;
    // An empty folder would put the log at the root of the file system.
    if (!folder || !*folder)
    {
        g_logPath.clear();
        return;
    }
    std::error_code error;
    if (!std::filesystem::exists(folder, error))
        std::filesystem::create_directories(folder, error);
    g_logPath = std::string(folder) + kLogFileName;
    std::filesystem::remove(g_logPath, error);
}

void LogWrite(const str& text)
{
    std::lock_guard<std::mutex> lock(g_logMutex);
    if (g_logPath.empty())
        return;
    const str line = Entry(text);
    std::FILE* file = std::fopen(g_logPath.c_str(), "r+");
    if (!file)
        file = std::fopen(g_logPath.c_str(), "w");
    if (!file)
        return;
    if (g_writePosition > kWrapLimit)
    {
        std::fseek(file, kWrapPosition, SEEK_SET);
        g_writePosition = kWrapPosition;
        g_wrapped = true;
        std::fputs(kWrapMarker, file);
    }
    else if (g_wrapped)
        std::fseek(file, static_cast<long>(g_writePosition), SEEK_SET);
    else
        std::fseek(file, 0, SEEK_END);
    std::fprintf(file, "%s", line.CStr());
    long position = std::ftell(file);
    if (position >= 0)
        g_writePosition = static_cast<uint32_t>(position);
    std::fflush(file);
    std::fclose(file);
}

void LogAppend(const char* folder, const str& text)
{
    if (!folder || !*folder)
        return;
    const std::string path = std::string(folder) + kLogFileName;
    std::lock_guard<std::mutex> lock(g_logMutex);
    std::FILE* file = std::fopen(path.c_str(), "a");
    if (!file)
        return;
    std::fputs(Entry(text).CStr(), file);
    std::fclose(file);
}

str GetLogPath()
{
    std::lock_guard<std::mutex> lock(g_logMutex);
    return str(g_logPath.c_str());
}

void LogTrace(const str& text)
{
    const char* traces = std::getenv(kTraceSwitch);
    if (!traces || !*traces)
        return;
    std::fputs(text.CStr(), stderr);
}

} // namespace KW50
