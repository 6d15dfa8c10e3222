#include "platform/PlatformUrl.h"

#include "platform/PlatformLog.h"

#include <cstring>
#include <spawn.h>
#include <strings.h>
#include <sys/wait.h>
#include <thread>

extern char** environ;

namespace KW50
{

namespace
{
constexpr const char* kOpener = "xdg-open";
constexpr const char* kSchemes[] = {"http://", "https://"};

bool StartsWithScheme(const char* url)
{
    for (const char* scheme : kSchemes)
    {
        const size_t length = std::strlen(scheme);
        // A scheme with nothing after it names no place to open.
        if (strncasecmp(url, scheme, length) == 0 && url[length] != '\0')
            return true;
    }
    return false;
}
} // namespace

bool IsOpenableUrl(const char* url)
{
    if (!url || !StartsWithScheme(url))
        return false;
    for (const unsigned char* at = reinterpret_cast<const unsigned char*>(url); *at; ++at)
    {
        if (*at <= ' ' || *at == 0x7F)
            return false;
    }
    return true;
}

bool PlatformOpenUrl(const char* url)
{
    if (!IsOpenableUrl(url))
    {
        PlatformLog("Refused to open the link \"%s\"", url ? url : "");
        return false;
    }
    char* const arguments[] = {const_cast<char*>(kOpener), const_cast<char*>(url), nullptr};
    pid_t child = 0;
    const int error = posix_spawnp(&child, kOpener, nullptr, nullptr, arguments, environ);
    if (error != 0)
    {
        PlatformLog("%s could not be started: %s", kOpener, std::strerror(error));
        return false;
    }
    // The opener hands the link to the browser and ends; collect it so it does not linger as a zombie.
    std::thread([child] { waitpid(child, nullptr, 0); }).detach();
    return true;
}

} // namespace KW50
