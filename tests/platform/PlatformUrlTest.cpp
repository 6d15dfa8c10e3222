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

namespace KW50
{
namespace
{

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

// A stand-in xdg-open first in PATH writes down the arguments it was given.
TEST(PlatformOpenUrl, LinkIsTheOpenersOnlyArgumentUnchanged)
{
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("open-url-test-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    const std::filesystem::path record = folder / "arguments";
    const std::filesystem::path opener = folder / "xdg-open";
    {
        std::ofstream script(opener);
        script << "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$1\" > \"" << record.string() << ".part\"\nmv \""
               << record.string() << ".part\" \"" << record.string() << "\"\n";
    }
    chmod(opener.c_str(), 0700);
    const char* oldPath = std::getenv("PATH");
    const std::string savedPath = oldPath ? oldPath : "";
    setenv("PATH", (folder.string() + ":" + savedPath).c_str(), 1);

    // Shell syntax in a link must reach the opener as plain text.
    const std::string url = "https://example.org/?x=$(id);y=`id`&z=1|cat";
    const bool started = PlatformOpenUrl(url.c_str());
    setenv("PATH", savedPath.c_str(), 1);
    ASSERT_TRUE(started);

    for (int i = 0; i < 500 && !std::filesystem::exists(record); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::ifstream result(record);
    std::string count;
    std::string argument;
    std::getline(result, count);
    std::getline(result, argument);
    EXPECT_EQ(count, "1");
    EXPECT_EQ(argument, url);
    std::filesystem::remove_all(folder);
}

} // namespace
} // namespace KW50
