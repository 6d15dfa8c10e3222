#pragma once

#include <cstdarg>
#include <cstdint>

namespace KW50
{

// Options of the comparison, search and replace operations of `str`, ORed together.
inline constexpr uint32_t kStrIgnoreCase = 1; // ASCII letters only
inline constexpr uint32_t kStrAll = 2;        // every occurrence (Replace)
inline constexpr uint32_t kStrBackward = 4;   // search from the start index towards the beginning
inline constexpr uint32_t kStrIndexAfter = 8; // answer the index just after the match
inline constexpr uint32_t kStrAnchored = 16;  // test only the start position

// A start index meaning "the natural start": 0 forwards, the last character backwards.
inline constexpr int32_t kStrStart = -100000000;

// The option word of the string searches.
struct TStrFlags
{
    uint32_t bits = 0;

    constexpr TStrFlags() = default;
    constexpr TStrFlags(uint32_t a, uint32_t b = 0, uint32_t c = 0, uint32_t d = 0, uint32_t e = 0)
        : bits(a | b | c | d | e)
    {
    }
    constexpr bool Has(uint32_t flag) const { return (bits & flag) != 0; }
};

// The shared, reference-counted UTF-8 text behind `str`. Counts of -1 are "not yet known".
struct TStrBuffer
{
    char* text = nullptr;
    int32_t refs = 1; // changed only atomically
    int32_t charCount = -1;
    int32_t byteLength = -1;
    uint32_t capacity = 0;
    int32_t cachedIndex = 0;
    int32_t cachedOffset = 0;
    uint32_t creatingThread = 0;

    int32_t ByteLength();
    int32_t CharCount();
    // Byte offset of a character index, walking from the cached position where that is shorter.
    int32_t ByteOffsetOfChar(int32_t index);
};

// UTF-8 helpers on zero-terminated text.
int EncodeUtf8(uint32_t codePoint, char* out);
uint32_t DecodeUtf8(const char* p);
int32_t Utf8CharCount(const char* p);
int32_t Utf8ByteCount(const char* p, int32_t chars);
int CompareText(const char* a, const char* b, bool ignoreCase);
int ToLowerAscii(uint32_t ch);
bool IsDigitAscii(uint32_t ch);

// The engine's one string type: UTF-8 text in a shared buffer, copied on write.
// Positions and lengths are in characters unless a function says bytes.
class str
{
public:
    str() = default;
    str(const char* text);
    str(const char* text, int byteCount);
    explicit str(int codePoint);
    str(const str& other);
    str(str&& other) noexcept;
    ~str();

    str& operator=(const str& other);
    str& operator=(str&& other) noexcept;
    str& operator=(const char* text);
    str& Assign(const char* text, int byteCount);

    const char* CStr() const;
    int32_t ByteLength() const;
    int32_t Length() const;
    bool IsEmpty() const;
    bool IsNotEmpty() const { return !IsEmpty(); }
    bool IsAscii() const;
    uint32_t CharAt(int32_t index) const;
    int32_t NormalizeIndex(int32_t index) const;
    int32_t ClampStart(int32_t start, TStrFlags flags) const;

    int Compare(const str& other, TStrFlags flags = {}) const;
    bool operator==(const str& other) const;
    bool operator!=(const str& other) const;
    bool operator<(const str& other) const;
    bool operator>(const str& other) const;

    int ToInt(int32_t index = 0) const;
    float ToFloat(int32_t index = 0) const;
    unsigned long ToULong(int32_t index = 0, int base = 10) const;

    str& operator+=(const str& other);
    str& operator+=(int codePoint);
    str& Append(const char* text, int byteCount);
    str operator+(const str& other) const;
    str operator+(int codePoint) const;

    str& Insert(const str& s, int32_t index);
    str& Erase(int32_t index, int32_t count = -1);
    str& ToLower();
    str& Reserve(uint32_t capacity);
    str Substr(int32_t index, int32_t count = -1) const;

    int32_t FindChar(uint32_t codePoint, TStrFlags flags = {}, int32_t start = kStrStart) const;
    int32_t Find(const str& needle, TStrFlags flags = {}, int32_t start = kStrStart) const;
    int32_t FindFirstOf(const str& set, int32_t start = 0) const;
    int32_t FindFirstOfSet(const str& set, int32_t start, bool skipMembers) const;
    str& Replace(const str& what, const str& with, TStrFlags flags = {}, int32_t start = kStrStart);

    static str Format(const char* format, ...) __attribute__((format(printf, 1, 2)));
    static str FormatV(const char* format, va_list args) __attribute__((format(printf, 1, 0)));

    // The buffer, for tests and code that must know whether two strings share one.
    const TStrBuffer* Buffer() const { return m_buf; }

private:
    void Release();
    void Unshare();
    // Unshares when the buffer was made by another thread and is shared, so that the cached
    // position of a buffer shared between threads is only ever written by its creator.
    void ClaimForThisThread() const;
    int32_t ForwardLimit() const;

    mutable TStrBuffer* m_buf = nullptr;
};

// Fills a result slot with a copy of the zero-terminated text.
void MakeStr(str* out, const char* text);

// Whether the text begins with the prefix, letter for letter.
bool StartsWith(const str& text, const char* prefix);

} // namespace KW50
