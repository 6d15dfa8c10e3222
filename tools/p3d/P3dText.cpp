/*
 * Turns the line-based scene text into a protobuf scene message. Compile cuts the text into lines
 * and words and hands each non-empty line to one TCompiler, which picks a handler by the first
 * word. The handlers share a set of pointers to the objects opened last: a statement such as
 * "mesh" or "draw" moves a pointer, and the statements after it write through that pointer, so the
 * order of lines decides where data lands. The first statement that fails stops the work, and its
 * reason goes back to the caller with the line number.
 */
#include "tools/p3d/P3dText.h"

#include "core/p3dfile.pb.h"

#include <cerrno>
#include <cstdlib>
#include <sstream>
#include <vector>

namespace P3dText
{

namespace
{

// Numbers per statement, without the leading words: a key is 4 rotation + 3 translation + 3 scale
// = 10, a bone 3 translation + 4 rotation = 7. The two statements order these parts differently,
// so the unpacking code cannot be shared.
constexpr int kMatrixFloats = 16;
constexpr int kKeyFloats = 10;
constexpr int kBoneFloats = 7;

using TWords = std::vector<std::string>;

// The statements that describe the effect of the last draw.
constexpr const char* kEffectStatements[] = {"states", "texture",  "effect2d", "effect3d",
                                             "toon",   "material", "ink",      "pass"};

struct TNamedCode
{
    const char* name;
    int code;
};

// Maps the words of a mesh line to the codes of the file format. A new primitive needs only a row
// here, since Mesh searches the table.
constexpr TNamedCode kPrimitiveNames[] = {
    {"list", KwProtoBuf::TRIANGLE_LIST},   {"fan", KwProtoBuf::TRIANGLE_FAN},
    {"strip", KwProtoBuf::TRIANGLE_STRIP}, {"lines", KwProtoBuf::LINE_LIST},
    {"linestrip", KwProtoBuf::LINE_STRIP}, {"points", KwProtoBuf::POINT_LIST},
};

// What the statements of the text are adding to.
class TCompiler
{
public:
    explicit TCompiler(KwProtoBuf::P3dFile& file) : m_file(file) {}

    // False with the reason in m_error.
    bool Statement(const TWords& words);

    std::string m_error;

private:
    bool Fail(const std::string& reason)
    {
        m_error = reason;
        return false;
    }
    bool Float(const std::string& word, float& value);
    bool Int(const std::string& word, long& value);
    bool Colour(const std::string& word, KwProtoBuf::Color& colour);
    // count numbers from words[first] on.
    bool Floats(const TWords& words, size_t first, int count, float* values);
    bool Matrix(const TWords& words, size_t first, KwProtoBuf::Mat4& matrix);
    bool Enum(const std::string& word, int lowest, int highest, int& value);
    bool Bool(const std::string& word, bool& value);

    bool Mesh(const TWords& words);
    bool Vertex(const TWords& words);
    bool Indices(const TWords& words);
    bool Skin(const TWords& words);
    bool Influence(const TWords& words);
    bool Key(const TWords& words);
    bool Bone(const TWords& words);
    bool Draw(const TWords& words);
    bool EffectStatement(const TWords& words);

    KwProtoBuf::P3dFile& m_file;
    // Where the next statements write; null means that no such object is open, and the handlers
    // check this before use. The objects belong to m_file. The pointers stay valid while more
    // objects are added, because protobuf allocates the messages of a repeated field one by one,
    // but not once their object is deleted, which Skin has to allow for.
    KwProtoBuf::Mesh* m_mesh = nullptr;
    KwProtoBuf::Skin* m_skin = nullptr;
    KwProtoBuf::SkeletalAnimation* m_animation = nullptr;
    KwProtoBuf::SkeletalAnimation_AnimationChannel* m_channel = nullptr;
    KwProtoBuf::Model* m_model = nullptr;
    KwProtoBuf::Camera* m_camera = nullptr;
    // Whether a transform statement describes the last model or the last camera.
    enum class TTransformOwner
    {
        kNone,
        kModel,
        kCamera,
    } m_transformOwner = TTransformOwner::kNone;
    // The pass that effect statements fill, and the material inside its last effect3d or toon.
    // Both must be reset together whenever the draw or pass changes, or a material line would
    // alter an earlier one.
    KwProtoBuf::Effect* m_effect = nullptr;
    KwProtoBuf::Material* m_material = nullptr;
};

// The whole word must be consumed: "1.5x" stops at the "x" and is refused. errno is cleared first
// because strtof sets it only on failure, so an old ERANGE would otherwise condemn a good number.
bool TCompiler::Float(const std::string& word, float& value)
{
    char* end = nullptr;
    errno = 0;
    value = std::strtof(word.c_str(), &end);
    if (end == word.c_str() || *end != '\0' || errno == ERANGE)
        return Fail("not a number: " + word);
    return true;
}

// Base 0 lets the prefix choose the base: "16" and "0x10" both give 16, but a leading zero means
// octal, so "010" gives 8.
bool TCompiler::Int(const std::string& word, long& value)
{
    char* end = nullptr;
    errno = 0;
    value = std::strtol(word.c_str(), &end, 0);
    if (end == word.c_str() || *end != '\0' || errno == ERANGE)
        return Fail("not a whole number: " + word);
    return true;
}

bool TCompiler::Colour(const std::string& word, KwProtoBuf::Color& colour)
{
    // Read as unsigned because an opaque colour such as 0xFF000000 does not fit a signed 32-bit
    // long. Where long has 64 bits, the explicit limit refuses values that the cast to 32 bits
    // would cut short.
    char* end = nullptr;
    errno = 0;
    const unsigned long value = std::strtoul(word.c_str(), &end, 0);
    if (end == word.c_str() || *end != '\0' || errno == ERANGE || value > 0xffffffffUL)
        return Fail("not a colour: " + word);
    colour.set_argb(static_cast<uint32_t>(value));
    return true;
}

// The caller provides room for count values. Extra words are not an error here, since Vertex reads
// its line in several pieces; statements of a fixed length check the exact count themselves.
bool TCompiler::Floats(const TWords& words, size_t first, int count, float* values)
{
    if (words.size() < first + static_cast<size_t>(count))
        return Fail(words[0] + ": too few numbers");
    for (int i = 0; i < count; ++i)
    {
        if (!Float(words[first + static_cast<size_t>(i)], values[i]))
            return false;
    }
    return true;
}

// The size must match exactly, so an inverse_bind or transform line has 17 words with first = 1.
// Numbers are taken row by row: the fifth one is m[4] and becomes the x of row 2.
bool TCompiler::Matrix(const TWords& words, size_t first, KwProtoBuf::Mat4& matrix)
{
    float m[kMatrixFloats];
    if (words.size() != first + kMatrixFloats)
        return Fail(words[0] + ": a matrix is 16 numbers");
    if (!Floats(words, first, kMatrixFloats, m))
        return false;
    KwProtoBuf::Vec4* rows[] = {matrix.mutable_row1(), matrix.mutable_row2(), matrix.mutable_row3(),
                                matrix.mutable_row4()};
    for (int r = 0; r < 4; ++r)
    {
        rows[r]->set_x(m[r * 4]);
        rows[r]->set_y(m[r * 4 + 1]);
        rows[r]->set_z(m[r * 4 + 2]);
        rows[r]->set_w(m[r * 4 + 3]);
    }
    return true;
}

// Both bounds are inclusive. Callers pass the generated _MIN and _MAX of the enumeration, so the
// accepted range follows the .proto file when codes are added there.
bool TCompiler::Enum(const std::string& word, int lowest, int highest, int& value)
{
    long number = 0;
    if (!Int(word, number))
        return false;
    if (number < lowest || number > highest)
        return Fail("code out of range: " + word);
    value = static_cast<int>(number);
    return true;
}

bool TCompiler::Bool(const std::string& word, bool& value)
{
    if (word != "0" && word != "1")
        return Fail("not 0 or 1: " + word);
    value = word == "1";
    return true;
}

bool TCompiler::Mesh(const TWords& words)
{
    if (words.size() < 2 || words.size() > 4)
        return Fail("mesh NAME [normal|color] [PRIMITIVE]");
    // From here on, vertex and indices lines go to this mesh. The words after the name may come in
    // either order, as each is matched by its text: "mesh A strip color" equals "mesh A color
    // strip". With two words of the same sort, the later one wins.
    m_mesh = m_file.add_meshes();
    m_mesh->set_name(words[1]);
    for (size_t i = 2; i < words.size(); ++i)
    {
        if (words[i] == "normal")
        {
            m_mesh->set_vertex_type(KwProtoBuf::POSITION_NORMAL_TEXCOORD);
            continue;
        }
        if (words[i] == "color")
        {
            m_mesh->set_vertex_type(KwProtoBuf::POSITION_COLOR_TEXCOORD);
            continue;
        }
        bool known = false;
        for (const TNamedCode& primitive : kPrimitiveNames)
        {
            if (words[i] == primitive.name)
            {
                m_mesh->set_primitive_type(static_cast<KwProtoBuf::PrimitiveType>(primitive.code));
                known = true;
            }
        }
        if (!known)
            return Fail("unknown mesh kind: " + words[i]);
    }
    return true;
}

bool TCompiler::Vertex(const TWords& words)
{
    if (!m_mesh)
        return Fail("vertex outside a mesh");
    const size_t count = words.size() - 1;
    KwProtoBuf::Vertex& vertex = *m_mesh->add_vertices();
    float v[8];
    // The vertex type fixes what the numbers mean, so it must be known from the mesh line before
    // the first vertex. Six values are X Y Z ARGB U V in a colour mesh, but a position and a
    // normal without texture coordinates otherwise.
    const bool colour = m_mesh->vertex_type() == KwProtoBuf::POSITION_COLOR_TEXCOORD;
    if (colour ? (count != 4 && count != 6) : (count != 3 && count != 5 && count != 6 && count != 8))
        return Fail("vertex: wrong number of values");
    if (!Floats(words, 1, 3, v))
        return false;
    vertex.mutable_position()->set_x(v[0]);
    vertex.mutable_position()->set_y(v[1]);
    vertex.mutable_position()->set_z(v[2]);
    // Index of the first word not used yet; words[0] is the statement, so the position fills words
    // 1 to 3. With 5 values next stays 4 and words 4 and 5 are U V. With 8 it becomes 7 and words
    // 7 and 8 are U V. With 6 it equals words.size(), and no texture coordinate is set.
    size_t next = 4;
    if (colour)
    {
        if (!Colour(words[4], *vertex.mutable_color()))
            return false;
        next = 5;
    }
    else if (count >= 6)
    {
        if (!Floats(words, 4, 3, v))
            return false;
        vertex.mutable_normal()->set_x(v[0]);
        vertex.mutable_normal()->set_y(v[1]);
        vertex.mutable_normal()->set_z(v[2]);
        next = 7;
    }
    if (next < words.size())
    {
        if (!Floats(words, next, 2, v))
            return false;
        vertex.mutable_texcoord()->set_x(v[0]);
        vertex.mutable_texcoord()->set_y(v[1]);
    }
    return true;
}

// Indices are appended, so a long list may be spread over several lines. They are only checked to
// fit 32 bits, not against the vertex count, which lets them stand before the vertices they name.
bool TCompiler::Indices(const TWords& words)
{
    if (!m_mesh)
        return Fail("indices outside a mesh");
    for (size_t i = 1; i < words.size(); ++i)
    {
        long index = 0;
        if (!Int(words[i], index))
            return false;
        if (index < 0 || index > 0xffffffffL)
            return Fail("index out of range: " + words[i]);
        m_mesh->add_indices(static_cast<uint32_t>(index));
    }
    return true;
}

bool TCompiler::Skin(const TWords& words)
{
    if (words.size() != 3)
        return Fail("skin NAME MESH");
    // The first mesh with the name is taken, and it leaves the file's list. A second skin can
    // therefore name the same mesh only if another one with that name is still listed.
    auto* meshes = m_file.mutable_meshes();
    for (int i = 0; i < meshes->size(); ++i)
    {
        if (meshes->Get(i).name() == words[2])
        {
            m_skin = m_file.add_skins();
            m_skin->set_name(words[1]);
            // Swap hands the content over to the skin and leaves the skin's empty mesh in the
            // list, where the next line deletes it.
            m_skin->mutable_mesh()->Swap(meshes->Mutable(i));
            meshes->DeleteSubrange(i, 1);
            // The open mesh may be the one just deleted. Clearing the pointer in every case means
            // that vertices and indices must be complete before the skin line; after it they need
            // a new mesh statement.
            m_mesh = nullptr;
            return true;
        }
    }
    return Fail("skin: no mesh named " + words[2]);
}

bool TCompiler::Influence(const TWords& words)
{
    if (!m_skin)
        return Fail("influence outside a skin");
    if (words.size() % 2 != 1)
        return Fail("influence: bone and weight pairs");
    // Each line adds one entry, and entries pair with the mesh's vertices by position. A line with
    // no pairs is accepted and adds an empty entry, so a vertex without influences still keeps its
    // place.
    KwProtoBuf::Skin_VertexSkinData& data = *m_skin->add_vertices();
    for (size_t i = 1; i < words.size(); i += 2)
    {
        long bone = 0;
        float weight = 0.0f;
        if (!Int(words[i], bone) || !Float(words[i + 1], weight))
            return false;
        if (bone < 0)
            return Fail("influence: negative bone index");
        data.add_bone_indices(static_cast<uint32_t>(bone));
        data.add_weights(weight);
    }
    return true;
}

// One line appends to the rotation, translation and scale lists together, so the three keep equal
// lengths and the same index in each belongs to the same key. Nothing is added until all ten
// numbers have been read.
bool TCompiler::Key(const TWords& words)
{
    if (!m_channel)
        return Fail("key outside a channel");
    float v[kKeyFloats];
    if (words.size() != kKeyFloats + 1)
        return Fail("key QX QY QZ QW TX TY TZ SX SY SZ");
    if (!Floats(words, 1, kKeyFloats, v))
        return false;
    KwProtoBuf::Vec4& q = *m_channel->add_rotations()->mutable_value();
    q.set_x(v[0]);
    q.set_y(v[1]);
    q.set_z(v[2]);
    q.set_w(v[3]);
    KwProtoBuf::Vec3& t = *m_channel->add_translations();
    t.set_x(v[4]);
    t.set_y(v[5]);
    t.set_z(v[6]);
    KwProtoBuf::Vec3& s = *m_channel->add_scales();
    s.set_x(v[7]);
    s.set_y(v[8]);
    s.set_z(v[9]);
    return true;
}

bool TCompiler::Bone(const TWords& words)
{
    // Only a skeleton statement creates the skeleton, so has_skeleton tells whether one was given
    // for this model. Testing it first matters because mutable_skeleton below would quietly create
    // one.
    if (!m_model || !m_model->has_skeleton())
        return Fail("bone outside a skeleton");
    if (words.size() != 4 + kBoneFloats)
        return Fail("bone NAME NODE PARENT TX TY TZ QX QY QZ QW");
    long parent = 0;
    float v[kBoneFloats];
    if (!Int(words[3], parent) || !Floats(words, 4, kBoneFloats, v))
        return false;
    KwProtoBuf::Skeleton_Bone& bone = *m_model->mutable_skeleton()->add_bones();
    bone.set_name(words[1]);
    bone.set_node_name(words[2]);
    // Stored signed and without a range check, so negative values pass through, unlike the bone
    // indices of an influence.
    bone.set_parent_index(static_cast<int32_t>(parent));
    bone.mutable_translation()->set_x(v[0]);
    bone.mutable_translation()->set_y(v[1]);
    bone.mutable_translation()->set_z(v[2]);
    KwProtoBuf::Vec4& q = *bone.mutable_rotation()->mutable_value();
    q.set_x(v[3]);
    q.set_y(v[4]);
    q.set_z(v[5]);
    q.set_w(v[6]);
    return true;
}

bool TCompiler::Draw(const TWords& words)
{
    if (!m_model)
        return Fail("draw outside a model");
    if (words.size() < 2 || words.size() > 4)
        return Fail("draw MESH [FLAG] [NODE]");
    KwProtoBuf::Model_MeshData& data = *m_model->add_meshes();
    data.set_mesh_name(words[1]);
    if (words.size() > 2)
    {
        bool flag = false;
        if (!Bool(words[2], flag))
            return false;
        data.set_flag(flag);
    }
    if (words.size() > 3)
        data.set_node_name(words[3]);
    // Taking the mutable pointer creates the effect even if no effect statement follows. The
    // material starts out null, so a material line needs an effect3d or toon of this draw before
    // it.
    m_effect = data.mutable_effect();
    m_material = nullptr;
    return true;
}

bool TCompiler::EffectStatement(const TWords& words)
{
    // This is the last stop for any word Statement does not know. The name is checked before
    // m_effect so that a misspelt statement is reported as unknown, not as being outside a draw.
    const std::string& what = words[0];
    bool known = false;
    for (const char* name : kEffectStatements)
        known = known || what == name;
    if (!known)
        return Fail("unknown statement: " + what);
    if (!m_effect)
        return Fail(what + " outside a draw");
    if (what == "states")
    {
        bool flags[3];
        int blend = 0;
        int cull = 0;
        if (words.size() != 6)
            return Fail("states DEPTHWRITE DEPTHTEST COLORWRITE BLEND CULL");
        // All five words are parsed into locals before the message is touched, so the states are
        // either written completely or not at all.
        if (!Bool(words[1], flags[0]) || !Bool(words[2], flags[1]) || !Bool(words[3], flags[2]) ||
            !Enum(words[4], KwProtoBuf::BlendMode_MIN, KwProtoBuf::BlendMode_MAX, blend) ||
            !Enum(words[5], KwProtoBuf::CullMode_MIN, KwProtoBuf::CullMode_MAX, cull))
            return false;
        KwProtoBuf::AbstractEffect& states = *m_effect->mutable_abstract_effect();
        states.set_depth_write(flags[0]);
        states.set_depth_test(flags[1]);
        states.set_color_write(flags[2]);
        states.set_blend_mode(static_cast<KwProtoBuf::BlendMode>(blend));
        states.set_cull_mode(static_cast<KwProtoBuf::CullMode>(cull));
        return true;
    }
    if (what == "texture")
    {
        if (words.size() != 2 && words.size() != 5)
            return Fail("texture NAME [FILTER ADDRESSU ADDRESSV]");
        KwProtoBuf::BasicEffect& basic = *m_effect->mutable_basic_effect();
        basic.set_texture(words[1]);
        if (words.size() == 5)
        {
            int filter = 0;
            int u = 0;
            int v = 0;
            if (!Enum(words[2], KwProtoBuf::TextureFilter_MIN, KwProtoBuf::TextureFilter_MAX, filter) ||
                !Enum(words[3], KwProtoBuf::TextureAddress_MIN, KwProtoBuf::TextureAddress_MAX, u) ||
                !Enum(words[4], KwProtoBuf::TextureAddress_MIN, KwProtoBuf::TextureAddress_MAX, v))
                return false;
            basic.set_filter(static_cast<KwProtoBuf::TextureFilter>(filter));
            basic.set_address_u(static_cast<KwProtoBuf::TextureAddress>(u));
            basic.set_address_v(static_cast<KwProtoBuf::TextureAddress>(v));
        }
        return true;
    }
    if (what == "effect2d")
    {
        m_effect->mutable_effect2d();
        return true;
    }
    if (what == "effect3d")
    {
        int shade = 0;
        if (words.size() != 2 && words.size() != 3)
            return Fail("effect3d SHADE [AMBIENT]");
        if (!Enum(words[1], KwProtoBuf::ShadeMode_MIN, KwProtoBuf::ShadeMode_MAX, shade))
            return false;
        KwProtoBuf::Effect3d& effect = *m_effect->mutable_effect3d();
        effect.set_shade_mode(static_cast<KwProtoBuf::ShadeMode>(shade));
        // Giving the optional colour is what switches ambient on; without it, neither the colour
        // nor the flag is touched.
        if (words.size() == 3)
        {
            if (!Colour(words[2], *effect.mutable_ambient()))
                return false;
            effect.set_ambient_enabled(true);
        }
        // Later material lines write here until another effect3d, toon, pass, draw or model
        // statement changes the pointer. With both effects in one pass, each material line must
        // directly follow the effect it belongs to.
        m_material = effect.mutable_material();
        return true;
    }
    if (what == "toon")
    {
        if (words.size() != 3 && words.size() != 4)
            return Fail("toon TEXTURE RAMP [AMBIENT]");
        KwProtoBuf::ToonShadingEffect& toon = *m_effect->mutable_toon_shading_effect();
        toon.set_texture(words[1]);
        toon.set_ramp_texture(words[2]);
        if (words.size() == 4)
        {
            if (!Colour(words[3], *toon.mutable_ambient()))
                return false;
            toon.set_ambient_enabled(true);
        }
        m_material = toon.mutable_material();
        return true;
    }
    if (what == "material")
    {
        if (!m_material)
            return Fail("material before effect3d or toon");
        if (words.size() != 6)
            return Fail("material AMBIENT EMISSIVE DIFFUSE SPECULAR POWER");
        float power = 0.0f;
        if (!Colour(words[1], *m_material->mutable_ambient()) ||
            !Colour(words[2], *m_material->mutable_emissive()) ||
            !Colour(words[3], *m_material->mutable_diffuse()) ||
            !Colour(words[4], *m_material->mutable_specular()) || !Float(words[5], power))
            return false;
        m_material->set_power(power);
        return true;
    }
    if (what == "ink")
    {
        float width = 0.0f;
        if (words.size() != 3)
            return Fail("ink ARGB WIDTH");
        KwProtoBuf::InkingEffect& ink = *m_effect->mutable_inking_effect();
        if (!Colour(words[1], *ink.mutable_ink_color()) || !Float(words[2], width))
            return false;
        ink.set_ink_width(width);
        return true;
    }
    if (what == "pass")
    {
        if (words.size() != 1)
            return Fail("pass takes nothing");
        // Passes form a chain, each nested in the one before. From here the pointer stands on the
        // new pass, and nothing leads back to the earlier one. The material is dropped as well, so
        // the new pass needs its own effect3d or toon first.
        m_effect = m_effect->mutable_next_pass();
        m_material = nullptr;
        return true;
    }
    // Reached only by a name that is listed in kEffectStatements but has no branch above; a new
    // effect statement needs both.
    return Fail("unknown statement: " + what);
}

// Needs at least one word, which Compile ensures by skipping empty lines. The handlers rely on
// this too when they read words[0] or compute words.size() - 1.
bool TCompiler::Statement(const TWords& words)
{
    const std::string& what = words[0];
    if (what == "mesh")
        return Mesh(words);
    if (what == "vertex")
        return Vertex(words);
    if (what == "indices")
        return Indices(words);
    if (what == "skin")
        return Skin(words);
    if (what == "bone_names")
    {
        if (!m_skin)
            return Fail("bone_names outside a skin");
        for (size_t i = 1; i < words.size(); ++i)
            m_skin->add_bone_names(words[i]);
        return true;
    }
    if (what == "inverse_bind")
    {
        if (!m_skin)
            return Fail("inverse_bind outside a skin");
        // Each line appends one matrix, so their order has to follow that of the bone names.
        return Matrix(words, 1, *m_skin->add_inverse_bind_matrices());
    }
    if (what == "influence")
        return Influence(words);
    if (what == "camera")
    {
        if (words.size() != 2)
            return Fail("camera NAME");
        m_camera = m_file.add_cameras();
        m_camera->set_name(words[1]);
        m_transformOwner = TTransformOwner::kCamera;
        return true;
    }
    if (what == "animation")
    {
        float duration = 0.0f;
        if (words.size() != 3)
            return Fail("animation NAME DURATION");
        if (!Float(words[2], duration))
            return false;
        m_animation = m_file.add_animations();
        m_animation->set_name(words[1]);
        m_animation->set_duration(duration);
        // Closes the previous animation's channel, so a key placed before the first channel of
        // this animation is refused instead of being added to the old one.
        m_channel = nullptr;
        return true;
    }
    if (what == "channel")
    {
        if (!m_animation || words.size() != 2)
            return Fail("channel NODE, inside an animation");
        m_channel = m_animation->add_channels();
        m_channel->set_node_name(words[1]);
        return true;
    }
    if (what == "key")
        return Key(words);
    if (what == "model")
    {
        if (words.size() != 2)
            return Fail("model NAME");
        m_model = m_file.add_models();
        m_model->set_name(words[1]);
        // Closes the last draw of the previous model, so effect statements need a new draw first.
        m_effect = nullptr;
        m_material = nullptr;
        m_transformOwner = TTransformOwner::kModel;
        return true;
    }
    if (what == "transform")
    {
        // The last model or camera line decides. After "model A", "camera C", a transform goes to
        // C, while bone and draw lines still go to A, since a camera does not close the model.
        if (m_transformOwner == TTransformOwner::kCamera)
            return Matrix(words, 1, *m_camera->mutable_transform());
        if (m_transformOwner == TTransformOwner::kModel)
            return Matrix(words, 1, *m_model->mutable_transform());
        return Fail("transform before a model or camera");
    }
    if (what == "skeleton")
    {
        if (!m_model || words.size() != 2)
            return Fail("skeleton NAME, inside a model");
        // A second skeleton line in the same model renames the existing skeleton and keeps its
        // bones, because there is a single skeleton field.
        m_model->mutable_skeleton()->set_name(words[1]);
        return true;
    }
    if (what == "bone")
        return Bone(words);
    if (what == "draw")
        return Draw(words);
    return EffectStatement(words);
}

} // namespace

bool Compile(const std::string& text, KwProtoBuf::P3dFile& file, std::string& error)
{
    // Earlier content is dropped, so the result depends on the text alone. When Compile returns
    // false, file still holds what was built up to the failing line, and callers should not use it
    // as a finished scene.
    file.Clear();
    TCompiler compiler(file);
    std::istringstream lines(text);
    std::string line;
    int number = 0;
    while (std::getline(lines, line))
    {
        // Counted before blank and comment lines are skipped, so the number in the error matches
        // the line in a text editor.
        ++number;
        // The cut is made at the first "#" wherever it stands, even inside a word: "mesh a#b"
        // defines a mesh named "a". Names can hold neither "#" nor blanks, as there is no quoting.
        const size_t comment = line.find('#');
        if (comment != std::string::npos)
            line.erase(comment);
        std::istringstream wordStream(line);
        TWords words;
        std::string word;
        // Extraction skips any white space, including the carriage return left by Windows line
        // ends, so such files parse the same.
        while (wordStream >> word)
            words.push_back(word);
        if (words.empty())
            continue;
        if (!compiler.Statement(words))
        {
            error = "line " + std::to_string(number) + ": " + compiler.m_error;
            return false;
        }
    }
    return true;
}

} // namespace P3dText
