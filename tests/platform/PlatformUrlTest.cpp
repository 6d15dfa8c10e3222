/*
 * Checks which links, documents and programs may be started, and what the started program
 * receives. The link filter is tested alone with a table of cases. For the real starts, a small
 * script named xdg-open is put first in PATH and writes its arguments to a file, which the test
 * waits for and compares. The script runs as a separate process, so its record can appear after
 * the call has returned.
 */
#include "platform/PlatformUrl.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <utility>

namespace KW50
{
namespace PlatformUrlTestFile
{
namespace
{

// One link and whether the filter should let it through.
struct TUrlCase
{
    const char* url;
    bool openable;
};

class OpenableUrl : public testing::TestWithParam<TUrlCase>
{
};

TEST_P(OpenableUrl, OnlyWebLinks)
{
    EXPECT_EQ(IsOpenableUrl(GetParam().url), GetParam().openable) << GetParam().url;
}

// The scheme is matched without regard to case and must stand at the very start, so a leading
// space or dash is refused. White space and line breaks inside a link are refused, as is a scheme
// with nothing after it. Shell characters are accepted, because the link goes to the opener as a
// plain argument.
INSTANTIATE_TEST_SUITE_P(Links, OpenableUrl,
                         testing::Values(TUrlCase{"http://example.org/", true},
                                         TUrlCase{"https://example.org/a?b=c&d=e", true},
                                         TUrlCase{"HTTPS://EXAMPLE.ORG", true},
                                         TUrlCase{"https://example.org/;touch$(x)`y`|z", true},
                                         TUrlCase{"file:///etc/passwd", false},
                                         TUrlCase{"javascript:alert(1)", false},
                                         TUrlCase{"-http://example.org", false}, TUrlCase{"--help", false},
                                         TUrlCase{" https://example.org", false},
                                         TUrlCase{"https://example.org/\nfile:///x", false},
                                         TUrlCase{"https://exa mple.org", false}, TUrlCase{"https://", false},
                                         TUrlCase{"ftp://example.org", false}, TUrlCase{"", false}));

TEST(PlatformOpenUrl, RefusesNull)
{
    EXPECT_FALSE(IsOpenableUrl(nullptr));
    EXPECT_FALSE(PlatformOpenUrl(nullptr));
}

TEST(PlatformOpenUrl, RefusedLinkStartsNothing)
{
    EXPECT_FALSE(PlatformOpenUrl("file:///etc/passwd"));
}

// A stand-in program that writes down the number of its arguments and the first one, in a folder put
// first in PATH as "xdg-open".
class RecordingOpener
{
public:
    // Builds the folder and script, then changes PATH for the whole process, so the object must
    // exist before the call under test. The process id in the folder name keeps test programs
    // running at the same time apart.
    RecordingOpener()
        : m_folder(std::filesystem::temp_directory_path() / ("open-url-test-" + std::to_string(getpid()))),
          m_record(m_folder / "arguments"), m_program(m_folder / "xdg-open")
    {
        std::filesystem::create_directories(m_folder);
        {
            // The inner scope closes the file before it is run; Linux refuses to execute a file
            // that is still open for writing.
            std::ofstream script(m_program);
            // The script fills a .part file and then renames it, so the record exists only once
            // both lines are complete.
            script << "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$1\" > \"" << m_record.string() << ".part\"\nmv \""
                   << m_record.string() << ".part\" \"" << m_record.string() << "\"\n";
        }
        chmod(m_program.c_str(), 0700);
        const char* oldPath = std::getenv("PATH");
        m_savedPath = oldPath ? oldPath : "";
        // The old PATH stays behind the new folder because the script itself needs to find mv.
        setenv("PATH", (m_folder.string() + ":" + m_savedPath).c_str(), 1);
    }
    ~RecordingOpener()
    {
        setenv("PATH", m_savedPath.c_str(), 1);
        std::filesystem::remove_all(m_folder);
    }

    const std::filesystem::path& Program() const { return m_program; }
    const std::filesystem::path& Folder() const { return m_folder; }

    // The argument count and first argument the program was started with, once it has written them.
    std::pair<std::string, std::string> Recorded() const
    {
        // Waits at most 500 times 10 ms, about five seconds. If no record appears, both strings
        // stay empty and the caller's comparison fails.
        for (int i = 0; i < 500 && !std::filesystem::exists(m_record); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        std::ifstream result(m_record);
        std::string count;
        std::string argument;
        std::getline(result, count);
        std::getline(result, argument);
        return {count, argument};
    }

private:
    // Members are initialised in the order declared here, and the two paths below are built from
    // this one, so it must stay first.
    std::filesystem::path m_folder;
    std::filesystem::path m_record;
    std::filesystem::path m_program;
    std::string m_savedPath;
};

TEST(PlatformOpenUrl, LinkIsTheOpenersOnlyArgumentUnchanged)
{
    RecordingOpener opener;
    // Shell syntax in a link must reach the opener as plain text.
    const std::string url = "https://example.org/?x=$(id);y=`id`&z=1|cat";
    ASSERT_TRUE(PlatformOpenUrl(url.c_str()));
    EXPECT_EQ(opener.Recorded(), std::make_pair(std::string("1"), url));
}

TEST(PlatformOpenDocument, OnlyAnExistingFilesAbsolutePathReachesTheOpener)
{
    RecordingOpener opener;
    // The blanks, semicolon and $(id) would split or run if the path went through a shell
    // unquoted.
    const std::string document = (opener.Folder() / "a manual; $(id).pdf").string();
    std::ofstream(document) << "%PDF";
    EXPECT_FALSE(PlatformOpenDocument(nullptr));
    EXPECT_FALSE(PlatformOpenDocument("relative.pdf"));
    EXPECT_FALSE(PlatformOpenDocument((opener.Folder() / "missing.pdf").c_str()));
    // The folder exists and its path is absolute, but it is not a file.
    EXPECT_FALSE(PlatformOpenDocument(opener.Folder().c_str()));
    ASSERT_TRUE(PlatformOpenDocument(document.c_str()));
    EXPECT_EQ(opener.Recorded(), std::make_pair(std::string("1"), document));
}

TEST(PlatformStartProgram, StartsAnExecutableWithoutArgumentsAndRefusesOthers)
{
    RecordingOpener opener;
    EXPECT_FALSE(PlatformStartProgram((opener.Folder() / "missing-tool").c_str()));
    // A search of PATH would find this name, so the refusal shows that a bare name is not looked
    // up.
    EXPECT_FALSE(PlatformStartProgram("xdg-open"));
    ASSERT_TRUE(PlatformStartProgram(opener.Program().c_str()));
    // With no arguments $# is 0 and $1 is empty, so the second recorded line is blank.
    EXPECT_EQ(opener.Recorded(), std::make_pair(std::string("0"), std::string()));
}

} // namespace
} // namespace PlatformUrlTestFile
} // namespace KW50
