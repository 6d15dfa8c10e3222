#include "engine/foundation/TDllCollateHandler.h"

#include "engine/foundation/str.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace KW50
{
namespace TDllCollateHandlerTestFile
{
namespace
{

namespace fs = std::filesystem;

// A folder holding a stand-in collation library under the name the handler looks for.
class TDllCollateHandlerTest : public testing::Test
{
protected:
    void SetUp() override
    {
        m_folder = fs::temp_directory_path() /
                   ("skarvelans_collate_" +
                    std::string(testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(m_folder);
        fs::create_directories(m_folder);
    }
    void TearDown() override { fs::remove_all(m_folder); }

    void Install(const char* builtLibrary)
    {
        fs::copy_file(builtLibrary, LibraryPath(), fs::copy_options::overwrite_existing);
    }
    fs::path LibraryPath() const { return m_folder / TDllCollateHandler::kLibraryName; }
    str Folder() const { return str((m_folder.string() + "/").c_str()); }

    // Whether the installed library is mapped into the process.
    bool IsLoaded() const
    {
        std::ifstream maps("/proc/self/maps");
        std::string text((std::istreambuf_iterator<char>(maps)), std::istreambuf_iterator<char>());
        return text.find(LibraryPath().string()) != std::string::npos;
    }

    fs::path m_folder;
};

TEST_F(TDllCollateHandlerTest, ALibraryWithTheExportComparesUntilTheHandlerGoes)
{
    Install(TEST_COLLATE_PLUGIN);
    auto handler = TDllCollateHandler::LoadFrom(Folder());
    ASSERT_NE(handler, nullptr);
    EXPECT_GT(handler->Compare("a", "b"), 0); // the stand-in sorts backwards
    EXPECT_EQ(handler->Compare("same", "same"), 0);
    EXPECT_TRUE(IsLoaded());
    handler.reset();
    EXPECT_FALSE(IsLoaded());
}

TEST_F(TDllCollateHandlerTest, ALibraryWithoutTheExportIsNotKept)
{
    Install(TEST_COLLATE_PLUGIN_NOEXPORT);
    EXPECT_EQ(TDllCollateHandler::LoadFrom(Folder()), nullptr);
    EXPECT_FALSE(IsLoaded());
}

TEST_F(TDllCollateHandlerTest, NoLibraryGivesNoHandler)
{
    EXPECT_EQ(TDllCollateHandler::LoadFrom(Folder()), nullptr);
    EXPECT_EQ(TDllCollateHandler::LoadFrom(str("")), nullptr); // a bare name is never searched for
}

TEST_F(TDllCollateHandlerTest, OnlyTheProgramFolderIsLookedIn)
{
    // The test program's folder holds no collation library, so comparisons keep the built-in rules.
    EXPECT_EQ(TDllCollateHandler::Load(), nullptr);
    EXPECT_LT(CompareText("a", "b", false), 0);
    EXPECT_EQ(CompareText("ABC", "abc", true), 0);
}

} // namespace
} // namespace TDllCollateHandlerTestFile
} // namespace KW50
