#pragma once

#include "engine/foundation/str.h"

#include <memory>

namespace KW50
{

class TBlowfish;

// The length of a normalised cheat-code key text: 12 base64 characters, 9 key bytes.
inline constexpr int kCodeKeyLength = 12;

// Settings that shape the key normalisation. "encryption" = "morethan12" uses the key text unchanged.
// The padding and suffix texts are read once at start-up (LoadCodeCipherSettings) from the settings of
// the same names, which the bundled settings file gives; the constants below, the same values, stand in
// when a setting is missing.
inline constexpr const char* kEncryptionModeSetting = "encryption";
inline constexpr const char* kUnnormalisedKeyMode = "morethan12";
inline constexpr const char* kEncryptionPaddingSetting = "encryptionpadding";
inline constexpr const char* kEncryptionSuffixSetting = "encryptionsuffix";
inline constexpr const char* kDefaultCodeKeyPadding = "Vq3sKb8nTe5w";
inline constexpr const char* kDefaultCodeKeySuffix = "Hj2";

// Takes the padding and suffix texts from the settings (the constants above when missing); every cipher
// made afterwards uses them. Start-up calls it once, after the settings file; until then the constants
// are used.
void LoadCodeCipherSettings();

// The cipher of the developer cheat code: a Blowfish key made from a base64 key text, and the decoding
// of base64 code texts into the plain text they carry.
class TCodeCipher
{
public:
    // Unless the "encryption" setting asks otherwise, the key text is first normalised to 12 characters:
    // filled up with the padding text and cut, and ending in the suffix text. So only its first 9
    // characters count.
    explicit TCodeCipher(const str& keyText);
    ~TCodeCipher();

    TCodeCipher(const TCodeCipher&) = delete;
    TCodeCipher& operator=(const TCodeCipher&) = delete;

    // The plain text of a code: base64-decoded, deciphered, unpadded, up to the first zero byte. Empty
    // when nothing results or the key text gave no key bytes.
    str Decrypt(const str& code) const;

private:
    std::unique_ptr<TBlowfish> m_cipher;
    bool m_keyed = false;
};

} // namespace KW50
