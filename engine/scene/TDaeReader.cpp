/*
 * Turns a parsed COLLADA tree into meshes, skin meshes, effects, models and skeletal animations,
 * all within the constructor. Geometries are read first; visual scenes then place them and pull in
 * controllers, materials and skeletons on demand; animations come last. The stages meet in maps
 * keyed by document ids: an element is read into a map, and a later one finds it there by
 * reference. A refused element is logged and marks the load as failed, while reading goes on with
 * its neighbours, so the lists end up with whatever could be built.
 */
#include "engine/scene/TDaeReader.h"

#include "engine/foundation/Log.h"
#include "engine/foundation/TAssetManager.h"
#include "engine/foundation/TColor.h"
#include "engine/foundation/TColor32.h"
#include "engine/render/RenderTypes.h"
#include "engine/render/TMaterial.h"
#include "engine/render/TTexture.h"
#include "engine/render/TextureLookup.h"
#include "engine/scene/DaeParsing.h"
#include "engine/scene/T3dEffect.h"
#include "engine/scene/TBone.h"
#include "engine/scene/TMeshImpl.h"
#include "engine/scene/TModel.h"
#include "engine/scene/TSkeletalAnimation.h"
#include "engine/scene/TSkeleton.h"
#include "engine/scene/TSkinMesh.h"
#include "engine/scene/TSkinRecord.h"
#include "engine/scene/TSkinnedModel.h"

#include <algorithm>
#include <array>
#include <cfloat>
#include <climits>
#include <cmath>
#include <tinyxml.h>

namespace KW50
{

namespace
{

constexpr uint32_t kDaeFolderSeparator = '/';
constexpr uint32_t kDaeOtherSeparator = '\\';
constexpr uint32_t kDaeRootMark = ':';
constexpr uint32_t kElementMark = '(';
constexpr const char* kTexturesFolderName = "textures";
// The joint name of a skeleton node without "sid".
constexpr const char* kNoJointName = "NOT_A_BONE";
// Every animation library becomes an animation of this name.
constexpr const char* kAnimationName = "animation";
// The key component of an input that a primitive does not have.
constexpr int32_t kAbsentIndex = INT_MIN;
// 16-bit indices reach this many vertices.
constexpr int32_t kMaxMeshVertices = 65536;
constexpr int32_t kMatrixValues = 16;
constexpr int32_t kDaeMatrixSize = 4;
constexpr int32_t kColorChannels = 4;
constexpr int32_t kAlphaComponent = 3;

// The first "name" child's first "leaf" child of a shading element, or null.
const TiXmlElement* FindParam(const TiXmlElement& shading, const char* name, const char* leaf)
{
    const TiXmlElement* param = shading.FirstChildElement(name);
    return param ? param->FirstChildElement(leaf) : nullptr;
}

// The four numbers of the "color" of a shading parameter; 0 for each one that is missing.
TColor ReadColorParam(const TiXmlElement& shading, const char* name)
{
    std::vector<float> values;
    if (const TiXmlElement* color = FindParam(shading, name, "color"))
        ParseDaeFloats(color->GetText(), 1.0f, kColorChannels, values);
    // Fills up without touching the numbers that were read: "1 0 0" becomes (1, 0, 0, 0), with an
    // alpha of 0, and a parameter without "color" becomes all zeros.
    values.resize(kColorChannels, 0.0f);
    return TColor(values[0], values[1], values[2], values[3]);
}

// The number of the "float" of a shading parameter; 0 when it is missing.
float ReadFloatParam(const TiXmlElement& shading, const char* name)
{
    std::vector<float> values;
    if (const TiXmlElement* value = FindParam(shading, name, "float"))
        ParseDaeFloats(value->GetText(), 1.0f, 1, values);
    return values.empty() ? 0.0f : values[0];
}

// The text of the first child of the name; empty without one.
str ChildText(const TiXmlElement& element, const char* name)
{
    const TiXmlElement* child = element.FirstChildElement(name);
    return child ? GetDaeText(*child) : str();
}

bool IsSemantic(const TiXmlElement& input, const char* semantic)
{
    const char* value = input.Attribute("semantic");
    return value && str(value) == str(semantic);
}

// The image file name of an "init_from" text: what follows its last folder separator. Empty when what is
// left could leave the textures folder (".", "..", or a drive or scheme prefix).
str ImageFileName(const str& text)
{
    str path = text;
    // With both kinds of separator made one, a single backward search finds the last folder:
    // "C:\art\wood.png" and "../art/wood.png" both give "wood.png". "C:wood.png" has no separator,
    // keeps its colon and is turned away by the test below.
    path.Replace(str("\\"), str("/"), kStrAll);
    const int32_t slash = path.FindChar(kDaeFolderSeparator, kStrBackward);
    const str file = slash < 0 ? path : path.Substr(slash + 1);
    if (file.IsEmpty() || file == str(".") || file == str("..") || file.FindChar(kDaeRootMark) >= 0 ||
        file.FindChar(kDaeOtherSeparator) >= 0)
        return str();
    return file;
}

// The matrix of an animation key taken apart: the translation column, the row lengths as the scale and
// the normalised rows as the rotation (exact for rotations with a uniform scale).
void DecomposeKey(const TMat4& matrix, TQuat& rotation, TVec3& translation, TVec3& scale)
{
    TMat4 m = matrix;
    translation = TVec3(m.row[0].w, m.row[1].w, m.row[2].w);
    float lengths[3];
    for (int r = 0; r < 3; ++r)
    {
        // The translation shares the row with the rotation part and must be out of it before the
        // length is taken. A row (0, 2, 0, 5) gives translation 5, scale 2 and the unit row (0, 1,
        // 0, 0). A row of length 0 is left as it is, which avoids a division by zero.
        m.row[r].w = 0.0f;
        lengths[r] = m.row[r].Length();
        if (lengths[r] != 0.0f)
            m.row[r] /= lengths[r];
    }
    scale = TVec3(lengths[0], lengths[1], lengths[2]);
    TQuat q;
    QuatFromMatrix(q, m);
    // Rows that are not at right angles to each other, or are rounded, do not give a quaternion of
    // length 1, so it is normalised before it is stored.
    TVec4 v = q.AsVec4();
    v.Normalize();
    rotation = TQuat(v);
}

// Ties a primitive element's name to the type of the mesh built from it. ReadMesh walks the table,
// so its order, and not the document's, decides the order of a geometry's meshes.
struct TPrimitiveKind
{
    const char* element;
    TPrimitiveType type;
};

// The primitive elements in the order they are read.
constexpr TPrimitiveKind kPrimitiveKinds[] = {
    {"triangles", kPrimitiveTriangleList},  {"trifans", kPrimitiveTriangleFan},
    {"tristrips", kPrimitiveTriangleStrip}, {"lines", kPrimitiveLineList},
    {"linestrips", kPrimitiveLineStrip},
};

// Corners per counted primitive of the list types; 0 for strips and fans, which take their whole "p".
int32_t CornersPerPrimitive(TPrimitiveType type)
{
    switch (type)
    {
    case kPrimitiveTriangleList:
        return 3;
    case kPrimitiveLineList:
        return 2;
    default:
        return 0;
    }
}

// The shading elements of a technique, in the order they are looked for.
constexpr const char* kShadingElements[] = {"lambert", "constant", "phong", "blinn"};
constexpr const char* kFlatShading = "constant";

} // namespace

// Reads the whole document before it returns. Without a given textures folder, the one beside the
// scene is used: base name "scenes/car" gives "scenes/textures", and "car", having no folder,
// gives "textures". The root element is kept for the later stages and has to stay alive while they
// run.
TDaeReader::TDaeReader(const str& baseName, const TiXmlElement& root, const str& texturesFolder)
    : m_baseName(baseName), m_texturesFolder(texturesFolder), m_root(root)
{
    if (m_texturesFolder.IsEmpty())
    {
        const int32_t slash = baseName.FindChar(kDaeFolderSeparator, kStrBackward);
        m_texturesFolder = (slash < 0 ? str() : baseName.Substr(0, slash + 1)) + str(kTexturesFolderName);
    }
    // ReadImage puts its own separator between folder and file name, so one at the end of the
    // folder is taken off here.
    if (m_texturesFolder.IsNotEmpty() &&
        m_texturesFolder.CharAt(m_texturesFolder.Length() - 1) == kDaeFolderSeparator)
        m_texturesFolder = m_texturesFolder.Substr(0, m_texturesFolder.Length() - 1);

    const TiXmlElement* asset = root.FirstChildElement("asset");
    const TiXmlElement* unit = asset ? asset->FirstChildElement("unit") : nullptr;
    double meter = 0.0;
    // The factor is applied to positions and to the translations of matrices: with a meter of
    // 0.01, a coordinate of 250 becomes 2.5. The upper bound is tested before the value is
    // narrowed to float, and the sign after it, because a value such as 1e-60 is above zero as a
    // double but 0 as a float.
    if (unit && unit->QueryDoubleAttribute("meter", &meter) == TIXML_SUCCESS)
    {
        // A unit of zero, below zero or not a number would flatten, mirror or erase every position.
        if (std::isfinite(meter) && meter <= FLT_MAX && static_cast<float>(meter) > 0.0f)
            m_unitScale = static_cast<float>(meter);
        else
            LogRefusal(str::Format("unit of %g metres ignored", meter));
    }
    // "up_axis" is not read: the document's axes are kept.

    m_success &= ReadGeometries();
    // Scenes need the geometries in place: InstanceGeometry searches m_geometries and never reads
    // a geometry itself. The right side of each &= is evaluated before m_success is read, so a
    // refusal logged deep inside the call is not overwritten by a true result.
    m_success &= ReadScenes();
    m_success &= ReadAnimationLibraries();
}

TDaeReader::~TDaeReader() = default;

// Clears m_success itself, not just through the callers' return values: some callers log a refusal
// and then carry on with a true result, as ReadAnimation does for a channel without key times.
void TDaeReader::LogRefusal(const str& what)
{
    LogWrite(str::Format("ERROR: Collada File %s: %s", m_baseName.CStr(), what.CStr()));
    m_success = false;
}

// ---- Geometry, sources and accessors ---------------------------------------------------------------------

bool TDaeReader::ReadSource(const TiXmlElement& source)
{
    // The accessors of geometries, skins and animations all go into the one m_sources, where
    // inputs look them up by id. A source therefore has to be read before an input that names it
    // is resolved.
    if (m_sources.ReadSource(source))
        return true;
    LogRefusal(str::Format("source %s cannot be read (a count out of range, fewer values than its count, "
                           "or an accessor of no array)",
                           GetDaeAttribute(source, "id").CStr()));
    return false;
}

const TDaeAccessor* TDaeReader::FindFloatAccessor(const TiXmlElement& input) const
{
    return m_sources.FindFloatAccessor(GetDaeReference(GetDaeAttribute(input, "source")));
}

const TDaeAccessor* TDaeReader::FindNameAccessor(const TiXmlElement& input) const
{
    return m_sources.FindNameAccessor(GetDaeReference(GetDaeAttribute(input, "source")));
}

// Reads every item of the accessor as a 4 x 4 matrix, row by row. A false result leaves the list
// empty. It can also be empty with a true result, when the stride is 16 but no component is used,
// so a caller that needs a certain number of matrices has to compare the size.
bool TDaeReader::ReadMatrixList(const TDaeAccessor& accessor, float scale, std::vector<TMat4>& out) const
{
    out.clear();
    if (accessor.GetStride() == kMatrixValues && accessor.GetComponentCount() == 0)
        return true;
    if (accessor.GetComponentCount() < kMatrixValues || !accessor.HasAllItems())
        return false;
    out.resize(static_cast<size_t>(accessor.GetCount()));
    for (int32_t i = 0; i < accessor.GetCount(); ++i)
    {
        TMat4& m = out[static_cast<size_t>(i)];
        for (int32_t r = 0; r < kDaeMatrixSize; ++r)
        {
            // The sixteen values run along the rows: row 1 starts at component 4, and its last
            // value, component 7, is the translation in y.
            const int32_t first = r * kDaeMatrixSize;
            m.row[r] = TVec4(accessor.GetFloat(i, first), accessor.GetFloat(i, first + 1),
                             accessor.GetFloat(i, first + 2), accessor.GetFloat(i, first + 3));
        }
        // Positions are multiplied by the document's unit, so translations have to be scaled by
        // the same factor to stay in step with them. Callers pass the factor in.
        ScaleTranslation(m, scale);
    }
    return true;
}

bool TDaeReader::ReadGeometries()
{
    // Only the first geometry library is read.
    const TiXmlElement* library = m_root.FirstChildElement("library_geometries");
    if (!library)
        return true;
    bool result = true;
    // The &= calls the reader for each geometry, whatever came before; an && with the result first
    // would stop at the first failure and lose the geometries after it. The other loops of this
    // kind rely on the same effect.
    for (const TiXmlElement* geometry = library->FirstChildElement("geometry"); geometry;
         geometry = geometry->NextSiblingElement("geometry"))
        result &= ReadGeometry(*geometry);
    return result;
}

bool TDaeReader::ReadGeometry(const TiXmlElement& geometry)
{
    const str id = GetDaeAttribute(geometry, "id");
    bool result = true;
    for (const TiXmlElement* mesh = geometry.FirstChildElement("mesh"); mesh;
         mesh = mesh->NextSiblingElement("mesh"))
        result &= ReadMesh(id, *mesh);
    return result;
}

// Makes one mesh per primitive element, so a geometry with two materials usually ends up as two
// meshes under the same geometry id. Sources go first, since the inputs of "vertices" and of the
// primitives refer to them.
bool TDaeReader::ReadMesh(const str& geometryId, const TiXmlElement& mesh)
{
    bool result = true;
    for (const TiXmlElement* source = mesh.FirstChildElement("source"); source;
         source = source->NextSiblingElement("source"))
        result &= ReadSource(*source);
    const TDaeAccessor* positions = FindPositions(mesh);
    // Primitive elements whose name is not in the table, such as "polylist", are passed over
    // without a log line and without failing the load.
    for (const TPrimitiveKind& kind : kPrimitiveKinds)
    {
        for (const TiXmlElement* element = mesh.FirstChildElement(kind.element); element;
             element = element->NextSiblingElement(kind.element))
            result &= ReadPrimitive(geometryId, positions, *element, kind.type);
    }
    return result;
}

const TDaeAccessor* TDaeReader::FindPositions(const TiXmlElement& mesh) const
{
    const TDaeAccessor* positions = nullptr;
    for (const TiXmlElement* vertices = mesh.FirstChildElement("vertices"); vertices;
         vertices = vertices->NextSiblingElement("vertices"))
    {
        for (const TiXmlElement* input = vertices->FirstChildElement("input"); input;
             input = input->NextSiblingElement("input"))
        {
            // The last POSITION input wins, even when its source is unknown and the result is
            // null; ReadPrimitive refuses a primitive that has no positions.
            if (IsSemantic(*input, "POSITION"))
                positions = FindFloatAccessor(*input);
        }
    }
    return positions;
}

// Works out which index of a vertex's group belongs to which input, reads the index list and
// passes both to BuildMesh. Everything that could make the list unreadable is refused here, so
// that the later steps can rely on a stride of at least 1 and on whole groups.
bool TDaeReader::ReadPrimitive(const str& geometryId, const TDaeAccessor* positions,
                               const TiXmlElement& element, TPrimitiveType type)
{
    TPrimitive primitive;
    primitive.geometryId = geometryId;
    primitive.material = GetDaeAttribute(element, "material");
    primitive.positions = positions;
    primitive.type = type;

    // Texture coordinate inputs by set; the lowest set with an accessor is used.
    std::map<int32_t, TPrimitiveInput> texcoords;
    bool hasVertexInput = false;
    int32_t largestOffset = -1;
    for (const TiXmlElement* input = element.FirstChildElement("input"); input;
         input = input->NextSiblingElement("input"))
    {
        // Without an offset there is no telling which index of a group belongs to the input, so
        // the whole primitive is refused. Skins are read differently: there the input's position
        // stands in for a missing offset.
        if (!input->Attribute("offset"))
        {
            LogRefusal(str::Format("geometry %s: an input without offset", geometryId.CStr()));
            return false;
        }
        const int32_t offset = GetDaeIntAttribute(*input, "offset", 0);
        // The upper bound also keeps the stride, which is the largest offset plus 1, within its
        // type.
        if (offset < 0 || offset >= kDaeMaxListLength)
        {
            LogRefusal(str::Format("geometry %s: an input of offset %d", geometryId.CStr(), offset));
            return false;
        }
        // Inputs that share an offset share one index: the group of a vertex is as long as the largest
        // offset reaches.
        largestOffset = std::max(largestOffset, offset);
        const int32_t set = GetDaeIntAttribute(*input, "set", 0);
        if (IsSemantic(*input, "VERTEX"))
        {
            primitive.vertexOffset = offset;
            hasVertexInput = true;
        }
        else if (IsSemantic(*input, "TEXCOORD"))
        {
            if (set >= 0)
                texcoords[set] = {FindFloatAccessor(*input), offset};
        }
        else if (IsSemantic(*input, "NORMAL"))
        {
            // An input without "set" counts as set 0. Normals and colours of higher sets are
            // ignored, whereas texture coordinates are gathered by set and chosen after the loop.
            if (set <= 0)
                primitive.normal = {FindFloatAccessor(*input), offset};
        }
        else if (IsSemantic(*input, "COLOR"))
        {
            if (set <= 0)
                primitive.color = {FindFloatAccessor(*input), offset};
        }
    }
    // Inputs with a semantic that is not used here have widened the group too, which keeps the
    // groups aligned. VERTEX at 0, NORMAL at 1 and TEXCOORD at 2 give a stride of 3.
    primitive.stride = largestOffset + 1;
    // The map runs from the lowest set upwards. If set 0 names an unknown source and set 1 a known
    // one, set 1 is taken; if none has an accessor, the mesh is built without texture coordinates.
    for (const auto& entry : texcoords)
    {
        if (entry.second.accessor)
        {
            primitive.texcoord = entry.second;
            break;
        }
    }
    // Must come before the stride is used as a divisor: a primitive without any input has a stride
    // of 0, and a VERTEX input is what guarantees at least 1 from here on.
    if (!hasVertexInput || !positions)
    {
        LogRefusal(str::Format("geometry %s: a %s without positions", geometryId.CStr(), element.Value()));
        return false;
    }

    const TiXmlElement* p = element.FirstChildElement("p");
    const int32_t count = GetDaeIntAttribute(element, "count", 0);
    const int32_t corners = CornersPerPrimitive(type);
    if (corners > 0)
    {
        // Two triangles with a stride of 3 need 3 x 2 x 3 = 18 indices. The product is formed in
        // 64 bits because stride and count both come from the document; a count of zero or less
        // gives no positive product and is refused along with a short list.
        const int64_t wanted = int64_t{primitive.stride} * count * corners;
        if (!p || wanted <= 0 || !ParseIntList(*p, wanted, primitive.indices))
        {
            LogRefusal(str::Format("geometry %s: a %s of count %d without its %lld indices",
                                   geometryId.CStr(), element.Value(), count,
                                   static_cast<long long>(wanted)));
            return false;
        }
    }
    else
    {
        // A strip or fan is the whole first "p", cut to whole vertices.
        if (p)
            ParseDaeInts(p->GetText(), kDaeMaxListLength, primitive.indices);
        // The division drops an incomplete last group: seven indices with a stride of 2 make 3
        // whole vertices, so 6 indices stay. A list shorter than one group becomes empty and is
        // refused below.
        primitive.indices.resize(primitive.indices.size() / static_cast<size_t>(primitive.stride) *
                                 static_cast<size_t>(primitive.stride));
        if (primitive.indices.empty())
        {
            LogRefusal(str::Format("geometry %s: a %s without indices", geometryId.CStr(), element.Value()));
            return false;
        }
    }
    return BuildMesh(primitive);
}

// Welds the corners of a primitive, builds its vertices and files the mesh in three places: with
// the asset manager, under the geometry id for later placement, and in the reader's result list. A
// primitive that cannot be welded leaves no trace in any of them.
bool TDaeReader::BuildMesh(TPrimitive& primitive)
{
    // A mesh is either lit or coloured: normals win.
    if (primitive.normal.accessor && primitive.color.accessor)
        primitive.color = TPrimitiveInput();
    // A primitive with neither normals nor colours takes the other branch as well: it gets the lit
    // vertex type, with its normals left as they were constructed.
    const bool colored = primitive.color.accessor != nullptr;

    TWelding welding;
    if (!WeldVertices(primitive, colored ? primitive.color : primitive.normal, welding))
        return false;
    const int32_t vertexCount = static_cast<int32_t>(welding.firstGroups.size());
    std::shared_ptr<TMeshImpl> mesh;
    if (colored)
        mesh = std::make_shared<TMeshImpl>(primitive.geometryId, MakeColorVertices(primitive, welding),
                                           vertexCount, std::move(welding.indices), primitive.type);
    else
        mesh = std::make_shared<TMeshImpl>(primitive.geometryId, MakeNormalVertices(primitive, welding),
                                           vertexCount, std::move(welding.indices), primitive.type);
    RegisterUnique(mesh);
    // The material is still the symbol used inside the geometry, and the skeleton and node are
    // empty: they are filled in on copies of this record when a scene places the mesh. Several
    // primitives of one geometry add up in the same list.
    m_geometries[primitive.geometryId].push_back({mesh, primitive.material, str(), str()});
    // Skin weights are given per position of the document, not per vertex of the mesh, so
    // BuildSkinMesh needs this map to carry them over. The key is the bare address of the mesh,
    // which stays valid because m_geometries and m_meshes keep the mesh alive.
    m_vertexOrigins[mesh.get()] = std::move(welding.positionMap);
    m_meshes.push_back(mesh);
    return true;
}

// Gives each distinct combination of position, attribute and texture coordinate index one vertex,
// numbered in order of first appearance. The groups (0, 0, 5), (1, 0, 6), (0, 0, 5) give the
// indices 0, 1, 0, with firstGroups {0, 3} and positionMap 0 to {0}, 1 to {1}. Indices are
// compared, not values: equal positions stored under different indices stay separate vertices.
bool TDaeReader::WeldVertices(const TPrimitive& primitive, const TPrimitiveInput& attribute,
                              TWelding& welding)
{
    // An index of an input, checked against its accessor; the marker when the input is absent.
    const auto indexOf = [&](int32_t group, const TPrimitiveInput& input, int32_t& index)
    {
        // The marker is negative and so never equals an index that HasItem accepts. Being the same
        // for every group, it does not split vertices that are otherwise alike.
        if (!input.accessor)
        {
            index = kAbsentIndex;
            return true;
        }
        index = primitive.indices[static_cast<size_t>(group + input.offset)];
        return input.accessor->HasItem(index);
    };
    const TPrimitiveInput positions{primitive.positions, primitive.vertexOffset};

    std::map<std::array<int32_t, 3>, int32_t> numbers;
    const size_t stride = static_cast<size_t>(primitive.stride);
    for (size_t group = 0; group + stride <= primitive.indices.size(); group += stride)
    {
        std::array<int32_t, 3> key;
        const int32_t start = static_cast<int32_t>(group);
        // Each index is checked here, before a vertex is made of it, so the vertex builders can
        // read the accessors by these indices without checking them again.
        if (!indexOf(start, positions, key[0]) || !indexOf(start, attribute, key[1]) ||
            !indexOf(start, primitive.texcoord, key[2]))
        {
            LogRefusal(str::Format("geometry %s: vertex %d has an index past its source's items",
                                   primitive.geometryId.CStr(), static_cast<int>(group / stride)));
            return false;
        }
        const auto found = numbers.find(key);
        int32_t number = 0;
        if (found != numbers.end())
        {
            number = found->second;
        }
        else
        {
            number = static_cast<int32_t>(welding.firstGroups.size());
            // Tested for new vertices alone, so a primitive may have more corners than this as
            // long as they share vertices. The last number let through is 65535, the largest that
            // the 16-bit index below can hold.
            if (number >= kMaxMeshVertices)
            {
                LogRefusal(str::Format("geometry %s: a primitive of more than %d vertices",
                                       primitive.geometryId.CStr(), kMaxMeshVertices));
                return false;
            }
            numbers.emplace(key, number);
            welding.firstGroups.push_back(start);
            // One position may appear in several vertices, for instance at a hard edge where the
            // normals differ; all of them are listed, since all of them must follow the same
            // joints.
            welding.positionMap[key[0]].push_back(number);
        }
        welding.indices.push_back(static_cast<uint16_t>(number));
    }
    return true;
}

// Builds vertex k from the first group that produced it; any other group with the same number has
// the same indices and would give the same vertex. Components that an accessor does not have read
// as 0.
std::unique_ptr<TNormalVertex[]> TDaeReader::MakeNormalVertices(const TPrimitive& primitive,
                                                                const TWelding& welding) const
{
    const size_t count = welding.firstGroups.size();
    auto vertices = std::make_unique<TNormalVertex[]>(count);
    const TDaeAccessor& positions = *primitive.positions;
    const TDaeAccessor* normals = primitive.normal.accessor;
    const TDaeAccessor* texcoords = primitive.texcoord.accessor;
    for (size_t k = 0; k < count; ++k)
    {
        const size_t group = static_cast<size_t>(welding.firstGroups[k]);
        const auto index = [&](int32_t offset)
        { return primitive.indices[group + static_cast<size_t>(offset)]; };
        TNormalVertex& vertex = vertices[k];
        const int32_t p = index(primitive.vertexOffset);
        vertex.position =
            TVec3(positions.GetFloat(p, 0), positions.GetFloat(p, 1), positions.GetFloat(p, 2)) * m_unitScale;
        if (normals)
        {
            // A normal is a direction, so unlike the position it is not multiplied by the unit.
            const int32_t n = index(primitive.normal.offset);
            vertex.normal = TVec3(normals->GetFloat(n, 0), normals->GetFloat(n, 1), normals->GetFloat(n, 2));
        }
        if (texcoords)
        {
            // Images are stored top row first: v runs the other way.
            const int32_t t = index(primitive.texcoord.offset);
            vertex.texcoord.x = texcoords->GetFloat(t, 0);
            // A v of 0.25 becomes 0.75. A set with a single component has no v to turn round and
            // gets 0.
            vertex.texcoord.y = texcoords->GetComponentCount() >= 2 ? 1.0f - texcoords->GetFloat(t, 1) : 0.0f;
        }
    }
    return vertices;
}

// The counterpart of MakeNormalVertices for coloured meshes. It may use the colour accessor
// without a test, because BuildMesh calls it only when that accessor is set.
std::unique_ptr<TColorVertex[]> TDaeReader::MakeColorVertices(const TPrimitive& primitive,
                                                              const TWelding& welding) const
{
    const size_t count = welding.firstGroups.size();
    auto vertices = std::make_unique<TColorVertex[]>(count);
    const TDaeAccessor& positions = *primitive.positions;
    const TDaeAccessor& colors = *primitive.color.accessor;
    const TDaeAccessor* texcoords = primitive.texcoord.accessor;
    for (size_t k = 0; k < count; ++k)
    {
        const size_t group = static_cast<size_t>(welding.firstGroups[k]);
        const auto index = [&](int32_t offset)
        { return primitive.indices[group + static_cast<size_t>(offset)]; };
        TColorVertex& vertex = vertices[k];
        const int32_t p = index(primitive.vertexOffset);
        vertex.position =
            TVec3(positions.GetFloat(p, 0), positions.GetFloat(p, 1), positions.GetFloat(p, 2)) * m_unitScale;
        const int32_t c = index(primitive.color.offset);
        // A colour without alpha is opaque.
        const float alpha =
            colors.GetComponentCount() > kAlphaComponent ? colors.GetFloat(c, kAlphaComponent) : 1.0f;
        // The four float channels are packed into the one value that the vertex holds. An accessor
        // with three components takes the alpha of 1 chosen above instead of the 0 that GetFloat
        // would return.
        vertex.color =
            TColor32(TColor(colors.GetFloat(c, 0), colors.GetFloat(c, 1), colors.GetFloat(c, 2), alpha))
                .value;
        if (texcoords)
        {
            const int32_t t = index(primitive.texcoord.offset);
            vertex.texcoord = TVec2(texcoords->GetFloat(t, 0), texcoords->GetFloat(t, 1));
        }
    }
    return vertices;
}

void TDaeReader::RegisterUnique(const std::shared_ptr<TMesh>& mesh) const
{
    TAssetManager* manager = GetAssetManager();
    if (!manager || mesh->GetName().IsEmpty())
        return;
    str name = mesh->GetName();
    // Each pass lengthens the name by one character until it is free: with nothing registered yet,
    // three meshes named "body" are found as "body", "body_" and "body__". The mesh's own name is
    // not changed. Without this, the primitives of one geometry would compete for a single name.
    while (manager->FindAsset(name))
        name += str("_");
    manager->RegisterAsset(name, mesh, false);
}

// ---- Controllers and skins -------------------------------------------------------------------------------

bool TDaeReader::InstanceGeometry(TInstanceList& list, const str& geometryId) const
{
    // An id is known here only if at least one of its primitives became a mesh. The records are
    // copied while the meshes are shared, so each placement can have its own node and material.
    const auto found = m_geometries.find(geometryId);
    if (found == m_geometries.end())
        return false;
    list.insert(list.end(), found->second.begin(), found->second.end());
    return true;
}

// Adds the skin meshes of a controller to the list, reading the controller on its first use. The
// first attempt takes what m_controllers holds; reading a controller again would build its skin
// meshes a second time and add them to the same entry.
bool TDaeReader::InstanceController(TInstanceList& list, const str& controllerId, const str& skeletonRoot)
{
    const auto append = [&]()
    {
        const auto found = m_controllers.find(controllerId);
        if (found == m_controllers.end())
            return false;
        // Taken by value: the stored record keeps its empty skeleton, and just the copy in the
        // list is tied to this skeleton root.
        for (TDaeMeshInstance record : found->second)
        {
            record.skeleton = skeletonRoot;
            list.push_back(std::move(record));
        }
        return true;
    };
    if (append())
        return true;

    const TiXmlElement* controller = nullptr;
    for (const TiXmlElement* library = m_root.FirstChildElement("library_controllers");
         library && !controller; library = library->NextSiblingElement("library_controllers"))
    {
        for (const TiXmlElement* candidate = library->FirstChildElement("controller"); candidate;
             candidate = candidate->NextSiblingElement("controller"))
        {
            if (GetDaeAttribute(*candidate, "id") == controllerId)
            {
                controller = candidate;
                break;
            }
        }
    }
    if (!controller)
        return false;
    const bool result = ReadController(*controller);
    // The call stands first on purpose: with the operands swapped, a successful read would end the
    // expression and nothing would be added to the list. If the read failed in part, the skin
    // meshes that were built are still added.
    return append() || result;
}

bool TDaeReader::ReadController(const TiXmlElement& controller)
{
    // A controller without a "skin", such as a morph, yields nothing. The skin's source is looked
    // up among the geometries, and each mesh of that geometry gets a skin mesh of its own.
    const TiXmlElement* skin = controller.FirstChildElement("skin");
    if (!skin)
        return false;
    TInstanceList sources;
    bool result = InstanceGeometry(sources, GetDaeReference(GetDaeAttribute(*skin, "source")));
    const str controllerId = GetDaeAttribute(controller, "id");
    for (const TDaeMeshInstance& source : sources)
        result &= ReadSkin(controllerId, *skin, source);
    return result;
}

// Collects the parts of a skin, which are the bind shape, joint names, inverse bind matrices,
// weights and index lists, and passes them to BuildSkinMesh for one source mesh. A part that is
// merely absent may end the work without an error, while contradictory parts are refused with a
// log line.
bool TDaeReader::ReadSkin(const str& controllerId, const TiXmlElement& skin, const TDaeMeshInstance& source)
{
    bool result = true;
    for (const TiXmlElement* element = skin.FirstChildElement("source"); element;
         element = element->NextSiblingElement("source"))
        result &= ReadSource(*element);

    TMat4 bindShape;
    // The bind shape moves vertices that have already been scaled to the document's unit, so its
    // translation needs the same scale.
    if (const TiXmlElement* matrix = skin.FirstChildElement("bind_shape_matrix"))
        bindShape = ParseMatrix(GetDaeText(*matrix), m_unitScale);

    const TiXmlElement* weightsElement = skin.FirstChildElement("vertex_weights");
    const TiXmlElement* jointsElement = skin.FirstChildElement("joints");
    if (!weightsElement || !jointsElement)
    {
        LogRefusal(
            str::Format("controller %s: a skin without joints or vertex weights", controllerId.CStr()));
        return false;
    }
    // An input's index stands at its offset in each influence's group (its position among the inputs when
    // it has none); the group is as long as the largest offset reaches.
    int32_t jointInput = -1;
    int32_t weightInput = -1;
    int32_t largestOffset = -1;
    const TDaeAccessor* weights = nullptr;
    int32_t position = 0;
    for (const TiXmlElement* input = weightsElement->FirstChildElement("input"); input;
         input = input->NextSiblingElement("input"), ++position)
    {
        // For the inputs JOINT and WEIGHT without offsets this gives 0 and 1, hence groups of two
        // indices per influence.
        const int32_t offset = GetDaeIntAttribute(*input, "offset", position);
        if (offset < 0 || offset >= kDaeMaxListLength)
        {
            LogRefusal(
                str::Format("controller %s: a weight input of offset %d", controllerId.CStr(), offset));
            return false;
        }
        largestOffset = std::max(largestOffset, offset);
        if (IsSemantic(*input, "JOINT"))
            jointInput = offset;
        else if (IsSemantic(*input, "WEIGHT"))
        {
            weightInput = offset;
            weights = FindFloatAccessor(*input);
        }
    }
    const TiXmlElement* vcountElement = weightsElement->FirstChildElement("vcount");
    const TiXmlElement* vElement = weightsElement->FirstChildElement("v");
    // Without index lists there is nothing to bind: no skin mesh is made, and the result only
    // tells whether the sources could be read.
    if (!vcountElement || !vElement)
        return result;

    const TDaeAccessor* jointNames = nullptr;
    const TDaeAccessor* inverseBindMatrices = nullptr;
    for (const TiXmlElement* input = jointsElement->FirstChildElement("input"); input;
         input = input->NextSiblingElement("input"))
    {
        if (IsSemantic(*input, "JOINT"))
            jointNames = FindNameAccessor(*input);
        else if (IsSemantic(*input, "INV_BIND_MATRIX"))
            inverseBindMatrices = FindFloatAccessor(*input);
    }
    if (!inverseBindMatrices || !weights)
        return result;
    // The weight input needs no test of its own, since its offset is set together with the weights
    // accessor, which was checked above. The joint offset is independent of the joint names, so
    // both are tested.
    if (!jointNames || jointInput < 0)
    {
        LogRefusal(
            str::Format("controller %s: a skin without joint names or joint indices", controllerId.CStr()));
        return false;
    }

    std::vector<int32_t> v;
    // The list is read as far as it goes; whether it is long enough depends on vcount and is
    // checked position by position in BuildSkinMesh.
    ParseDaeInts(vElement->GetText(), kDaeMaxListLength, v);
    std::vector<int32_t> vcount;
    if (!ParseIntList(*vcountElement, GetDaeIntAttribute(*weightsElement, "count", -1), vcount))
    {
        LogRefusal(str::Format("controller %s: vcount does not hold the count of its vertex weights",
                               controllerId.CStr()));
        return false;
    }
    result &= BuildSkinMesh(controllerId, bindShape, *jointNames, *inverseBindMatrices, *weights, v, vcount,
                            largestOffset + 1, jointInput, weightInput, source);
    return result;
}

// Turns the influences, listed per position of the document, into one record per vertex of the
// base mesh, and builds the skin mesh from them. The index list v is read in step with vcount:
// each position owns as many groups of inputCount indices as its vcount says. An influence that is
// out of range refuses the whole skin before anything is registered.
bool TDaeReader::BuildSkinMesh(const str& controllerId, const TMat4& bindShape,
                               const TDaeAccessor& jointNames, const TDaeAccessor& inverseBindMatrices,
                               const TDaeAccessor& weights, const std::vector<int32_t>& v,
                               const std::vector<int32_t>& vcount, int32_t inputCount, int32_t jointInput,
                               int32_t weightInput, const TDaeMeshInstance& source)
{
    const std::shared_ptr<TMeshImpl> baseMesh = std::dynamic_pointer_cast<TMeshImpl>(source.mesh);
    if (!baseMesh)
        return false;
    // Scaling a bind pose's translation is the same as scaling that of its inverse.
    std::vector<TMat4> bindMatrices;
    if (!ReadMatrixList(inverseBindMatrices, m_unitScale, bindMatrices))
    {
        LogRefusal(
            str::Format("controller %s: its inverse bind matrices cannot be read", controllerId.CStr()));
        return false;
    }
    // The bind shape is folded into each inverse bind matrix, so that one matrix per joint takes a
    // vertex from the mesh's space to the joint's. Translations stand in the fourth column, so the
    // right-hand factor, the bind shape, acts first.
    for (TMat4& matrix : bindMatrices)
        matrix = matrix * bindShape;
    if (!jointNames.HasAllItems())
    {
        LogRefusal(str::Format("controller %s: its joint names cannot be read", controllerId.CStr()));
        return false;
    }
    // Joint numbers from this count on are refused below, so capping it at kNoJoint keeps a real
    // joint from being mistaken for the marker.
    const int32_t jointCount = std::min<int32_t>(jointNames.GetCount(), TSkinRecord::kNoJoint);

    struct TInfluence
    {
        float weight;
        uint16_t joint;
    };
    std::vector<TSkinRecord> records(static_cast<size_t>(baseMesh->GetVertexCount()));
    const std::map<int32_t, std::vector<int32_t>>& origins = m_vertexOrigins[baseMesh.get()];
    std::vector<TInfluence> influences;
    size_t base = 0;
    for (size_t i = 0; i < vcount.size(); ++i)
    {
        const int32_t c = vcount[i];
        // With two inputs and vcount {2, 1}, position 0 owns v[0] to v[3] and position 1 owns v[4]
        // and v[5]. The test keeps base from passing the end of v, and so the unsigned subtraction
        // from wrapping round in the next pass. The negative count is ruled out first, and the
        // product is formed in 64 bits.
        if (c < 0 || static_cast<int64_t>(inputCount) * c > static_cast<int64_t>(v.size() - base))
        {
            LogRefusal(str::Format("controller %s: the weights of position %d reach past v",
                                   controllerId.CStr(), static_cast<int>(i)));
            return false;
        }
        const auto found = origins.find(static_cast<int32_t>(i));
        // A position that no primitive uses has no vertices to bind; its influences are stepped
        // over unchecked, but base still has to move past them.
        if (found != origins.end() && c > 0)
        {
            influences.clear();
            for (int32_t j = 0; j < c; ++j)
            {
                const size_t at = base + static_cast<size_t>(j) * static_cast<size_t>(inputCount);
                const int32_t joint = v[at + static_cast<size_t>(jointInput)];
                const int32_t weightIndex = v[at + static_cast<size_t>(weightInput)];
                const float weight = weights.GetFloat(weightIndex, 0);
                // In COLLADA a joint of -1 stands for the bind shape itself; it is kept as
                // kNoJoint. Other negative numbers are refused. Reading the weight before testing
                // its index does no harm, because GetFloat answers 0 for an item that does not
                // exist.
                if ((joint != -1 && (joint < 0 || joint >= jointCount)) || !weights.HasItem(weightIndex) ||
                    !std::isfinite(weight))
                {
                    LogRefusal(str::Format("controller %s: position %d has joint %d of %d or weight %d of %d",
                                           controllerId.CStr(), static_cast<int>(i), joint, jointCount,
                                           weightIndex, weights.GetCount()));
                    return false;
                }
                influences.push_back(
                    {weight, joint == -1 ? TSkinRecord::kNoJoint : static_cast<uint16_t>(joint)});
            }
            // The largest weights first; of equal weights the larger joint first.
            std::sort(influences.begin(), influences.end(),
                      [](const TInfluence& a, const TInfluence& b)
                      { return a.weight != b.weight ? a.weight > b.weight : a.joint > b.joint; });
            // Relies on the sorting above: the influences that do not fit a record are the
            // smallest. What is kept is scaled to a sum of 1, so weights of 2 and 1 become 0.667
            // and 0.333, and dropping influences does not shrink the vertex's total weight.
            const size_t kept = std::min<size_t>(influences.size(), TSkinRecord::kSlots);
            float sum = 0.0f;
            for (size_t k = 0; k < kept; ++k)
                sum += influences[k].weight;
            // Without weight to share, the vertex keeps its new record and with it its bind position.
            if (sum > 0.0f)
            {
                // Every vertex welded from this position gets the same joints and weights, so that
                // seams between them do not open when the skeleton moves. Slots beyond the kept
                // ones stay as the new record had them.
                for (const int32_t vertex : found->second)
                {
                    TSkinRecord& record = records[static_cast<size_t>(vertex)];
                    for (size_t k = 0; k < kept; ++k)
                    {
                        record.joints[k] = influences[k].joint;
                        record.weights[k] = influences[k].weight / sum;
                    }
                }
            }
        }
        // Done for every position, bound or not, because the groups of the next one begin right
        // behind.
        base += static_cast<size_t>(inputCount) * static_cast<size_t>(c);
    }

    std::vector<str> names;
    names.reserve(static_cast<size_t>(jointNames.GetCount()));
    for (int32_t item = 0; item < jointNames.GetCount(); ++item)
        names.push_back(jointNames.GetName(item, 0));

    auto skin = std::make_shared<TSkinMesh>(controllerId, baseMesh, std::move(records), bindMatrices,
                                            std::move(names));
    RegisterUnique(skin);
    // The source's material symbol is passed on, so that a "bind_material" on the controller's
    // instance can still match it.
    m_controllers[controllerId].push_back({skin, source.material, str(), str()});
    m_meshes.push_back(skin);
    return true;
}

// ---- Materials, effects and images -----------------------------------------------------------------------

bool TDaeReader::GetMaterialEffect(std::shared_ptr<TEffect>& effect, const str& materialId)
{
    // Materials are read when the first model entry asks for one, and just once, even if a library
    // failed. The order matters: effects look up images, and materials look up effects. Errors go
    // straight to m_success, so the return value is true, and an unknown material leaves the
    // caller's effect as it was.
    if (!m_materialsRead)
    {
        m_success &= ReadImageLibraries();
        m_success &= ReadEffectLibraries();
        m_success &= ReadMaterialLibraries();
        m_materialsRead = true;
    }
    const auto found = m_effects.find(materialId);
    if (found != m_effects.end())
        effect = found->second;
    return true;
}

bool TDaeReader::ReadImageLibraries()
{
    bool result = true;
    for (const TiXmlElement* library = m_root.FirstChildElement("library_images"); library;
         library = library->NextSiblingElement("library_images"))
    {
        for (const TiXmlElement* image = library->FirstChildElement("image"); image;
             image = image->NextSiblingElement("image"))
            result &= ReadImage(*image);
    }
    return result;
}

bool TDaeReader::ReadImage(const TiXmlElement& image)
{
    const TiXmlElement* initFrom = image.FirstChildElement("init_from");
    if (!initFrom)
        return true;
    const str id = GetDaeAttribute(image, "id");
    // Only the file name counts: images are looked for in the scene's textures folder alone, wherever the
    // document says they were.
    const str file = ImageFileName(GetDaeText(*initFrom));
    if (file.IsEmpty())
    {
        LogRefusal(
            str::Format("image %s refused: \"%s\" names no file", id.CStr(), GetDaeText(*initFrom).CStr()));
        return false;
    }
    // For the scene "scenes/car", an image given as "D:\work\wood.png" is looked for as
    // "scenes/textures/wood.png".
    const str name = m_texturesFolder + str("/") + file;
    std::shared_ptr<TTexture> texture = GetTexture(name);
    if (!texture)
        LogWrite(str::Format("Collada File %s: image %s not found as %s", m_baseName.CStr(), id.CStr(),
                             name.CStr()));
    // A texture that was not found is stored as null, so what refers to the image gets no texture.
    // That is logged but does not fail the load, unlike a name that was refused.
    m_textures[id] = texture;
    return true;
}

bool TDaeReader::ReadEffectLibraries()
{
    bool result = true;
    for (const TiXmlElement* library = m_root.FirstChildElement("library_effects"); library;
         library = library->NextSiblingElement("library_effects"))
    {
        for (const TiXmlElement* effect = library->FirstChildElement("effect"); effect;
             effect = effect->NextSiblingElement("effect"))
            result &= ReadEffect(*effect);
    }
    return result;
}

bool TDaeReader::ReadEffect(const TiXmlElement& effect)
{
    bool result = true;
    for (const TiXmlElement* image = effect.FirstChildElement("image"); image;
         image = image->NextSiblingElement("image"))
        result &= ReadImage(*image);
    const TiXmlElement* profile = effect.FirstChildElement("profile_COMMON");
    if (!profile)
        return result;
    for (const TiXmlElement* image = profile->FirstChildElement("image"); image;
         image = image->NextSiblingElement("image"))
        result &= ReadImage(*image);
    // Each step resolves names that the one before has stored: a surface names an image, a sampler
    // names a surface, and the shading element names a sampler. In COLLADA a "sid" need not be
    // unique across effects, and the maps are not cleared between them, so the technique has to be
    // read before the next effect can store the same names again.
    result &= ReadSurfaces(*profile);
    result &= ReadSamplers(*profile);
    result &= ReadTechnique(*profile, GetDaeAttribute(effect, "id"));
    return result;
}

bool TDaeReader::ReadSurfaces(const TiXmlElement& profile)
{
    for (const TiXmlElement* param = profile.FirstChildElement("newparam"); param;
         param = param->NextSiblingElement("newparam"))
    {
        const TiXmlElement* surface = param->FirstChildElement("surface");
        if (!surface)
            continue;
        // An id that is not in the map reads as a null texture. Surfaces share the map with the
        // images, so from here on the surface's "sid" leads to the same texture as the image's id.
        const std::shared_ptr<TTexture> texture = m_textures[ChildText(*surface, "init_from")];
        m_textures[GetDaeAttribute(*param, "sid")] = texture;
    }
    return true;
}

bool TDaeReader::ReadSamplers(const TiXmlElement& profile)
{
    for (const TiXmlElement* param = profile.FirstChildElement("newparam"); param;
         param = param->NextSiblingElement("newparam"))
    {
        const TiXmlElement* sampler = param->FirstChildElement("sampler2D");
        if (!sampler)
            continue;
        const std::shared_ptr<TTexture> texture = m_textures[ChildText(*sampler, "source")];
        TDaeSampler& entry = m_samplers[GetDaeAttribute(*param, "sid")];
        entry.texture = texture;
        // The magnification filter decides for the whole effect; "minfilter" and "mipfilter" are
        // not read.
        entry.filter = GetFilterMode(ChildText(*sampler, "magfilter"));
        entry.wrapS = GetWrapMode(ChildText(*sampler, "wrap_s"));
        entry.wrapT = GetWrapMode(ChildText(*sampler, "wrap_t"));
    }
    return true;
}

// Builds an effect from the first technique of the profile and files it under the effect's id,
// where ReadMaterial finds it.
bool TDaeReader::ReadTechnique(const TiXmlElement& profile, const str& effectId)
{
    const TiXmlElement* technique = profile.FirstChildElement("technique");
    const TiXmlElement* shading = nullptr;
    const char* shadingName = nullptr;
    for (const char* name : kShadingElements)
    {
        // The test stands ahead of the assignments, so shadingName still belongs to the element
        // that was found: with a lone "phong", the third pass finds it and the fourth leaves the
        // loop. If a technique had several shading elements, the order of the table would decide.
        if (!technique || shading)
            break;
        shading = technique->FirstChildElement(name);
        shadingName = name;
    }
    // An effect without a shading model the reader knows makes no effect.
    if (!shading)
        return true;
    std::shared_ptr<T3dEffect> effect = NewT3dEffect();
    effect->SetShadeMode(str(shadingName) == str(kFlatShading) ? kRenderModeFlat : kRenderModeGouraud);
    const bool result = ReadShading(*shading, *effect);
    // Documents of this kind are drawn from both sides.
    if (effect->GetCullMode() != kCullNone)
        effect->SetCullMode(kCullNone);
    m_effects[effectId] = effect;
    return result;
}

// Copies the colours and the diffuse texture of a shading element into the effect. Parameters that
// are missing read as zeros, not as a renderer's defaults.
bool TDaeReader::ReadShading(const TiXmlElement& shading, T3dEffect& effect)
{
    TMaterial material;
    material.emissive = ReadColorParam(shading, "emission");
    material.ambient = ReadColorParam(shading, "ambient");
    material.specular = ReadColorParam(shading, "specular");
    material.power = ReadFloatParam(shading, "shininess");
    const TiXmlElement* diffuse = shading.FirstChildElement("diffuse");
    const TiXmlElement* texture = diffuse ? diffuse->FirstChildElement("texture") : nullptr;
    if (texture)
    {
        // A textured surface takes its colour from the texture alone.
        material.diffuse = TColor(1.0f, 1.0f, 1.0f, 1.0f);
        // The name is looked up among the samplers alone, so a "texture" that names an image
        // directly does not find it. An unknown name yields a newly made entry, whose settings are
        // then applied like those of any other.
        const TDaeSampler& sampler = m_samplers[GetDaeAttribute(*texture, "texture")];
        effect.SetTexture(sampler.texture);
        effect.SetFilter(sampler.filter);
        effect.SetAddressU(sampler.wrapS);
        effect.SetAddressV(sampler.wrapT);
    }
    else
    {
        material.diffuse = ReadColorParam(shading, "diffuse");
    }
    effect.SetMaterial(material);
    return true;
}

bool TDaeReader::ReadMaterialLibraries()
{
    bool result = true;
    for (const TiXmlElement* library = m_root.FirstChildElement("library_materials"); library;
         library = library->NextSiblingElement("library_materials"))
    {
        for (const TiXmlElement* material = library->FirstChildElement("material"); material;
             material = material->NextSiblingElement("material"))
            result &= ReadMaterial(*material);
    }
    return result;
}

bool TDaeReader::ReadMaterial(const TiXmlElement& material)
{
    const TiXmlElement* instance = material.FirstChildElement("instance_effect");
    if (!instance)
        return true;
    const std::shared_ptr<T3dEffect> effect = m_effects[GetDaeReference(GetDaeAttribute(*instance, "url"))];
    // Materials and effects share one map, and the material's entry points to the same effect
    // object, not to a copy: two materials of one effect would both show a change made through
    // either. An unknown effect is stored as null.
    m_effects[GetDaeAttribute(material, "id")] = effect;
    return true;
}

// ---- Animations ------------------------------------------------------------------------------------------

bool TDaeReader::ReadAnimationLibraries()
{
    bool result = true;
    for (const TiXmlElement* library = m_root.FirstChildElement("library_animations"); library;
         library = library->NextSiblingElement("library_animations"))
    {
        // Channels and duration are gathered over all "animation" children of a library, which
        // together become a single animation. A library in which no channel could be used adds
        // none. Nested "animation" elements are not visited.
        std::vector<TAnimationChannel> channels;
        float duration = 0.0f;
        for (const TiXmlElement* animation = library->FirstChildElement("animation"); animation;
             animation = animation->NextSiblingElement("animation"))
            result &= ReadAnimation(*animation, channels, duration);
        if (!channels.empty())
            m_animations.push_back(
                std::make_shared<TSkeletalAnimation>(str(kAnimationName), std::move(channels), duration));
    }
    return result;
}

// Turns the channels that drive a node's matrix into lists of rotations, translations and scales.
// A channel that does not qualify, or whose sampler or inputs cannot be found, is skipped
// silently; one with unreadable data is logged.
bool TDaeReader::ReadAnimation(const TiXmlElement& animation, std::vector<TAnimationChannel>& channels,
                               float& duration)
{
    bool result = true;
    for (const TiXmlElement* source = animation.FirstChildElement("source"); source;
         source = source->NextSiblingElement("source"))
        result &= ReadSource(*source);

    for (const TiXmlElement* channel = animation.FirstChildElement("channel"); channel;
         channel = channel->NextSiblingElement("channel"))
    {
        const str samplerId = GetDaeReference(GetDaeAttribute(*channel, "source"));
        const str target = GetDaeAttribute(*channel, "target");
        // Only channels that drive a node's whole matrix are read.
        int32_t at = target.Find(str("/transform"));
        if (at < 0)
            at = target.Find(str("/matrix"));
        // "arm/transform" is found at 3 and gives the node id "arm". A target such as
        // "arm/transform(3)(0)" drives a single number of the matrix and is left out.
        if (at < 0 || target.FindChar(kElementMark, {}, at) >= 0)
            continue;
        const str nodeId = target.Substr(0, at);

        const TiXmlElement* sampler = animation.FirstChildElement("sampler");
        // The sampler is searched for in this animation element only. The comparison with the id
        // stops the loop at the first match, and a null pointer afterwards means there was none.
        while (sampler && GetDaeAttribute(*sampler, "id") != samplerId)
            sampler = sampler->NextSiblingElement("sampler");
        if (!sampler)
            continue;
        const TDaeAccessor* times = nullptr;
        const TDaeAccessor* outputs = nullptr;
        for (const TiXmlElement* input = sampler->FirstChildElement("input"); input;
             input = input->NextSiblingElement("input"))
        {
            if (IsSemantic(*input, "INPUT"))
                times = FindFloatAccessor(*input);
            else if (IsSemantic(*input, "OUTPUT"))
                outputs = FindFloatAccessor(*input);
        }
        if (!times || !outputs)
            continue;
        if (!times->HasAllItems())
        {
            LogRefusal(str::Format("animation channel %s has no key times", target.CStr()));
            continue;
        }
        const int32_t keys = times->GetCount();
        // The last key's time is taken as the end of the channel, and the longest channel sets the
        // length of the animation. Apart from this, only the number of times is used: no key time
        // is stored in the channel.
        duration = std::max(duration, times->GetFloat(keys - 1, 0));

        std::vector<TMat4> matrices;
        // The size is compared as well, because ReadMatrixList may succeed with an empty list.
        // Matrices beyond the number of key times are ignored.
        if (!ReadMatrixList(*outputs, m_unitScale, matrices) || static_cast<int32_t>(matrices.size()) < keys)
        {
            LogRefusal(
                str::Format("animation channel %s has fewer than %d key matrices", target.CStr(), keys));
            result = false;
            continue;
        }
        // Added only once every check has passed, so that a refused channel leaves no half-filled
        // entry behind. The reference stays valid since nothing else is appended while it is in
        // use.
        TAnimationChannel& record = channels.emplace_back();
        record.nodeName = nodeId;
        record.rotations.resize(static_cast<size_t>(keys));
        record.translations.resize(static_cast<size_t>(keys));
        record.scales.resize(static_cast<size_t>(keys));
        for (size_t i = 0; i < static_cast<size_t>(keys); ++i)
            DecomposeKey(matrices[i], record.rotations[i], record.translations[i], record.scales[i]);
    }
    return result;
}

// ---- Visual scenes, skeletons and models -----------------------------------------------------------------

bool TDaeReader::ReadScenes()
{
    bool result = true;
    // All visual scenes are collected before a "scene" element is looked at, so it can name a
    // scene from any of the libraries.
    for (const TiXmlElement* library = m_root.FirstChildElement("library_visual_scenes"); library;
         library = library->NextSiblingElement("library_visual_scenes"))
        result &= ReadVisualSceneLibrary(*library);

    for (const TiXmlElement* scene = m_root.FirstChildElement("scene"); scene;
         scene = scene->NextSiblingElement("scene"))
    {
        const TiXmlElement* instance = scene->FirstChildElement("instance_visual_scene");
        if (!instance)
            continue;
        const str sceneId = GetDaeReference(GetDaeAttribute(*instance, "url"));
        // An unknown scene id gives an empty list and therefore no model, without an error. The
        // reference may be held during the loop, because the calls inside do not touch
        // m_sceneInstances.
        const TInstanceList& records = m_sceneInstances[sceneId];
        if (records.empty())
            continue;
        // One skeleton per model: the records of another skeleton than the first one named are left out.
        str modelRoot;
        TModel::TModelMeshList entries;
        for (const TDaeMeshInstance& record : records)
        {
            // With records bound to "hipA", to nothing and to "hipB", the first sets the model's
            // root, the second is kept because it needs no skeleton, and the third is dropped.
            if (modelRoot.IsNotEmpty() && record.skeleton.IsNotEmpty() && record.skeleton != modelRoot)
                continue;
            if (record.skeleton.IsNotEmpty())
                modelRoot = record.skeleton;
            TModel::TModelMeshData entry;
            entry.mesh = record.mesh;
            entry.flag = true;
            result &= GetMaterialEffect(entry.effect, record.material);
            entry.nodeName = record.node;
            entries.push_back(std::move(entry));
        }
        std::shared_ptr<TSkeleton> skeleton;
        // A model made up of unskinned meshes alone gets a null skeleton.
        if (modelRoot.IsNotEmpty())
            result &= GetSkeleton(modelRoot, skeleton);
        m_models.push_back(std::make_shared<TSkinnedModel>(sceneId, skeleton, entries, TMat4()));
    }
    return result;
}

bool TDaeReader::ReadVisualSceneLibrary(const TiXmlElement& library)
{
    bool result = true;
    for (const TiXmlElement* visualScene = library.FirstChildElement("visual_scene"); visualScene;
         visualScene = visualScene->NextSiblingElement("visual_scene"))
        result &= ReadVisualScene(*visualScene);
    return result;
}

// Goes over the nodes twice. The skeleton root has to be settled for the whole scene first, as
// each controller instance collected in the second pass is given that same root.
bool TDaeReader::ReadVisualScene(const TiXmlElement& visualScene)
{
    str root;
    for (const TiXmlElement* node = visualScene.FirstChildElement("node"); node;
         node = node->NextSiblingElement("node"))
        FindSkeletonRoot(*node, root, visualScene);
    const str sceneId = GetDaeAttribute(visualScene, "id");
    bool result = true;
    for (const TiXmlElement* node = visualScene.FirstChildElement("node"); node;
         node = node->NextSiblingElement("node"))
        result &= CollectInstances(*node, sceneId, root);
    return result;
}

// Narrows the skeletons named in a scene down to one root that covers them. If one controller
// names "LeftLeg" and another "RightLeg", both children of "Hips", the root moves from "LeftLeg"
// up to "Hips". Skeletons without a common ancestor leave the root where it was.
void TDaeReader::FindSkeletonRoot(const TiXmlElement& node, str& root, const TiXmlElement& visualScene) const
{
    for (const TiXmlElement* instance = node.FirstChildElement("instance_controller"); instance;
         instance = instance->NextSiblingElement("instance_controller"))
    {
        for (const TiXmlElement* skeleton = instance->FirstChildElement("skeleton"); skeleton;
             skeleton = skeleton->NextSiblingElement("skeleton"))
        {
            const str named = GetDaeReference(GetDaeText(*skeleton));
            if (root.IsEmpty())
            {
                root = named;
                continue;
            }
            const str common = CommonAncestor(visualScene, named, root);
            if (common.IsNotEmpty())
                root = common;
        }
    }
    for (const TiXmlElement* child = node.FirstChildElement("node"); child;
         child = child->NextSiblingElement("node"))
        FindSkeletonRoot(*child, root, visualScene);
}

// Returns the id of the deepest node that holds both ids, or an empty name if they lie under
// different top-level nodes. If one of the nodes is an ancestor of the other, it is itself the
// answer.
str TDaeReader::CommonAncestor(const TiXmlElement& visualScene, const str& a, const str& b) const
{
    if (a == b)
        return a;
    for (const TiXmlElement* node = visualScene.FirstChildElement("node"); node;
         node = node->NextSiblingElement("node"))
    {
        // Reset for each top-level node, so that one id found here and the other in the next tree
        // do not count as a pair.
        bool foundA = false;
        bool foundB = false;
        str answer;
        SearchAncestor(*node, a, b, foundA, foundB, answer);
        if (foundA && foundB)
            return answer;
    }
    return str();
}

void TDaeReader::SearchAncestor(const TiXmlElement& node, const str& a, const str& b, bool& foundA,
                                bool& foundB, str& answer) const
{
    const str id = GetDaeAttribute(node, "id");
    foundA = foundA || id == a;
    foundB = foundB || id == b;
    // Children first, so that the deepest node holding both ids records itself.
    for (const TiXmlElement* child = node.FirstChildElement("node"); child && !(foundA && foundB);
         child = child->NextSiblingElement("node"))
    {
        // Each child starts with flags of its own. If it were given the parent's, a child holding
        // only b would look as if it held a as well, and would record itself in place of the
        // parent.
        bool childA = false;
        bool childB = false;
        SearchAncestor(*child, a, b, childA, childB, answer);
        foundA = foundA || childA;
        foundB = foundB || childB;
    }
    // A deeper node has already filled in the answer if both ids lie below it, so its ancestors
    // leave it alone. If the deepest node has no id of its own, the answer stays empty and the
    // next ancestor that has one takes its place.
    if (foundA && foundB && answer.IsEmpty())
        answer = id;
}

// Walks a scene's node tree and adds each placed mesh to the scene's list: controllers of a node
// first, then its geometries, then its children. The records remember the node by id; its matrix
// is not applied here.
bool TDaeReader::CollectInstances(const TiXmlElement& node, const str& sceneId, const str& root)
{
    TInstanceList& list = m_sceneInstances[sceneId];
    const str nodeId = GetDaeAttribute(node, "id");
    bool result = true;
    for (const TiXmlElement* instance = node.FirstChildElement("instance_controller"); instance;
         instance = instance->NextSiblingElement("instance_controller"))
        result &= ReadInstance(nodeId, *instance, root, list);
    // The empty skeleton tells ReadInstance to search the geometries instead of the controllers.
    for (const TiXmlElement* instance = node.FirstChildElement("instance_geometry"); instance;
         instance = instance->NextSiblingElement("instance_geometry"))
        result &= ReadInstance(nodeId, *instance, str(), list);
    for (const TiXmlElement* child = node.FirstChildElement("node"); child;
         child = child->NextSiblingElement("node"))
        result &= CollectInstances(*child, sceneId, root);
    return result;
}

bool TDaeReader::ReadInstance(const str& nodeId, const TiXmlElement& instance, const str& skeleton,
                              TInstanceList& list)
{
    const str id = GetDaeReference(GetDaeAttribute(instance, "url"));
    // Marks where this instance's records begin, so that its node and material bindings do not
    // overwrite those of earlier instances in the list.
    const size_t first = list.size();
    // An instance that finds nothing adds nothing, and does not fail the load.
    if (skeleton.IsNotEmpty())
        InstanceController(list, id, skeleton);
    else
        InstanceGeometry(list, id);

    const TiXmlElement* bindMaterial = instance.FirstChildElement("bind_material");
    const TiXmlElement* technique =
        bindMaterial ? bindMaterial->FirstChildElement("technique_common") : nullptr;
    for (size_t i = first; i < list.size(); ++i)
    {
        TDaeMeshInstance& record = list[i];
        record.node = nodeId;
        if (!technique)
            continue;
        for (const TiXmlElement* binding = technique->FirstChildElement("instance_material"); binding;
             binding = binding->NextSiblingElement("instance_material"))
        {
            // The break matters: after the replacement the record holds a material id, and a later
            // binding whose symbol happened to equal it would replace it again. A symbol without a
            // binding stays in place and is later looked up as if it were a material id.
            if (GetDaeAttribute(*binding, "symbol") == record.material)
            {
                record.material = GetDaeReference(GetDaeAttribute(*binding, "target"));
                break;
            }
        }
    }
    return true;
}

// Returns the skeleton rooted at the node, building it on the first request. The pointer must come
// in as null, because the search runs only while it is. If no visual scene has the node, it stays
// null and the result is still true.
bool TDaeReader::GetSkeleton(const str& rootId, std::shared_ptr<TSkeleton>& skeleton)
{
    const auto found = m_skeletons.find(rootId);
    if (found != m_skeletons.end())
    {
        skeleton = found->second;
        return true;
    }
    bool result = true;
    for (const TiXmlElement* library = m_root.FirstChildElement("library_visual_scenes");
         library && !skeleton; library = library->NextSiblingElement("library_visual_scenes"))
    {
        for (const TiXmlElement* visualScene = library->FirstChildElement("visual_scene");
             visualScene && !skeleton; visualScene = visualScene->NextSiblingElement("visual_scene"))
        {
            for (const TiXmlElement* node = visualScene->FirstChildElement("node"); node && !skeleton;
                 node = node->NextSiblingElement("node"))
                result &= FindSkeletonNode(*node, rootId, skeleton);
        }
    }
    return result;
}

// Searches a node and its subtree depth first and builds the skeleton at the first node with the
// id. Once the pointer is set, the loops here and in GetSkeleton end.
bool TDaeReader::FindSkeletonNode(const TiXmlElement& node, const str& rootId,
                                  std::shared_ptr<TSkeleton>& skeleton)
{
    if (GetDaeAttribute(node, "id") == rootId)
    {
        skeleton = BuildSkeleton(node, rootId);
        return true;
    }
    bool result = true;
    for (const TiXmlElement* child = node.FirstChildElement("node"); child && !skeleton;
         child = child->NextSiblingElement("node"))
        result &= FindSkeletonNode(*child, rootId, skeleton);
    return result;
}

std::shared_ptr<TSkeleton> TDaeReader::BuildSkeleton(const TiXmlElement& node, const str& rootId)
{
    std::vector<TBone> bones;
    AddBones(bones, node, TBone::kNoParent);
    // Taken before the bones are moved into the skeleton, which leaves the list unusable for this.
    // The first bone is the root, because AddBones stores a node ahead of its children.
    const str name = bones.empty() ? str() : bones.front().GetJointName();
    auto skeleton = std::make_shared<TSkeleton>(name, std::move(bones));
    m_skeletons[rootId] = skeleton;
    return skeleton;
}

// Appends a node and then its subtree, so that a parent's index is lower than those of its
// children. "Hips" with the children "LeftLeg", which has a "LeftFoot", and "RightLeg" gives the
// bones 0 to 3 in that order, with the parents none, 0, 1 and 0.
void TDaeReader::AddBones(std::vector<TBone>& bones, const TiXmlElement& node, int32_t parent) const
{
    TMat4 local;
    if (const TiXmlElement* matrix = node.FirstChildElement("matrix"))
        local = ParseMatrix(GetDaeText(*matrix), m_unitScale);
    // A node without id cannot be found by animations or attachments: it and its subtree make no bones.
    const str id = GetDaeAttribute(node, "id");
    if (id.IsEmpty())
        return;
    const str sid = GetDaeAttribute(node, "sid");
    // The parent is passed on as an index, not as a pointer, since the list may move its bones to
    // new memory as it grows.
    const int32_t index = static_cast<int32_t>(bones.size());
    // The two names serve different lookups: COLLADA skins name their joints by "sid", while
    // animation channels and mesh records refer to a node by its id.
    bones.emplace_back(sid.IsEmpty() ? str(kNoJointName) : sid, id, parent, local);
    for (const TiXmlElement* child = node.FirstChildElement("node"); child;
         child = child->NextSiblingElement("node"))
        AddBones(bones, *child, index);
}

} // namespace KW50
