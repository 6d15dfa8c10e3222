// mvec-font: converts a TrueType font into the engine's ".mvec" vector font ("MVC4"), or into a C++
// source that holds such a font as constant data (when the output name ends in ".cpp").
//
// The outlines are read unhinted in font units with FreeType; TrueType outlines are quadratic like the
// format's curves. One em becomes 100 font units; coordinates are stored as 1/128 of a font unit, y
// growing downwards. Every glyph is one style group filled with style 1 (the text colour).
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include FT_BBOX_H

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

namespace
{

const char kUsage[] =
    "usage: mvec-font [--chars RANGES] INPUT.ttf OUTPUT\n"
    "Writes the glyphs of the character codes in RANGES (default 32-126,173: printable ASCII and the soft\n"
    "hyphen) as an \".mvec\" font; an OUTPUT ending in \".cpp\" becomes a C++ source with the font's bytes.\n"
    "RANGES is a comma-separated list of codes and FIRST-LAST ranges, decimal.\n";

const char kDefaultRanges[] = "32-126,173";
constexpr double kUnitsPerEm = 100.0;
constexpr double kStoredPerUnit = 128.0;
constexpr size_t kHeaderSize = 12;
constexpr size_t kRecordSize = 18;
constexpr uint8_t kCommandGroup = 1;
constexpr uint8_t kCommandLeftFill = 2;
constexpr uint8_t kCommandMove = 4;
constexpr uint8_t kCommandLine = 5;
constexpr uint8_t kCommandCurve = 6;
constexpr uint8_t kCommandEnd = 8;
constexpr uint8_t kTextStyle = 1;
constexpr int kBytesPerSourceLine = 16;

struct TGlyph
{
    uint32_t code = 0;
    int16_t left = 0, right = 0, top = 0, bottom = 0, advance = 0;
    std::vector<uint8_t> program;
};

// Decomposition state: FreeType hands out points in font units, y up.
struct TWriter
{
    std::vector<uint8_t>* program = nullptr;
    double scale = 1.0;
    bool overflow = false;
    bool cubic = false;
    FT_Vector pen{0, 0};

    int16_t Stored(double value)
    {
        const double stored = std::round(value * scale * kStoredPerUnit);
        if (stored < INT16_MIN || stored > INT16_MAX)
        {
            overflow = true;
            return 0;
        }
        return static_cast<int16_t>(stored);
    }
    void Point(double x, double y)
    {
        for (int16_t value : {Stored(x), Stored(-y)})
        {
            program->push_back(static_cast<uint8_t>(static_cast<uint16_t>(value) & 0xFF));
            program->push_back(static_cast<uint8_t>(static_cast<uint16_t>(value) >> 8));
        }
    }
};

int MoveTo(const FT_Vector* to, void* user)
{
    auto* w = static_cast<TWriter*>(user);
    w->program->push_back(kCommandMove);
    w->Point(to->x, to->y);
    w->pen = *to;
    return 0;
}

int LineTo(const FT_Vector* to, void* user)
{
    auto* w = static_cast<TWriter*>(user);
    w->program->push_back(kCommandLine);
    w->Point(to->x, to->y);
    w->pen = *to;
    return 0;
}

int ConicTo(const FT_Vector* control, const FT_Vector* to, void* user)
{
    auto* w = static_cast<TWriter*>(user);
    w->program->push_back(kCommandCurve);
    w->Point(control->x, control->y);
    w->Point(to->x, to->y);
    w->pen = *to;
    return 0;
}

// TrueType has no cubic curves; other outline formats are approximated by one quadratic whose control
// point is the mean of the two cubic handles' extensions.
int CubicTo(const FT_Vector* c1, const FT_Vector* c2, const FT_Vector* to, void* user)
{
    auto* w = static_cast<TWriter*>(user);
    w->cubic = true;
    const double cx = (3.0 * (c1->x + c2->x) - w->pen.x - to->x) / 4.0;
    const double cy = (3.0 * (c1->y + c2->y) - w->pen.y - to->y) / 4.0;
    w->program->push_back(kCommandCurve);
    w->Point(cx, cy);
    w->Point(to->x, to->y);
    w->pen = *to;
    return 0;
}

bool ParseRanges(const std::string& text, std::vector<uint32_t>& codes)
{
    size_t at = 0;
    while (at < text.size())
    {
        size_t end = text.find(',', at);
        if (end == std::string::npos)
            end = text.size();
        const std::string item = text.substr(at, end - at);
        const size_t dash = item.find('-');
        char* stop = nullptr;
        const unsigned long first = std::strtoul(item.c_str(), &stop, 10);
        unsigned long last = first;
        if (dash != std::string::npos)
            last = std::strtoul(item.c_str() + dash + 1, &stop, 10);
        if (item.empty() || *stop != '\0' || last < first || last > 0x10FFFF)
            return false;
        for (unsigned long code = first; code <= last; ++code)
            codes.push_back(static_cast<uint32_t>(code));
        at = end + 1;
    }
    std::sort(codes.begin(), codes.end());
    codes.erase(std::unique(codes.begin(), codes.end()), codes.end());
    return !codes.empty();
}

void PutU16(std::vector<uint8_t>& out, size_t at, uint16_t value)
{
    out[at] = static_cast<uint8_t>(value & 0xFF);
    out[at + 1] = static_cast<uint8_t>(value >> 8);
}

void PutU32(std::vector<uint8_t>& out, size_t at, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        out[at + static_cast<size_t>(i)] = static_cast<uint8_t>(value >> (8 * i));
}

std::vector<uint8_t> BuildFont(const std::vector<TGlyph>& glyphs)
{
    std::vector<uint8_t> out(kHeaderSize + kRecordSize * glyphs.size(), 0);
    out[0] = 'M';
    out[1] = 'V';
    out[2] = 'C';
    out[3] = '4';
    PutU16(out, 4, static_cast<uint16_t>(glyphs.size()));
    for (size_t i = 0; i < glyphs.size(); ++i)
    {
        const TGlyph& g = glyphs[i];
        const size_t record = kHeaderSize + kRecordSize * i;
        PutU32(out, record, g.code);
        PutU16(out, record + 4, static_cast<uint16_t>(g.left));
        PutU16(out, record + 6, static_cast<uint16_t>(g.right));
        PutU16(out, record + 8, static_cast<uint16_t>(g.top));
        PutU16(out, record + 10, static_cast<uint16_t>(g.bottom));
        PutU16(out, record + 12, static_cast<uint16_t>(g.advance));
        PutU32(out, record + 14, static_cast<uint32_t>(out.size()));
        out.insert(out.end(), g.program.begin(), g.program.end());
    }
    return out;
}

std::string BaseName(const std::string& path)
{
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool WriteSource(const std::string& path, const std::string& input, const std::string& ranges,
                 const std::vector<uint8_t>& font, size_t glyphCount)
{
    std::ofstream file(path, std::ios::binary);
    if (!file)
        return false;
    file
        << "// The built-in vector font: glyphs " << ranges << " of " << BaseName(input)
        << " (Debian package fonts-dejavu-core),\n"
        << "// " << glyphCount << " glyphs, " << font.size()
        << " bytes. Licence: assets/fonts/LICENSE-DejaVu.txt.\n"
        << "// Generated by tools/mvec-font; do not edit. To regenerate, build the target mvec-font and run\n"
        << "// from the repository root (assets/fonts/default.mvec is made the same way):\n"
        << "//   mvec-font " << (ranges == kDefaultRanges ? std::string() : "--chars " + ranges + " ")
        << "/usr/share/fonts/truetype/dejavu/" << BaseName(input) << " engine/render/BuiltInFont.cpp\n"
        << "#include \"engine/render/BuiltInFont.h\"\n\n"
        << "namespace KW50\n{\n\nnamespace\n{\n"
        << "// clang-format off\n"
        << "constexpr uint8_t kData[" << font.size() << "] = {\n";
    char byte[8];
    for (size_t i = 0; i < font.size(); ++i)
    {
        if (i % kBytesPerSourceLine == 0)
            file << "    ";
        std::snprintf(byte, sizeof(byte), "0x%02x,", font[i]);
        file << byte;
        file << ((i % kBytesPerSourceLine == kBytesPerSourceLine - 1 || i + 1 == font.size()) ? "\n" : " ");
    }
    file << "};\n"
         << "// clang-format on\n"
         << "} // namespace\n\n"
         << "const uint8_t* GetBuiltInFontData()\n{\n    return kData;\n}\n\n"
         << "size_t GetBuiltInFontSize()\n{\n    return sizeof(kData);\n}\n\n"
         << "} // namespace KW50\n";
    return static_cast<bool>(file);
}

} // namespace

int main(int argc, char** argv)
{
    std::string ranges = kDefaultRanges;
    std::vector<std::string> paths;
    for (int i = 1; i < argc; ++i)
    {
        const std::string argument = argv[i];
        if (argument == "--chars" && i + 1 < argc)
            ranges = argv[++i];
        else
            paths.push_back(argument);
    }
    std::vector<uint32_t> codes;
    if (paths.size() != 2 || !ParseRanges(ranges, codes))
    {
        std::fputs(kUsage, stderr);
        return 2;
    }
    const std::string& input = paths[0];
    const std::string& output = paths[1];

    FT_Library library = nullptr;
    FT_Face face = nullptr;
    if (FT_Init_FreeType(&library) != 0 || FT_New_Face(library, input.c_str(), 0, &face) != 0)
    {
        std::fprintf(stderr, "mvec-font: cannot read %s\n", input.c_str());
        return 1;
    }
    if (!FT_IS_SCALABLE(face) || face->units_per_EM == 0)
    {
        std::fprintf(stderr, "mvec-font: %s has no outlines\n", input.c_str());
        return 1;
    }

    TWriter writer;
    writer.scale = kUnitsPerEm / face->units_per_EM;
    const FT_Outline_Funcs funcs = {MoveTo, LineTo, ConicTo, CubicTo, 0, 0};
    std::vector<TGlyph> glyphs;
    bool hasW = false;
    for (uint32_t code : codes)
    {
        const FT_UInt index = FT_Get_Char_Index(face, code);
        if (index == 0)
            continue;
        if (FT_Load_Glyph(face, index, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) != 0 ||
            face->glyph->format != FT_GLYPH_FORMAT_OUTLINE)
        {
            std::fprintf(stderr, "mvec-font: glyph of code %u cannot be loaded; left out\n", code);
            continue;
        }
        TGlyph glyph;
        glyph.code = code;
        FT_Outline& outline = face->glyph->outline;
        glyph.program = {kCommandGroup, kCommandLeftFill, kTextStyle};
        writer.program = &glyph.program;
        if (outline.n_points > 0)
        {
            FT_Outline_Decompose(&outline, &funcs, &writer);
            FT_BBox box;
            FT_Outline_Get_BBox(&outline, &box);
            glyph.left = writer.Stored(box.xMin);
            glyph.right = writer.Stored(box.xMax);
            glyph.top = writer.Stored(-box.yMax);
            glyph.bottom = writer.Stored(-box.yMin);
        }
        glyph.program.push_back(kCommandEnd);
        glyph.advance = writer.Stored(face->glyph->metrics.horiAdvance);
        hasW = hasW || code == 'W';
        glyphs.push_back(std::move(glyph));
    }
    if (writer.overflow)
    {
        std::fputs("mvec-font: a coordinate does not fit the format\n", stderr);
        return 1;
    }
    if (writer.cubic)
        std::fputs("mvec-font: cubic curves were approximated by quadratic ones\n", stderr);
    if (!hasW)
        std::fputs("mvec-font: warning: the font has no \"W\", which gives the ascent\n", stderr);
    if (glyphs.empty() || glyphs.size() > UINT16_MAX)
    {
        std::fputs("mvec-font: no glyphs, or too many for the format\n", stderr);
        return 1;
    }
    const std::vector<uint8_t> font = BuildFont(glyphs);
    FT_Done_Face(face);
    FT_Done_FreeType(library);

    const bool source = output.size() > 4 && output.compare(output.size() - 4, 4, ".cpp") == 0;
    bool written = false;
    if (source)
    {
        written = WriteSource(output, input, ranges, font, glyphs.size());
    }
    else
    {
        std::ofstream file(output, std::ios::binary);
        file.write(reinterpret_cast<const char*>(font.data()), static_cast<std::streamsize>(font.size()));
        written = static_cast<bool>(file);
    }
    if (!written)
    {
        std::fprintf(stderr, "mvec-font: cannot write %s\n", output.c_str());
        return 1;
    }
    std::printf("%s: %zu glyphs, %zu bytes\n", output.c_str(), glyphs.size(), font.size());
    return 0;
}
