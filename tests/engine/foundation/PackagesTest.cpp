/*
 * Exercises the virtual file table with packages that are built in memory, written into a
 * temporary assets folder and then read back through TFile. BuildPackage makes well-formed
 * packages, and PatchInt32 damages single header fields at known byte positions. The tests cover
 * which source wins for a name, which packages and entries are refused, and how an entry behaves
 * as a stream. Files have to be written before InitFileTable or Rescan, since these calls are what
 * bring them into the table.
 */
#include "engine/foundation/Packages.h"

#include "engine/foundation/LittleEndian.h"
#include "tests/engine/foundation/FileLayerFixture.h"
#include "tools/mwp/MwpWriter.h"

#include <cstdint>
#include <vector>

namespace KW50
{
namespace PackagesTestFile
{
namespace
{

using TEntries = std::vector<std::pair<std::string, std::string>>;

// The expectations are not fatal: a rejected entry marks the test as failed, but the package is
// still built from the rest and returned.
std::string BuildPackage(const TEntries& entries)
{
    TMwpWriter writer;
    for (const auto& [name, bytes] : entries)
        EXPECT_TRUE(writer.Add(name, bytes)) << name;
    std::string package;
    EXPECT_TRUE(writer.Build(package));
    return package;
}

// Overwrites four bytes in place and checks no bounds, so at + 4 must not exceed the package's
// size.
void PatchInt32(std::string& package, size_t at, int32_t value)
{
    WriteInt32LE(reinterpret_cast<uint8_t*>(package.data() + at), value);
}

// Byte positions in a package made of one entry named "a.txt".
constexpr size_t kCountAt = 4;
// One length byte at 8 and the five name bytes at 9 to 13 put the offset field at 14. Offset and
// size take four bytes each, so the data starts at 22. A name of another length shifts everything
// after it.
constexpr size_t kNameLengthAt = 8;
constexpr size_t kOffsetAt = 14;
constexpr size_t kSizeAt = 18;
constexpr size_t kDataAt = 22;

TEST_F(FileLayerTest, LaterPackageWinsAndLooseFileWinsOverBoth)
{
    m_world.Write("assets/a.mwp", BuildPackage({{"maps/x.xml", "from a"}, {"only_a.txt", "a"}}));
    // The different spelling is deliberate: Maps/X.xml must replace maps/x.xml, so names match
    // without regard to case. An entry that only a.mwp has stays reachable.
    m_world.Write("assets/b.mwp", BuildPackage({{"Maps/X.xml", "from b"}}));
    InitFileTable();
    EXPECT_EQ(ReadVirtual("maps/x.xml"), "from b");
    EXPECT_EQ(ReadVirtual("ONLY_A.txt"), "a");

    m_world.Write("assets/Maps/x.XML", "loose");
    Rescan();
    EXPECT_EQ(ReadVirtual("maps/x.xml"), "loose");
}

TEST_F(FileLayerTest, PackagesAreFoundByCaseSensitiveExtension)
{
    m_world.Write("assets/data.MWP", BuildPackage({{"upper.txt", "u"}}));
    // The extension does not have to end the name: a.mwp.bak is opened as a package, while
    // data.MWP is not because of its capitals.
    m_world.Write("assets/a.mwp.bak", BuildPackage({{"bak.txt", "b"}}));
    InitFileTable();
    EXPECT_FALSE(FileExists("upper.txt"));
    EXPECT_EQ(ReadVirtual("bak.txt"), "b");
}

TEST_F(FileLayerTest, PackagesOpenFromTheirOwnAssetsFolderOnly)
{
    m_world.Write("assets/maps/m.mwp", BuildPackage({{"maps/inner.xml", "inner"}}));
    m_world.Write("userdata/Skarvelans/u.mwp", BuildPackage({{"u.txt", "u"}}));
    InitFileTable();
    // Entry names count from the assets root and not from the package's own folder, otherwise this
    // one would be maps/maps/inner.xml.
    EXPECT_EQ(ReadVirtual("maps/inner.xml"), "inner");
    EXPECT_FALSE(FileExists("u.txt")) << "a package in the user data folder does not override the assets";
    EXPECT_TRUE(FileExists("user:u.mwp"));
}

TEST_F(FileLayerTest, DamagedPackagesAreIgnoredOrRefusedWhole)
{
    const std::string good = BuildPackage({{"a.txt", "1234"}});
    ASSERT_EQ(good.substr(kDataAt), "1234");
    struct TCase
    {
        const char* what;
        std::string bytes;
        // False for files that do not begin with the magic: they are passed over without a log
        // line, while a damaged package is reported once.
        bool refusalLogged;
    };
    std::vector<TCase> cases = {
        {"shorter than the magic", "MW", false},
        {"another magic", "ZIPK" + good.substr(4), false},
        {"magic only", "MWPK", true},
        {"negative count", good, true},
        {"count larger than the directory", good, true},
        {"name passes the end", good.substr(0, kNameLengthAt + 3), true},
        {"offset and size cut off", good.substr(0, kSizeAt), true},
        {"size passes the end", good, true},
        {"offset passes the end", good, true},
        {"negative offset", good, true},
        {"negative size", good, true},
        {"file truncated inside the data", good.substr(0, good.size() - 1), true},
        {"name holding a root", BuildPackage({{"maps/x.xml", "x"}}), true},
    };
    // The indexes follow the order of the table above, so a row added or moved there must be
    // matched here. The count of 2 claims one entry more than exists, and the size of 5 is one
    // byte more than the data.
    PatchInt32(cases[3].bytes, kCountAt, -1);
    PatchInt32(cases[4].bytes, kCountAt, 2);
    PatchInt32(cases[7].bytes, kSizeAt, 5);
    PatchInt32(cases[8].bytes, kOffsetAt, static_cast<int32_t>(good.size()));
    PatchInt32(cases[9].bytes, kOffsetAt, -4);
    PatchInt32(cases[10].bytes, kSizeAt, -1);
    // "maps/x.xml" becomes "user:x.xml", which would shadow the user's own file.
    cases[12].bytes.replace(9, 10, "user:x.xml");

    for (const TCase& c : cases)
    {
        ResetFileLayer();
        m_world.Write("assets/p.mwp", c.bytes);
        // The difference from this count is checked below, so that refusals logged for earlier
        // cases do not matter.
        int before = CountLogLines("refused");
        InitFileTable();
        // Only the package file itself, as a loose file.
        EXPECT_EQ(ListFolder(), std::vector<std::string>{"p.mwp"}) << c.what;
        EXPECT_EQ(CountLogLines("refused") - before, c.refusalLogged ? 1 : 0) << c.what;
    }
}

TEST_F(FileLayerTest, EntriesNamedOutsideTheAssetsAreLeftOutAndTheRestIsKept)
{
    // Two dots are refused only as a whole path component; inside a longer name, as in a..b or
    // ..hidden, they are ordinary characters. Unlike a damaged directory, a bad name costs only
    // its own entry.
    const TEntries entries = {
        {"ok.txt", "kept"},     {"../up.txt", "x"},    {"maps/../../x.txt", "x"}, {"maps/..", "x"},
        {"/absolute.txt", "x"}, {"dir\\win.txt", "x"}, {"a..b/c..txt", "kept"},   {"..hidden/x.txt", "kept"},
    };
    m_world.Write("assets/p.mwp", BuildPackage(entries));
    InitFileTable();
    EXPECT_EQ(ListFolder(), (std::vector<std::string>{"..hidden/x.txt", "a..b/c..txt", "ok.txt", "p.mwp"}));
    EXPECT_EQ(ReadVirtual("ok.txt"), "kept");
    EXPECT_EQ(ReadVirtual("a..b/c..txt"), "kept");
    for (const char* refused : {"../up.txt", "maps/../../x.txt", "maps/..", "/absolute.txt", "dir\\win.txt"})
        EXPECT_EQ(CountLogLines(std::string("p.mwp: entry ") + refused + " refused: "), 1) << refused;
}

TEST_F(FileLayerTest, EmptyEntryOpensAndReadsNothing)
{
    m_world.Write("assets/e.mwp", BuildPackage({{"empty.txt", ""}, {"full.txt", "x"}}));
    InitFileTable();
    TFile file;
    ASSERT_TRUE(file.Open("empty.txt", kFileModeRead));
    EXPECT_EQ(file.GetSize(), 0);
    // The end is reported only after a read has come up short, so even an empty file is not at its
    // end when just opened.
    EXPECT_FALSE(file.Eof());
    char byte = 0;
    EXPECT_EQ(file.Read(&byte, 1), 0);
    EXPECT_TRUE(file.Eof());
}

TEST_F(FileLayerTest, PackageEntryStreams)
{
    m_world.Write("assets/s.mwp", BuildPackage({{"first.txt", "abc"}, {"second.txt", "0123456789"}}));
    InitFileTable();
    TFile file;
    ASSERT_TRUE(file.Open("second.txt", kFileModeRead));
    EXPECT_EQ(file.GetSize(), 10);

    char bytes[16] = {};
    EXPECT_EQ(file.Read(bytes, 4), 4);
    EXPECT_EQ(std::string(bytes, 4), "0123");
    EXPECT_FALSE(file.Eof());
    // Position 10 - 3 = 7 leaves three bytes, so the request for 16 returns 3 and sets the end
    // state. Unget then steps back to 9 and clears that state.
    file.Seek(-3, kSeekEnd);
    EXPECT_EQ(file.Read(bytes, 16), 3) << "a read stops at the entry's end, not the package's";
    EXPECT_EQ(std::string(bytes, 3), "789");
    EXPECT_TRUE(file.Eof());
    file.Unget();
    EXPECT_FALSE(file.Eof());
    EXPECT_EQ(FileGetc(&file), '9');

    // Stepping back before the start leaves the position at the end.
    file.Seek(0, kSeekStart);
    file.Unget();
    EXPECT_EQ(file.Tell(), 10);
    file.Seek(2, kSeekStart);
    file.Seek(3, kSeekCurrent);
    EXPECT_EQ(file.Tell(), 5);

    EXPECT_EQ(file.Write("zz", 2), 0) << "package entries are read-only";
    EXPECT_EQ(file.GetBuffer(), nullptr);
}

TEST_F(FileLayerTest, OpenEntryKeepsReadingWhileItsPackageIsMappedAgain)
{
    m_world.Write("assets/r.mwp", BuildPackage({{"keep.txt", std::string(5000, 'k')}}));
    InitFileTable();
    TFile file;
    ASSERT_TRUE(file.Open("keep.txt", kFileModeRead));

    // The open file must keep its old mapping alive across the rescan; if the mapping were
    // released, the read below would touch unmapped memory.
    Rescan();
    std::string bytes(5000, '\0');
    EXPECT_EQ(file.Read(bytes.data(), 5000), 5000);
    EXPECT_EQ(bytes, std::string(5000, 'k'));
    EXPECT_EQ(ReadVirtual("keep.txt"), std::string(5000, 'k'));
}

TEST_F(FileLayerTest, StaleEntriesOfAPackageReadAgainDoNotOpen)
{
    m_world.Write("assets/f.mwp", BuildPackage({{"a.txt", "1234"}}));
    InitFileTable();

    // Read again without emptying the table: a.txt keeps a location past the end of the smaller package.
    m_world.Write("assets/f.mwp", BuildPackage({{"b.txt", "x"}}));
    InitFileTable();
    TFile file;
    // The table still lists a.txt, so the range has to be checked again on opening and not just
    // when the directory is read.
    EXPECT_FALSE(file.Open("a.txt", kFileModeRead));
    EXPECT_EQ(CountLogLines("outside the package"), 1);
    EXPECT_EQ(ReadVirtual("b.txt"), "x");

    // A package that no longer reads as one leaves its old entries unreadable.
    m_world.Write("assets/f.mwp", "MWPK");
    InitFileTable();
    // Earlier opens may have logged the same text, so only the growth by one line is checked.
    int before = CountLogLines("from flat file");
    EXPECT_FALSE(file.Open("b.txt", kFileModeRead));
    EXPECT_EQ(CountLogLines("from flat file"), before + 1);
}

} // namespace
} // namespace PackagesTestFile
} // namespace KW50
