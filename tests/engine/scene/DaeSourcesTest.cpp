/*
 * Checks how COLLADA source elements become accessors that are read by item and component, and how
 * the parsing functions turn plain text into lists, matrices, sizes and sampler modes. The
 * accessor and source tests share one path: DaeXml parses the text, its root goes to
 * TDaeSources::ReadSource, and the accessor is then looked up by the id of the source and the kind
 * of value. A store keeps what it read before, so table cases each make a new one, while the tests
 * on repeated ids and mixed kinds fill one store on purpose. The parsing tests at the end mostly
 * call the functions directly, without a store.
 */
#include "engine/render/RenderTypes.h"
#include "engine/scene/DaeParsing.h"
#include "engine/scene/TDaeAccessor.h"
#include "engine/scene/TDaeSources.h"
#include "tests/support/StrPrinter.h"

#include <gtest/gtest.h>

#include <string>
#include <tinyxml.h>
#include <vector>

namespace KW50
{
namespace DaeSourcesTestFile
{
namespace
{

// An element parsed from text, alive as long as the fixture.
class DaeXml
{
public:
    explicit DaeXml(const std::string& text)
    {
        m_document.Parse(text.c_str(), nullptr, TIXML_ENCODING_UTF8);
        // A fatal ASSERT needs a function returning void, so it cannot stand in a constructor.
        // Broken XML is therefore reported with its text, and the test goes on.
        EXPECT_FALSE(m_document.Error()) << text;
    }
    // The text must hold an element, since the root pointer is dereferenced unchecked. The
    // document owns the element, so the reference ends with this object.
    const TiXmlElement& Root() const { return *m_document.RootElement(); }

private:
    TiXmlDocument m_document;
};

// A "source" of a float array of the values and an accessor of the given attributes and params.
std::string FloatSource(const std::string& id, const std::string& values, int count,
                        const std::string& accessor, const std::string& params)
{
    // The count and the values are written independently, so a caller can make them disagree. The
    // accessor attributes go in as raw XML, which lets a case leave out the stride or give a
    // negative one.
    return "<source id=\"" + id + "\"><float_array id=\"" + id + "-array\" count=\"" + std::to_string(count) +
           "\">" + values + "</float_array><technique_common><accessor source=\"#" + id + "-array\" " +
           accessor + ">" + params + "</accessor></technique_common></source>";
}

std::vector<float> FloatsOf(const TDaeAccessor& accessor)
{
    // Goes item by item and, within an item, through the used components only: two items of two
    // components give four values. A read out of range adds 0 instead of failing.
    std::vector<float> values;
    for (int32_t i = 0; i < accessor.GetCount(); ++i)
        for (int32_t c = 0; c < accessor.GetComponentCount(); ++c)
            values.push_back(accessor.GetFloat(i, c));
    return values;
}

TEST(DaeAccessorTest, StridesOffsetsAndUnnamedParamsPickTheValuesOfEachItem)
{
    struct TCase
    {
        const char* what;
        std::string accessor;
        std::string params;
        // Positions inside one item, counted from its start, of the components that have a name.
        std::vector<int32_t> used;
        // What FloatsOf returns: the used components of item 0, then those of item 1, and so on.
        std::vector<float> values;
    };
    const std::string xyz =
        R"(<param name="X" type="float"/><param name="Y" type="float"/><param name="Z" type="float"/>)";
    // Each expected value sits at offset + item * stride + used position. With offset 1 and stride
    // 3, A is read at 1 and 4. With stride 4, the second item starts at 4 and gives 4 and 5; the
    // array may end there, because the unused rest of the last item is not needed. In the matrix
    // case the unnamed float2x2 takes places 0 to 3, so E starts at 4.
    const TCase cases[] = {
        {"plain xyz", R"(count="2" stride="3")", xyz, {0, 1, 2}, {0, 1, 2, 3, 4, 5}},
        {"an unnamed param keeps its room",
         R"(count="2" stride="3")",
         R"(<param name="X" type="float"/><param type="float"/><param name="Z" type="float"/>)",
         {0, 2},
         {0, 2, 3, 5}},
        {"an empty name is no name",
         R"(count="2" stride="3")",
         R"(<param name="" type="float"/><param name="Y" type="float"/><param name="Z" type="float"/>)",
         {1, 2},
         {1, 2, 4, 5}},
        {"stride wider than the params",
         R"(count="2" stride="4")",
         R"(<param name="S" type="float"/><param name="T" type="float"/>)",
         {0, 1},
         {0, 1, 4, 5}},
        {"offset", R"(count="2" stride="3" offset="1")", R"(<param name="A" type="float"/>)", {0}, {1, 4}},
        {"stride 0 is 1", R"(count="3" stride="0")", R"(<param name="A" type="float"/>)", {0}, {0, 1, 2}},
        {"no stride is 1", R"(count="3")", R"(<param name="A" type="float"/>)", {0}, {0, 1, 2}},
        {"capitals count like lower case",
         R"(count="2" stride="3")",
         R"(<param name="P" type="FLOAT3"/>)",
         {0, 1, 2},
         {0, 1, 2, 3, 4, 5}},
        {"an unknown type counts 1",
         R"(count="2" stride="3")",
         R"(<param type="mystery"/><param name="B" type="float"/>)",
         {1},
         {1, 4}},
        {"a matrix type",
         R"(count="1" stride="6")",
         R"(<param type="float2x2"/><param name="E" type="float2"/>)",
         {4, 5},
         {4, 5}},
    };
    for (const TCase& c : cases)
    {
        // Every value equals its own index in the array, so a wrong result shows directly which
        // place was read.
        DaeXml xml(FloatSource("s", "0 1 2 3 4 5", 6, c.accessor, c.params));
        TDaeSources sources;
        EXPECT_TRUE(sources.ReadSource(xml.Root())) << c.what;
        const TDaeAccessor* accessor = sources.FindFloatAccessor(str("s"));
        ASSERT_NE(accessor, nullptr) << c.what;
        EXPECT_EQ(accessor->GetUsedComponents(), c.used) << c.what;
        EXPECT_EQ(FloatsOf(*accessor), c.values) << c.what;
        // Needed beside the values, since a read past the array gives a plain 0 and not an error.
        EXPECT_TRUE(accessor->HasAllItems()) << c.what;
    }
}

TEST(DaeAccessorTest, ReadsPastItsArrayOrItsItemsGiveNothing)
{
    const std::string xyz =
        R"(<param name="X" type="float"/><param name="Y" type="float"/><param name="Z" type="float"/>)";
    // Three items of stride 3 need nine values and the array has six. Items 0 and 1 fill places 0
    // to 5, and item 2 would start at 6.
    DaeXml xml(FloatSource("s", "0 1 2 3 4 5", 6, R"(count="3" stride="3")", xyz));
    TDaeSources sources;
    // An accessor that asks for more than its array holds is still accepted; the bounds are
    // applied at each read.
    ASSERT_TRUE(sources.ReadSource(xml.Root()));
    const TDaeAccessor& accessor = *sources.FindFloatAccessor(str("s"));
    EXPECT_TRUE(accessor.HasItem(1));
    EXPECT_FALSE(accessor.HasItem(2)) << "the third item lies past the array";
    EXPECT_FALSE(accessor.HasItem(3));
    EXPECT_FALSE(accessor.HasItem(-1));
    EXPECT_FALSE(accessor.HasAllItems());
    EXPECT_EQ(accessor.GetFloat(2, 0), 0.0f);
    EXPECT_EQ(accessor.GetFloat(-1, 0), 0.0f);
    // Place 3 of the array holds 3, so the 0 shows that the component is checked against the item
    // and does not run on into the next one.
    EXPECT_EQ(accessor.GetFloat(0, 3), 0.0f) << "a component past the used ones";
    EXPECT_EQ(accessor.GetInt(0, 0), 0) << "an accessor of floats has no ints";
    EXPECT_EQ(accessor.GetName(0, 0), str());

    // Attributes like these do not stop the accessor from being made. It is found by its id, but
    // calls itself invalid and gives no items.
    const std::pair<const char*, const char*> invalid[] = {
        {"count 0", R"(count="0" stride="3")"},
        {"negative count", R"(count="-2" stride="3")"},
        {"negative stride", R"(count="1" stride="-3")"},
        {"negative offset", R"(count="1" stride="3" offset="-1")"},
    };
    for (const auto& [what, attributes] : invalid)
    {
        DaeXml bad(FloatSource("s", "0 1 2 3 4 5", 6, attributes, xyz));
        // A new store for each case, because all of them use the id "s" and the first accessor of
        // an id would win.
        TDaeSources store;
        store.ReadSource(bad.Root());
        const TDaeAccessor* made = store.FindFloatAccessor(str("s"));
        ASSERT_NE(made, nullptr) << what;
        EXPECT_FALSE(made->IsValid()) << what;
        EXPECT_FALSE(made->HasItem(0)) << what;
        EXPECT_EQ(made->GetFloat(0, 0), 0.0f) << what;
    }
}

TEST(DaeSourcesTest, TheFirstArrayAndAccessorOfAnIdWin)
{
    DaeXml first(FloatSource("s", "1 2", 2, R"(count="2")", R"(<param name="A" type="float"/>)"));
    // Differs from the first in both parts: its accessor would give a count of 1 and its array the
    // value 7. The count of 2 and the values 1 and 2 below thus show that neither part was
    // replaced.
    DaeXml second(FloatSource("s", "7 8", 2, R"(count="1" stride="2")", R"(<param name="A" type="float"/>)"));
    TDaeSources sources;
    EXPECT_TRUE(sources.ReadSource(first.Root()));
    // Reading a repeated id still succeeds, although the store keeps what it had.
    EXPECT_TRUE(sources.ReadSource(second.Root()));
    const TDaeAccessor* accessor = sources.FindFloatAccessor(str("s"));
    ASSERT_NE(accessor, nullptr);
    EXPECT_EQ(accessor->GetCount(), 2);
    EXPECT_EQ(FloatsOf(*accessor), (std::vector<float>{1, 2}));
    // The lookups are separate for each kind, so an id known for floats is not found as ints or
    // names.
    EXPECT_EQ(sources.FindIntAccessor(str("s")), nullptr);
    EXPECT_EQ(sources.FindNameAccessor(str("s")), nullptr);
}

TEST(DaeSourcesTest, ArraysOfEveryKindAndAccessorsThatNameTheirOwnSource)
{
    // The accessor points to "#j", the source itself, and not to "#j-array". The names are split
    // by a line break and a tab to test both as separators.
    DaeXml names(R"(<source id="j"><Name_array id="j-array" count="3">Hips
Spine	Chest</Name_array>
      <technique_common><accessor source="#j" count="3"><param name="JOINT" type="name"/></accessor></technique_common>
    </source>)");
    DaeXml refs(R"(<source id="r"><IDREF_array id="r-array" count="1">Head</IDREF_array>
      <technique_common><accessor source="#r-array" count="1"><param name="JOINT" type="IDREF"/></accessor></technique_common>
    </source>)");
    DaeXml ints(R"(<source id="i"><int_array id="i-array" count="2">4 -5</int_array>
      <technique_common><accessor source="#i-array" count="2"><param name="N" type="int"/></accessor></technique_common>
    </source>)");
    DaeXml nothing(
        R"(<source id="x"><technique_common><accessor source="#x" count="1"><param name="N" type="int"/></accessor></technique_common></source>)");
    // Points to an id that no array or source here has.
    DaeXml missing(
        R"(<source id="m"><technique_common><accessor source="#nowhere" count="1"/></technique_common></source>)");
    TDaeSources sources;
    EXPECT_TRUE(sources.ReadSource(names.Root()));
    EXPECT_TRUE(sources.ReadSource(refs.Root()));
    EXPECT_TRUE(sources.ReadSource(ints.Root()));
    // Must come after the sources with arrays. If the last array read were carried over, "#x"
    // would find the ints of "i" and this read would succeed.
    EXPECT_FALSE(sources.ReadSource(nothing.Root()))
        << "its own arrays are none: not those of the source before";
    EXPECT_FALSE(sources.ReadSource(missing.Root()));
    EXPECT_EQ(sources.FindIntAccessor(str("x")), nullptr);
    EXPECT_EQ(sources.FindFloatAccessor(str("m")), nullptr);

    const TDaeAccessor* joints = sources.FindNameAccessor(str("j"));
    ASSERT_NE(joints, nullptr) << "an accessor naming its own source reads the array just read";
    EXPECT_EQ(joints->GetName(0, 0), str("Hips"));
    EXPECT_EQ(joints->GetName(1, 0), str("Spine")) << "names are separated by line breaks and tabs too";
    EXPECT_EQ(joints->GetName(2, 0), str("Chest"));
    // IDREF arrays are looked up as names, through the same call as Name arrays.
    ASSERT_NE(sources.FindNameAccessor(str("r")), nullptr);
    EXPECT_EQ(sources.FindNameAccessor(str("r"))->GetName(0, 0), str("Head"));
    ASSERT_NE(sources.FindIntAccessor(str("i")), nullptr);
    EXPECT_EQ(sources.FindIntAccessor(str("i"))->GetInt(1, 0), -5);
}

TEST(DaeSourcesTest, ArraysThatDoNotHoldTheirCountAreRefused)
{
    // A missing count is refused even though three numbers are there. The fourth case claims two
    // billion entries for a single number, so the count alone must not be relied on.
    const std::pair<const char*, const char*> cases[] = {
        {"fewer numbers", R"(<float_array id="a" count="4">1 2 3</float_array>)"},
        {"no count", R"(<float_array id="a">1 2 3</float_array>)"},
        {"negative count", R"(<float_array id="a" count="-1">1</float_array>)"},
        {"a count past any list", R"(<float_array id="a" count="2000000000">1</float_array>)"},
        {"fewer names", R"(<Name_array id="a" count="3">Hips Spine</Name_array>)"},
        {"fewer ints", R"(<int_array id="a" count="3">1</int_array>)"},
    };
    for (const auto& [what, array] : cases)
    {
        // Built by hand because FloatSource can only write a float array that has a count. The
        // accessor needs just one item, so the refusal comes from the array and not from the
        // accessor.
        DaeXml xml(
            std::string(R"(<source id="s">)") + array +
            R"(<technique_common><accessor source="#a" count="1"><param name="A" type="float"/></accessor></technique_common></source>)");
        TDaeSources sources;
        EXPECT_FALSE(sources.ReadSource(xml.Root())) << what;
        EXPECT_EQ(sources.FindFloatAccessor(str("s")), nullptr) << what;
        EXPECT_EQ(sources.FindNameAccessor(str("s")), nullptr) << what;
    }
    // Five numbers with a count of 3 keep 1, 2 and 3. Item 3 would be the number 4, which is in
    // the text but not in the array.
    DaeXml more(FloatSource("s", "1 2 3 4 5", 3, R"(count="3")", R"(<param name="A" type="float"/>)"));
    TDaeSources sources;
    EXPECT_TRUE(sources.ReadSource(more.Root())) << "numbers past the count are left out";
    EXPECT_FALSE(sources.FindFloatAccessor(str("s"))->HasItem(3));
}

TEST(DaeParsingTest, NamesOfAnyLengthAreReadWhole)
{
    // With the leading "a" the name has 301 characters, more than a fixed buffer of 256 would
    // hold. The short name after it shows that reading goes on at the right place.
    const std::string longName(300, 'b');
    DaeXml xml("<Name_array count=\"2\">a" + longName + " c</Name_array>");
    std::vector<str> names;
    ASSERT_TRUE(ParseNameList(xml.Root(), 2, names));
    ASSERT_EQ(names.size(), 2u);
    EXPECT_EQ(names[0], str(("a" + longName).c_str()));
    EXPECT_EQ(names[1], str("c"));
}

TEST(DaeParsingTest, NumberListsTakeEveryKindOfWhiteSpace)
{
    DaeXml xml("<p>1\n2\t3\r\n  4   5\n6</p>");
    std::vector<int32_t> ints;
    ASSERT_TRUE(ParseIntList(xml.Root(), 6, ints));
    EXPECT_EQ(ints, (std::vector<int32_t>{1, 2, 3, 4, 5, 6}));
    // The vector still holds six numbers from the call before. Getting exactly four shows that the
    // list is replaced, not appended to.
    EXPECT_TRUE(ParseIntList(xml.Root(), 4, ints)) << "extra numbers are left out";
    EXPECT_EQ(ints, (std::vector<int32_t>{1, 2, 3, 4}));
    // On failure the output is emptied, so neither the six numbers that were there nor the four of
    // the last call remain.
    EXPECT_FALSE(ParseIntList(xml.Root(), 7, ints)) << "a list is never padded";
    EXPECT_TRUE(ints.empty());

    std::vector<int32_t> huge;
    // Numbers out of range are clamped to the ends of int32_t instead of wrapping around, and "7x"
    // gives its leading digits. The length passed here is an upper limit: three numbers are
    // enough.
    ParseDaeInts("99999999999 -99999999999 7x", kDaeMaxListLength, huge);
    EXPECT_EQ(huge, (std::vector<int32_t>{INT32_MAX, INT32_MIN, 7}));
}

TEST(DaeParsingTest, MatricesAreReadRowByRowWithTheTranslationScaled)
{
    // The scale applies only to the fourth number of the first three rows: 10, 20 and 30 become 5,
    // 10 and 15. The rotation part and the last row, with its 1, stay as they are.
    const TMat4 m = ParseMatrix(str("1 2 3 10  4 5 6 20  7 8 9 30  0 0 0 1"), 0.5f);
    EXPECT_EQ(m.row[0], TVec4(1, 2, 3, 5));
    EXPECT_EQ(m.row[1], TVec4(4, 5, 6, 10));
    EXPECT_EQ(m.row[2], TVec4(7, 8, 9, 15));
    EXPECT_EQ(m.row[3], TVec4(0, 0, 0, 1));
    // Four numbers fill just the first row; the other rows come from the identity.
    const TMat4 partial = ParseMatrix(str("2 0 0 4"), 1.0f);
    EXPECT_EQ(partial.row[0], TVec4(2, 0, 0, 4));
    EXPECT_EQ(partial.row[1], TVec4(0, 1, 0, 0)) << "missing numbers keep the identity";
    EXPECT_EQ(partial.row[3], TVec4(0, 0, 0, 1));
}

TEST(DaeParsingTest, ParamTypeSizes)
{
    // The size is not worked out from the digits in the name: float7 gives 7, but float5 and
    // int2x3 give 1, like any unknown type. The size matters even for unnamed params, as it moves
    // the position of every param after them.
    const std::pair<const char*, int32_t> cases[] = {
        {"float", 1}, {"FLOAT3", 3}, {"float4x4", 16}, {"float2x3", 6}, {"int3x3", 9},
        {"bool2", 2}, {"float7", 7}, {"int4", 4},      {"name", 1},     {"IDREF", 1},
        {"", 1},      {"float5", 1}, {"int2x3", 1},    {"double", 1},
    };
    for (const auto& [type, size] : cases)
        EXPECT_EQ(GetParamTypeSize(str(type)), size) << type;
}

TEST(DaeParsingTest, FilterAndWrapNames)
{
    // Unlike param types, these names are case sensitive: "nearest" is not recognized and falls
    // back to linear, as the empty name does. Of the mixed names, NEAREST_MIPMAP_LINEAR is linear
    // too.
    const std::pair<const char*, int32_t> filters[] = {
        {"NONE", kFilterPoint},
        {"NEAREST", kFilterPoint},
        {"LINEAR", kFilterLinear},
        {"NEAREST_MIPMAP_NEAREST", kFilterPoint},
        {"LINEAR_MIPMAP_NEAREST", kFilterLinear},
        {"NEAREST_MIPMAP_LINEAR", kFilterLinear},
        {"LINEAR_MIPMAP_LINEAR", kFilterLinear},
        {"", kFilterLinear},
        {"nearest", kFilterLinear},
    };
    for (const auto& [name, filter] : filters)
        EXPECT_EQ(GetFilterMode(str(name)), filter) << name;
    // There are two different fallbacks: BORDER and NONE are known names that become clamp, while
    // an empty or lower case name becomes wrap.
    const std::pair<const char*, int32_t> wraps[] = {
        {"WRAP", kAddressWrap},    {"MIRROR", kAddressMirror}, {"CLAMP", kAddressClamp},
        {"BORDER", kAddressClamp}, {"NONE", kAddressClamp},    {"", kAddressWrap},
        {"clamp", kAddressWrap},
    };
    for (const auto& [name, wrap] : wraps)
        EXPECT_EQ(GetWrapMode(str(name)), wrap) << name;
}

} // namespace
} // namespace DaeSourcesTestFile
} // namespace KW50
