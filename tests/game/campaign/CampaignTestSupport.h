#pragma once

#include "game/campaign/ModList.h"
#include "tests/engine/foundation/FileLayerFixture.h"
#include "tests/support/RepositoryPath.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <filesystem>
#include <initializer_list>
#include <string>
#include <vector>

namespace Skarvelans
{

// A scratch world with an assets folder, an empty mod list and the mod-info switch off; the log goes to
// the world's "log" folder.
class ModWorldTest : public KW50::FileLayerTest
{
protected:
    void SetUp() override
    {
        FileLayerTest::SetUp();
        GetActiveMods().clear();
        SetModInfo(false);
    }
    void TearDown() override
    {
        GetActiveMods().clear();
        SetModInfo(false);
        FileLayerTest::TearDown();
    }

    // Writes a file under "assets" and rebuilds the file table.
    void WriteAsset(const std::string& relative, const std::string& text)
    {
        m_world.Write("assets/" + relative, text);
        Rescan();
    }
    // Copies the bundled test data (base files and the mods "alpha" and "beta") into "assets".
    void CopyTestData()
    {
        std::filesystem::copy(RepositoryPath("tests/data"), m_world / "assets",
                              std::filesystem::copy_options::recursive);
        Rescan();
    }
    // Makes these mods the active ones, lowest priority first.
    static void SetMods(std::initializer_list<const char*> names)
    {
        GetActiveMods().clear();
        for (const char* name : names)
            GetActiveMods().push_back(KW50::str("mods/") + KW50::str(name) + KW50::str("/"));
    }

    std::string LogText() const { return ReadWholeFile(m_world / "log/logfile.txt").value_or(""); }
};

// A worksheet whose first row names the columns; an empty text is a cell without data.
inline std::string WorksheetText(const std::vector<std::vector<std::string>>& rows)
{
    std::string xml =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Workbook><Worksheet ss:Name=\"Sheet\"><Table>";
    for (const std::vector<std::string>& row : rows)
    {
        xml += "<Row>";
        for (const std::string& cell : row)
            xml += cell.empty() ? "<Cell/>" : "<Cell><Data ss:Type=\"String\">" + cell + "</Data></Cell>";
        xml += "</Row>";
    }
    return xml + "</Table></Worksheet></Workbook>";
}

// Rows of an element table under a root of that name.
inline std::string ElementTableText(const char* root, const std::string& rows)
{
    return std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<") + root + ">" + rows + "</" + root +
           ">";
}

// The document printed on one line, so that trees compare as texts.
inline std::string Compact(const TiXmlNode& node)
{
    TiXmlPrinter printer;
    printer.SetIndent("");
    printer.SetLineBreak("");
    node.Accept(&printer);
    return printer.Str();
}

// An XML text parsed and printed on one line.
inline std::string Compact(const std::string& xml)
{
    TiXmlDocument document;
    document.Parse(xml.c_str());
    return Compact(document);
}

} // namespace Skarvelans
