/*
 * Checks that a named instance lock has one holder at a time, and how names become lock files. The
 * fixture points XDG_RUNTIME_DIR at a scratch folder before each test and restores it afterwards,
 * so the tests can inspect the files and leave real locks alone. Handles start as kNoInstanceLock
 * and return to it on release.
 */
#include "platform/InstanceLock.h"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>

namespace KW50
{
namespace InstanceLockTestFile
{
namespace
{

// Locks live in a runtime folder of the test's own.
class InstanceLock : public testing::Test
{
protected:
    void SetUp() override
    {
        // The process id keeps test processes running side by side out of each other's folder.
        folder = std::filesystem::temp_directory_path() / ("instance-lock-test-" + std::to_string(getpid()));
        std::filesystem::create_directories(folder);
        const char* old = std::getenv("XDG_RUNTIME_DIR");
        // Remembers unset apart from empty, since TearDown must remove the variable in one case
        // and set it in the other. The value is copied because setenv may invalidate getenv's
        // pointer.
        hadOld = old != nullptr;
        savedOld = old ? old : "";
        setenv("XDG_RUNTIME_DIR", folder.c_str(), 1);
    }

    void TearDown() override
    {
        if (hadOld)
            setenv("XDG_RUNTIME_DIR", savedOld.c_str(), 1);
        else
            unsetenv("XDG_RUNTIME_DIR");
        std::filesystem::remove_all(folder);
    }

    std::filesystem::path folder;
    bool hadOld = false;
    std::string savedOld;
};

TEST_F(InstanceLock, SecondHolderIsRefusedUntilTheFirstReleases)
{
    TInstanceLock first = kNoInstanceLock;
    ASSERT_EQ(PlatformAcquireInstanceLock("skarvelans", &first), TInstanceLockResult::Acquired);
    TInstanceLock second = kNoInstanceLock;
    // Both attempts come from one process, so the lock must exclude a second holder there too.
    EXPECT_EQ(PlatformAcquireInstanceLock("skarvelans", &second), TInstanceLockResult::HeldElsewhere);
    EXPECT_EQ(second, kNoInstanceLock);

    PlatformReleaseInstanceLock(&first);
    EXPECT_EQ(first, kNoInstanceLock);
    ASSERT_EQ(PlatformAcquireInstanceLock("skarvelans", &second), TInstanceLockResult::Acquired);
    PlatformReleaseInstanceLock(&second);
}

TEST_F(InstanceLock, DifferentNamesDoNotMeet)
{
    TInstanceLock a = kNoInstanceLock;
    TInstanceLock b = kNoInstanceLock;
    ASSERT_EQ(PlatformAcquireInstanceLock("one", &a), TInstanceLockResult::Acquired);
    EXPECT_EQ(PlatformAcquireInstanceLock("two", &b), TInstanceLockResult::Acquired);
    PlatformReleaseInstanceLock(&a);
    PlatformReleaseInstanceLock(&b);
}

TEST_F(InstanceLock, PathLikeNameStaysInTheRuntimeFolder)
{
    TInstanceLock lock = kNoInstanceLock;
    ASSERT_EQ(PlatformAcquireInstanceLock("/opt/games/../skarvelans", &lock), TInstanceLockResult::Acquired);
    // Slashes become underscores while dots stay, so ".." is just part of a file name.
    EXPECT_TRUE(std::filesystem::exists(folder / "_opt_games_.._skarvelans.lock"));
    PlatformReleaseInstanceLock(&lock);
}

TEST_F(InstanceLock, EmptyNameFails)
{
    TInstanceLock lock = kNoInstanceLock;
    EXPECT_EQ(PlatformAcquireInstanceLock("", &lock), TInstanceLockResult::Failed);
    PlatformReleaseInstanceLock(&lock);
}

TEST_F(InstanceLock, PlantedLinkIsNotFollowed)
{
    // The target is never created: opening through the link with creation allowed would make it
    // appear, which the last check rules out.
    const std::filesystem::path target = folder / "target";
    std::filesystem::create_symlink(target, folder / "linked.lock");
    TInstanceLock lock = kNoInstanceLock;
    EXPECT_EQ(PlatformAcquireInstanceLock("linked", &lock), TInstanceLockResult::Failed);
    EXPECT_FALSE(std::filesystem::exists(target));
}

} // namespace
} // namespace InstanceLockTestFile
} // namespace KW50
