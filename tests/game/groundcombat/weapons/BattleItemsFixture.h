/*
 * Builds the world the item tests run in: a battle map owned by the combat window, a weapon table
 * parsed from the XML below, and a picture factory that makes blank surfaces instead of decoding
 * files. SetUp hands the map to the window, so tests reach it through Map() and CellItems().
 * Record() and Reading() form a round trip in memory: one turns an item into bytes, the other
 * opens such bytes for a Load.
 */
#pragma once

#include "game/campaign/SaveFile.h"
#include "game/groundcombat/map/CBattleMap.h"
#include "game/groundcombat/map/CTileSprite.h"
#include "game/groundcombat/weapons/CWeaponManager.h"
#include "game/groundcombat/weapons/IItem.h"
#include "tests/game/groundcombat/map/BattleMapFixture.h"

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace Skarvelans
{

// Weapons of the item tests: a rifle of two ammunitions, a built-in weapon and a charge.
inline constexpr char kItemTestWeapons[] = R"(<Weapons>
  <Weapon name="weapon.rifle" bulletType="bullet">
    <props range="8" hands="2" clipSize="20" reactionModifier="1"/>
    <GroundImage name="grounditemimages/60x30.png"/>
    <Ammos>
      <Ammo name="ammo.rifle" damage="50" stunDamage="10" empDamage="4" apDamage="6" moraleDamage="8"
            mitigation="3"><Impact radius="1.5" fireChance="20" smokeChance="30" sound="Boom" gasType="stun"/></Ammo>
      <Ammo name="ammo.rifle.fire" type="incendiary" damage="20" stunDamage="90" isOverdamage="1"/>
    </Ammos>
  </Weapon>
  <Weapon name="weapon.claws" bulletType="melee">
    <props range="1" hands="1" clipSize="1" reactionModifier="1" isIntegrated="1"/>
    <GroundImage name="grounditemimages/20x50.png"/>
    <Ammos><Ammo name="claws" damage="30"/></Ammos>
  </Weapon>
  <Weapon name="weapon.charge" bulletType="explosivecharge">
    <props range="1" hands="1" clipSize="1" reactionModifier="1"/>
    <GroundImage name="grounditemimages/100x50.png"/>
    <Ammos><Ammo name="charge" damage="90"/></Ammos>
  </Weapon>
</Weapons>)";

// The battle-map world whose map is the combat window's, with the item test weapons and pictures whose
// size is their name ("grounditemimages/100x50.png" is 100 x 50 pixels; any other picture is 40 x 30).
class BattleItemsTest : public BattleMapTest
{
protected:
    void SetUp() override
    {
        // The base goes first, because the steps below use the window and the map it leaves
        // behind.
        BattleMapTest::SetUp();
        KW50::GetAssetManager()->SetFactory("png", &MakeSizedPicture);
        // The text written is only filler, as MakeSizedPicture takes the size from the name alone.
        for (const char* picture : {"grounditemimages/100x50.png", "grounditemimages/20x50.png",
                                    "grounditemimages/60x30.png", "grounditemimages/assaultrifle_ammo.png"})
            Write(picture, "picture");
        Write("weapons_gc.xml", kItemTestWeapons);
        weapons = std::make_unique<CWeaponManager>("assets/weapons_gc.xml");
        // The window owns the map from here on and the fixture's own pointer is null, so tests
        // must use Map().
        window->battleMap = std::move(map);
    }
    void TearDown() override
    {
        weapons.reset();
        BattleMapTest::TearDown();
    }

    CBattleMap& Map() { return *window->battleMap; }
    const std::vector<IItem*>& CellItems(int32_t level, int32_t x, int32_t y)
    {
        // GetCell takes the row before the column, so x and y swap places here.
        return Map().GetCell(level, y, x).items;
    }
    // The item's record as it saves it.
    static std::vector<uint8_t> Record(const IItem& item)
    {
        SaveFile file;
        file.OpenMemoryForWriting();
        item.Save(file);
        return file.GetMemoryBytes();
    }
    // Returns the caller's own file, which must outlive the load. An item's Load starts after the
    // kind, so callers strip the first four bytes of a record.
    static SaveFile& Reading(SaveFile& file, const std::vector<uint8_t>& bytes)
    {
        file.OpenMemoryForReading(bytes, SAVE_FILE_VERSION);
        return file;
    }

    std::unique_ptr<CWeaponManager> weapons;

private:
    static std::shared_ptr<KW50::TAsset> MakeSizedPicture(const KW50::str& name)
    {
        int width = kPictureWidth;
        int height = kPictureHeight;
        const std::string text = name.CStr();
        const std::string::size_type slash = text.rfind('/');
        // "100x50.png" gives 100 and 50, and the rest of the name is ignored. A name such as
        // "12.png" would fill in the width alone, which is why both values are set back unless two
        // numbers were read.
        if (std::sscanf(text.c_str() + (slash == std::string::npos ? 0 : slash + 1), "%dx%d", &width,
                        &height) != 2)
        {
            width = kPictureWidth;
            height = kPictureHeight;
        }
        return std::make_shared<TestSurfaceTexture>(width, height);
    }
};

} // namespace Skarvelans
