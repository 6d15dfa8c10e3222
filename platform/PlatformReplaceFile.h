#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace KW50
{

// A file written under a temporary name in its target's folder and put in the target's place only when
// all of it is on disk: a reader of the target sees either the old content or the whole new content, and
// a failed or abandoned write leaves the old file as it was. One thread at a time.
class PlatformReplaceFile
{
public:
    PlatformReplaceFile() = default;
    PlatformReplaceFile(const PlatformReplaceFile&) = delete;
    PlatformReplaceFile& operator=(const PlatformReplaceFile&) = delete;
    // Abandons a file that was not committed.
    ~PlatformReplaceFile();

    // Creates the temporary file beside the target. False, with the reason in GetError, when the folder
    // does not exist or cannot be written.
    bool Open(const char* targetPath);
    // Writes all the bytes; false (and every later write and the commit fail) when they could not all be
    // written.
    bool Write(const void* data, size_t count);
    // Syncs and closes the temporary file, renames it over the target and syncs the folder. On any
    // failure, or after a failed write, the temporary file is deleted instead and the answer is false.
    bool Commit();
    // Closes and deletes the temporary file.
    void Abandon();

    bool IsOpen() const { return m_fd >= 0; }
    // The temporary file's path while one is open.
    const std::string& GetTemporaryPath() const { return m_temporaryPath; }
    // The system's reason for the last failure, empty when none.
    const std::string& GetError() const { return m_error; }

private:
    void SetError(const char* step);

    int m_fd = -1;
    bool m_failed = false;
    std::string m_targetPath;
    std::string m_temporaryPath;
    std::string m_error;
};

// A temporary file of a PlatformReplaceFile that its writer left behind in a folder, as
// PlatformRemoveLeftReplaceFiles found it.
struct TLeftReplaceFile
{
    std::string name;
    // The writer's process id, from the name.
    long pid = 0;
    // Whether the writer was gone; otherwise the file was older than the age limit.
    bool writerGone = false;
    bool removed = false;
    // The system's reason when the file could not be removed.
    std::string error;
};

// Removes the temporary files that writers killed while writing left in the folder: regular files named
// as Open names them (".<target>.<pid>-<n>.tmp") whose process no longer runs, or that were last written
// more than maxAgeSeconds ago (their process id may belong to another program by now). Every other entry
// is left alone. Answers each file it found so, removed or not.
std::vector<TLeftReplaceFile> PlatformRemoveLeftReplaceFiles(const std::string& folder,
                                                             int64_t maxAgeSeconds);

} // namespace KW50
