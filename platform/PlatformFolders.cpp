#include "platform/PlatformFolders.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <pwd.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace KW50
{

namespace
{

// Enough for any path the helper prints; more output than this is not a path.
constexpr size_t kMaxHelperOutput = 8192;

bool IsAbsolute(const std::string& path)
{
    return !path.empty() && path[0] == '/';
}

std::string GetEnvironmentText(const char* name)
{
    const char* value = std::getenv(name);
    return value ? std::string(value) : std::string();
}

// An XDG base folder: the variable when it holds an absolute path (the XDG rules say a relative value is
// invalid and must be ignored), else the home folder + the default below it.
std::string GetXdgBaseFolder(const char* variable, const char* belowHome)
{
    std::string folder = GetEnvironmentText(variable);
    if (IsAbsolute(folder))
        return folder;
    std::string home = GetHomeFolder();
    return home.empty() ? std::string() : home + belowHome;
}

// Runs a program found on PATH with an argument vector (no shell) and returns what it printed on
// standard output; empty when it could not run or ended with a non-zero status.
std::string RunAndCapture(const char* program, char* const argv[])
{
    int pipeEnds[2];
    if (pipe2(pipeEnds, O_CLOEXEC) != 0)
        return {};

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);

    pid_t child = 0;
    int spawned = posix_spawnp(&child, program, &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    close(pipeEnds[1]);
    if (spawned != 0)
    {
        close(pipeEnds[0]);
        return {};
    }

    std::string output;
    char chunk[512];
    for (;;)
    {
        ssize_t got = read(pipeEnds[0], chunk, sizeof(chunk));
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        if (output.size() < kMaxHelperOutput)
            output.append(chunk, static_cast<size_t>(got));
    }
    close(pipeEnds[0]);

    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR)
    {
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || output.size() >= kMaxHelperOutput)
        return {};
    return output;
}

} // namespace

std::string GetHomeFolder()
{
    std::string home = GetEnvironmentText("HOME");
    if (IsAbsolute(home))
        return home;
    if (const passwd* entry = getpwuid(getuid()); entry && entry->pw_dir && IsAbsolute(entry->pw_dir))
        return entry->pw_dir;
    return {};
}

std::string GetUserDataBaseFolder()
{
    return GetXdgBaseFolder("XDG_DATA_HOME", "/.local/share");
}

std::string GetUserConfigBaseFolder()
{
    return GetXdgBaseFolder("XDG_CONFIG_HOME", "/.config");
}

std::string GetUserDesktopFolder()
{
    char program[] = "xdg-user-dir";
    char which[] = "DESKTOP";
    char* argv[] = {program, which, nullptr};
    std::string desktop = RunAndCapture(program, argv);
    while (!desktop.empty() && (desktop.back() == '\n' || desktop.back() == '\r'))
        desktop.pop_back();
    if (IsAbsolute(desktop) && desktop.find('\n') == std::string::npos)
        return desktop;
    std::string home = GetHomeFolder();
    return home.empty() ? std::string() : home + "/Desktop";
}

} // namespace KW50
