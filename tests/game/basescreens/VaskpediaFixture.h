/*
 * Opens the encyclopedia window through its Lua script on a test shell, over entries that a test
 * makes up, and reads back what the window shows. A test calls Unlock for its entries first and
 * then Open; Rows, Description and Picture look their widgets up anew in the top modal layer at
 * each call. The corporation, the pending list and the dialog flag are shared by the whole
 * process, so SetUp empties or sets them and TearDown closes the windows before it puts the
 * corporation's lists back.
 */
#pragma once

#include "engine/foundation/TPlatform.h"
#include "engine/foundation/TStringTable.h"
#include "engine/render/TTextGraphic.h"
#include "engine/ui/TWindowManager.h"
#include "game/basescreens/Vaskpedia.h"
#include "game/model/Corporation.h"
#include "game/model/Research.h"
#include "game/shell/GameShell.h"
#include "game/widgets/ListControl.h"
#include "game/widgets/NonUniformScaledImage.h"
#include "game/widgets/ScalingText.h"
#include "tests/game/shell/ShellScriptFixture.h"
#include "tests/support/TempFolder.h"

#include <memory>
#include <string>
#include <vector>

namespace Skarvelans
{

// The bundled encyclopedia script and strings on the shell, over the test's own unlocked entries; the dialogs
// that follow it are recording stand-ins (gShown). The organisation's entries, the pending list and the
// geoscape's dialog flag are put back afterwards.
class VaskpediaTest : public ShellScriptTest
{
protected:
    void SetUp() override
    {
        ShellScriptTest::SetUp();
        KW50::ScanFolder(RepositoryPath("assets/fonts").c_str(), "fonts/");
        KW50::ScanFolder(RepositoryPath("assets/uitextures").c_str(), "uitextures/");
        for (const char* script : {"scripts/unlockedresearches.lua", "scripts/unlockedmanufactures.lua"})
            AddFile(script, std::string("gShown = gShown or {}\ngShown[#gShown + 1] = { script = '") +
                                script + "' }\nMakeDialog { name = 'recorded' }\n");
        AddFile("strings.xml", ReadWholeFile(RepositoryPath("assets/strings.xml").string()).value_or(""));
        ASSERT_TRUE(KW50::TPlatform::Get()->GetStringTable()->Load("strings.xml"));
        // The link is written with XML entities, so that the loaded text holds a real anchor
        // element for the description to carry.
        AddFile("test/vaskpedia-strings.xml", "<Workbook>\n" + StringRow("t.text", "Plain words.") +
                                                  StringRow("t.link", "See &lt;a id='t.c'&gt;C&lt;/a&gt;.") +
                                                  "</Workbook>\n");
        ASSERT_TRUE(KW50::TPlatform::Get()->GetStringTable()->Load("test/vaskpedia-strings.xml"));
        // The member starts out empty, so one swap both saves the corporation's entries and leaves
        // it with none.
        m_savedKnowledge.swap(Organisation().knowledge);
        Vaskpedia::ClearPending();
        // Starts as true so that a test can see the closing of the last entry clear it.
        GetGameShell().dialogOpen = true;
    }
    void TearDown() override
    {
        // The layers go while the test's entries still exist; only then is the knowledge swapped
        // back.
        m_manager->DoPopModal(Vaskpedia::kModalName);
        m_manager->DoPopModal("recorded");
        m_manager->DestroyPending();
        Vaskpedia::ClearPending();
        Organisation().knowledge.swap(m_savedKnowledge);
        // The list holds a raw pointer to a project that m_newResearch owns, so it has to leave
        // the list before the member frees it.
        std::erase(Organisation().availableResearches, m_newResearch.get());
        ShellScriptTest::TearDown();
    }

    // A research project that has opened since the last notice of new projects.
    void AddNewResearch()
    {
        // Meant for one call per test: a second would free the first project while the list still
        // points to it.
        m_newResearch = std::make_unique<Research>("Researches.Test", 5, "Rese.Armour", "", "", "", "");
        m_newResearch->isNew = true;
        Organisation().availableResearches.push_back(m_newResearch.get());
    }

    static Corporation& Organisation() { return GetGameShell().game.corporation; }
    // Entries are appended, so the order of the calls is the order of the entries. The name "a"
    // gets the title "Title a"; the last argument picks the panel of figures.
    static void Unlock(const char* category, const char* name, const char* description = "t.text",
                       const char* interface = "")
    {
        Corporation::Knowledge entry;
        entry.category = category;
        entry.name = name;
        entry.displayName = KW50::str("Title ") + name;
        entry.image = "uitextures/white";
        entry.description = description;
        entry.interface = interface;
        Organisation().knowledge.push_back(entry);
    }

    // Null when the window did not come up, so a test checks the result before using it.
    Vaskpedia* Open()
    {
        Lua("DoModal('scripts/vaskpedia.lua')");
        EXPECT_EQ(TopModal(), Vaskpedia::kModalName);
        return Window();
    }
    Vaskpedia* Window() const
    {
        // The type is checked before the cast, so another kind of window under this name gives
        // null.
        KW50::TWindow* window = FindInTopModal(Vaskpedia::kWindowName);
        return window && window->IsKindOf(Vaskpedia::GetCreateFn()) ? static_cast<Vaskpedia*>(window)
                                                                    : nullptr;
    }
    ListControl* List(const char* name) const { return CastToListControl(FindInTopModal(name)); }
    // The rows of "knowledges", top first, as their names; a gold row is marked with "*".
    std::vector<std::string> Rows() const
    {
        std::vector<std::string> rows;
        ListControl* list = List("knowledges");
        if (!list)
            return rows;
        for (KW50::TWindow* row : list->GetRows())
        {
            // A row that is no ScalingText, or has no graphic, counts as not gold.
            ScalingText* text = CastToScalingText(row);
            const bool gold = text && text->GetGraphic() &&
                              text->GetGraphic()->GetColor() == ListControl::kDefaultSelectedText;
            rows.push_back(std::string(row->GetName().CStr()) + (gold ? "*" : ""));
        }
        return rows;
    }
    // The description row's text; "" without one.
    std::string Description() const
    {
        ListControl* list = List("description");
        KW50::TWindow* row =
            list ? list->FindChild("descriptionText", KW50::TWindow::kUnlimitedDepth) : nullptr;
        ScalingText* text = CastToScalingText(row);
        return text ? text->GetText().CStr() : "";
    }
    std::string Picture() const
    {
        NonUniformScaledImage* image = CastToNonUniformScaledImage(FindInTopModal("image"));
        return image ? image->GetImageName().CStr() : "";
    }

    std::vector<Corporation::Knowledge> m_savedKnowledge;
    // Owns the project that AddNewResearch lists with the corporation.
    std::unique_ptr<Research> m_newResearch;
};

} // namespace Skarvelans
