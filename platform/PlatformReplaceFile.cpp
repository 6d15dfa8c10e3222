/*
 * Writes new content to a temporary file beside the target and renames it into place, and clears
 * away temporary files whose writers ended early. A write runs through Open, any number of Write
 * calls and Commit. An open descriptor and a non-empty temporary path mark what is still to be
 * undone, and Abandon does that for a failed Commit, a new Open and the destructor. The cleanup
 * shares only the name pattern with this: WriterOfTemporaryName takes apart what TemporaryName
 * builds, so the two must change together.
 */
#include "platform/PlatformReplaceFile.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace KW50
{

namespace
{

// Attempts at a free temporary name before giving up; names collide only with leftovers of other writers.
constexpr int kTemporaryNameAttempts = 100;
// The permissions of a new file before the process's umask, as a plain file created by open() gets.
constexpr mode_t kNewFileMode = 0666;
constexpr mode_t kPermissionBits = 07777;

// Shared by all objects of the process, so that two of them writing the same target at the same
// time get different names.
std::atomic<unsigned> g_temporaryCounter{0};

constexpr char kTemporaryMark = '.';
constexpr char kTemporaryEnding[] = ".tmp";
constexpr char kCounterSeparator = '-';

// The name of a temporary file that Open makes for a target in the folder.
std::string TemporaryName(const std::string& target, unsigned counter)
{
    // The target "key.xml", process 812 and counter 3 give ".key.xml.812-3.tmp".
    return std::string(1, kTemporaryMark) + target + kTemporaryMark + std::to_string(getpid()) +
           kCounterSeparator + std::to_string(counter) + kTemporaryEnding;
}

bool AllDigits(const std::string& text)
{
    if (text.empty())
        return false;
    for (char c : text)
        if (c < '0' || c > '9')
            return false;
    return true;
}

// The writer's process id when the name is one that TemporaryName makes, else 0.
long WriterOfTemporaryName(const std::string& name)
{
    const size_t endingLength = sizeof kTemporaryEnding - 1;
    if (name.size() <= endingLength + 1 || name[0] != kTemporaryMark ||
        name.compare(name.size() - endingLength, endingLength, kTemporaryEnding) != 0)
        return 0;
    const std::string inner = name.substr(1, name.size() - endingLength - 1);
    // Searched from the back, because the target's name may contain dots itself: "key.xml.812-3"
    // splits into "key.xml" and "812-3". A mark at position 0 would mean an empty target name.
    const size_t mark = inner.rfind(kTemporaryMark);
    if (mark == std::string::npos || mark == 0)
        return 0;
    const std::string numbers = inner.substr(mark + 1);
    const size_t separator = numbers.find(kCounterSeparator);
    if (separator == std::string::npos)
        return 0;
    const std::string pid = numbers.substr(0, separator);
    const std::string counter = numbers.substr(separator + 1);
    // Process ids are far below ten digits; a longer run is no name of ours.
    constexpr size_t kMaxPidDigits = 9;
    if (!AllDigits(pid) || !AllDigits(counter) || pid.size() > kMaxPidDigits)
        return 0;
    // Nine digits fit even a 32-bit long, and AllDigits has ruled out an empty text, so stol
    // cannot throw here.
    return std::stol(pid);
}

// Signal 0 delivers nothing; kill then only checks that the process exists and may be signalled.
bool ProcessRuns(long pid)
{
    // A process of another user still runs, though we may not signal it.
    return kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
}

// "a.xml" gives ".", "/a.xml" gives "/" and "/etc/a.xml" gives "/etc".
std::string FolderOf(const std::string& path)
{
    size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    if (slash == 0)
        return "/";
    return path.substr(0, slash);
}

std::string FileNameOf(const std::string& path)
{
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Makes the folder's new entries durable; the rename is only safe from a crash once this has run.
void SyncFolder(const std::string& folder)
{
    int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    fsync(fd);
    close(fd);
}

} // namespace

PlatformReplaceFile::~PlatformReplaceFile()
{
    Abandon();
}

void PlatformReplaceFile::SetError(const char* step)
{
    m_error = std::string(step) + ": " + std::strerror(errno);
}

bool PlatformReplaceFile::Open(const char* targetPath)
{
    Abandon();
    m_error.clear();
    m_failed = false;
    if (!targetPath || !*targetPath || targetPath[std::strlen(targetPath) - 1] == '/')
    {
        m_error = "no file name";
        return false;
    }
    m_targetPath = targetPath;
    const std::string folder = FolderOf(m_targetPath);
    const std::string name = FileNameOf(m_targetPath);

    // A replaced file keeps its permissions.
    mode_t mode = kNewFileMode;
    struct stat existing;
    bool keepMode = stat(m_targetPath.c_str(), &existing) == 0 && S_ISREG(existing.st_mode);

    for (int attempt = 0; attempt < kTemporaryNameAttempts; ++attempt)
    {
        std::string candidate = folder + "/" + TemporaryName(name, g_temporaryCounter.fetch_add(1));
        // O_EXCL makes the call fail when the name is already taken, even by a symbolic link, so
        // nothing that exists is opened or overwritten.
        int fd = open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (fd >= 0)
        {
            m_fd = fd;
            m_temporaryPath = candidate;
            // Set separately, because the umask reduces the mode given to open but not the one
            // given to fchmod.
            if (keepMode)
                fchmod(m_fd, existing.st_mode & kPermissionBits);
            return true;
        }
        // Only a taken name is worth another attempt; a missing folder or denied access would not
        // change with the name.
        if (errno != EEXIST)
            break;
    }
    SetError("create");
    m_targetPath.clear();
    return false;
}

bool PlatformReplaceFile::Write(const void* data, size_t count)
{
    if (m_fd < 0 || m_failed)
        return false;
    const char* bytes = static_cast<const char*>(data);
    while (count > 0)
    {
        // The system may take fewer bytes than asked, so the loop goes on with the rest.
        ssize_t written = write(m_fd, bytes, count);
        if (written < 0)
        {
            if (errno == EINTR)
                continue;
            SetError("write");
            m_failed = true;
            return false;
        }
        // Zero bytes written is no error to the system and sets no errno, so one is supplied for
        // the message.
        if (written == 0)
        {
            errno = ENOSPC;
            SetError("write");
            m_failed = true;
            return false;
        }
        bytes += written;
        count -= static_cast<size_t>(written);
    }
    return true;
}

bool PlatformReplaceFile::Commit()
{
    if (m_fd < 0)
        return false;
    // The reason recorded by Write survives, since Abandon leaves m_error alone.
    if (m_failed)
    {
        Abandon();
        return false;
    }
    // The content has to reach the disk before the rename; otherwise a crash could leave the
    // target's name on incomplete data.
    if (fsync(m_fd) != 0)
    {
        // Recorded before Abandon, whose close and unlink may change errno.
        SetError("sync");
        Abandon();
        return false;
    }
    int fd = m_fd;
    // Forgotten before the close, so that Abandon cannot close the same number again, which might
    // by then belong to another file.
    m_fd = -1;
    if (close(fd) != 0)
    {
        SetError("close");
        Abandon();
        return false;
    }
    if (rename(m_temporaryPath.c_str(), m_targetPath.c_str()) != 0)
    {
        SetError("rename");
        Abandon();
        return false;
    }
    // The temporary name is gone after the rename; with the path cleared, a later Abandon has
    // nothing to delete.
    m_temporaryPath.clear();
    SyncFolder(FolderOf(m_targetPath));
    m_targetPath.clear();
    return true;
}

void PlatformReplaceFile::Abandon()
{
    if (m_fd >= 0)
    {
        close(m_fd);
        m_fd = -1;
    }
    if (!m_temporaryPath.empty())
    {
        unlink(m_temporaryPath.c_str());
        m_temporaryPath.clear();
    }
    m_targetPath.clear();
    m_failed = false;
}

std::vector<TLeftReplaceFile> PlatformRemoveLeftReplaceFiles(const std::string& folder, int64_t maxAgeSeconds)
{
    std::vector<TLeftReplaceFile> found;
    DIR* directory = opendir(folder.c_str());
    if (!directory)
        return found;
    const std::string prefix = !folder.empty() && folder.back() == '/' ? folder : folder + "/";
    const time_t now = time(nullptr);
    while (const dirent* entry = readdir(directory))
    {
        const std::string name = entry->d_name;
        const long pid = WriterOfTemporaryName(name);
        if (pid <= 0)
            continue;
        const std::string path = prefix + name;
        struct stat status;
        // lstat does not follow symbolic links, so a link with a matching name is passed over.
        if (lstat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode))
            continue;
        TLeftReplaceFile left;
        left.name = name;
        left.pid = pid;
        left.writerGone = !ProcessRuns(pid);
        // A file whose process id is in use stays while it is recent: with a limit of 3600, one
        // written 3600 seconds ago is kept and one of 3601 is removed. Without such a process its
        // age does not matter.
        if (!left.writerGone && now - status.st_mtime <= maxAgeSeconds)
            continue;
        left.removed = unlink(path.c_str()) == 0;
        if (!left.removed)
            left.error = std::strerror(errno);
        found.push_back(left);
    }
    closedir(directory);
    return found;
}

} // namespace KW50
