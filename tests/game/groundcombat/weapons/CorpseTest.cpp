/*
 * Checks how a body on the map is kept in step with the dead unit it stands for: the table of body
 * properties, saving and loading, carrying, and destruction. The fixture gives a soldier a sprite
 * playing its death, and FallenBody turns him into a corpse lying on his tile. From then on the
 * corpse moves the soldier with it and sets his bodyFlags, until it is destroyed and lets go of
 * him. The cell holds a plain pointer to the corpse while the test owns it, so a corpse must leave
 * the ground before it is freed.
 */
#include "game/groundcombat/combatwindow/CreateItemFromSave.h"
#include "game/groundcombat/controller/SaveStrings.h"
#include "game/groundcombat/map/CSpectre.h"
#include "game/groundcombat/weapons/CCorpse.h"
#include "game/groundcombat/weapons/CCorpseManager.h"
#include "tests/game/groundcombat/TestUnits.h"
#include "tests/game/groundcombat/weapons/BattleItemsFixture.h"
#include "tests/support/RepositoryPath.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace Skarvelans
{
namespace CorpseTestFile
{
namespace
{

using KW50::str;
using KW50::TPoint;

// The definition is looked up by this name, while its file carries the suffix:
// units/body_spectre.xml.
constexpr char kBodySet[] = "units/body";
constexpr char kDeathPose[] = "death_E";
// The death animation's frames; the pose is the last.
constexpr int32_t kDeathFrames = 3;

// A dead soldier lying at (3, 4), drawn with a definition of an idle and a three-frame death animation,
// and the battle's unit list naming it as unit 0.
class CorpseTest : public BattleItemsTest
{
protected:
    // The definition, its animations and the sheet are written before the definition is fetched,
    // and the sprite comes last because it is built from it.
    void SetUp() override
    {
        BattleItemsTest::SetUp();
        Write("units/body_spectre.xml",
              "<spectre id=\"body\" width=\"1\" height=\"1\"><state id=\"default\" name=\"body\" pivotX=\"4\" "
              "pivotY=\"7\"><anim anim=\"idle_E\" src=\"units/body/idle_E\"/>"
              "<anim anim=\"death_E\" src=\"units/body/death_E\"/></state></spectre>");
        // The animations decode their sheet themselves: any real picture wider than three 8 x 8 frames.
        Write("units/body/sheet.png", ReadWholeFile(RepositoryPath("assets/units/shadow.png")).value_or(""));
        // Both animations share one sheet. Their frames start at x = 0, 8 and 16, so the sheet
        // needs 24 pixels of width. Keyframes count from 1, whereas GetFrame counts from 0, so the
        // last of the three is frame 2.
        for (const char* animation : {"idle_E", "death_E"})
            Write(std::string("units/body/") + animation + ".xml",
                  std::string("<animation name=\"") + animation +
                      "\"><img name=\"sheet.png\"/><framelist>"
                      "<frame x=\"0\" y=\"0\" w=\"8\" h=\"8\"/><frame x=\"8\" y=\"0\" w=\"8\" h=\"8\"/>"
                      "<frame x=\"16\" y=\"0\" w=\"8\" h=\"8\"/></framelist><timeline name=\"main\" "
                      "frametime=\"100\"><keyframe frame=\"1\"/><keyframe frame=\"2\"/><keyframe frame=\"3\"/>"
                      "</timeline></animation>");
        CSpectre* definition = spectres->Get(kBodySet);
        ASSERT_NE(definition, nullptr);
        soldier.combatWindow = window.get();
        soldier.state = ICombatObject::kStateDown;
        soldier.placedOnMap = 0;
        soldier.sprite = CreateTileSprite(&Map(), &soldier, definition, 1, 2, 0, soldier.tile, true);
        // This must run before a corpse is made: FallenBody expects the new corpse to carry the
        // name of this animation as its pose.
        ASSERT_TRUE(soldier.sprite->PlayAnimation(str(kDeathPose)));
        // The soldier becomes unit 0, the index that the handwritten records below refer to.
        window->units = {&soldier};
    }
    void TearDown() override
    {
        // The sprite was made for the fixture's map, so it is released before the base class takes
        // that down.
        soldier.sprite.reset();
        BattleItemsTest::TearDown();
    }

    // The corpse made as the fall makes it, lying on the soldier's tile with its pose shown.
    std::unique_ptr<CCorpse> FallenBody()
    {
        // The soldier must already be playing his death. The caller owns the result and has to
        // take it off the ground before it goes out of scope, or the cell is left with a dangling
        // pointer.
        auto corpse = std::make_unique<CCorpse>(true, str("item.corpse.human"), &soldier, 0);
        EXPECT_EQ(corpse->poseAnimation, str(kDeathPose));
        EXPECT_FALSE(corpse->IsPoseReady()) << "the definition's first picture is no pose";
        EXPECT_TRUE(corpse->PlaceOnGround(soldier.level, soldier.tile));
        // Placing the corpse is not enough for the pose; this call puts the ground sprite on the
        // final frame, after which IsPoseReady holds.
        corpse->ShowDeathPose();
        return corpse;
    }

    TestCharacter soldier{ICombatObject::kSidePlayer, 3, 4};
};

TEST_F(CorpseTest, TheBodyTableKeepsNamedRecordsInOrderWithTheirDefaultsAndFindsTheFirstOfAName)
{
    // The table opens with a comment, and holds a record without a name, one with an empty name
    // and a second "full", which must not displace the first: the weight found is 12.5 and not 99.
    Write("corpseprops.xml", R"(<!-- bodies -->
<CorpseProps>
  <Corpse name="full"><stockTextureName>s</stockTextureName><dragTextureName>d</dragTextureName>
    <weight>12.5</weight><slotsizex>2</slotsizex><slotsizey>3</slotsizey></Corpse>
  <Corpse name="stockOnly"><stockTextureName>s</stockTextureName><slotsizex>0</slotsizex>
    <slotsizey>-3</slotsizey></Corpse>
  <Corpse name="bare"/>
  <Corpse><stockTextureName>nameless</stockTextureName></Corpse>
  <Corpse name=""><stockTextureName>empty name</stockTextureName></Corpse>
  <Corpse name="full"><weight>99</weight></Corpse>
</CorpseProps>)");
    const CCorpseManager table("assets/corpseprops.xml");
    // Building a table makes it the one GetInstance returns.
    EXPECT_EQ(CCorpseManager::GetInstance(), &table);
    // The defaults differ by case. stockOnly has no drag texture and takes its stock texture
    // instead, and its slot sizes of 0 and -3 are raised to 1. bare gives no slot sizes at all and
    // keeps 0.
    const struct
    {
        const char* name;
        const char* stock;
        const char* drag;
        float weight;
        int32_t slotX;
        int32_t slotY;
    } cases[] = {
        {"full", "s", "d", 12.5f, 2, 3},
        {"stockOnly", "s", "s", 0.0f, 1, 1},
        {"bare", "", "", 0.0f, 0, 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const CorpseProps* props = table.Find(str(c.name));
        ASSERT_NE(props, nullptr);
        EXPECT_EQ(props->stockTextureName, str(c.stock));
        EXPECT_EQ(props->dragTextureName, str(c.drag));
        EXPECT_FLOAT_EQ(props->weight, c.weight);
        EXPECT_EQ(props->slotSizeX, c.slotX);
        EXPECT_EQ(props->slotSizeY, c.slotY);
    }
    // The lookup minds upper and lower case, and a record with an empty or absent name cannot be
    // found, not even by the empty name.
    for (const char* missing : {"Full", "", "nameless"})
        EXPECT_EQ(table.Find(str(missing)), nullptr) << missing;

    // A file with another root element, or none at all, gives an empty table and not an error.
    Write("wrongroot.xml", "<Corpses><Corpse name=\"full\"/></Corpses>");
    for (const char* path : {"assets/wrongroot.xml", "assets/missing.xml"})
        EXPECT_EQ(CCorpseManager(str(path)).Find(str("full")), nullptr) << path;
}

TEST_F(CorpseTest, ASavedCorpseComesBackOnItsTileInTheLastFrameOfTheDeathWithTheBodyThere)
{
    std::unique_ptr<CCorpse> corpse = FallenBody();
    EXPECT_TRUE(corpse->IsPoseReady());
    // The third and last frame has index 3 - 1 = 2.
    EXPECT_EQ(corpse->groundSprite->GetFrame(), kDeathFrames - 1);
    EXPECT_FLOAT_EQ(corpse->groundSprite->spec.transform.row[0].x, 1.0f) << "drawn at the unit's size";
    // Recorded while the corpse still lies on its tile, so that the tile is part of what gets
    // loaded.
    const std::vector<uint8_t> bytes = Record(*corpse);
    // The original leaves the cell so that the loaded corpse must be alone there.
    ASSERT_TRUE(corpse->RemoveFromGround());
    corpse.reset();
    // The soldier is moved away first; finding him at (3, 4) afterwards can then only be the work
    // of loading.
    soldier.SetPosition(0, TPoint(8, 8));

    SaveFile file;
    std::unique_ptr<IItem> item(CreateItemFromSave(Reading(file, bytes)));
    ASSERT_NE(item, nullptr);
    // The loader must use up the record exactly, or whatever follows it in a save would be read
    // from the wrong place.
    EXPECT_EQ(file.BytesLeft(), 0u);
    auto* loaded = dynamic_cast<CCorpse*>(item.get());
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->name, str("item.corpse.human"));
    EXPECT_EQ(loaded->isHuman, 1);
    EXPECT_EQ(loaded->stunned, 0);
    EXPECT_EQ(loaded->deadUnit, &soldier);
    EXPECT_EQ(CellItems(0, 3, 4), std::vector<IItem*>{loaded});
    EXPECT_EQ(soldier.tile, TPoint(3, 4)) << "the body lies where the corpse does";
    ASSERT_NE(loaded->groundSprite, nullptr);
    EXPECT_EQ(loaded->groundSprite->tile, TPoint(3, 4));
    EXPECT_TRUE(loaded->IsPoseReady());
    EXPECT_EQ(loaded->groundSprite->GetFrame(), kDeathFrames - 1);
    // Saving the loaded corpse gives the same bytes, which also covers fields not compared one by
    // one above.
    EXPECT_EQ(Record(*loaded), bytes);
    EXPECT_TRUE(loaded->RemoveFromGround());
}

TEST_F(CorpseTest, ARecordNamingNoUnitOrARefusedPictureLoadsWithoutThatPartAndACutRecordIsRefused)
{
    // An unconscious body's record at (0, 0) of level 0 with the picture and unit given.
    auto record = [](const char* definition, int32_t unitIndex)
    {
        // Built by hand in the order the loader reads: the item part first, then the corpse's own
        // fields, with the unit index at the end. The item part is left at its defaults, which
        // place it at (0, 0) on level 0.
        IItem itemPart;
        itemPart.kind = IItem::kKindCorpse;
        SaveFile out;
        out.OpenMemoryForWriting();
        itemPart.Save(out);
        out.WriteInt32(1);
        out.WriteByte(0);
        WriteFileString(str("item.corpse.korrath"), out);
        WriteFileString(str(definition), out);
        WriteFileString(str(kDeathPose), out);
        out.WriteInt32(unitIndex);
        return out.GetMemoryBytes();
    };
    // Picture and body fail independently of each other. A refused definition still finds the
    // soldier, and an index of 5 or -1, with one unit in the list, still shows the picture.
    const struct
    {
        const char* name;
        const char* definition;
        int32_t unitIndex;
        bool hasPicture;
        bool hasBody;
    } cases[] = {
        {"a whole record", kBodySet, 0, true, true},
        {"a name that leaves the data folder", "../units/body", 0, false, true},
        {"an unknown definition", "units/nobody", 0, false, true},
        {"an index past the units", kBodySet, 5, true, false},
        {"no unit", kBodySet, -1, true, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Away from (0, 0) before each case, so his tile tells whether the record found him.
        soldier.SetPosition(0, TPoint(8, 8));
        SaveFile file;
        std::unique_ptr<IItem> item(CreateItemFromSave(Reading(file, record(c.definition, c.unitIndex))));
        auto* loaded = dynamic_cast<CCorpse*>(item.get());
        ASSERT_NE(loaded, nullptr);
        EXPECT_EQ(loaded->stunned, 1);
        EXPECT_EQ(loaded->name, str("item.corpse.korrath"));
        EXPECT_EQ(CellItems(0, 0, 0), std::vector<IItem*>{loaded});
        ASSERT_NE(loaded->groundSprite, nullptr) << "the item still has its place on the map";
        // A refused definition leaves a sprite without a picture, not a null sprite.
        EXPECT_EQ(loaded->groundSprite->definition != nullptr, c.hasPicture);
        EXPECT_EQ(loaded->IsPoseReady(), c.hasPicture);
        EXPECT_EQ(loaded->deadUnit, c.hasBody ? &soldier : nullptr);
        EXPECT_EQ(soldier.tile, c.hasBody ? TPoint(0, 0) : TPoint(8, 8));
        // Empties the cell before the item is freed at the end of the round, so the next case
        // finds its own corpse alone.
        EXPECT_TRUE(loaded->RemoveFromGround());
    }
    EXPECT_NE(LogText().find("units/nobody"), std::string::npos) << LogText();

    const std::vector<uint8_t> whole = record(kBodySet, 0);
    // The unit index takes the last four bytes: cutting 1 leaves it incomplete, 4 removes it
    // whole, 6 reaches into the pose name before it, and 20 cuts deeper still.
    for (size_t cut : {1u, 4u, 6u, 20u})
    {
        SaveFile file;
        const std::vector<uint8_t> bytes(whole.begin(), whole.end() - static_cast<std::ptrdiff_t>(cut));
        EXPECT_EQ(CreateItemFromSave(Reading(file, bytes)), nullptr) << cut;
        // A refused corpse must not stay registered in the cell, which would then point at a freed
        // item.
        EXPECT_TRUE(CellItems(0, 0, 0).empty()) << cut;
    }
}

TEST_F(CorpseTest, PickingTheCorpseUpHidesTheBodyAndPuttingItDownElsewhereMovesAndShowsIt)
{
    std::unique_ptr<CCorpse> corpse = FallenBody();
    ASSERT_TRUE(corpse->RemoveFromGround());
    // bodyFlags[0] marks the soldier as carried; putting the corpse down clears it again.
    EXPECT_EQ(soldier.bodyFlags[0], 1);
    EXPECT_FALSE(corpse->groundSprite->IsVisible());
    EXPECT_TRUE(CellItems(0, 3, 4).empty());

    // The cell at row 6, column 5 is made visible to the player beforehand, because the sprite is
    // expected to show on being put down there.
    Map().GetCell(0, 6, 5).flags[2] = 1;
    Map().GetCell(0, 6, 5).shown = 1;
    ASSERT_TRUE(corpse->PlaceOnGround(0, TPoint(5, 6)));
    EXPECT_EQ(soldier.bodyFlags[0], 0);
    EXPECT_EQ(soldier.tile, TPoint(5, 6));
    EXPECT_EQ(CellItems(0, 5, 6), std::vector<IItem*>{corpse.get()});
    EXPECT_TRUE(corpse->groundSprite->IsVisible()) << "the player sees the tile it was put on";

    // Moves the lying corpse directly, with no picking up in between; soldier and ground sprite
    // must both follow.
    corpse->MoveTo(0, TPoint(6, 6));
    EXPECT_EQ(soldier.tile, TPoint(6, 6));
    EXPECT_EQ(corpse->groundSprite->tile, TPoint(6, 6));
    EXPECT_TRUE(corpse->RemoveFromGround());
}

TEST_F(CorpseTest, DestroyedWhereItLiesTheBodyIsGoneForGoodAndTheCorpseGoesOnWithoutIt)
{
    std::unique_ptr<CCorpse> corpse = FallenBody();
    // Set by hand to show that destruction clears the soldier's pointer to a corpse that no longer
    // stands for him.
    soldier.pendingCorpse = corpse.get();
    // This takes the corpse off the map but does not free it: the test still owns it and uses it
    // below.
    EXPECT_TRUE(corpse->DestroyOnGround());
    EXPECT_EQ(soldier.bodyFlags[1], 1);
    EXPECT_EQ(soldier.bodyFlags[0], 0) << "a destroyed body is not carried";
    EXPECT_EQ(soldier.sprite->seen, 0);
    EXPECT_FALSE(soldier.sprite->IsVisible());
    EXPECT_EQ(soldier.pendingCorpse, nullptr);
    EXPECT_EQ(corpse->deadUnit, nullptr);
    EXPECT_TRUE(CellItems(0, 3, 4).empty());

    // With deadUnit cleared the corpse is a plain item: it can be laid at (7, 7) while the soldier
    // stays at (3, 4).
    ASSERT_TRUE(corpse->PlaceOnGround(0, TPoint(7, 7)));
    EXPECT_EQ(soldier.tile, TPoint(3, 4)) << "the unit no longer moves with the item";
    EXPECT_TRUE(corpse->RemoveFromGround());
    // Picking up a corpse normally sets this flag, as the test before shows; here there is no
    // soldier left to mark.
    EXPECT_EQ(soldier.bodyFlags[0], 0);
}

} // namespace
} // namespace CorpseTestFile
} // namespace Skarvelans
