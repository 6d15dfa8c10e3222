/*
 * Checks that the bundled corpse table, the pictures on disk and the campaign's stock items agree
 * on the names of the bodies a battle leaves behind. The test first builds the list of names from
 * the loaded armours, three races and the mechanoid, then looks each name up in all three places.
 * Armours and items must be loaded before that, because the soldiers' names come from the armour
 * list and the final check searches the items.
 */
#include "game/groundcombat/weapons/CCorpseManager.h"
#include "game/model/Armour.h"
#include "tests/game/campaign/BundledDataFixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace Skarvelans
{
namespace ShippedCorpseTableTestFile
{
namespace
{

using KW50::str;

class ShippedCorpseTableTest : public BundledDataTest
{
};

TEST_F(ShippedCorpseTableTest, EveryArmourNoArmourAndEveryRaceLeavesADeadAndAnUnconsciousBodyThatIsAStockItem)
{
    const CCorpseManager table("assets/corpseprops.xml");
    // Read before the campaign loads, so that a message here can only come from the corpse table.
    EXPECT_EQ(LogText(), "");
    game.LoadArmours();
    game.LoadItems();
    // With no armours the loop below would check nothing and still pass.
    ASSERT_FALSE(game.armours.empty());

    // A soldier's body is named after the armour worn ("armour.plated" gives ".plated"), none without one.
    std::vector<std::string> bodies = {"item.corpse.soldier", "item.unconscious.soldier"};
    const std::string armourPrefix = "armour.";
    for (const std::shared_ptr<Armour>& armour : game.armours)
    {
        const std::string name = armour->GetName().CStr();
        // A reverse search limited to position 0 finds the prefix only at the very start. The
        // assertion also guards the cut below, which would throw on a name shorter than six
        // characters.
        ASSERT_EQ(name.rfind(armourPrefix, 0), 0u) << name;
        // Cutting one character before the end of the prefix keeps the dot, so the suffix can be
        // appended as it is.
        const std::string suffix = name.substr(armourPrefix.size() - 1);
        bodies.push_back("item.corpse.soldier" + suffix);
        bodies.push_back("item.unconscious.soldier" + suffix);
    }
    for (const char* race : {"korrath", "velari", "ravager"})
    {
        bodies.push_back(std::string("item.corpse.") + race);
        bodies.push_back(std::string("item.unconscious.") + race);
    }
    bodies.push_back("item.wreck.mechanoid");
    bodies.push_back("item.disabled.mechanoid");

    for (const std::string& body : bodies)
    {
        SCOPED_TRACE(body);
        const CorpseProps* props = table.Find(str(body.c_str()));
        ASSERT_NE(props, nullptr);
        EXPECT_GT(props->weight, 0.0f);
        EXPECT_GE(props->slotSizeX, 1);
        EXPECT_GE(props->slotSizeY, 1);
        for (const str& picture : {props->stockTextureName, props->dragTextureName})
            EXPECT_TRUE(std::filesystem::exists(m_world / ("assets/" + std::string(picture.CStr()) + ".png")))
                << picture.CStr();
        EXPECT_NE(game.FindItem(str(body.c_str())), nullptr) << "brought home, the body is a stock item";
    }
}

} // namespace
} // namespace ShippedCorpseTableTestFile
} // namespace Skarvelans
