/*
 * Exercises str, a UTF-8 text whose copies share one counted TStrBuffer until one of them changes.
 * Length, CharAt, Substr, Erase and Insert count in code points, while ByteLength counts bytes, so
 * many samples hold multi-byte characters to expose a mix-up. Where sharing, capacity or the
 * cached position matters, the tests look into Buffer() directly. The cache is written by reads as
 * well, which is why the thread test gives each thread an index and compares the buffer before and
 * after.
 */
#include "engine/foundation/str.h"
#include "engine/foundation/ThreadIndex.h"
#include "tests/support/StrPrinter.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>

using namespace KW50;

namespace strTestFile
{
TEST(StrTest, NullAndEmptyTextsAreBothEmpty)
{
    str fromNull(static_cast<const char*>(nullptr));
    str fromEmpty("");
    str none;
    for (const str* s : {&fromNull, &fromEmpty, &none})
    {
        EXPECT_EQ(s->Length(), 0);
        EXPECT_EQ(s->ByteLength(), 0);
        EXPECT_STREQ(s->CStr(), "");
        EXPECT_TRUE(s->IsEmpty());
        EXPECT_EQ(s->Compare(str()), 0);
        EXPECT_EQ(str().Compare(*s), 0);
        EXPECT_TRUE(s->IsAscii());
    }
    // A text made from null still has a real buffer, so Buffer() can be followed without a check
    // here.
    EXPECT_EQ(fromNull.Buffer()->capacity, 16u);
}

TEST(StrTest, CodePointConstructionRefusesNonCharacters)
{
    // U+FEFF is the byte order mark, U+FFFE its swapped form, U+FFFF a noncharacter, and 0x110000
    // the first value past the Unicode range, whose last value 0x10FFFF is accepted below.
    EXPECT_TRUE(str(0xFEFF).IsEmpty());
    EXPECT_TRUE(str(0xFFFE).IsEmpty());
    EXPECT_TRUE(str(0xFFFF).IsEmpty());
    EXPECT_TRUE(str(0x110000).IsEmpty());
    str top(0x10FFFF);
    EXPECT_EQ(top.ByteLength(), 4);
    EXPECT_EQ(top.Length(), 1);
    EXPECT_EQ(top.CharAt(0), 0x10FFFFu);
    EXPECT_STREQ(str(0xE9).CStr(), "\xC3\xA9");
    EXPECT_STREQ(str(0x20AC).CStr(), "\xE2\x82\xAC");
}

TEST(StrTest, DecodeRejectsBrokenSequences)
{
    struct Case
    {
        const char* bytes;
        // Zero stands for a failed decode: 0xC3 needs a continuation byte and 0x41 is none, while
        // 0x80 is a continuation without a lead. The empty text gives zero too, so the result
        // alone does not tell the end from an error.
        uint32_t expected;
    } cases[] = {
        {"\xC3\x41", 0}, {"\x80", 0}, {"", 0}, {"A", 'A'}, {"\xC3\xA9", 0xE9}, {"\xF0\x9F\x98\x80", 0x1F600},
        {"\xE2\x82", 0}, // cut short by the terminator
    };
    for (const Case& c : cases)
        EXPECT_EQ(DecodeUtf8(c.bytes), c.expected) << c.bytes;
}

TEST(StrTest, CountsStopAtTheTerminatorOfTruncatedSequences)
{
    EXPECT_EQ(Utf8CharCount("a\xC3\xA9z"), 3);
    // 0xF0 announces four bytes, but the terminator follows at once. The broken lead still counts
    // as one character, giving 3, and nothing past the terminator may be read.
    EXPECT_EQ(Utf8CharCount("ab\xF0"), 3);
    // Asked for ten characters, the count ends after a, b and the two bytes of the cut sequence: 4
    // bytes.
    EXPECT_EQ(Utf8ByteCount("ab\xF0\x9F", 10), 4);
    EXPECT_EQ(Utf8ByteCount("\xC3\xA9\xC3\xA9", 1), 2);
}

TEST(StrTest, CharAtCountsFromTheEndForNegativeIndices)
{
    str s("h\xC3\xA9llo");
    EXPECT_EQ(s.Length(), 5);
    EXPECT_EQ(s.CharAt(1), 0xE9u);
    EXPECT_EQ(s.CharAt(-1), static_cast<uint32_t>('o'));
    EXPECT_EQ(s.CharAt(s.Length()), 0u);
    // With five characters, -1 means index 4 and -5 index 0; -6 falls before the start and gives
    // 0, as does an index equal to the length.
    EXPECT_EQ(s.CharAt(-6), 0u);
    // Walking backwards and forwards through the cached position gives the same answers.
    const char expected[] = {'o', 'l', 'l'};
    for (int i = 4, k = 0; i >= 2; --i, ++k)
        EXPECT_EQ(s.CharAt(i), static_cast<uint32_t>(expected[k]));
    EXPECT_EQ(s.CharAt(1), 0xE9u);
    EXPECT_EQ(s.CharAt(4), static_cast<uint32_t>('o'));
}

TEST(StrTest, SubstrAndEraseOnHello)
{
    str hello("hello");
    // A count of -1 means the rest of the text, but other negative counts, such as -5 below, give
    // an empty result.
    EXPECT_EQ(hello.Substr(2, -1), str("llo"));
    EXPECT_TRUE(hello.Substr(5, 1).IsEmpty());
    EXPECT_EQ(hello.Substr(-2, -1), str("lo"));
    EXPECT_EQ(hello.Substr(1, 100), str("ello"));
    EXPECT_TRUE(hello.Substr(1, 0).IsEmpty());
    EXPECT_TRUE(hello.Substr(1, -5).IsEmpty());

    // Index -1 with count -1 removes only the last character, -99 is clamped to the start and
    // removes the h, 5 lies past the end and changes nothing, and 3 with 10 removes just the two
    // characters left.
    struct Case
    {
        int index, count;
        const char* expected;
    } cases[] = {{1, 2, "hlo"},   {-1, -1, "hell"}, {0, -1, ""},
                 {5, 1, "hello"}, {3, 10, "hel"},   {-99, 1, "ello"}};
    for (const Case& c : cases)
    {
        str s = hello;
        s.Erase(c.index, c.count);
        EXPECT_EQ(s, str(c.expected)) << c.index << "," << c.count;
        EXPECT_EQ(s.Length(), static_cast<int>(std::string(c.expected).size()));
    }
    EXPECT_EQ(hello, str("hello")) << "the erasures worked on private copies";
}

TEST(StrTest, InsertPrependsAppendsAndSplices)
{
    str s("h\xC3\xA9llo");
    str copy = s;
    s.Insert("<", 0);
    EXPECT_EQ(s, str("<h\xC3\xA9llo"));
    s.Insert(">", s.Length());
    EXPECT_EQ(s, str("<h\xC3\xA9llo>"));
    // Index 3 counts characters: it lies behind the two-byte character, at byte offset 4. Taken as
    // a byte offset, it would split that character.
    s.Insert("\xE2\x82\xAC", 3);
    EXPECT_EQ(s, str("<h\xC3\xA9\xE2\x82\xAC llo>").Replace(" ", ""));
    EXPECT_EQ(s.Length(), 8);
    EXPECT_EQ(s.CharAt(3), 0x20ACu);
    EXPECT_EQ(copy, str("h\xC3\xA9llo"));
}

TEST(StrTest, CopiesShareUntilOneChanges)
{
    str a("shared text");
    str b = a;
    EXPECT_EQ(a.Buffer(), b.Buffer());
    EXPECT_EQ(a.Buffer()->refs, 2);
    b += str(" more");
    EXPECT_NE(a.Buffer(), b.Buffer());
    EXPECT_EQ(a, str("shared text"));
    EXPECT_EQ(b, str("shared text more"));
    // The count of a goes up again while c shares its buffer. Whatever ToLower does to c,
    // assigning a new text must release that share, so a ends as sole holder.
    str c = a;
    c.ToLower();
    c = str("X");
    EXPECT_EQ(a.Buffer()->refs, 1);
}

TEST(StrTest, AppendsKeepCountsAndCapacityRules)
{
    str grown("abcdefghij");
    grown += str("klmnopqrst");
    // Twenty bytes and the terminator make 21, with no spare room added.
    EXPECT_EQ(grown.Buffer()->capacity, 21u) << "appends grow to the exact size";

    str s("ab");
    s += str("c\xC3\xA9");
    EXPECT_EQ(s.Length(), 4);
    // An integer is appended as a code point: three bytes here, taking 5 bytes to 8. Zero and
    // 0xFFFF below add nothing.
    s += 0x20AC;
    EXPECT_EQ(s.Length(), 5);
    EXPECT_EQ(s.ByteLength(), 8);
    s += 0;
    s += 0xFFFF;
    EXPECT_EQ(s.ByteLength(), 8);
    // Source and target are the same buffer, so the old bytes must survive until they have been
    // copied.
    s += s;
    // The literal is split because a hex escape takes in all hex digits that follow, and the a
    // would join the last byte.
    EXPECT_EQ(s, str("abc\xC3\xA9\xE2\x82\xAC"
                     "abc\xC3\xA9\xE2\x82\xAC"));
    s.Append("xyz", 2);
    EXPECT_EQ(s.Substr(-2), str("xy"));
    str joined = str("left") + str("right");
    EXPECT_EQ(joined, str("leftright"));
    EXPECT_EQ(str("a") + 0xE9, str("a\xC3\xA9"));
}

TEST(StrTest, ComparisonsAndNumbers)
{
    EXPECT_LT(str("abc"), str("abd"));
    EXPECT_GT(str("b"), str("abc"));
    EXPECT_NE(str("a"), str("A"));
    EXPECT_EQ(str("Hello").Compare(str("hELLO"), kStrIgnoreCase), 0);
    EXPECT_LT(str(), str("a"));
    // 0xC3 is greater than the 0x7A of z only as an unsigned byte; as a signed char it would be
    // negative and sort first.
    EXPECT_GT(str("\xC3\xA9"), str("z")) << "byte order, unsigned";

    // The argument is the position where reading starts; 5 in a two-character text, further down,
    // gives 0.
    EXPECT_EQ(str("x=42").ToInt(2), 42);
    EXPECT_FLOAT_EQ(str("1.5e2").ToFloat(), 150.0f);
    EXPECT_EQ(str("ff").ToULong(0, 16), 255ul);
    EXPECT_EQ(str("12").ToInt(5), 0);
    EXPECT_EQ(str().ToInt(), 0);
}

TEST(StrTest, FormatHandlesTextsLongerThanTheStackBuffer)
{
    std::string big(5000, 'q');
    str s = str::Format("[%s]", big.c_str());
    EXPECT_EQ(s.ByteLength(), 5002);
    EXPECT_EQ(s.Length(), 5002);
    EXPECT_EQ(s.CharAt(5001), static_cast<uint32_t>(']'));
    EXPECT_EQ(str::Format("%d-%s", 7, "x"), str("7-x"));
}

TEST(StrTest, ReserveNeverCutsTheText)
{
    str s("some text here");
    s.Reserve(3);
    EXPECT_EQ(s, str("some text here"));
    // Fourteen characters and the terminator need 15 bytes, more than the 3 asked for.
    EXPECT_GE(s.Buffer()->capacity, 15u);
}

TEST(StrTest, SharedBufferIsUnsharedBeforeAnotherThreadUsesItsCache)
{
    AssignMainThreadIndex(); // this thread's buffers record its index
    str original("a\xC3\xA9"
                 "cdef");
    // This read moves the cached position, giving the other thread something to disturb.
    EXPECT_EQ(original.CharAt(2), static_cast<uint32_t>('c'));
    const TStrBuffer* before = original.Buffer();
    int32_t cachedIndex = before->cachedIndex;
    int32_t cachedOffset = before->cachedOffset;

    str theirs = original;
    uint32_t seen = 0;
    const TStrBuffer* theirBuffer = nullptr;
    std::thread other(
        [&]
        {
            AssignThreadIndex();
            // Even a read must first take a private buffer here, because it updates the cache; on
            // the shared one it would race with the other thread.
            seen = theirs.CharAt(3);
            theirBuffer = theirs.Buffer();
        });
    // Only after the join may seen and theirBuffer be read without a race.
    other.join();
    EXPECT_EQ(seen, static_cast<uint32_t>('d'));
    EXPECT_NE(theirBuffer, before);
    EXPECT_EQ(original.Buffer(), before);
    EXPECT_EQ(before->cachedIndex, cachedIndex);
    EXPECT_EQ(before->cachedOffset, cachedOffset);
}

TEST(StrTest, AppendingToASharedBufferWithSpareRoomLeavesTheOtherCopyAlone)
{
    for (bool codePoint : {false, true})
    {
        str text("abc");
        // The appended bytes fit into the reserved room, so a check of capacity alone would write
        // into the buffer that copy still shares.
        text.Reserve(64);
        str copy = text; // shares the roomy buffer
        if (codePoint)
            text += 0x00E9;
        else
            text += str("defghijklmnopqrstuvwxyz");
        EXPECT_EQ(copy, str("abc"));
        EXPECT_EQ(text, codePoint ? str("abc\xC3\xA9") : str("abcdefghijklmnopqrstuvwxyz"));
        // Doubling gives 2 x (3 + 2) = 10 bytes with the code point and 2 x 26 = 52 with the
        // letters.
        text += text;
        EXPECT_EQ(text.ByteLength(), codePoint ? 10 : 52);
    }
}
} // namespace strTestFile
