/*
 * Wraps the POSIX calls close, lseek and read for loaders. ReadCrtFileChecked relies on
 * GetCrtFileSize to refuse short files before it moves the position or touches the buffer.
 */
#include "platform/CrtFiles.h"

#include <cerrno>
#include <unistd.h>

namespace KW50
{

int CloseCrtFile(int& descriptor)
{
    if (descriptor == -1)
        return -1;
    const int result = close(descriptor);
    descriptor = -1;
    return result;
}

int64_t GetCrtFileSize(int descriptor)
{
    const off_t position = lseek(descriptor, 0, SEEK_CUR);
    if (position < 0)
        return -1;
    const off_t end = lseek(descriptor, 0, SEEK_END);
    // The position is restored even if the seek to the end failed.
    lseek(descriptor, position, SEEK_SET);
    return end < 0 ? -1 : static_cast<int64_t>(end);
}

int64_t ReadCrtFileChecked(int descriptor, void* buffer, int64_t count)
{
    if (count < 1)
        return 0;
    const int64_t size = GetCrtFileSize(descriptor);
    if (size < count || lseek(descriptor, 0, SEEK_SET) < 0)
        return 0;
    char* out = static_cast<char*>(buffer);
    int64_t done = 0;
    while (done < count)
    {
        const ssize_t got = read(descriptor, out + done, static_cast<size_t>(count - done));
        // A read interrupted by a signal is tried again.
        if (got < 0 && errno == EINTR)
            continue;
        // An error or an early end stops the loop, and the bytes read so far are counted.
        if (got <= 0)
            break;
        done += got;
    }
    return done;
}

} // namespace KW50
