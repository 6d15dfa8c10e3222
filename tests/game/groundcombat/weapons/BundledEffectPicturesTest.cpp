/*
 * Checks the shipped weapon and gas tables against the files under assets/, without drawing or
 * decoding a picture. Names are gathered from a table into a set, so a repeated name is checked
 * once per table. A weapon table's name is followed to a tile object definition, from there to its
 * animations and pictures, and from an animation to its sheets. Gas clouds skip the definition and
 * start at the animation step. The two checking helpers return an assertion result whose message
 * names the first thing found missing.
 */
#include "tests/support/RepositoryPath.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <filesystem>
#include <set>
#include <string>

namespace Skarvelans
{
namespace BundledEffectPicturesTestFile
{
namespace
{

namespace fs = std::filesystem;

// Every value of the attribute anywhere under the element.
void CollectAttribute(const TiXmlElement& element, const char* attribute, std::set<std::string>& values)
{
    // The element is read before its children, so an attribute on the root itself counts too.
    if (const char* value = element.Attribute(attribute))
        values.insert(value);
    // Recursion reaches attributes at any depth, so the caller need not know how a table nests its
    // weapons, ammos and impacts.
    for (const TiXmlElement* child = element.FirstChildElement(); child; child = child->NextSiblingElement())
        CollectAttribute(*child, attribute, values);
}

std::set<std::string> AttributeValues(const char* table, const char* attribute)
{
    std::set<std::string> values;
    TiXmlDocument document;
    // This has to be EXPECT: the ASSERT macros return without a value and do not compile in a
    // function that returns a set. After a failed load there is no root, and the caller gets an
    // empty set.
    EXPECT_TRUE(document.LoadFile(RepositoryPath(std::string("assets/") + table).string().c_str())) << table;
    if (const TiXmlElement* root = document.RootElement())
        CollectAttribute(*root, attribute, values);
    return values;
}

// Whether the animation file (assets/<name>.xml) exists and every sheet it draws from lies beside it.
::testing::AssertionResult AnimationDrawable(const std::string& name)
{
    // The name may carry folders, as in "tiles/x", which gives assets/tiles/x.xml; its sheets are
    // then looked up in assets/tiles.
    const fs::path file = RepositoryPath("assets/" + name + ".xml");
    TiXmlDocument document;
    if (!document.LoadFile(file.string().c_str()) || !document.RootElement())
        return ::testing::AssertionFailure() << "no animation file " << name << ".xml";
    int32_t sheets = 0;
    for (const TiXmlElement* image = document.RootElement()->FirstChildElement("img"); image;
         image = image->NextSiblingElement("img"))
    {
        ++sheets;
        const char* sheet = image->Attribute("name");
        // An img without a name counts as a missing sheet. The null test comes first because a
        // path cannot be built from a null pointer.
        if (!sheet || !fs::exists(file.parent_path() / sheet))
            return ::testing::AssertionFailure() << name << " draws from a missing sheet " << (sheet ? sheet : "");
    }
    // Without any img the loop above has nothing to reject, so the count keeps an empty animation
    // from passing.
    if (sheets == 0)
        return ::testing::AssertionFailure() << name << " names no sheet";
    return ::testing::AssertionSuccess();
}

// Whether the tile object the name gives can be drawn: its definition (tiles/<name>_spectre.xml) with
// every animation and picture its states name, or else a bare picture tiles/<name>.png.
::testing::AssertionResult TileObjectDrawable(const std::string& name)
{
    const fs::path definition = RepositoryPath("assets/tiles/" + name + "_spectre.xml");
    // The bare picture counts only where no definition exists; a definition that is present but
    // broken is not excused by a picture of the same name.
    if (!fs::exists(definition))
    {
        if (fs::exists(RepositoryPath("assets/tiles/" + name + ".png")))
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "neither tiles/" << name << "_spectre.xml nor tiles/" << name
                                             << ".png exists";
    }
    TiXmlDocument document;
    if (!document.LoadFile(definition.string().c_str()) || !document.RootElement())
        return ::testing::AssertionFailure() << "the definition of " << name << " cannot be read";
    std::set<std::string> animations;
    std::set<std::string> pictures;
    // This takes in every src of the definition, those of direct images included; the loop below
    // sorts the images out.
    CollectAttribute(*document.RootElement(), "src", animations);
    for (const TiXmlElement* state = document.RootElement()->FirstChildElement("state"); state;
         state = state->NextSiblingElement("state"))
        for (const TiXmlElement* image = state->FirstChildElement("image"); image;
             image = image->NextSiblingElement("image"))
            if (const char* src = image->Attribute("src"))
            {
                pictures.insert(src);
                // A src under state/image is a finished picture path. Left among the animations it
                // would get ".xml" appended and be reported as missing.
                animations.erase(src);
            }
    if (animations.empty() && pictures.empty())
        return ::testing::AssertionFailure() << "the definition of " << name << " shows nothing";
    for (const std::string& picture : pictures)
        if (!fs::exists(RepositoryPath("assets/" + picture)))
            return ::testing::AssertionFailure() << name << " shows a missing picture " << picture;
    // The failure is passed on unchanged, so its message names the animation or sheet and not the
    // tile object.
    for (const std::string& animation : animations)
        if (::testing::AssertionResult drawable = AnimationDrawable(animation); !drawable)
            return drawable;
    return ::testing::AssertionSuccess();
}

TEST(BundledEffectPicturesTest, EveryProjectileImpactAndCloudTheBundledTablesNameCanBeDrawn)
{
    // Projectiles, impacts and what they leave behind, of the soldiers' and the vehicles' weapons.
    for (const char* table : {"weapons_gc.xml", "vehicleweapons_gc.xml"})
    {
        const std::set<std::string> names = AttributeValues(table, "spectre");
        // With no names the loop below would pass without checking anything.
        EXPECT_FALSE(names.empty()) << table;
        for (const std::string& name : names)
            EXPECT_TRUE(TileObjectDrawable(name)) << table;
    }
    // The clouds of the gas types.
    TiXmlDocument gases;
    // The root is used below without a null check, so a failed load has to end the test here.
    ASSERT_TRUE(gases.LoadFile(RepositoryPath("assets/gas_gc.xml").string().c_str()));
    std::set<std::string> clouds;
    for (const TiXmlElement* gas = gases.RootElement()->FirstChildElement(); gas; gas = gas->NextSiblingElement())
        for (const TiXmlElement* anim = gas->FirstChildElement("Anim"); anim; anim = anim->NextSiblingElement("Anim"))
            if (const char* name = anim->Attribute("name"))
                clouds.insert(name);
    EXPECT_FALSE(clouds.empty());
    for (const std::string& cloud : clouds)
        EXPECT_TRUE(AnimationDrawable("tiles/" + cloud));
}

} // namespace
} // namespace BundledEffectPicturesTestFile
} // namespace Skarvelans
