// mwp-pack: packs every file below a folder into one ".mwp" package. Entry names are the files' paths
// relative to the folder with "/" separators, which is how the game names its assets.
#include "tools/mwp/MwpWriter.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;

namespace
{

// Printed to stderr when the argument count is wrong; main then returns 2, while failures met
// later in the run return 1.
const char kUsage[] = "usage: mwp-pack OUTPUT.mwp FOLDER\n"
                      "Packs every file below FOLDER; entry names are the paths relative to FOLDER.\n";

// Reads in binary mode so the bytes arrive unchanged on platforms that translate line ends. An
// empty file succeeds with empty bytes and becomes an entry of size 0.
bool ReadWholeFile(const fs::path& path, std::string& bytes)
{
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return false;
    bytes.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    return !file.bad();
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3)
    {
        std::fputs(kUsage, stderr);
        return 2;
    }
    fs::path output = argv[1];
    fs::path folder = argv[2];
    std::error_code error;
    if (!fs::is_directory(folder, error))
    {
        std::fprintf(stderr, "mwp-pack: %s is not a folder\n", argv[2]);
        return 1;
    }
    // The output may lie below the folder, left there by an earlier run. Resolving both sides lets
    // the loop recognise it however the two arguments were spelled, so a package is not packed
    // into itself; the weak form also accepts a path that does not exist yet.
    fs::path outputFull = fs::weakly_canonical(output, error);

    std::vector<fs::path> files;
    for (fs::recursive_directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
    {
        // Separate from error, which the loop condition tests, so trouble with one entry does not
        // end the walk.
        std::error_code entryError;
        if (it->is_regular_file(entryError) && fs::weakly_canonical(it->path(), entryError) != outputFull)
            files.push_back(it->path());
    }
    // A failed increment ends the loop with error set, so a partial listing has to be caught here,
    // before anything is packed.
    if (error)
    {
        std::fprintf(stderr, "mwp-pack: cannot list %s: %s\n", argv[2], error.message().c_str());
        return 1;
    }
    // A fixed order, so the same folder always gives the same package.
    std::sort(files.begin(), files.end());

    KW50::TMwpWriter writer;
    for (const fs::path& file : files)
    {
        // Purely textual: with folder "assets", "assets/ui/a.png" becomes "ui/a.png". It works
        // because the iterator's paths start with the folder as given.
        std::string name = file.lexically_relative(folder).generic_string();
        std::string bytes;
        if (!ReadWholeFile(file, bytes))
        {
            std::fprintf(stderr, "mwp-pack: cannot read %s\n", file.c_str());
            return 1;
        }
        if (!writer.Add(name, bytes))
        {
            std::fprintf(stderr,
                         "mwp-pack: %s cannot be an entry name (empty, over %zu bytes or holding \":\")\n",
                         name.c_str(), KW50::TMwpWriter::kMaxNameLength);
            return 1;
        }
    }
    if (!writer.WriteFile(output.string()))
    {
        std::fprintf(stderr, "mwp-pack: cannot write %s (or the package passes 2 GiB)\n", argv[1]);
        return 1;
    }
    std::printf("mwp-pack: %zu files packed into %s\n", writer.GetEntryCount(), argv[1]);
    return 0;
}
