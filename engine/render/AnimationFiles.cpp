/*
 * Turns 2D animation files, XML or a tagged little-endian binary layout, into the image names,
 * frames and timelines of a TAnimatedTextureData. The XML path walks the TinyXML tree from the
 * root attributes through the image and the frames to the timelines, whose jump targets are
 * resolved once their key frames are all in. The binary path is sequential: a TBoundedReader wraps
 * the open file and its reads move the file position, so the order of the read calls is the file
 * layout. Both paths write straight into the caller's data, so after a false result it can hold a
 * mix of new and earlier values.
 */
#include "engine/render/AnimationFiles.h"

#include "engine/foundation/FormatString.h"
#include "engine/foundation/LittleEndian.h"
#include "engine/foundation/Log.h"
#include "engine/foundation/TFile.h"
#include "engine/foundation/TSettings.h"
#include "engine/foundation/XmlFiles.h"
#include "engine/render/TAnimatedTextureData.h"
#include "engine/render/TKeyFramedAnimation.h"

#include <algorithm>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <tinyxml.h>
#include <vector>

namespace KW50
{

namespace
{

constexpr const char* kOldScriptSetting = "animreadoldscript";
constexpr const char* kDefaultTimelineName = "main";
constexpr const char* kPauseTime = "pause";
constexpr float kDefaultAlpha = 1.0f;
// Frames are numbered from 1 in the file.
constexpr int64_t kFirstFileFrame = 1;

// The tags of the binary format.
constexpr int32_t kTagSize = 4;
constexpr char kAnimTag[] = "ANIM";
constexpr char kImageTag[] = "IMGN";
constexpr char kFramesTag[] = "FRMS";
constexpr char kScriptTag[] = "SCRP";
// Version 1 has four unused floats after the image size; versions above 1 an alpha per frame.
constexpr int32_t kVersionWithSkippedFloats = 1;
constexpr int32_t kSkippedFloats = 4;
constexpr int32_t kFirstVersionWithAlpha = 2;
// The smallest frame record: six integers, the transform, an empty name and the anchor count (and the
// alpha from version 2 on); the smallest anchor: two integers and an empty name.
constexpr int32_t kValueSize = 4;
constexpr int32_t kFrameIntegers = 6;
// With six transform values this is (6 + 6 + 1 + 1) * 4 = 56 bytes; the alpha of later versions is
// added where the frame count is checked.
constexpr int32_t kSmallestFrameRecord =
    (kFrameIntegers + TAnimationFrame::kTransformValues + 1 + 1) * kValueSize;
constexpr int32_t kSmallestAnchorRecord = 3 * kValueSize;

constexpr const char* kNoSequenceMessage = "Animation %s does not contain a sequence node";
constexpr const char* kNoImageMessage = "Animation %s does not contain an img node";
constexpr const char* kNoFrameListMessage = "Animation %s does not contain a framelist node";
constexpr const char* kNoFramesMessage = "Animation %s does not contain any frames!";
constexpr const char* kBadBinaryMessage = "Animation file %s is truncated or malformed";

int32_t ClampToInt32(int64_t value)
{
    return static_cast<int32_t>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
}

// A decimal integer as the C library reads one (leading blanks, a sign, digits), held inside the int32
// range; 0 for a missing or empty text.
int64_t ParseInteger(const char* text)
{
    // A missing attribute arrives here as null, which strtoll must not be given.
    if (!text)
        return 0;
    const long long value = std::strtoll(text, nullptr, 10);
    // strtoll itself stops at the long long limits, so even a longer digit string ends at the
    // right bound: "99999999999" gives 2147483647. The 64-bit result lets a caller subtract before
    // narrowing.
    return std::clamp<long long>(value, INT32_MIN, INT32_MAX);
}

// A float held inside the float range (a text can spell a double that no float holds).
float ToFloat(double value)
{
    // strtod accepts "nan", and clamp would hand a NaN through because its comparisons are all
    // false.
    if (std::isnan(value))
        return 0.0f;
    // Converting a double outside the float range is undefined, so the clamp comes before the
    // cast: "1e300" becomes FLT_MAX, and so does "inf".
    return static_cast<float>(std::clamp(value, static_cast<double>(-FLT_MAX), static_cast<double>(FLT_MAX)));
}

float ParseFloat(const char* text)
{
    return text ? ToFloat(std::strtod(text, nullptr)) : 0.0f;
}

bool IsEmptyText(const char* text)
{
    return !text || !*text;
}

int32_t IntAttribute(const TiXmlElement& element, const char* name)
{
    return static_cast<int32_t>(ParseInteger(element.Attribute(name)));
}

str TextAttribute(const TiXmlElement& element, const char* name)
{
    const char* value = element.Attribute(name);
    return value ? str(value) : str();
}

// The message must hold exactly one %s, which takes the asset name.
void LogAnimationMessage(const char* message, const str& assetName)
{
    LogWrite(FormatStr(message, assetName));
}

// Up to six numbers separated by single blanks; parsing stops after the sixth or where no further blank
// follows. Values not given keep what the frame had.
void ParseTransform(const char* text, TAnimationFrame& frame)
{
    // Text "2 0 0" sets transform[0] to transform[2] and leaves the rest alone, because no blank
    // follows the third number.
    const char* at = text;
    for (int32_t i = 0; i < TAnimationFrame::kTransformValues; ++i)
    {
        frame.transform[i] = ParseFloat(at);
        at = std::strchr(at, ' ');
        if (!at)
            break;
        ++at;
    }
}

void ReadImageElement(const TiXmlElement& image, TAnimatedTextureData& data)
{
    // The presence of regx decides for both coordinates: a regy alone is ignored, and a regx alone
    // sets registrationY to 0.
    if (image.Attribute("regx"))
    {
        data.registrationX = IntAttribute(image, "regx");
        data.registrationY = IntAttribute(image, "regy");
    }
    // QueryIntAttribute leaves its target unchanged when the attribute is missing or not a number,
    // whereas IntAttribute would store 0.
    image.QueryIntAttribute("w", &data.sheetWidth);
    image.QueryIntAttribute("h", &data.sheetHeight);
    data.image = TextAttribute(image, "name");
    data.mask = TextAttribute(image, "mask");
}

// The previous frame is null for the first one. Only the registration point and the transform are
// inherited from it; position, size, name, alpha and anchors start afresh in each element.
void ReadFrameElement(const TiXmlElement& element, const TAnimationFrame* previous, TAnimationFrame& frame)
{
    frame.x = IntAttribute(element, "x");
    frame.y = IntAttribute(element, "y");
    frame.w = IntAttribute(element, "w");
    frame.h = IntAttribute(element, "h");
    frame.name = TextAttribute(element, "name");
    const char* alpha = element.Attribute("alpha");
    // ParseFloat would turn a missing alpha into 0, so missing and empty texts are caught first
    // and give 1.
    frame.alpha = IsEmptyText(alpha) ? kDefaultAlpha : ParseFloat(alpha);
    if (element.Attribute("regx"))
    {
        frame.registrationX = IntAttribute(element, "regx");
        frame.registrationY = IntAttribute(element, "regy");
    }
    else if (previous)
    {
        // Inheritance chains, since the previous frame already holds its own inherited values:
        // with regx 10 on frame 1 and none on frames 2 and 3, all three get 10.
        frame.registrationX = previous->registrationX;
        frame.registrationY = previous->registrationY;
    }
    // A short xform is not completed from the previous frame: values it leaves out keep what the
    // new frame was constructed with.
    if (const char* transform = element.Attribute("xform"))
        ParseTransform(transform, frame);
    else if (previous)
        std::copy(std::begin(previous->transform), std::end(previous->transform),
                  std::begin(frame.transform));

    frame.anchors.clear();
    for (const TiXmlElement* anchor = element.FirstChildElement("anchor"); anchor;
         anchor = anchor->NextSiblingElement("anchor"))
        frame.anchors.push_back(
            {TextAttribute(*anchor, "name"), IntAttribute(*anchor, "x"), IntAttribute(*anchor, "y")});
}

// A key-frame time: "pause", or milliseconds. Negative values other than the pause and the unset marks
// would run the timeline backwards; they count as no time.
int32_t ParseKeyFrameTime(const char* text)
{
    if (std::strcmp(text, kPauseTime) == 0)
        return T2dKeyFrame::kTimePause;
    // Text that is neither the pause word nor a number parses as 0. The pause word is matched
    // letter for letter, so "Pause" gives 0 too.
    const auto time = static_cast<int32_t>(ParseInteger(text));
    return time < T2dKeyFrame::kTimeUnset ? 0 : time;
}

T2dKeyFrame ReadKeyFrameElement(const TiXmlElement& element)
{
    T2dKeyFrame keyFrame;
    const char* frame = element.Attribute("frame");
    if (!IsEmptyText(frame))
    {
        keyFrame.command = T2dKeyFrame::kShowFrame;
        // File frame 1 becomes index 0. The subtraction is done in 64 bits and clamped afterwards,
        // so the lowest int32 value cannot wrap round to a large index.
        keyFrame.frame = ClampToInt32(ParseInteger(frame) - kFirstFileFrame);
    }
    keyFrame.name = TextAttribute(element, "name");
    // At most one of jump, switch, Lua and comment applies, in this order.
    const char* jump = element.Attribute("jumpto");
    const char* timeline = element.Attribute("switchtotimeline");
    const char* lua = element.Attribute("lua");
    const char* comment = element.Attribute("comment");
    if (!IsEmptyText(jump))
    {
        // Replaces a show-frame command set above, and the frame index goes back to 0, so a frame
        // attribute beside a jump has no effect. The target is still a name here; ReadTimeline has
        // it resolved later.
        keyFrame.command = T2dKeyFrame::kJump;
        keyFrame.target = jump;
        keyFrame.frame = 0;
    }
    else if (!IsEmptyText(timeline))
    {
        keyFrame.command = T2dKeyFrame::kSwitchTimeline;
        keyFrame.target = timeline;
        keyFrame.frame = 0;
    }
    else if (!IsEmptyText(lua))
    {
        // Unlike jump and switch, this keeps the index of a frame attribute: frame 3 with a lua
        // text gives the command kLua and frame 2. A comment behaves the same way.
        keyFrame.command = T2dKeyFrame::kLua;
        keyFrame.target = lua;
    }
    else if (!IsEmptyText(comment))
    {
        keyFrame.command = T2dKeyFrame::kComment;
        keyFrame.target = comment;
    }
    const char* time = element.Attribute("time");
    if (!IsEmptyText(time))
        keyFrame.time = ParseKeyFrameTime(time);
    return keyFrame;
}

// Reads the binary format with every read checked against the bytes left in the file.
class TBoundedReader
{
public:
    // Holds a reference, so the file must outlive the reader. The size is taken once, and later
    // checks measure against it.
    explicit TBoundedReader(TFile& file) : m_file(file), m_size(file.GetSize()) {}

    int32_t Remaining() { return std::max(m_size - m_file.Tell(), 0); }

    bool Bytes(void* out, int32_t count)
    {
        // The order matters: a negative count is refused before it reaches Read, and a read that
        // delivers fewer bytes than asked counts as a failure.
        return count >= 0 && count <= Remaining() && m_file.Read(out, count) == count;
    }
    bool Int(int32_t& value)
    {
        uint8_t bytes[kValueSize];
        if (!Bytes(bytes, kValueSize))
            return false;
        // The value is put together from little-endian bytes, so the result does not depend on the
        // byte order of the machine. On failure the caller's value stays as it was.
        value = ReadInt32LE(bytes);
        return true;
    }
    bool Float(float& value)
    {
        uint8_t bytes[kValueSize];
        if (!Bytes(bytes, kValueSize))
            return false;
        const uint32_t bits = ReadUInt32LE(bytes);
        // Copies the bit pattern, as a pointer cast between the two types would break the aliasing
        // rules.
        std::memcpy(&value, &bits, sizeof value);
        return true;
    }
    // A byte count followed by that many bytes; a count of 0 or less is the empty string.
    bool String(str& value)
    {
        int32_t count = 0;
        if (!Int(count))
            return false;
        if (count <= 0)
        {
            value = str();
            return true;
        }
        // Checked before the vector is allocated, so a corrupt count cannot ask for up to 2 GB of
        // memory. Bytes repeats the check, but only after the allocation.
        if (count > Remaining())
            return false;
        std::vector<char> bytes(static_cast<size_t>(count));
        if (!Bytes(bytes.data(), count))
            return false;
        // The bytes carry no terminating zero, so the constructor that takes a length is needed.
        value = str(bytes.data(), count);
        return true;
    }
    // Reads four bytes; true when they are the tag.
    bool Tag(const char* tag)
    {
        char bytes[kTagSize];
        // The four bytes are consumed even when they do not match; there is no way back to try
        // another tag.
        return Bytes(bytes, kTagSize) && std::memcmp(bytes, tag, kTagSize) == 0;
    }
    // True when a count of records of at least the given size fits in what is left.
    bool Fits(int32_t count, int32_t recordSize) { return count <= Remaining() / recordSize; }

private:
    TFile& m_file;
    int32_t m_size;
};

// Expects the reader at the start of a record. The registration point comes before the rectangle,
// and the alpha, where the version has one, sits between the rectangle and the transform.
bool ReadBinaryFrame(TBoundedReader& reader, int32_t version, TAnimationFrame& frame)
{
    if (!reader.Int(frame.registrationX) || !reader.Int(frame.registrationY) || !reader.Int(frame.x) ||
        !reader.Int(frame.y) || !reader.Int(frame.w) || !reader.Int(frame.h))
        return false;
    frame.alpha = kDefaultAlpha;
    if (version >= kFirstVersionWithAlpha && !reader.Float(frame.alpha))
        return false;
    for (float& value : frame.transform)
        if (!reader.Float(value))
            return false;
    int32_t anchorCount = 0;
    if (!reader.String(frame.name) || !reader.Int(anchorCount))
        return false;
    frame.anchors.clear();
    if (anchorCount <= 0)
        return true;
    // Bounds the count before the resize below. With 100 bytes left and 12 per anchor at least, up
    // to 8 anchors pass and 9 are refused.
    if (!reader.Fits(anchorCount, kSmallestAnchorRecord))
        return false;
    frame.anchors.resize(static_cast<size_t>(anchorCount));
    for (TAnimationAnchor& anchor : frame.anchors)
        if (!reader.Int(anchor.x) || !reader.Int(anchor.y) || !reader.String(anchor.name))
            return false;
    return true;
}

bool ReadBinaryContent(TBoundedReader& reader, TAnimatedTextureData& data)
{
    int32_t ignored = 0;
    int32_t version = 0;
    if (!reader.Tag(kAnimTag) || !reader.Int(ignored) || !reader.Int(version) ||
        !reader.String(data.animationName) || !reader.String(data.source))
        return false;
    if (!reader.Tag(kImageTag) || !reader.Int(data.registrationX) || !reader.Int(data.registrationY) ||
        !reader.Int(data.sheetWidth) || !reader.Int(data.sheetHeight))
        return false;
    // The values are dropped, but they have to be read, or the image name that follows would start
    // 16 bytes too early.
    if (version == kVersionWithSkippedFloats)
    {
        float skipped[kSkippedFloats];
        for (float& value : skipped)
            if (!reader.Float(value))
                return false;
    }
    int32_t frameCount = 0;
    if (!reader.String(data.image) || !reader.String(data.mask) || !reader.Tag(kFramesTag) ||
        !reader.Int(frameCount))
        return false;

    data.frames.clear();
    // A count of 0 or less is accepted: the frame list ends up empty and the largest sizes keep
    // their earlier values.
    if (frameCount > 0)
    {
        const int32_t recordSize =
            kSmallestFrameRecord + (version >= kFirstVersionWithAlpha ? kValueSize : 0);
        // With six transform values and 115 bytes left, version 1 allows 115 / 56 = 2 frames and
        // version 2 allows 115 / 60 = 1.
        if (!reader.Fits(frameCount, recordSize))
            return false;
        data.frames.resize(static_cast<size_t>(frameCount));
        data.maxFrameWidth = 0;
        data.maxFrameHeight = 0;
        for (TAnimationFrame& frame : data.frames)
        {
            if (!ReadBinaryFrame(reader, version, frame))
                return false;
            data.maxFrameWidth = std::max(data.maxFrameWidth, frame.w);
            data.maxFrameHeight = std::max(data.maxFrameHeight, frame.h);
        }
    }

    // A file without a script (also one that ends here) plays its frames in order; the format carries
    // no timelines.
    if (reader.Remaining() >= kTagSize && reader.Tag(kScriptTag))
        return reader.String(data.script);
    // Also reached when the bytes left do not begin with the script tag; they are ignored and the
    // file still counts as read.
    data.needsDefaultTimeline = true;
    return true;
}

} // namespace

bool IsOldScriptMode()
{
    // A local static is initialised once, even when several threads ask for the first time
    // together.
    static const bool on = IsSettingEnabled(kOldScriptSetting);
    return on;
}

bool ReadXmlAnimation(const str& path, const str& assetName, TAnimatedTextureData& data)
{
    TiXmlDocument document;
    // A file that fails to load and one without a root element end in the same message. The name
    // of the root tag is not checked.
    const bool parsed = LoadXmlDocument(document, path);
    data.timelines.clear();
    const TiXmlElement* root = parsed ? document.RootElement() : nullptr;
    if (!root)
    {
        LogAnimationMessage(kNoSequenceMessage, assetName);
        return false;
    }
    data.animationName = TextAttribute(*root, "name");
    data.source = TextAttribute(*root, "source");

    const TiXmlElement* image = root->FirstChildElement("img");
    if (!image)
    {
        LogAnimationMessage(kNoImageMessage, assetName);
        return false;
    }
    ReadImageElement(*image, data);

    const TiXmlElement* frameList = root->FirstChildElement("framelist");
    if (!frameList)
    {
        LogAnimationMessage(kNoFrameListMessage, assetName);
        return false;
    }
    // Counting first lets a list without frames be refused before the old frames are cleared, and
    // gives the size to reserve.
    size_t frameCount = 0;
    for (const TiXmlElement* frame = frameList->FirstChildElement("frame"); frame;
         frame = frame->NextSiblingElement("frame"))
        ++frameCount;
    if (frameCount == 0)
    {
        LogAnimationMessage(kNoFramesMessage, assetName);
        return false;
    }

    data.frames.clear();
    data.frames.reserve(frameCount);
    data.maxFrameWidth = 0;
    data.maxFrameHeight = 0;
    for (const TiXmlElement* element = frameList->FirstChildElement("frame"); element;
         element = element->NextSiblingElement("frame"))
    {
        // Points into the vector, so it is fetched anew in each round and not used after the
        // push_back, which may move the elements.
        const TAnimationFrame* previous = data.frames.empty() ? nullptr : &data.frames.back();
        TAnimationFrame frame;
        ReadFrameElement(*element, previous, frame);
        data.maxFrameWidth = std::max(data.maxFrameWidth, frame.w);
        data.maxFrameHeight = std::max(data.maxFrameHeight, frame.h);
        data.frames.push_back(std::move(frame));
    }

    data.needsDefaultTimeline = root->FirstChildElement("timeline") == nullptr;
    for (const TiXmlElement* element = root->FirstChildElement("timeline"); element;
         element = element->NextSiblingElement("timeline"))
    {
        std::shared_ptr<TKeyFramedAnimation> timeline = ReadTimeline(*element);
        // A later timeline of the same name replaces the earlier one; two without a name both
        // become "main", and the last stays.
        data.timelines[timeline->GetName()] = timeline;
    }

    if (IsOldScriptMode())
    {
        if (const TiXmlElement* script = root->FirstChildElement("script"))
        {
            const char* text = script->Attribute("luascript");
            // The attribute wins over the element's text. GetText can itself return null, which
            // gives an empty script.
            if (IsEmptyText(text))
                text = script->GetText();
            data.script = text ? str(text) : str();
        }
    }
    return true;
}

std::shared_ptr<TKeyFramedAnimation> ReadTimeline(const TiXmlElement& element)
{
    const char* name = element.Attribute("name");
    auto timeline = std::make_shared<TKeyFramedAnimation>(
        IsEmptyText(name) ? str(kDefaultTimelineName) : str(name), IntAttribute(element, "frametime"));
    for (const TiXmlElement* keyFrame = element.FirstChildElement("keyframe"); keyFrame;
         keyFrame = keyFrame->NextSiblingElement("keyframe"))
        timeline->GetKeyFrames().PushBack(ReadKeyFrameElement(*keyFrame));
    // Has to follow the loop, because a jump may name a key frame that comes further down in the
    // element.
    timeline->ResolveJumpTargets();
    return timeline;
}

bool ReadBinaryAnimation(const str& path, TAnimatedTextureData& data)
{
    TFile file;
    // A file that cannot be opened returns false without a log line here; only content that fails
    // to read is logged, under its path.
    if (!file.Open(path, kFileModeRead))
        return false;
    TBoundedReader reader(file);
    const bool read = ReadBinaryContent(reader, data);
    file.Close();
    if (!read)
        LogWrite(FormatStr(kBadBinaryMessage, path));
    return read;
}

} // namespace KW50
