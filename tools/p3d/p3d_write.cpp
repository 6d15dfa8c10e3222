// p3d-write: turns the text form of a scene (see P3dText.h) into a ".p3d" file, to make test fixtures
// and the game's own models.
#include "core/p3dfile.pb.h"
#include "tools/p3d/P3dText.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

namespace
{

// Reads the whole scene into memory, compiles it to a protobuf message, encodes that, then writes
// it. A failing stage reports to stderr and ends the run with 1, or 2 for a wrong argument count.
// The output is opened only after encoding succeeds, so a bad scene leaves an existing file
// untouched.
const char kUsage[] = "usage: p3d-write INPUT.txt OUTPUT.p3d\n"
                      "Writes the scene that INPUT.txt describes as one P3D file.\n";

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3)
    {
        std::fputs(kUsage, stderr);
        return 2;
    }
    std::ifstream input(argv[1], std::ios::binary);
    if (!input)
    {
        std::fprintf(stderr, "p3d-write: cannot read %s\n", argv[1]);
        return 1;
    }
    // The extra parentheses keep this from being parsed as a function declaration.
    const std::string text((std::istreambuf_iterator<char>(input)), std::istreambuf_iterator<char>());
    KwProtoBuf::P3dFile file;
    std::string error;
    if (!P3dText::Compile(text, file, error))
    {
        std::fprintf(stderr, "p3d-write: %s: %s\n", argv[1], error.c_str());
        return 1;
    }
    // Tested before encoding so the message can list the required fields left unset.
    if (!file.IsInitialized())
    {
        std::fprintf(stderr, "p3d-write: %s: %s\n", argv[1], file.InitializationErrorString().c_str());
        return 1;
    }
    std::string bytes;
    if (!file.SerializeToString(&bytes))
    {
        std::fprintf(stderr, "p3d-write: cannot encode %s\n", argv[1]);
        return 1;
    }
    std::ofstream output(argv[2], std::ios::binary | std::ios::trunc);
    output.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Closing flushes buffered bytes, so the single test below covers open, write and flush
    // failures.
    output.close();
    if (!output)
    {
        std::fprintf(stderr, "p3d-write: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
