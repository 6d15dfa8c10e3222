#pragma once

#include <memory>

namespace KW50
{

class str;

// Enumerates the entries of one folder as UTF-8 names, in the order the system gives them. "." and ".."
// never appear.
class TDirectoryIterator
{
public:
    TDirectoryIterator();
    explicit TDirectoryIterator(const str& path);
    TDirectoryIterator(const TDirectoryIterator&) = delete;
    TDirectoryIterator& operator=(const TDirectoryIterator&) = delete;
    ~TDirectoryIterator();

    // Ends any open enumeration and starts one on the folder; an empty path or a folder that cannot be
    // read leaves none open.
    void Open(const str& path);

    // The next entry. With a null isFolder, folders are skipped; otherwise it tells whether the entry is
    // a folder. False when nothing is open or the folder is exhausted.
    bool Next(str& name, bool* isFolder);

private:
    struct TRecord;

    void End();

    std::unique_ptr<TRecord> m_record;
};

} // namespace KW50
