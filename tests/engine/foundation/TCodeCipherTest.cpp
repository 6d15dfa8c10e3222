/*
 * Checks how TCodeCipher turns a key text and a code back into plain text. Codes are made by
 * CheatCodeMaker with the complete key the cipher should arrive at, so a match proves which key
 * was really used. The padding and suffix are shared state that LoadCodeCipherSettings reads from
 * TSettings, so a changed setting counts only after that call. The "encryption" setting works
 * without such a reload.
 */
#include "engine/foundation/TCodeCipher.h"

#include "engine/foundation/TSettings.h"
#include "tests/engine/foundation/CheatCodeMaker.h"
#include "tests/support/RepositoryPath.h"
#include "tests/support/StrPrinter.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <string>

using namespace KW50;

namespace TCodeCipherTestFile
{
namespace
{

const char* const kPlain = "SKV-7F3A-0042";
const char* const kLongKey = "Zr7uPc2kLm9xBq4w"; // 16 characters, 12 key bytes

class TCodeCipherTest : public testing::Test
{
protected:
    void SetUp() override { TSettings::Clear(); }
    void TearDown() override
    {
        // The settings must be empty before the reload, because the reload takes whatever they
        // hold at that moment. In the other order a test's own padding and suffix would stay in
        // force for the tests after it.
        TSettings::Clear();
        LoadCodeCipherSettings(); // back to the program's own texts
    }

    // Makes a new cipher for each call, so a setting changed between two calls is in force for the
    // second.
    static str Decrypt(const std::string& keyText, const str& code)
    {
        return TCodeCipher(keyText.c_str()).Decrypt(code);
    }
};

} // namespace

TEST_F(TCodeCipherTest, DefaultConstantsAreABase64KeyOfNineBytes)
{
    // Nine characters of padding and three of suffix make 12 base64 characters of 6 bits, which is
    // 72 bits or 9 bytes, with no '=' needed at the end.
    const std::string key = std::string(kDefaultCodeKeyPadding).substr(0, 9) + kDefaultCodeKeySuffix;
    ASSERT_EQ(12u, std::string(kDefaultCodeKeyPadding).size());
    ASSERT_EQ(3u, std::string(kDefaultCodeKeySuffix).size());
    EXPECT_EQ(9u, CheatCodeMaker::DecodeKey(key).size());
    // Encoding the decoded bytes must give the same text again. A character that the decoder
    // skipped or changed would show here even if the byte count were right.
    EXPECT_EQ(key, CheatCodeMaker::Base64Encode(CheatCodeMaker::DecodeKey(key)));
}

TEST_F(TCodeCipherTest, OnlyTheFirstNineKeyCharactersCountUnlessMoreThan12IsSet)
{
    // The long key is cut to "Zr7uPc2kL" and then gets the suffix, so it is used as a 12-character
    // key and not as the 16 characters passed in.
    const std::string normalised = std::string(kLongKey).substr(0, 9) + kDefaultCodeKeySuffix;
    const str normalisedCode = CheatCodeMaker::MakeCode(normalised, kPlain);
    const str fullKeyCode = CheatCodeMaker::MakeCode(kLongKey, kPlain);

    EXPECT_EQ(str(kPlain), Decrypt(kLongKey, normalisedCode));
    // Everything after the ninth character is replaced here and the text is longer, yet the
    // normalised key stays the same.
    EXPECT_EQ(str(kPlain), Decrypt(std::string(kLongKey).substr(0, 9) + "AAAAAAAAAA", normalisedCode));
    EXPECT_NE(str(kPlain), Decrypt(kLongKey, fullKeyCode));

    // This switches the cut off, so the key is used with all its 16 characters and the two
    // expectations change places.
    TSettings::Set("encryption", "morethan12");
    EXPECT_EQ(str(kPlain), Decrypt(kLongKey, fullKeyCode));
    EXPECT_NE(str(kPlain), Decrypt(kLongKey, normalisedCode));
}

TEST_F(TCodeCipherTest, ShortAndEmptyKeysAreFilledWithThePadding)
{
    struct TCase
    {
        std::string keyText;
        std::string usedKey;
    };
    const std::string padding = kDefaultCodeKeyPadding;
    const std::string suffix = kDefaultCodeKeySuffix;
    // The steps are fill from the padding, cut to nine, add the suffix. "Ab" takes seven padding
    // characters to reach nine. "Ab3d" with the suffix has seven characters and takes two more, so
    // its own suffix ends up in the middle of the key and a second one follows.
    const TCase cases[] = {
        {"", padding.substr(0, 9) + suffix},
        {"Ab", "Ab" + padding.substr(0, 7) + suffix},
        {"Ab3d" + suffix, "Ab3d" + suffix + padding.substr(0, 2) + suffix}, // filled, then suffixed
        {"Ab3dEf7hI" + suffix, "Ab3dEf7hI" + suffix},                       // already normal
        {"Ab3dEf7hIj" + suffix.substr(0, 2), "Ab3dEf7hI" + suffix},         // last three replaced
    };
    for (const TCase& c : cases)
    {
        SCOPED_TRACE(c.keyText);
        EXPECT_EQ(str(kPlain), Decrypt(c.keyText, CheatCodeMaker::MakeCode(c.usedKey, kPlain)));
    }
}

TEST_F(TCodeCipherTest, PaddingAndSuffixAreReadOnceFromTheSettings)
{
    TSettings::Set("encryptionpadding", "Mn8oPq2rSt6u");
    TSettings::Set("encryptionsuffix", "Wx4");
    // "Ab" plus the first seven padding characters "Mn8oPq2" plus the suffix "Wx4" gives this key.
    // The empty key further down takes nine, "Mn8oPq2rS", before the same suffix.
    const str code = CheatCodeMaker::MakeCode("AbMn8oPq2Wx4", kPlain);
    EXPECT_NE(str(kPlain), Decrypt("Ab", code)) << "not read yet";
    LoadCodeCipherSettings();
    EXPECT_EQ(str(kPlain), Decrypt("Ab", code));
    EXPECT_EQ(str(kPlain), Decrypt("", CheatCodeMaker::MakeCode("Mn8oPq2rSWx4", kPlain)));

    // Set afterwards, the settings change nothing: codes depend on what start-up read.
    TSettings::Set("encryptionpadding", "Qr5tUv7wXy9z");
    TSettings::Set("encryptionsuffix", "Ab1");
    EXPECT_EQ(str(kPlain), Decrypt("Ab", code));

    // Missing settings give the program's own texts.
    TSettings::Clear();
    LoadCodeCipherSettings();
    const std::string key =
        std::string("Ab") + std::string(kDefaultCodeKeyPadding).substr(0, 7) + kDefaultCodeKeySuffix;
    EXPECT_EQ(str(kPlain), Decrypt("Ab", CheatCodeMaker::MakeCode(key, kPlain)));
}

// The texts live in the bundled settings file, with the values the program falls back on.
TEST_F(TCodeCipherTest, TheBundledSettingsFileHoldsThePaddingAndSuffix)
{
    const std::string path = RepositoryPath("assets/settings.xml").string();
    TiXmlDocument document;
    ASSERT_TRUE(document.LoadFile(path.c_str())) << path;
    LoadSettingsDocument(document);
    // The fallback passed here is an empty text and not the constant, so an entry missing from the
    // file fails the comparison instead of being hidden by the default.
    EXPECT_EQ(TSettings::Get(kEncryptionPaddingSetting, str()), str(kDefaultCodeKeyPadding));
    EXPECT_EQ(TSettings::Get(kEncryptionSuffixSetting, str()), str(kDefaultCodeKeySuffix));
}

TEST_F(TCodeCipherTest, PlainTextEndsAtTheFirstZeroByte)
{
    const std::string key = std::string(kDefaultCodeKeyPadding).substr(0, 9) + kDefaultCodeKeySuffix;
    // The length is given because the text holds a zero byte: 3 + 1 + 4 makes 8. Built from the
    // literal alone, the string would end after "SKV" and the tail would never be encrypted.
    EXPECT_EQ(str("SKV"), Decrypt(key, CheatCodeMaker::MakeCode(key, std::string("SKV\0tail", 8))));
    EXPECT_EQ(str(""), Decrypt(key, CheatCodeMaker::MakeCode(key, std::string("\0tail", 5))));
}

TEST_F(TCodeCipherTest, MalformedCodesGiveNoTextOrGarbageWithoutFault)
{
    const std::string key = std::string(kDefaultCodeKeyPadding).substr(0, 9) + kDefaultCodeKeySuffix;
    // Among these are lengths that are no multiple of four, characters outside the base64
    // alphabet, bytes above 127 and too many '=' signs. What comes out is left open, except that
    // it is not the plain text; only the empty code has a fixed result.
    const char* const codes[] = {"", "=", "A", "AB", "!!!!!!", "\xc3\xa9\xc3\xa9", "QUJDREVGR0g", "QUJD===="};
    for (const char* code : codes)
    {
        SCOPED_TRACE(code);
        EXPECT_NE(str(kPlain), Decrypt(key, code));
    }
    EXPECT_EQ(str(""), Decrypt(key, ""));
}

TEST_F(TCodeCipherTest, AKeyWithoutBytesDecryptsNothing)
{
    // Only reachable when the normalisation is off: an empty key text gives no key bytes.
    TSettings::Set("encryption", "morethan12");
    // The code itself is well formed and made with a usable key, so the empty result below comes
    // from the missing key bytes and not from a malformed code.
    const str code = CheatCodeMaker::MakeCode(std::string(kDefaultCodeKeyPadding), kPlain);
    EXPECT_EQ(str(""), Decrypt("", code));
}
} // namespace TCodeCipherTestFile
