/*
 * Implements a UTF-8 string as a handle to a reference-counted buffer, which copies share until
 * one of them is edited. A null buffer and a buffer with the empty text both count as empty.
 * Indexes count characters, not bytes; ByteOffsetOfChar turns them into byte offsets and remembers
 * the last position, so neighbouring lookups stay short. Methods that edit the text first obtain a
 * private buffer through Unshare or Reserve, then keep the text, its terminator and the stored
 * lengths in step, where -1 stands for a length still to be counted.
 */
#include "engine/foundation/str.h"

#include "engine/foundation/TDllCollateHandler.h"
#include "engine/foundation/ThreadIndex.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>
#include <vector>

namespace KW50
{

namespace
{

// NewBuffer does not apply this minimum itself; Reserve does, and other callers pass it where they
// want it. Non-empty copies from Assign and copies from Unshare are sized to the text.
constexpr uint32_t kMinCapacity = 16;
constexpr int kFormatStackBuffer = 4096;
constexpr int kCodePointSpare = 5; // room for one encoded code point and the terminator
constexpr uint32_t kMaxCodePoint = 0x10FFFF;
// CStr returns this for a null buffer, so its callers get a zero-terminated text either way.
const char kEmptyText[1] = {0};

bool IsContinuationByte(unsigned char b)
{
    return b >= 0x80 && b <= 0xBF;
}

// Bytes of the character whose lead byte is b, by the engine's lead-byte stepping.
int LeadStep(unsigned char b)
{
    // For example, 0xE2 steps 3 bytes and 0xC3 steps 2. A stray continuation byte such as 0x85
    // steps 1, so a walk over malformed text still advances.
    if (b >= 0xF0)
        return 4;
    if (b >= 0xE0)
        return 3;
    if (b < 0xC0)
        return 1;
    return 2;
}

// Walks up to `chars` characters from p, never past the terminator; answers bytes and characters walked.
int32_t WalkForward(const char* p, int32_t chars, int32_t* walked)
{
    int32_t bytes = 0;
    int32_t n = 0;
    while (n < chars && p[bytes] != 0)
    {
        // The step relies on the lead byte alone: the bytes after it are checked for the
        // terminator, but not for being continuation bytes.
        int step = LeadStep(static_cast<unsigned char>(p[bytes]));
        // A sequence cut short by the terminator ends the walk at the terminator.
        int taken = 1;
        while (taken < step && p[bytes + taken] != 0)
            ++taken;
        bytes += taken;
        ++n;
    }
    if (walked)
        *walked = n;
    return bytes;
}

// The creator owns the first reference, which Release later gives back. The text comes from malloc
// and the struct from new, so each must be freed in its own way. Only the first byte is set here;
// callers fill in the rest and the lengths.
TStrBuffer* NewBuffer(uint32_t capacity)
{
    auto* b = new TStrBuffer;
    b->capacity = std::max(capacity, 1u);
    b->text = static_cast<char*>(std::malloc(b->capacity));
    b->text[0] = 0;
    b->creatingThread = GetCurrentThreadIndex();
    return b;
}

// A buffer holding exactly the given bytes (capacity byteCount + 1, never below the minimum).
TStrBuffer* NewBufferFromBytes(const char* bytes, int32_t byteCount, uint32_t minCapacity)
{
    TStrBuffer* b = NewBuffer(std::max(static_cast<uint32_t>(byteCount) + 1, minCapacity));
    if (byteCount > 0)
        std::memcpy(b->text, bytes, static_cast<size_t>(byteCount));
    b->text[byteCount] = 0;
    b->byteLength = byteCount;
    return b;
}

// The count is a plain integer that several threads may touch, so it must be reached through
// atomic_ref. Relaxed order is enough because the caller already holds a reference that keeps the
// buffer alive.
void AddRef(TStrBuffer* b)
{
    std::atomic_ref<int32_t>(b->refs).fetch_add(1, std::memory_order_relaxed);
}

// Acquire pairs with the decrement in str::Release: a thread that reads 1 here also sees what
// former owners did to the buffer before it edits in place.
int32_t RefCount(const TStrBuffer* b)
{
    return std::atomic_ref<int32_t>(const_cast<TStrBuffer*>(b)->refs).load(std::memory_order_acquire);
}

uint32_t LowerIfAscii(uint32_t cp)
{
    return cp < 0x80 ? static_cast<uint32_t>(std::tolower(static_cast<int>(cp))) : cp;
}

// Lowers the ASCII letters of the zero-terminated text in place; every other byte stays.
void LowerAsciiInPlace(char* text)
{
    for (char* p = text; *p; ++p)
        if (static_cast<unsigned char>(*p) < 0x80)
            *p = static_cast<char>(std::tolower(static_cast<unsigned char>(*p)));
}

} // namespace

// --- UTF-8 helpers -------------------------------------------------------------------------

int EncodeUtf8(uint32_t cp, char* out)
{
    // Refused values give 0 and leave out untouched; a negative int cast to uint32_t is refused as
    // too large. Otherwise up to 4 bytes are written, without a terminator.
    if (cp == 0xFEFF || cp == 0xFFFE || cp == 0xFFFF || cp > kMaxCodePoint)
        return 0;
    if (cp < 0x80)
    {
        out[0] = static_cast<char>(cp);
        return 1;
    }
    if (cp < 0x800)
    {
        out[0] = static_cast<char>(0xC0 | (cp >> 6));
        out[1] = static_cast<char>(0x80 | (cp & 0x3F));
        return 2;
    }
    // For example, 0x20AC becomes E2 82 AC: the top 4 bits, then two groups of 6.
    if (cp <= 0xFFFF)
    {
        out[0] = static_cast<char>(0xE0 | (cp >> 12));
        out[1] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out[2] = static_cast<char>(0x80 | (cp & 0x3F));
        return 3;
    }
    out[0] = static_cast<char>(0xF0 | (cp >> 18));
    out[1] = static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out[2] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out[3] = static_cast<char>(0x80 | (cp & 0x3F));
    return 4;
}

uint32_t DecodeUtf8(const char* p)
{
    static const uint32_t kOffsets[5] = {0, 0, 0x3080, 0xE2080, 0x3C82080};
    auto lead = static_cast<unsigned char>(p[0]);
    // The result 0 means that no character starts here: the terminator, a stray continuation byte
    // or, below, a sequence that is cut short.
    if (lead == 0 || IsContinuationByte(lead))
        return 0;
    int length = lead < 0x80 ? 1 : LeadStep(lead);
    uint32_t value = lead;
    for (int i = 1; i < length; ++i)
    {
        auto next = static_cast<unsigned char>(p[i]);
        if ((next & 0x80) == 0) // also stops at the terminator
            return 0;
        value = value * 64 + next;
    }
    // The marker bits of the bytes stay in value while it is built and go with one subtraction.
    // For C3 A9, 0xC3 * 64 + 0xA9 is 0x3169, and minus 0x3080 that gives 0xE9.
    return value - kOffsets[length];
}

int32_t Utf8CharCount(const char* p)
{
    int32_t chars = 0;
    WalkForward(p, INT32_MAX, &chars);
    return chars;
}

int32_t Utf8ByteCount(const char* p, int32_t chars)
{
    return WalkForward(p, chars, nullptr);
}

// Only the sign of the result is meaningful, since it is passed on as the chosen comparison
// returns it; str::Compare reduces it to -1, 0 or 1.
int CompareText(const char* a, const char* b, bool ignoreCase)
{
    // Loaded once, on the first comparison, and kept to the end of the process (never destroyed, so a
    // comparison made while statics are torn down still finds it).
    static const TDllCollateHandler* const collate = TDllCollateHandler::Load().release();
    // A loaded handler decides the order; the C library functions below are the fallback.
    if (collate)
        return collate->Compare(a, b);
    if (ignoreCase)
        return strcasecmp(a, b);
    int c = std::strcmp(a, b);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

// Answers 0 for code points from 0x80 up, whereas LowerIfAscii hands them back unchanged.
int ToLowerAscii(uint32_t ch)
{
    return ch < 0x80 ? std::tolower(static_cast<int>(ch)) : 0;
}

bool IsDigitAscii(uint32_t ch)
{
    // The range test comes first because isdigit is defined only for unsigned char values and EOF.
    return ch < 0x80 && std::isdigit(static_cast<int>(ch));
}

// --- TStrBuffer ----------------------------------------------------------------------------

int32_t TStrBuffer::ByteLength()
{
    // A negative length means unknown; it is counted once and kept. Code that edits the text must
    // therefore update the field or set it back to -1.
    if (byteLength < 0)
        byteLength = static_cast<int32_t>(std::strlen(text));
    return byteLength;
}

int32_t TStrBuffer::CharCount()
{
    if (charCount < 0)
        charCount = Utf8CharCount(text);
    return charCount;
}

// Chooses between three walks. With cachedIndex 10, index 12 walks 2 characters forward from the
// remembered position, index 7 steps 3 back from it, and index 4 walks 4 from the start of the
// text. An index past the end gives the offset of the terminator.
int32_t TStrBuffer::ByteOffsetOfChar(int32_t index)
{
    if (index <= 0)
        return 0;
    int32_t offset;
    int32_t reached = index;
    if (index >= cachedIndex)
    {
        int32_t walked = 0;
        offset = cachedOffset + WalkForward(text + cachedOffset, index - cachedIndex, &walked);
        reached = cachedIndex + walked;
    }
    else if (index > cachedIndex / 2)
    {
        offset = cachedOffset;
        for (int32_t i = cachedIndex; i > index && offset > 0; --i)
        {
            --offset;
            while (offset > 0 && IsContinuationByte(static_cast<unsigned char>(text[offset])))
                --offset;
        }
    }
    else
    {
        int32_t walked = 0;
        offset = WalkForward(text, index, &walked);
        reached = walked;
    }
    // Only a position inside the text is remembered; an index past the end has no offset of its own.
    if (reached == index)
    {
        cachedIndex = index;
        cachedOffset = offset;
    }
    return offset;
}

// --- str: construction ---------------------------------------------------------------------

str::str(const char* text)
{
    MakeStr(this, text);
}

void MakeStr(str* out, const char* text)
{
    // A null text gives a buffer holding the empty text, like the empty zero-terminated string.
    out->Assign(text ? text : "", text ? static_cast<int>(std::strlen(text)) : 0);
}

str::str(const char* text, int byteCount)
{
    Assign(text, byteCount);
}

str::str(int codePoint)
{
    char bytes[4];
    int n = EncodeUtf8(static_cast<uint32_t>(codePoint), bytes);
    // A refused code point leaves the string without a buffer, which reads as empty.
    if (n == 0)
        return;
    m_buf = NewBufferFromBytes(bytes, n, kMinCapacity);
    m_buf->charCount = 1;
}

str::str(const str& other) : m_buf(other.m_buf)
{
    if (m_buf)
        AddRef(m_buf);
}

str::str(str&& other) noexcept : m_buf(other.m_buf)
{
    // The reference changes hands without touching the count, so other must give it up or it would
    // be released twice.
    other.m_buf = nullptr;
}

str::~str()
{
    Release();
}

void str::Release()
{
    if (!m_buf)
        return;
    // Whoever takes the count from 1 to 0 frees the buffer. Acquire-release order makes the other
    // owners' last accesses come before the free.
    if (std::atomic_ref<int32_t>(m_buf->refs).fetch_sub(1, std::memory_order_acq_rel) == 1)
    {
        std::free(m_buf->text);
        delete m_buf;
    }
    m_buf = nullptr;
}

str& str::operator=(const str& other)
{
    // Covers self-assignment and two handles on one buffer, where no count has to change.
    if (m_buf == other.m_buf)
        return *this;
    TStrBuffer* b = other.m_buf;
    if (b)
        AddRef(b);
    Release();
    m_buf = b;
    return *this;
}

str& str::operator=(str&& other) noexcept
{
    if (this != &other)
    {
        Release();
        m_buf = other.m_buf;
        other.m_buf = nullptr;
    }
    return *this;
}

str& str::operator=(const char* text)
{
    // The copy is complete before the old buffer is released, so text may point into this very
    // string.
    str copy(text);
    return *this = static_cast<str&&>(copy);
}

// The new buffer is filled before Release, so text may lie inside the current one. With a count of
// zero or less, text is not read at all.
str& str::Assign(const char* text, int byteCount)
{
    if (byteCount < 0)
        byteCount = 0;
    TStrBuffer* b = NewBufferFromBytes(text, byteCount, byteCount == 0 ? kMinCapacity : 0);
    // A zero-terminated copy knows its count for the trivial cases; the rest is counted on demand.
    if (byteCount == 0)
        b->charCount = 0;
    else if (byteCount == 1)
        b->charCount = 1;
    Release();
    m_buf = b;
    return *this;
}

// Gives this handle its own buffer before an edit, so that other handles keep the old text. The
// copy has no spare room: a caller that grows the text must check the capacity afterwards.
// Pointers taken from CStr earlier may no longer belong to this string.
void str::Unshare()
{
    if (!m_buf || RefCount(m_buf) <= 1)
        return;
    TStrBuffer* old = m_buf;
    TStrBuffer* b = NewBufferFromBytes(old->text, old->ByteLength(), 0);
    b->charCount = old->charCount;
    Release();
    m_buf = b;
}

// Const lookups also write the remembered position inside the buffer. When the buffer is shared
// and was created under another thread index, this handle switches to a private copy first. That
// can replace m_buf, so m_buf->text must be read after this call, not before.
void str::ClaimForThisThread() const
{
    if (m_buf && m_buf->creatingThread != GetCurrentThreadIndex() && RefCount(m_buf) > 1)
        const_cast<str*>(this)->Unshare();
}

// --- str: queries --------------------------------------------------------------------------

const char* str::CStr() const
{
    return m_buf ? m_buf->text : kEmptyText;
}

int32_t str::ByteLength() const
{
    return m_buf ? m_buf->ByteLength() : 0;
}

int32_t str::Length() const
{
    return m_buf ? m_buf->CharCount() : 0;
}

bool str::IsEmpty() const
{
    return !m_buf || m_buf->text[0] == 0;
}

bool str::IsAscii() const
{
    for (const char* p = CStr(); *p; ++p)
        if (static_cast<unsigned char>(*p) >= 0x80)
            return false;
    return true;
}

uint32_t str::CharAt(int32_t index) const
{
    if (IsEmpty())
        return 0;
    int32_t length = Length();
    // Negative indexes count from the end: with length 5, -1 becomes 4. An index of -6 becomes -1
    // and gives 0; it is not clamped to the first character as in NormalizeIndex.
    if (index < 0)
        index += length;
    if (index < 0 || index >= length)
        return 0;
    // Index 0 is answered without touching the remembered position, so it needs no private copy.
    if (index > 0)
        ClaimForThisThread();
    return DecodeUtf8(m_buf->text + m_buf->ByteOffsetOfChar(index));
}

// With length 5, -2 becomes 3 and -9 becomes 0. Indexes at or past the end come back unchanged, so
// callers must test for them.
int32_t str::NormalizeIndex(int32_t index) const
{
    if (index >= 0)
        return index;
    index += Length();
    return index < 0 ? 0 : index;
}

// For a non-empty text the result lies between 0 and length, where length means past the end.
// kStrStart selects the end at which the search begins: the first character, or the last one when
// searching backward.
int32_t str::ClampStart(int32_t start, TStrFlags flags) const
{
    int32_t length = Length();
    if (start == kStrStart)
        return flags.Has(kStrBackward) ? length - 1 : 0;
    return std::min(NormalizeIndex(start), length);
}

int str::Compare(const str& other, TStrFlags flags) const
{
    // One shared buffer, or two null ones, are equal without reading text. The tests after it make
    // a null buffer equal to an empty text and sort empty before non-empty.
    if (m_buf == other.m_buf)
        return 0;
    bool thisEmpty = IsEmpty();
    bool otherEmpty = other.IsEmpty();
    if (thisEmpty || otherEmpty)
        return thisEmpty == otherEmpty ? 0 : (thisEmpty ? -1 : 1);
    int c = CompareText(CStr(), other.CStr(), flags.Has(kStrIgnoreCase));
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

bool str::operator==(const str& other) const
{
    // Differing byte lengths settle the answer before any text is compared.
    if (ByteLength() != other.ByteLength())
        return false;
    return Compare(other) == 0;
}

bool str::operator!=(const str& other) const
{
    return Compare(other) != 0;
}

bool str::operator<(const str& other) const
{
    return Compare(other) < 0;
}

bool str::operator>(const str& other) const
{
    return Compare(other) > 0;
}

int str::ToInt(int32_t index) const
{
    // Index 0 skips the length test, which might have to count the whole text. Conversion begins
    // at the given character and stops where the number ends: "ab12cd" from index 2 gives 12, and
    // "ab12" from index -1 gives 2.
    if (IsEmpty() || (index != 0 && index >= Length()))
        return 0;
    ClaimForThisThread();
    return std::atoi(m_buf->text + m_buf->ByteOffsetOfChar(NormalizeIndex(index)));
}

float str::ToFloat(int32_t index) const
{
    if (IsEmpty() || (index != 0 && index >= Length()))
        return 0.0f;
    ClaimForThisThread();
    return static_cast<float>(std::atof(m_buf->text + m_buf->ByteOffsetOfChar(NormalizeIndex(index))));
}

unsigned long str::ToULong(int32_t index, int base) const
{
    // Follows the index rules of ToInt; "ff" with base 16 gives 255.
    if (IsEmpty() || (index != 0 && index >= Length()))
        return 0;
    ClaimForThisThread();
    return std::strtoul(m_buf->text + m_buf->ByteOffsetOfChar(NormalizeIndex(index)), nullptr, base);
}

// --- str: changes --------------------------------------------------------------------------

str& str::Reserve(uint32_t capacity)
{
    int32_t length = ByteLength();
    // Never below what the text needs, so a careless caller cannot cut the text.
    capacity = std::max({capacity, kMinCapacity, static_cast<uint32_t>(length) + 1});
    // A new buffer is made even when the current one is large enough, so afterwards the buffer is
    // unshared and older text pointers are stale.
    TStrBuffer* b = NewBuffer(capacity);
    if (m_buf)
    {
        std::memcpy(b->text, m_buf->text, static_cast<size_t>(length) + 1);
        b->charCount = m_buf->charCount;
    }
    b->byteLength = length;
    Release();
    m_buf = b;
    return *this;
}

str& str::operator+=(const str& other)
{
    if (other.IsEmpty())
        return *this;
    str keep(other); // the other may be this very string
    int32_t a = ByteLength();
    int32_t b = keep.ByteLength();
    // Growth goes to the needed size and not by doubling, so a long text built from many pieces
    // can be copied on each append unless Reserve is called beforehand with the final size.
    uint32_t needed = static_cast<uint32_t>(a + b + 1);
    // A shared buffer is copied with room for the appended text: an exact-size copy would be overrun.
    if (!m_buf || m_buf->capacity < needed || RefCount(m_buf) > 1)
        Reserve(needed);
    // If other is this string, keep has made the buffer shared and Reserve has just moved this
    // handle to a new one, so source and target do not overlap. The extra byte is the terminator.
    std::memcpy(m_buf->text + a, keep.CStr(), static_cast<size_t>(b) + 1);
    m_buf->byteLength = a + b;
    int32_t ca = m_buf->charCount;
    int32_t cb = keep.m_buf->charCount;
    // The sum is known only when both counts are; otherwise CharCount counts again on demand.
    m_buf->charCount = (ca >= 0 && cb >= 0) ? ca + cb : -1;
    return *this;
}

str& str::operator+=(int codePoint)
{
    char bytes[4];
    // Code point 0 is dropped, because its byte would read as the terminator.
    int n = codePoint == 0 ? 0 : EncodeUtf8(static_cast<uint32_t>(codePoint), bytes);
    if (n == 0)
        return *this;
    int32_t length = ByteLength();
    uint32_t needed = static_cast<uint32_t>(length + kCodePointSpare);
    if (!m_buf || m_buf->capacity < needed || RefCount(m_buf) > 1)
        Reserve(needed);
    std::memcpy(m_buf->text + length, bytes, static_cast<size_t>(n));
    m_buf->text[length + n] = 0;
    m_buf->byteLength = length + n;
    if (m_buf->charCount >= 0)
        ++m_buf->charCount;
    return *this;
}

str& str::Append(const char* text, int byteCount)
{
    // The temporary copies the bytes first, so text may lie inside this string.
    return *this += str(text, byteCount);
}

str str::operator+(const str& other) const
{
    int32_t a = ByteLength();
    int32_t b = other.ByteLength();
    str result;
    result.m_buf = NewBuffer(std::max(static_cast<uint32_t>(a + b + 1), kMinCapacity));
    std::memcpy(result.m_buf->text, CStr(), static_cast<size_t>(a));
    std::memcpy(result.m_buf->text + a, other.CStr(), static_cast<size_t>(b) + 1);
    result.m_buf->byteLength = a + b;
    int32_t ca = m_buf ? m_buf->charCount : 0;
    int32_t cb = other.m_buf ? other.m_buf->charCount : 0;
    result.m_buf->charCount = (ca >= 0 && cb >= 0) ? ca + cb : -1;
    return result;
}

str str::operator+(int codePoint) const
{
    str result(*this);
    result += codePoint;
    return result;
}

str& str::Insert(const str& s, int32_t index)
{
    if (s.IsEmpty())
        return *this;
    // If s is this string, the extra reference makes Unshare copy the buffer, so the source text
    // survives the shifting below.
    str keep(s);
    index = NormalizeIndex(index);
    if (index == 0)
        return *this = keep + *this;
    if (index >= Length())
        return *this += keep;
    Unshare();
    int32_t length = ByteLength();
    int32_t extra = keep.ByteLength();
    uint32_t needed = static_cast<uint32_t>(length + extra + 1);
    if (m_buf->capacity < needed)
        Reserve(needed);
    int32_t offset = m_buf->ByteOffsetOfChar(index);
    // The tail moves together with its terminator to open a gap. Inserting "cd" at 2 into "abef"
    // moves 3 bytes from offset 2 to offset 4, then fills offsets 2 and 3.
    std::memmove(m_buf->text + offset + extra, m_buf->text + offset,
                 static_cast<size_t>(length - offset) + 1);
    std::memcpy(m_buf->text + offset, keep.CStr(), static_cast<size_t>(extra));
    m_buf->byteLength = length + extra;
    int32_t added = keep.m_buf->charCount;
    m_buf->charCount = (m_buf->charCount >= 0 && added >= 0) ? m_buf->charCount + added : -1;
    // A position remembered behind the insertion would keep its old offset, so the cache goes back
    // to the start.
    if (m_buf->cachedIndex > index)
        m_buf->cachedIndex = m_buf->cachedOffset = 0;
    return *this;
}

str& str::Erase(int32_t index, int32_t count)
{
    if (IsEmpty())
        return *this;
    Unshare();
    int32_t length = Length();
    if (index < 0)
        index = std::max(index + length, 0);
    if (index >= length)
        return *this;
    int32_t offset = m_buf->ByteOffsetOfChar(index);
    // A negative count erases to the end. Comparing with length - index avoids the overflow that
    // index + count could reach with a huge count.
    if (count < 0 || count >= length - index)
    {
        m_buf->text[offset] = 0;
        m_buf->byteLength = offset;
        m_buf->charCount = index;
    }
    else
    {
        int32_t removed = Utf8ByteCount(m_buf->text + offset, count);
        int32_t byteLength = ByteLength();
        // Erasing 2 characters at index 1 from "abcdef" moves "def" and the terminator, 6 - 1 - 2
        // + 1 = 4 bytes, down to offset 1 and leaves "adef".
        std::memmove(m_buf->text + offset, m_buf->text + offset + removed,
                     static_cast<size_t>(byteLength - offset - removed) + 1);
        m_buf->byteLength = byteLength - removed;
        m_buf->charCount = length - count;
    }
    // For index 0 ByteOffsetOfChar returns without moving the cache, so a position behind the cut
    // can still be remembered with an offset that is now wrong.
    if (m_buf->cachedIndex > index)
        m_buf->cachedIndex = m_buf->cachedOffset = 0;
    return *this;
}

str& str::ToLower()
{
    if (!m_buf)
        return *this;
    Unshare();
    // Only ASCII letters change and each stays one byte, so the stored lengths and the remembered
    // position remain valid.
    LowerAsciiInPlace(m_buf->text);
    return *this;
}

str str::Substr(int32_t index, int32_t count) const
{
    if (IsEmpty())
        return str();
    ClaimForThisThread();
    int32_t length = Length();
    index = NormalizeIndex(index);
    if (index >= length)
        return str();
    // A count of -1 asks for the rest of the text; other counts below 1 give the empty string.
    // Substr(-3, 2) of "abcdef" starts at 3 and gives "de".
    if (count == -1 || count > length - index)
        count = length - index;
    else if (count < 1)
        return str();
    int32_t start = m_buf->ByteOffsetOfChar(index);
    int32_t bytes = Utf8ByteCount(m_buf->text + start, count);
    str result;
    result.m_buf = NewBufferFromBytes(m_buf->text + start, bytes, kMinCapacity);
    result.m_buf->charCount = count;
    return result;
}

// --- str: searches -------------------------------------------------------------------------

int32_t str::FindChar(uint32_t cp, TStrFlags flags, int32_t start) const
{
    if (IsEmpty())
        return -1;
    int32_t length = Length();
    int32_t d = ClampStart(start, flags);
    bool backward = flags.Has(kStrBackward);
    // A start past the end finds nothing going forward, but is pulled back to the last character
    // for a backward search.
    if (d >= length)
    {
        if (!backward)
            return -1;
        d = length - 1;
    }
    bool ignoreCase = flags.Has(kStrIgnoreCase);
    if (ignoreCase)
        cp = LowerIfAscii(cp);
    for (; backward ? d >= 0 : d < length; backward ? --d : ++d)
    {
        // CharAt resumes from the remembered position, so a step to the neighbour avoids a new
        // walk from the start of the text.
        uint32_t c = CharAt(d);
        if (!backward && c == 0)
            break;
        if (ignoreCase)
            c = LowerIfAscii(c);
        if (c == cp)
            return flags.Has(kStrIndexAfter) ? d + 1 : d;
        if (flags.Has(kStrAnchored))
            break;
    }
    return -1;
}

int32_t str::Find(const str& needle, TStrFlags flags, int32_t start) const
{
    if (IsEmpty())
        return -1;
    // Must run before text is taken from m_buf below, since it can replace the buffer.
    ClaimForThisThread();
    int32_t length = Length();
    int32_t n = ClampStart(start, flags);
    bool backward = flags.Has(kStrBackward);
    if (n >= length)
    {
        if (!backward)
            return -1;
        n = length - 1;
    }
    bool ignoreCase = flags.Has(kStrIgnoreCase);
    // The needle is lowered in a private copy, so the caller's is left alone. A short one is copied on the
    // stack: searches without case are asked for often (a unit's abilities for every shot the AI
    // estimates), and a copy on the heap cost more than the search.
    constexpr size_t kShortNeedleBytes = 64;
    char shortLowered[kShortNeedleBytes];
    str longLowered;
    const char* pat = needle.CStr();
    int32_t patBytes = 0;
    int32_t patChars = 0;
    if (!ignoreCase)
    {
        patBytes = needle.ByteLength();
        patChars = needle.Length();
    }
    else
    {
        // Measured on the text, as the copy's own length would be.
        const size_t needleBytes = std::strlen(pat);
        // At most 63 bytes pass this test, so the terminator still fits into the array.
        if (needleBytes < kShortNeedleBytes)
        {
            std::memcpy(shortLowered, pat, needleBytes + 1);
            LowerAsciiInPlace(shortLowered);
            pat = shortLowered;
        }
        else
        {
            longLowered = str(pat);
            longLowered.ToLower();
            pat = longLowered.CStr();
        }
        // Lowering touches ASCII letters only and keeps the byte count, so the length measured
        // before it still holds.
        patBytes = static_cast<int32_t>(needleBytes);
        patChars = Utf8CharCount(pat);
    }
    int32_t byteLength = ByteLength();
    // Going forward, this is the last start that leaves room for the needle: 5 characters and a
    // needle of 2 give 3. A needle longer than the text makes it negative and the loop does not
    // run. Going backward, positions run down to 0 and the room is checked at each one.
    int32_t last = backward ? 0 : length - patChars;

    // One walk through the text: the start position comes from the cached offset, every further
    // position is one character step away from the previous one.
    const char* text = m_buf->text;
    int32_t offset = (backward ? n >= last : n <= last) ? m_buf->ByteOffsetOfChar(n) : 0;
    for (int32_t pos = n; backward ? pos >= last : pos <= last; backward ? --pos : ++pos)
    {
        const char* at = text + offset;
        // A position that does not decode cannot begin a match; the walk just steps over it.
        if (DecodeUtf8(at) != 0)
        {
            bool match;
            if (!ignoreCase)
            {
                // The room test keeps memcmp inside the text when a backward search starts near
                // the end.
                match = byteLength - offset >= patBytes && std::memcmp(at, pat, patBytes) == 0;
            }
            else
            {
                match = true;
                const char* p = pat;
                const char* t = at;
                while (*p)
                {
                    if (*t == 0 || DecodeUtf8(p) != LowerIfAscii(DecodeUtf8(t)))
                    {
                        match = false;
                        break;
                    }
                    p += Utf8ByteCount(p, 1);
                    t += Utf8ByteCount(t, 1);
                }
            }
            if (match)
                return flags.Has(kStrIndexAfter) ? pos + patChars : pos;
        }
        if (flags.Has(kStrAnchored))
            break;
        if (backward)
        {
            while (offset > 0)
            {
                --offset;
                if (!IsContinuationByte(static_cast<unsigned char>(text[offset])))
                    break;
            }
        }
        else
        {
            if (text[offset] == 0)
                break;
            offset += WalkForward(at, 1, nullptr);
        }
    }
    return -1;
}

int32_t str::FindFirstOfSet(const str& set, int32_t start, bool skipMembers) const
{
    std::vector<uint32_t> members;
    for (const char* p = set.CStr(); *p; p += Utf8ByteCount(p, 1))
        members.push_back(DecodeUtf8(p));
    // Sorted because binary_search below requires it.
    std::sort(members.begin(), members.end());
    int32_t length = Length();
    for (int32_t i = NormalizeIndex(start); i < length; ++i)
    {
        bool member = std::binary_search(members.begin(), members.end(), CharAt(i));
        // skipMembers turns the question round: with a set holding only a space, the text "  x"
        // gives 2, the first character outside the set.
        if (member != skipMembers)
            return i;
    }
    return -1;
}

int32_t str::FindFirstOf(const str& set, int32_t start) const
{
    if (IsEmpty() || set.IsEmpty())
        return -1;
    int32_t clamped = ClampStart(start, TStrFlags());
    if (clamped >= Length())
        return -1;
    return FindFirstOfSet(set, clamped, false);
}

str& str::Replace(const str& what, const str& with, TStrFlags flags, int32_t start)
{
    Unshare();
    // An empty search text would match everywhere and never advance.
    if (IsEmpty() || what.IsEmpty())
        return *this;
    // Either argument may be this string. The copies then share its buffer, and the Unshare inside
    // the loop moves the edit to another one, so the search and replacement texts stay intact.
    str keepWhat(what);
    str keepWith(with);
    // The replacement needs the match position itself, whatever the caller asked of the search.
    TStrFlags findFlags(flags.bits & ~kStrIndexAfter);
    bool backward = flags.Has(kStrBackward);
    int32_t whatBytes = keepWhat.ByteLength();
    int32_t withBytes = keepWith.ByteLength();
    int32_t whatChars = keepWhat.Length();
    int32_t withChars = keepWith.Length();
    int32_t diff = withBytes - whatBytes;

    for (;;)
    {
        int32_t p = Find(keepWhat, findFlags, start);
        if (p < 0)
            break;
        Unshare();
        int32_t length = ByteLength();
        // Room is made before the offset and the pointer are worked out, because Reserve replaces
        // the buffer.
        if (diff > 0 && m_buf->capacity < static_cast<uint32_t>(length + diff + 1))
            Reserve(static_cast<uint32_t>(length + diff + 1));
        int32_t offset = m_buf->ByteOffsetOfChar(p);
        char* at = m_buf->text + offset;
        // Replacing "-" by "+++" in "a-b" moves "b" and the terminator from offset 2 to offset 4,
        // and the length grows from 3 to 5.
        if (diff != 0)
            std::memmove(at + withBytes, at + whatBytes,
                         static_cast<size_t>(length - offset - whatBytes) + 1);
        std::memcpy(at, keepWith.CStr(), static_cast<size_t>(withBytes));
        m_buf->byteLength = length + diff;
        if (m_buf->charCount >= 0)
            m_buf->charCount += withChars - whatChars;
        // Needed for a match at 0, where ByteOffsetOfChar leaves an older, later position in the
        // cache.
        if (m_buf->cachedIndex > p)
            m_buf->cachedIndex = m_buf->cachedOffset = 0;
        if (!flags.Has(kStrAll) || IsEmpty())
            break;
        if (backward)
        {
            // Below index 0 the start rules would wrap to the last character again.
            if (p == 0)
                break;
            start = p - 1;
        }
        else
        {
            // Continues behind the inserted text, so replacing "a" by "aa" does not find its own
            // output again.
            start = p + withChars;
        }
    }
    return *this;
}

// --- str: formatting -----------------------------------------------------------------------

str str::Format(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    str result = FormatV(format, args);
    va_end(args);
    return result;
}

str str::FormatV(const char* format, va_list args)
{
    char stack[kFormatStackBuffer];
    va_list again;
    // The first vsnprintf uses up args, so a second pass needs its own copy, which has to be ended
    // on each return path.
    va_copy(again, args);
    int count = std::vsnprintf(stack, sizeof stack, format, args);
    str result;
    if (count < 0)
    {
        // The runtime could not format at all (an impossible field width, say): the empty text.
        va_end(again);
        return result;
    }
    // The count leaves out the terminator, so 4095 bytes still fit on the stack and 4096 do not.
    if (count < kFormatStackBuffer)
    {
        va_end(again);
        result.Assign(stack, count);
        return result;
    }
    // The first pass has measured the text, so the second can print straight into a buffer of the
    // exact size.
    result.m_buf = NewBuffer(static_cast<uint32_t>(count) + 1);
    std::vsnprintf(result.m_buf->text, static_cast<size_t>(count) + 1, format, again);
    va_end(again);
    result.m_buf->byteLength = -1;
    result.m_buf->charCount = -1;
    return result;
}

bool StartsWith(const str& text, const char* prefix)
{
    // Compares bytes, case included, without the collate handler. An empty prefix matches, and a
    // text shorter than the prefix differs at its terminator.
    return std::strncmp(text.CStr(), prefix, std::strlen(prefix)) == 0;
}

} // namespace KW50
