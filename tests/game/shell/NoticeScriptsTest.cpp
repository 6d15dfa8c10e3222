/*
 * Opens the bundled notice scripts through DisplayDialogScript with tables of fields and checks
 * which modal window ends up on top. One test runs through a list of scripts with a value that
 * could break out of Lua source; the other opens the interceptor status twice and compares the
 * buttons it offers. Both take the aircraft's table from InterceptorStatus.
 */
#include "game/shell/DialogScripts.h"
#include "tests/game/shell/ShellScriptFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Skarvelans
{
namespace NoticeScriptsTestFile
{
namespace
{

using NoticeScriptsTest = ShellScriptTest;

// The table of an aircraft's status dialog, every text the given one.
std::vector<DialogField> InterceptorStatus(const KW50::str& text, bool disableControls)
{
    // The type label is the one text that stays fixed whatever text is given, and the flag goes
    // through BooleanField instead of being a pair of texts.
    return {{"nameText", text},     {"typeLabelText", "ICEPTDIALOG.NAMES"}, {"typeText", text},
            {"statusText", text},   {"healthText", text},                   {"baseText", text},
            {"speedText", text},    {"altitudeText", text},                 {"fuelText", text},
            BooleanField("disableControls", disableControls)};
}

// Every bundled notice script opens as its dialog with the table the geoscape gives it, a text that
// looks like Lua among the values.
TEST_F(NoticeScriptsTest, EachNoticeScriptOpensItsDialogFromItsTable)
{
    // Put unescaped into Lua source, the quote would end a quoted string and ]] a long one,
    // error('run') would then raise, and --[[ would open a comment over what follows. A script
    // that still opens its dialog has taken the value as plain data.
    const KW50::str text = "#Base \"X\" ]] error('run') --[[";
    struct ScriptCase
    {
        // Serves twice: as the file name under scripts/ and as the name the opened window must
        // have, so "terror" loads scripts/terror.lua and expects a modal called "terror".
        const char* name;
        std::vector<DialogField> fields;
    };
    const ScriptCase cases[] = {
        {"messagebox", {{"messageText", text}}},
        {"messageboxlist",
         {{"title", text}, {"message", text}, {"list", text}, NumberField("lineCount", 2), {"baseName", "North"},
          BooleanField("showGoToBaseBtn", true)}},
        {"messagebox_gotobase", {{"message", text}, {"baseName", "North"}, {"tabName", "Stores"}, {"goToBaseText", "OK"}}},
        {"buildingcompletedialog", {{"nameText", text}, {"messageCount", "1"}}},
        {"ufodetecteddialog",
         {{"nameText", text}, {"sizeText", text}, {"altText", text}, {"headingText", "ufoheading.north"},
          {"speedText", text}, {"escortText", text}}},
        {"ufodetecteddialogex",
         {{"nameText", text}, {"sizeText", text}, {"altText", text}, {"headingText", "ufoheading.north"},
          {"speedText", text}, {"escortText", text}, {"missionText", "Terror"}}},
        {"crashsiteinfo", {{"nameText", text}, {"sizeText", text}, {"tilesetText", "Terrain.farm"}, {"airstrikeText", text}}},
        {"crashsiteinfoex",
         {{"nameText", text}, {"sizeText", text}, {"tilesetText", "Terrain.farm"}, {"airstrikeText", text},
          {"missionText", "Research"}, {"raceText", text}}},
        {"targetlostdialog", {{"targetlosttext", text}}},
        {"terror", {{"nameText", text}}},
        {"terrorend", {{"nameText", text}}},
        {"lowfueldialog", {{"nameText", text}}},
        {"goalreacheddialog", {{"nameText", text}}},
        {"begingcconfirm", {{"messageText", text}}},
        {"aerialterrordiscovered", {{"messageText", text}}},
        {"alienbasediscovered", {{"regionText", text}}},
        {"interceptordialog", InterceptorStatus(text, false)},
        {"interceptordialogt", InterceptorStatus(text, false)},
    };
    for (const ScriptCase& item : cases)
    {
        SCOPED_TRACE(item.name);
        ASSERT_TRUE(DisplayDialogScript(KW50::str("scripts/") + item.name + ".lua", item.fields));
        EXPECT_EQ(TopModal(), item.name);
    }
}

// An aircraft whose controls are disabled offers only the button that closes its status.
TEST_F(NoticeScriptsTest, AnAircraftWithDisabledControlsOffersNoOrders)
{
    for (bool disabled : {false, true})
    {
        SCOPED_TRACE(disabled);
        ASSERT_TRUE(DisplayDialogScript(KW50::str("scripts/interceptordialog.lua"), InterceptorStatus("#x", disabled)));
        EXPECT_NE(FindInTopModal("interceptordialogbutton1"), nullptr);
        // Button 3 must be there exactly when the controls are enabled. Button 1 is expected in
        // both states, and button 4 in neither.
        EXPECT_EQ(FindInTopModal("interceptordialogbutton3") != nullptr, !disabled);
        EXPECT_EQ(FindInTopModal("interceptordialogbutton4"), nullptr);
    }
}

} // namespace
} // namespace NoticeScriptsTestFile
} // namespace Skarvelans
