/*
 * Checks a link, a document path or a program path and then starts a separate process for it. The
 * three starting functions refuse and log unsuitable input before they reach StartDetached, which
 * does the launch for them all. Success means that the process was started, not that it managed to
 * open anything.
 */
#include "platform/PlatformUrl.h"

#include "platform/PlatformLog.h"

#include <cstring>
#include <spawn.h>
#include <strings.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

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
// Starts the program with at most one argument (no shell reads either) and does not wait for it; a
// thread collects it when it ends so that it does not linger as a zombie.
bool StartDetached(const char* program, const char* argument, bool searchPath)
{
    // A null argument simply ends the list one place earlier, so the program then gets only its
    // own name.
    char* const arguments[] = {const_cast<char*>(program), const_cast<char*>(argument), nullptr};
    pid_t child = 0;
    // The spawn functions return the error number instead of setting errno. Only posix_spawnp
    // looks the program up in PATH.
    const int error = searchPath ? posix_spawnp(&child, program, nullptr, nullptr, arguments, environ)
                                 : posix_spawn(&child, program, nullptr, nullptr, arguments, environ);
    if (error != 0)
    {
        PlatformLog("%s could not be started: %s", program, std::strerror(error));
        return false;
    }
    // The process id is captured by value, because the thread outlives this call.
    std::thread([child] { waitpid(child, nullptr, 0); }).detach();
    return true;
}
} // namespace

bool IsOpenableUrl(const char* url)
{
    if (!url || !StartsWithScheme(url))
        return false;
    // Read as unsigned, so that bytes from 0x80 up, as in UTF-8 text, pass the comparison with the
    // space; as negative values they would be refused.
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
    return StartDetached(kOpener, url, true);
}

bool PlatformOpenDocument(const char* path)
{
    struct stat status{};
    // stat follows symbolic links, so a link to a regular file is accepted, while a folder is not.
    if (!path || path[0] != '/' || stat(path, &status) != 0 || !S_ISREG(status.st_mode))
    {
        PlatformLog("Refused to open the document \"%s\": not an existing file's absolute path",
                    path ? path : "");
        return false;
    }
    return StartDetached(kOpener, path, true);
}

bool PlatformStartProgram(const char* path)
{
    if (!path || path[0] != '/' || access(path, X_OK) != 0)
    {
        PlatformLog("The program \"%s\" cannot be started: not an executable file's absolute path",
                    path ? path : "");
        return false;
    }
    return StartDetached(path, nullptr, false);
}

} // namespace KW50
