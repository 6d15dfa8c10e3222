/*
 * Implements TGraphicsDevice on OpenGL, with fixed-function programs built on demand and one toon
 * program. Setters keep their values in members and pass them to OpenGL at once or raise a version
 * counter. A draw picks a program, uploads the uniform groups whose versions it lacks, streams the
 * caller's vertices and draws. OnCreated has to succeed before anything is drawn, and OnDestroyed
 * frees the OpenGL objects only while the framework's context is current. Callers count rows from
 * the top, so back-buffer rectangles are flipped, while render targets are drawn upside down
 * instead.
 */
#include "platform/DeviceFramework.h"
#include "platform/FrameworkWindow.h"
#include "platform/GraphicsDevice.h"
#include "platform/PlatformLog.h"

#include <GL/glcorearb.h>
#include <SDL.h>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <unordered_map>
#include <vector>

namespace KW50
{

namespace
{

// The OpenGL entry points the device uses, loaded from the framework's context.
#define KW50_GL_FUNCTIONS(X)                                                                                 \
    X(PFNGLGETERRORPROC, GetError)                                                                           \
    X(PFNGLGETINTEGERVPROC, GetIntegerv)                                                                     \
    X(PFNGLENABLEPROC, Enable)                                                                               \
    X(PFNGLDISABLEPROC, Disable)                                                                             \
    X(PFNGLBLENDFUNCSEPARATEPROC, BlendFuncSeparate)                                                         \
    X(PFNGLDEPTHMASKPROC, DepthMask)                                                                         \
    X(PFNGLDEPTHFUNCPROC, DepthFunc)                                                                         \
    X(PFNGLCOLORMASKPROC, ColorMask)                                                                         \
    X(PFNGLCULLFACEPROC, CullFace)                                                                           \
    X(PFNGLFRONTFACEPROC, FrontFace)                                                                         \
    X(PFNGLPOLYGONMODEPROC, PolygonMode)                                                                     \
    X(PFNGLPROVOKINGVERTEXPROC, ProvokingVertex)                                                             \
    X(PFNGLVIEWPORTPROC, Viewport)                                                                           \
    X(PFNGLDEPTHRANGEPROC, DepthRange)                                                                       \
    X(PFNGLSCISSORPROC, Scissor)                                                                             \
    X(PFNGLCLEARPROC, Clear)                                                                                 \
    X(PFNGLCLEARCOLORPROC, ClearColor)                                                                       \
    X(PFNGLCLEARDEPTHPROC, ClearDepth)                                                                       \
    X(PFNGLCLEARSTENCILPROC, ClearStencil)                                                                   \
    X(PFNGLPIXELSTOREIPROC, PixelStorei)                                                                     \
    X(PFNGLREADPIXELSPROC, ReadPixels)                                                                       \
    X(PFNGLREADBUFFERPROC, ReadBuffer)                                                                       \
    X(PFNGLGENTEXTURESPROC, GenTextures)                                                                     \
    X(PFNGLDELETETEXTURESPROC, DeleteTextures)                                                               \
    X(PFNGLBINDTEXTUREPROC, BindTexture)                                                                     \
    X(PFNGLACTIVETEXTUREPROC, ActiveTexture)                                                                 \
    X(PFNGLTEXIMAGE2DPROC, TexImage2D)                                                                       \
    X(PFNGLTEXSUBIMAGE2DPROC, TexSubImage2D)                                                                 \
    X(PFNGLTEXPARAMETERIPROC, TexParameteri)                                                                 \
    X(PFNGLGENERATEMIPMAPPROC, GenerateMipmap)                                                               \
    X(PFNGLGETTEXIMAGEPROC, GetTexImage)                                                                     \
    X(PFNGLGENSAMPLERSPROC, GenSamplers)                                                                     \
    X(PFNGLDELETESAMPLERSPROC, DeleteSamplers)                                                               \
    X(PFNGLBINDSAMPLERPROC, BindSampler)                                                                     \
    X(PFNGLSAMPLERPARAMETERIPROC, SamplerParameteri)                                                         \
    X(PFNGLGENFRAMEBUFFERSPROC, GenFramebuffers)                                                             \
    X(PFNGLDELETEFRAMEBUFFERSPROC, DeleteFramebuffers)                                                       \
    X(PFNGLBINDFRAMEBUFFERPROC, BindFramebuffer)                                                             \
    X(PFNGLFRAMEBUFFERTEXTURE2DPROC, FramebufferTexture2D)                                                   \
    X(PFNGLFRAMEBUFFERRENDERBUFFERPROC, FramebufferRenderbuffer)                                             \
    X(PFNGLCHECKFRAMEBUFFERSTATUSPROC, CheckFramebufferStatus)                                               \
    X(PFNGLBLITFRAMEBUFFERPROC, BlitFramebuffer)                                                             \
    X(PFNGLGENRENDERBUFFERSPROC, GenRenderbuffers)                                                           \
    X(PFNGLDELETERENDERBUFFERSPROC, DeleteRenderbuffers)                                                     \
    X(PFNGLBINDRENDERBUFFERPROC, BindRenderbuffer)                                                           \
    X(PFNGLRENDERBUFFERSTORAGEPROC, RenderbufferStorage)                                                     \
    X(PFNGLGENVERTEXARRAYSPROC, GenVertexArrays)                                                             \
    X(PFNGLDELETEVERTEXARRAYSPROC, DeleteVertexArrays)                                                       \
    X(PFNGLBINDVERTEXARRAYPROC, BindVertexArray)                                                             \
    X(PFNGLGENBUFFERSPROC, GenBuffers)                                                                       \
    X(PFNGLDELETEBUFFERSPROC, DeleteBuffers)                                                                 \
    X(PFNGLBINDBUFFERPROC, BindBuffer)                                                                       \
    X(PFNGLBUFFERDATAPROC, BufferData)                                                                       \
    X(PFNGLVERTEXATTRIBPOINTERPROC, VertexAttribPointer)                                                     \
    X(PFNGLVERTEXATTRIB4FPROC, VertexAttrib4f)                                                               \
    X(PFNGLENABLEVERTEXATTRIBARRAYPROC, EnableVertexAttribArray)                                             \
    X(PFNGLDISABLEVERTEXATTRIBARRAYPROC, DisableVertexAttribArray)                                           \
    X(PFNGLDRAWARRAYSPROC, DrawArrays)                                                                       \
    X(PFNGLDRAWELEMENTSPROC, DrawElements)                                                                   \
    X(PFNGLCREATESHADERPROC, CreateShader)                                                                   \
    X(PFNGLSHADERSOURCEPROC, ShaderSource)                                                                   \
    X(PFNGLCOMPILESHADERPROC, CompileShader)                                                                 \
    X(PFNGLGETSHADERIVPROC, GetShaderiv)                                                                     \
    X(PFNGLGETSHADERINFOLOGPROC, GetShaderInfoLog)                                                           \
    X(PFNGLDELETESHADERPROC, DeleteShader)                                                                   \
    X(PFNGLCREATEPROGRAMPROC, CreateProgram)                                                                 \
    X(PFNGLATTACHSHADERPROC, AttachShader)                                                                   \
    X(PFNGLBINDATTRIBLOCATIONPROC, BindAttribLocation)                                                       \
    X(PFNGLBINDFRAGDATALOCATIONPROC, BindFragDataLocation)                                                   \
    X(PFNGLLINKPROGRAMPROC, LinkProgram)                                                                     \
    X(PFNGLGETPROGRAMIVPROC, GetProgramiv)                                                                   \
    X(PFNGLGETPROGRAMINFOLOGPROC, GetProgramInfoLog)                                                         \
    X(PFNGLUSEPROGRAMPROC, UseProgram)                                                                       \
    X(PFNGLDELETEPROGRAMPROC, DeleteProgram)                                                                 \
    X(PFNGLGETUNIFORMLOCATIONPROC, GetUniformLocation)                                                       \
    X(PFNGLUNIFORM1IPROC, Uniform1i)                                                                         \
    X(PFNGLUNIFORM1IVPROC, Uniform1iv)                                                                       \
    X(PFNGLUNIFORM1FPROC, Uniform1f)                                                                         \
    X(PFNGLUNIFORM3IPROC, Uniform3i)                                                                         \
    X(PFNGLUNIFORM3FVPROC, Uniform3fv)                                                                       \
    X(PFNGLUNIFORM4FVPROC, Uniform4fv)                                                                       \
    X(PFNGLUNIFORMMATRIX4FVPROC, UniformMatrix4fv)

// Holds one function pointer for each entry of KW50_GL_FUNCTIONS. The list is expanded twice, once
// to declare the members and once to load them, so adding a line to it is enough to get both. The
// pointers are null until Load has run with a current context.
struct TGl
{
#define KW50_GL_MEMBER(type, name) type name = nullptr;
    KW50_GL_FUNCTIONS(KW50_GL_MEMBER)
#undef KW50_GL_MEMBER

    bool Load()
    {
        // A missing function doesn't end the loading: the rest of the list is still tried, so the
        // log names every function the driver lacks and not just the first.
        bool complete = true;
// Name joins the "gl" literal, so the entry GetError is looked up as glGetError and stored in the
// member GetError.
#define KW50_GL_LOAD(type, name)                                                                             \
    name = reinterpret_cast<type>(SDL_GL_GetProcAddress("gl" #name));                                        \
    if (!name)                                                                                               \
    {                                                                                                        \
        PlatformLog("The OpenGL driver lacks gl%s", #name);                                                  \
        complete = false;                                                                                    \
    }
        KW50_GL_FUNCTIONS(KW50_GL_LOAD)
#undef KW50_GL_LOAD
        return complete;
    }
};

// Every pixel transfer here is GL_BGRA with GL_UNSIGNED_BYTE, four bytes in the order blue, green,
// red, alpha. Pitches are therefore divided by this to get the row length in pixels that OpenGL
// expects.
constexpr int32_t kBytesPerPixel = 4;
// A 4 x 4 matrix. It sizes m_transforms and the copies in and out of it, and also the first four
// toon registers.
constexpr int32_t kMatrixElements = 16;
// Draws are not limited by the driver; batches stay at the size of a typical device's limit.
constexpr int32_t kMaxPrimitiveCount = 0xFFFFF;
// Divisor that turns a colour byte into 0..1, and the alpha written into pixels read from a back
// buffer that has none.
constexpr int32_t kMaxColourByte = 255;
// Longer compile and link logs are cut to this size by OpenGL, terminating zero included.
constexpr int32_t kInfoLogBytes = 2048;

// Vertex attribute slots of both programs.
constexpr GLuint kAttribPosition = 0;
// The slots are bound by name before each link, so one SetUpAttributes serves all programs. A
// program that lacks an attribute simply ignores its slot.
constexpr GLuint kAttribNormal = 1;
constexpr GLuint kAttribColour = 2;
constexpr GLuint kAttribTexCoord = 3;

// Texture units the toon program samples.
constexpr int32_t kToonCubeUnit = 0;
// Unit numbers are also indices into m_textures, because SetTexture binds stage n to unit n. The
// toon program therefore needs kGfxStageCount to be above 3, and a caller supplies the ramp by
// setting stage 2 and the surface texture by setting stage 3.
constexpr int32_t kToonRampUnit = 2;
constexpr int32_t kToonTextureUnit = 3;
// Registers 0 to 3 hold the combined matrix, 4 to 6 the matrix for normals, 7 and 8 the two light
// vectors: 4 + 3 + 2 = 9. The size of uRegisters in the vertex shader has to match.
constexpr int32_t kToonRegisterCount = 9;
constexpr int32_t kToonLightRegister = 7;

// Depth of the back buffer the device draws into when the window shows it stretched.
constexpr GLenum kBackBufferDepthFormat = GL_DEPTH24_STENCIL8;

// The fixed-function programs are made per combination of the states they depend on: the header that
// precedes these bodies defines FORMAT, LIGHTING, SPECULAR_ENABLE, HAS_TEXTURE, FLAT, ADD_SPECULAR,
// COLOUR_STAGE, ALPHA_STAGE and ALPHA_FUNC, so that the compiler drops every branch and stage not taken.
const char* const kFixedVertexShader = R"(
in vec4 aPosition;
in vec3 aNormal;
in vec4 aColour;
in vec2 aTexCoord;

const int kFormat = FORMAT;    // 0 lit, 1 coloured, 3 pre-transformed
uniform mat4 uWorld;
uniform mat4 uView;
uniform mat4 uProjection;
uniform vec4 uScreenViewport;  // x, y, width, height in target pixels (pre-transformed vertices)
uniform float uFlipY;          // -1 when drawing into a render target: its rows run top to bottom
const bool kLighting = LIGHTING;
const bool kSpecularEnable = SPECULAR_ENABLE;
uniform vec4 uAmbient;
uniform vec4 uMaterial[4];     // diffuse, ambient, specular, emissive
uniform float uPower;
uniform int uLightCount;
uniform bool uLightEnabled[8];
uniform int uLightType[8];
uniform vec4 uLightDiffuse[8];
uniform vec4 uLightSpecular[8];
uniform vec4 uLightAmbient[8];
uniform vec3 uLightPosition[8];
uniform vec3 uLightDirection[8];
uniform vec4 uLightParams[8];  // range, falloff, cosine of half the inner and of half the outer angle
uniform vec3 uLightAttenuation[8];

out vec4 vColour;
flat out vec4 vFlatColour;
out vec4 vSpecular;
flat out vec4 vFlatSpecular;
out vec2 vTexCoord;

void Light(vec3 position, vec3 normal, out vec4 colour, out vec4 specular)
{
    vec3 ambient = vec3(0.0);
    vec3 diffuse = vec3(0.0);
    vec3 shine = vec3(0.0);
    vec3 toViewer = normalize(-position);
    mat3 view = mat3(uView);
    for (int i = 0; i < uLightCount; ++i)
    {
        if (!uLightEnabled[i])
            continue;
        vec3 toLight;
        float attenuation = 1.0;
        if (uLightType[i] == 0)
        {
            toLight = normalize(-(view * uLightDirection[i]));
        }
        else
        {
            vec3 offset = (uView * vec4(uLightPosition[i], 1.0)).xyz - position;
            float distance = length(offset);
            if (distance > uLightParams[i].x)
                continue;
            toLight = offset / max(distance, 1e-6);
            float d = dot(uLightAttenuation[i], vec3(1.0, distance, distance * distance));
            attenuation = d > 0.0 ? 1.0 / d : 1.0;
            if (uLightType[i] == 2)
            {
                float rho = dot(normalize(view * uLightDirection[i]), -toLight);
                float inner = uLightParams[i].z;
                float outer = uLightParams[i].w;
                float spot = rho > inner ? 1.0 : (rho <= outer ? 0.0 :
                             pow((rho - outer) / max(inner - outer, 1e-6), uLightParams[i].y));
                attenuation *= spot;
            }
        }
        ambient += uLightAmbient[i].rgb * attenuation;
        float lambert = max(dot(normal, toLight), 0.0);
        diffuse += uLightDiffuse[i].rgb * lambert * attenuation;
        if (kSpecularEnable && lambert > 0.0)
        {
            float facing = max(dot(normal, normalize(toLight + toViewer)), 0.0);
            shine += uLightSpecular[i].rgb * pow(facing, uPower) * attenuation;
        }
    }
    colour.rgb = clamp(uMaterial[3].rgb + uMaterial[1].rgb * (uAmbient.rgb + ambient) +
                       uMaterial[0].rgb * diffuse, 0.0, 1.0);
    colour.a = clamp(uMaterial[0].a, 0.0, 1.0);
    specular = vec4(clamp(uMaterial[2].rgb * shine, 0.0, 1.0), 0.0);
}

void main()
{
    vec4 clip;
    vec4 colour = aColour;
    vec4 specular = vec4(0.0);
    if (kFormat == 3)
    {
        // Pixel centres of pre-transformed positions lie on whole numbers, and a centre on an edge is
        // inside on the left and top edges only. Moving the positions by a little less than half a pixel
        // gives exactly those pixels, with no centre left on an edge.
        const float kCentreShift = 0.5 - 1.0 / 64.0;
        float w = aPosition.w > 0.0 ? 1.0 / aPosition.w : 1.0;
        vec2 ndc = vec2(((aPosition.x + kCentreShift) - uScreenViewport.x) / uScreenViewport.z * 2.0 - 1.0,
                        1.0 - ((aPosition.y + kCentreShift) - uScreenViewport.y) / uScreenViewport.w * 2.0);
        clip = vec4(ndc * w, aPosition.z * w, w);
    }
    else
    {
        vec4 view = uView * (uWorld * vec4(aPosition.xyz, 1.0));
        clip = uProjection * view;
        if (kFormat == 0)
        {
            colour = vec4(1.0);
            if (kLighting)
                Light(view.xyz, normalize(mat3(uView) * (mat3(uWorld) * aNormal)), colour, specular);
        }
    }
    vColour = colour;
    vFlatColour = colour;
    vSpecular = specular;
    vFlatSpecular = specular;
    vTexCoord = aTexCoord;
    // Depth runs 0..1 in the caller's projections.
    gl_Position = vec4(clip.x, clip.y * uFlipY, 2.0 * clip.z - clip.w, clip.w);
}
)";

// Works out one pixel from the diffuse colour, the texel and the texture factor, combining colour
// and alpha separately, then adds the specular colour and runs the alpha test. The test rounds
// alpha to a whole number from 0 to 255 first, so that equality with the reference can hold: alpha
// 0.5 gives floor(127.5 + 0.5) = 128 and equals a reference of 128. Without a texture the texel is
// white, so multiplying by it changes nothing.
const char* const kFixedFragmentShader = R"(
in vec4 vColour;
flat in vec4 vFlatColour;
in vec4 vSpecular;
flat in vec4 vFlatSpecular;
in vec2 vTexCoord;

uniform sampler2D uTexture;
const bool kHasTexture = HAS_TEXTURE;
const bool kFlat = FLAT;
const bool kAddSpecular = ADD_SPECULAR;
const ivec3 kColourStage = COLOUR_STAGE;  // operation, first and second argument
const ivec3 kAlphaStage = ALPHA_STAGE;
const int kAlphaFunc = ALPHA_FUNC;         // 0: no alpha test
uniform vec4 uTextureFactor;
uniform float uAlphaRef;

out vec4 fragColour;

vec4 Argument(int which, vec4 texel, vec4 diffuse)
{
    if (which == 2)
        return texel;
    if (which == 3)
        return uTextureFactor;
    return diffuse;
}

vec4 Combine(ivec3 stage, vec4 texel, vec4 diffuse)
{
    vec4 first = Argument(stage.y, texel, diffuse);
    vec4 second = Argument(stage.z, texel, diffuse);
    if (stage.x == 2)
        return first;
    if (stage.x == 3)
        return second;
    if (stage.x == 4)
        return first * second;
    return diffuse;
}

bool Passes(int func, float value, float reference)
{
    if (func == 1) return false;
    if (func == 2) return value < reference;
    if (func == 3) return value == reference;
    if (func == 4) return value <= reference;
    if (func == 5) return value > reference;
    if (func == 6) return value != reference;
    if (func == 7) return value >= reference;
    return true;
}

void main()
{
    vec4 diffuse = kFlat ? vFlatColour : vColour;
    vec4 texel = kHasTexture ? texture(uTexture, vTexCoord) : vec4(1.0);
    vec4 colour = vec4(Combine(kColourStage, texel, diffuse).rgb, Combine(kAlphaStage, texel, diffuse).a);
    if (kAddSpecular)
        colour.rgb = min(colour.rgb + (kFlat ? vFlatSpecular : vSpecular).rgb, vec3(1.0));
    if (kAlphaFunc != 0 && !Passes(kAlphaFunc, floor(colour.a * 255.0 + 0.5), uAlphaRef))
        discard;
    fragColour = colour;
}
)";

// Each output coordinate is a dot product with one register, so registers 0 to 3 are the rows
// applied to the position. The normal uses only xyz of registers 4 to 6, which leaves translation
// out. The lower limit of 1e-12 keeps a zero normal from dividing by zero. As in the
// fixed-function shader, 2z - w moves depth from the caller's 0..1 to OpenGL's -1..1.
const char* const kToonVertexShader = R"(#version 330 core
in vec4 aPosition;
in vec3 aNormal;
in vec2 aTexCoord;

uniform vec4 uRegisters[9];
uniform float uFlipY;

out vec3 vNormal;
out vec3 vLight1;
out vec3 vLight2;
out vec2 vTexCoord;

void main()
{
    vec4 position = vec4(aPosition.xyz, 1.0);
    vec4 clip = vec4(dot(position, uRegisters[0]), dot(position, uRegisters[1]), dot(position, uRegisters[2]),
                     dot(position, uRegisters[3]));
    vec3 normal = vec3(dot(aNormal, uRegisters[4].xyz), dot(aNormal, uRegisters[5].xyz),
                       dot(aNormal, uRegisters[6].xyz));
    vNormal = normal * inversesqrt(max(dot(normal, normal), 1e-12));
    vLight1 = uRegisters[7].xyz;
    vLight2 = uRegisters[8].xyz;
    vTexCoord = aTexCoord;
    gl_Position = vec4(clip.x, clip.y * uFlipY, 2.0 * clip.z - clip.w, clip.w);
}
)";

// The interpolated normal looks up the cube texture, whose 0..1 colours are spread back to -1..1.
// The dot products with the two light vectors, held to 0..1, become the two coordinates into the
// ramp. UploadUniforms gives both vectors the same direction, so the ramp is read along its
// diagonal. A missing ramp or texture counts as white, and the output alpha is 1 throughout.
const char* const kToonFragmentShader = R"(#version 330 core
in vec3 vNormal;
in vec3 vLight1;
in vec3 vLight2;
in vec2 vTexCoord;

uniform samplerCube uNormalise;
uniform sampler2D uRamp;
uniform sampler2D uTexture;
uniform bool uHasRamp;
uniform bool uHasTexture;
uniform vec4 uMaterialColour;
uniform vec4 uLightColour;

out vec4 fragColour;

void main()
{
    vec3 normal = texture(uNormalise, vNormal).xyz * 2.0 - 1.0;
    vec2 shade = vec2(clamp(dot(vLight1, normal), 0.0, 1.0), clamp(dot(vLight2, normal), 0.0, 1.0));
    vec4 ramp = uHasRamp ? texture(uRamp, shade) : vec4(1.0);
    vec4 texel = uHasTexture ? texture(uTexture, vTexCoord) : vec4(1.0);
    vec3 lit = (uMaterialColour * texel).rgb * ramp.rgb;
    fragColour = vec4(uLightColour.rgb * lit, 1.0);
}
)";

// A texture of the OpenGL device.
class TGlTexture : public TGraphicsTexture
{
public:
    // Only records the description; MakeTexture and CreateCubeTexture make the OpenGL objects
    // afterwards. A handle still at 0 means that object was not made, which DestroyTexture relies
    // on when a creation fails halfway.
    TGlTexture(Kind kind, int32_t width, int32_t height, uint64_t generation, int32_t levelCount = 1)
        : TGraphicsTexture(kind, width, height, levelCount), generation(generation)
    {
    }

    // OpenGL name of the image, a 2D texture or a cube map depending on the kind.
    GLuint texture = 0;
    GLuint framebuffer = 0;  // render targets
    GLuint depthBuffer = 0;  // render targets: their own depth
    uint64_t generation = 0; // the context it was made in
};

// Turns a stored blend value into OpenGL's factor. Render states are plain numbers that nobody
// checks on the way in, so a value outside the enumeration ends at the last line and counts as
// GL_ONE.
GLenum BlendFactor(uint32_t value)
{
    switch (static_cast<TGfxBlend>(value))
    {
    case TGfxBlend::Zero:
        return GL_ZERO;
    case TGfxBlend::One:
        return GL_ONE;
    case TGfxBlend::SrcColour:
        return GL_SRC_COLOR;
    case TGfxBlend::InvSrcColour:
        return GL_ONE_MINUS_SRC_COLOR;
    case TGfxBlend::SrcAlpha:
        return GL_SRC_ALPHA;
    case TGfxBlend::InvSrcAlpha:
        return GL_ONE_MINUS_SRC_ALPHA;
    case TGfxBlend::DestAlpha:
        return GL_DST_ALPHA;
    case TGfxBlend::InvDestAlpha:
        return GL_ONE_MINUS_DST_ALPHA;
    case TGfxBlend::DestColour:
        return GL_DST_COLOR;
    case TGfxBlend::InvDestColour:
        return GL_ONE_MINUS_DST_COLOR;
    }
    return GL_ONE;
}

// Used for the depth test only; the alpha test compares inside the fragment shader. An unknown
// value lets every pixel pass.
GLenum CompareFunction(uint32_t value)
{
    switch (static_cast<TGfxCompare>(value))
    {
    case TGfxCompare::Never:
        return GL_NEVER;
    case TGfxCompare::Less:
        return GL_LESS;
    case TGfxCompare::Equal:
        return GL_EQUAL;
    case TGfxCompare::LessEqual:
        return GL_LEQUAL;
    case TGfxCompare::Greater:
        return GL_GREATER;
    case TGfxCompare::NotEqual:
        return GL_NOTEQUAL;
    case TGfxCompare::GreaterEqual:
        return GL_GEQUAL;
    case TGfxCompare::Always:
        return GL_ALWAYS;
    }
    return GL_ALWAYS;
}

// Maps the primitive kind for the draw call; a value outside the enumeration is drawn as a
// triangle list.
GLenum PrimitiveMode(TGfxPrimitive primitive)
{
    switch (primitive)
    {
    case TGfxPrimitive::PointList:
        return GL_POINTS;
    case TGfxPrimitive::LineList:
        return GL_LINES;
    case TGfxPrimitive::LineStrip:
        return GL_LINE_STRIP;
    case TGfxPrimitive::TriangleList:
        return GL_TRIANGLES;
    case TGfxPrimitive::TriangleStrip:
        return GL_TRIANGLE_STRIP;
    case TGfxPrimitive::TriangleFan:
        return GL_TRIANGLE_FAN;
    }
    return GL_TRIANGLES;
}

// Clamp shares the final return with unknown values, so anything other than Wrap and Mirror
// repeats the edge pixels.
GLint WrapMode(uint32_t value)
{
    switch (static_cast<TGfxAddress>(value))
    {
    case TGfxAddress::Wrap:
        return GL_REPEAT;
    case TGfxAddress::Mirror:
        return GL_MIRRORED_REPEAT;
    case TGfxAddress::Clamp:
        break;
    }
    return GL_CLAMP_TO_EDGE;
}

// Splits a packed colour with alpha in the top byte into red, green, blue, alpha order. For
// example 0x80FF4000 gives red 255/255 = 1.0, green 64/255 = 0.25, blue 0 and alpha 128/255 =
// 0.50.
void ColourToFloats(uint32_t packed, float out[4])
{
    out[0] = static_cast<float>((packed >> 16) & 0xFFu) / kMaxColourByte;
    out[1] = static_cast<float>((packed >> 8) & 0xFFu) / kMaxColourByte;
    out[2] = static_cast<float>(packed & 0xFFu) / kMaxColourByte;
    out[3] = static_cast<float>((packed >> 24) & 0xFFu) / kMaxColourByte;
}

// The same output order for colours that are already floats. Values are copied without limiting
// them; the lighting shader clamps its results instead.
void ColourToFloats(const TGfxColour& colour, float out[4])
{
    out[0] = colour.r;
    out[1] = colour.g;
    out[2] = colour.b;
    out[3] = colour.a;
}

// Every context the process makes gets a new number, so that textures of an earlier context are
// recognised and not deleted in a later one.
uint64_t g_contextGeneration = 0;

// The members are the record of all states, and OpenGL is brought in line with them: blending,
// depth, culling, samplers and rectangles at once, shader inputs at the next draw through
// m_versions. Setters that can keep a value without a context store it first and then answer
// kGfxErrNotAvailable, so it still takes effect when OnCreated applies the record. Textures passed
// in must have been made by this class, because they are cast to TGlTexture unchecked.
class TGlGraphicsDevice : public TGraphicsDevice
{
public:
    // Touches members only and makes no OpenGL call, so the device can be constructed before there
    // is a window or a context.
    TGlGraphicsDevice() { SetDefaultStates(); }
    // Releases the OpenGL objects only while the context is still current; otherwise there is
    // nothing left to do here. Textures still held by callers are not freed by this.
    ~TGlGraphicsDevice() override
    {
        if (HasDevice())
            OnDestroyed();
    }

    bool IsNull() const override { return false; }

    // True only between OnCreated and OnDestroyed, and only while the framework's context is the
    // current one on the calling thread. Nearly every method that calls OpenGL starts with this
    // test, because the loaded functions need a current context.
    bool HasDevice() const override
    {
        return m_created && FrameworkHasDevice() && FrameworkGetGlContext() &&
               SDL_GL_GetCurrentContext() == FrameworkGetGlContext();
    }

    bool OnCreated() override;
    void OnDestroyed() override;

    int32_t GetMaxPrimitiveCount() const override { return kMaxPrimitiveCount; }
    // The size the engine asked for, which may be smaller than the drawable in full screen.
    // Viewports, flipping and read-back limits use this size; only the final stretch in EndScene
    // uses the drawable's.
    void GetBackBufferSize(int32_t* width, int32_t* height) const override
    {
        int w = 0, h = 0;
        FrameworkGetBackBufferSize(&w, &h);
        *width = w;
        *height = h;
    }

    uint32_t BeginScene() override;
    uint32_t EndScene() override;
    uint32_t SetRenderState(TGfxRenderState state, uint32_t value) override;
    uint32_t SetTextureStageState(int32_t stage, TGfxStageState state, uint32_t value) override;
    uint32_t SetSamplerState(int32_t sampler, TGfxSamplerState state, uint32_t value) override;
    uint32_t SetTexture(int32_t stage, TGraphicsTexture* texture) override;
    uint32_t SetTransform(TGfxTransform which, const float matrix[16]) override;
    uint32_t GetTransform(TGfxTransform which, float matrix[16]) const override;
    uint32_t SetLight(int32_t index, const TGfxLight& light) override;
    uint32_t LightEnable(int32_t index, bool enabled) override;
    uint32_t SetMaterial(const TGfxMaterial& material) override;
    uint32_t SetViewport(const TGfxViewport& viewport) override;
    // Answers from the stored value, so it works without a device too. It gives the caller's
    // rectangle with rows counted from the top, not the flipped one handed to OpenGL.
    uint32_t GetViewport(TGfxViewport* viewport) const override
    {
        *viewport = m_viewport;
        return kGfxOk;
    }
    uint32_t SetScissorRect(int32_t left, int32_t top, int32_t right, int32_t bottom) override;
    uint32_t SetVertexFormat(int32_t format) override;
    uint32_t SetToonProgram(const TGfxToonConstants& constants) override;
    uint32_t Clear(uint32_t flags, uint32_t colour, float z, uint32_t stencil) override;
    uint32_t DrawPrimitive(TGfxPrimitive primitive, int32_t primitiveCount, const void* vertices,
                           int32_t stride) override;
    uint32_t DrawIndexedPrimitive(TGfxPrimitive primitive, int32_t vertexCount, int32_t primitiveCount,
                                  const uint16_t* indices, const void* vertices, int32_t stride) override;
    TGraphicsTexture* CreateTexture(int32_t width, int32_t height, bool renderTarget,
                                    uint32_t* result) override;
    TGraphicsTexture* CreateMipmappedTexture(int32_t width, int32_t height, uint32_t* result) override;
    TGraphicsTexture* CreateCubeTexture(int32_t edge, uint32_t* result) override;
    void DestroyTexture(TGraphicsTexture* texture) override;
    uint32_t UploadTexture(TGraphicsTexture* texture, int32_t face, int32_t x, int32_t y, int32_t width,
                           int32_t height, const uint8_t* pixels, int32_t pitch) override;
    uint32_t ReadTexture(TGraphicsTexture* texture, uint8_t* pixels, int32_t pitch) override;
    uint32_t SetRenderTarget(TGraphicsTexture* target) override;
    TGraphicsTexture* GetRenderTarget() const override { return m_renderTarget; }
    uint32_t ReadPixels(int32_t x, int32_t y, int32_t width, int32_t height, uint8_t* pixels,
                        int32_t pitch) override;

private:
    // Groups of uniforms that are uploaded together, each when its states changed since the program
    // last had them.
    enum UniformGroup : int32_t
    {
        // These numbers index m_versions and TProgram::uploaded, and the Dirty bits are shifted by
        // them. A new group goes before kGroupCount and also needs a starting 1 in m_versions.
        kGroupTransforms,
        kGroupLighting,
        kGroupFragment,
        kGroupTarget,
        kGroupCount
    };
    // One bit per group, for naming several in one call: lighting and fragment together are 2 | 4
    // = 6.
    enum Dirty : uint32_t
    {
        kDirtyTransforms = 1u << kGroupTransforms,
        kDirtyLighting = 1u << kGroupLighting,
        kDirtyFragment = 1u << kGroupFragment,
        kDirtyTarget = 1u << kGroupTarget,
    };

    // A linked program with the places of its uniforms. A location of -1 means the program has no
    // such uniform, either because it belongs to the other kind of program or because the
    // constants in the header made it unused; OpenGL ignores an upload to -1. The uploaded
    // versions start at 0 while m_versions starts at 1, so a new program gets every group at its
    // first draw.
    struct TProgram
    {
        GLuint id = 0;
        GLint world = -1, view = -1, projection = -1, screenViewport = -1, flipY = -1;
        GLint ambient = -1, material = -1, power = -1;
        GLint lightCount = -1, lightEnabled = -1, lightType = -1, lightDiffuse = -1, lightSpecular = -1;
        GLint lightAmbient = -1, lightPosition = -1, lightDirection = -1, lightParams = -1;
        GLint lightAttenuation = -1;
        GLint texture = -1, hasTexture = -1, textureFactor = -1, alphaRef = -1;
        // Toon program.
        GLint registers = -1, normalise = -1, ramp = -1, hasRamp = -1, materialColour = -1, lightColour = -1;
        // The versions of the uniform groups this program holds.
        uint32_t uploaded[kGroupCount] = {};
    };

    // The states are kept as plain 32-bit numbers whatever their meaning: switches, enumeration
    // values or packed colours.
    uint32_t Value(TGfxRenderState state) const { return m_renderStates[static_cast<int>(state)]; }
    void SetDefaultStates();
    void ApplyAllStates();
    void ApplyRenderState(TGfxRenderState state);
    void ApplyBlendFunction();
    void ApplyCulling();
    void ApplySampler(int32_t sampler);
    void ApplyViewportAndScissor();
    void BindTargetFramebuffer();
    bool EnsureBackBufferFramebuffer();
    void ReleaseBackBufferFramebuffer();
    bool BuildProgram(TProgram& program, const char* header, const char* vertexBody, const char* fragmentBody);
    GLuint CompileShader(GLenum kind, const char* header, const char* body);
    void UseProgram(TProgram& program);
    // The fixed-function states a program is made for, as a number.
    uint32_t FixedProgramKey() const;
    // The fixed-function program of the current states, made on first use; null when it does not build.
    TProgram* FixedProgram();
    void DeletePrograms();
    void MarkDirty(uint32_t groups);
    void UploadUniforms();
    // Binds the program of the current states and gives it the uniforms it lacks; false when it does not
    // build.
    bool PrepareProgram();
    void SetUpAttributes(int32_t format, int32_t stride);
    uint32_t CheckError() const;
    bool IsCurrentTexture(const TGraphicsTexture* texture) const;
    TGraphicsTexture* MakeTexture(int32_t width, int32_t height, bool renderTarget, int32_t levelCount,
                                  uint32_t* result);
    // Target height for turning top-left rows into the target's own rows; 0 when rows run top down.
    int32_t FlipHeight() const;
    // The last unit serves uploads and read-backs; afterwards it gets its stage's texture back.
    void RestoreScratchUnit(GLenum target);
    // Decides the format of the stretched back buffer and whether ReadPixels has to fill in alpha.
    // It goes by what the framework obtained, not by what was asked for.
    static bool BackBufferHasAlpha()
    {
        return FrameworkGetDeviceCaps().backBufferFormat == TBackBufferFormat::Argb8888;
    }

    // Filled anew by each OnCreated, since function addresses may belong to one context.
    TGl m_gl;
    // Set while this object holds OpenGL objects of its own. HasDevice combines it with the
    // framework's state, so either side can end the device.
    bool m_created = false;
    // Number of the context that OnCreated last set up. A texture carrying another number belongs
    // to an earlier context, and its handles must not be used in this one.
    uint64_t m_generation = 0;
    // Programs by FixedProgramKey. The map only grows while a context lives. Its elements keep
    // their address when it grows, which is what allows m_program to point into it; clearing the
    // map has to reset m_program as well.
    std::unordered_map<uint32_t, TProgram> m_fixed;
    TProgram m_toon;
    // The program OpenGL has bound, or null when that isn't known, in which case UseProgram binds
    // again. It points to m_toon or into m_fixed.
    TProgram* m_program = nullptr;
    // Which program draws next: none until a vertex format or the toon program is chosen.
    enum class Selected
    {
        None,
        Fixed,
        Toon
    } m_selected = Selected::None;
    // The one vertex array and the two buffers stay bound from OnCreated onwards. Draws refill the
    // buffers without binding anything, so code that binds others has to put these back.
    GLuint m_vertexArray = 0;
    GLuint m_vertexBuffer = 0;
    GLuint m_indexBuffer = 0;
    // One sampler object per unit, which overrides the filter and wrap settings of whatever
    // texture is bound there. That matches states that belong to the stage and not to the texture.
    GLuint m_samplers[kGfxStageCount] = {};
    // Counts the changes of each uniform group's states.
    uint32_t m_versions[kGroupCount] = {1, 1, 1, 1};

    // The states as given (the device keeps them across contexts and applies them to a new one).
    uint32_t m_renderStates[static_cast<int>(TGfxRenderState::Count)] = {};
    // Values for all stages are kept, but the fixed-function programs are built from stage 0
    // alone.
    uint32_t m_stageStates[kGfxStageCount][static_cast<int>(TGfxStageState::Count)] = {};
    uint32_t m_samplerStates[kGfxStageCount][static_cast<int>(TGfxSamplerState::Count)] = {};
    // The texture set for each stage, not owned. DestroyTexture takes a dying texture out of here,
    // so that no entry points to a deleted object.
    TGraphicsTexture* m_textures[kGfxStageCount] = {};
    // Sixteen floats each in the order the caller gave them, starting as identity. They go to
    // OpenGL without transposing, so elements 12 to 14 hold the translation.
    float m_transforms[static_cast<int>(TGfxTransform::Count)][kMatrixElements] = {};
    TGfxLight m_lights[kGfxMaxLights];
    bool m_lightsEnabled[kGfxMaxLights] = {};
    TGfxMaterial m_material;
    TGfxViewport m_viewport;
    // Left, top, right and bottom as given, with rows counted from the top; width and height are
    // worked out when the rectangle is applied.
    int32_t m_scissor[4] = {};
    // Layout of the caller's vertices: 0 with a normal, 1 and 2 with a colour, 3 already
    // transformed and with a colour. The toon program sets it to 0 because it reads the same
    // layout.
    int32_t m_format = 0;
    TGfxToonConstants m_toonConstants;

    // Where drawing goes; null means the back buffer. Not owned. Whoever changes it has to bind
    // the framebuffer, apply viewport and scissor and apply culling again, since all three depend
    // on it.
    TGlTexture* m_renderTarget = nullptr;
    // The back buffer the device draws into when the window shows it stretched (full screen).
    GLuint m_backFramebuffer = 0;
    // Colour texture, depth buffer and size of that framebuffer. All are zero when the back buffer
    // and the drawable have the same size and drawing goes straight to the window.
    GLuint m_backColour = 0;
    GLuint m_backDepth = 0;
    int32_t m_backWidth = 0;
    int32_t m_backHeight = 0;
    // Set by BeginScene when it starts on the back buffer and cleared by EndScene, so that the
    // stretched picture is shown once for each such scene.
    bool m_inBackBufferScene = false;
};

void TGlGraphicsDevice::SetDefaultStates()
{
    // The usual starting states of a fresh device.
    auto set = [this](TGfxRenderState state, uint32_t value)
    { m_renderStates[static_cast<int>(state)] = value; };
    set(TGfxRenderState::BlendEnable, 0);
    set(TGfxRenderState::SeparateAlphaBlend, 0);
    set(TGfxRenderState::SrcBlend, static_cast<uint32_t>(TGfxBlend::One));
    set(TGfxRenderState::DestBlend, static_cast<uint32_t>(TGfxBlend::Zero));
    set(TGfxRenderState::SrcBlendAlpha, static_cast<uint32_t>(TGfxBlend::One));
    set(TGfxRenderState::DestBlendAlpha, static_cast<uint32_t>(TGfxBlend::Zero));
    set(TGfxRenderState::AlphaTestEnable, 0);
    set(TGfxRenderState::AlphaRef, 0);
    set(TGfxRenderState::AlphaFunc, static_cast<uint32_t>(TGfxCompare::Always));
    set(TGfxRenderState::ZEnable, 1);
    set(TGfxRenderState::ZWriteEnable, 1);
    set(TGfxRenderState::ZFunc, static_cast<uint32_t>(TGfxCompare::LessEqual));
    set(TGfxRenderState::CullMode, 3);
    set(TGfxRenderState::ShadeMode, static_cast<uint32_t>(TGfxShade::Gouraud));
    set(TGfxRenderState::FillMode, static_cast<uint32_t>(TGfxFill::Solid));
    set(TGfxRenderState::Lighting, 1);
    set(TGfxRenderState::Ambient, 0);
    set(TGfxRenderState::SpecularEnable, 0);
    set(TGfxRenderState::Clipping, 1);
    set(TGfxRenderState::ScissorTestEnable, 0);
    set(TGfxRenderState::TextureFactor, 0xFFFFFFFFu);
    set(TGfxRenderState::AntialiasedLines, 0);
    // Stage 0 multiplies texture and diffuse colour and takes its alpha from the texture; the
    // later stages are off. Sampling starts as repeating with nearest-pixel filters and no
    // mipmaps.
    for (int32_t stage = 0; stage < kGfxStageCount; ++stage)
    {
        uint32_t* s = m_stageStates[stage];
        s[static_cast<int>(TGfxStageState::ColourOp)] =
            static_cast<uint32_t>(stage == 0 ? TGfxTextureOp::Modulate : TGfxTextureOp::Disable);
        s[static_cast<int>(TGfxStageState::ColourArg1)] = static_cast<uint32_t>(TGfxTextureArg::Texture);
        s[static_cast<int>(TGfxStageState::ColourArg2)] = static_cast<uint32_t>(TGfxTextureArg::Current);
        s[static_cast<int>(TGfxStageState::AlphaOp)] =
            static_cast<uint32_t>(stage == 0 ? TGfxTextureOp::SelectArg1 : TGfxTextureOp::Disable);
        s[static_cast<int>(TGfxStageState::AlphaArg1)] = static_cast<uint32_t>(TGfxTextureArg::Texture);
        s[static_cast<int>(TGfxStageState::AlphaArg2)] = static_cast<uint32_t>(TGfxTextureArg::Current);
        uint32_t* sampler = m_samplerStates[stage];
        sampler[static_cast<int>(TGfxSamplerState::AddressU)] = static_cast<uint32_t>(TGfxAddress::Wrap);
        sampler[static_cast<int>(TGfxSamplerState::AddressV)] = static_cast<uint32_t>(TGfxAddress::Wrap);
        sampler[static_cast<int>(TGfxSamplerState::MagFilter)] = static_cast<uint32_t>(TGfxFilter::Point);
        sampler[static_cast<int>(TGfxSamplerState::MinFilter)] = static_cast<uint32_t>(TGfxFilter::Point);
        sampler[static_cast<int>(TGfxSamplerState::MipFilter)] = static_cast<uint32_t>(TGfxFilter::None);
    }
    // Identity in every slot, so a draw before the first SetTransform leaves positions unchanged.
    for (auto& matrix : m_transforms)
    {
        std::fill(std::begin(matrix), std::end(matrix), 0.0f);
        // The diagonal of a 4 x 4 matrix lies five elements apart: 0, 5, 10 and 15.
        for (int i = 0; i < 4; ++i)
            matrix[i * 5] = 1.0f;
    }
}

// Builds everything that belongs to one context: function pointers, the first programs, buffers
// and samplers, and then applies the recorded states. The context must be current. States set
// before the call survive, but textures, render target and the choice of program start empty, so
// the caller has to set them again.
bool TGlGraphicsDevice::OnCreated()
{
    // A second call without OnDestroyed in between first lets go of the earlier objects, so their
    // handles are not overwritten and lost.
    if (m_created)
        OnDestroyed();
    // The same test as HasDevice without m_created, which is not set yet at this point.
    if (!FrameworkHasDevice() || !FrameworkGetGlContext() ||
        SDL_GL_GetCurrentContext() != FrameworkGetGlContext())
        return false;
    if (!m_gl.Load())
        return false;
    m_created = true;
    m_program = nullptr;
    // The toon program and the fixed-function program of the current states show that the driver
    // compiles the device's shaders; the other combinations are made as they are drawn.
    if (!BuildProgram(m_toon, "", kToonVertexShader, kToonFragmentShader) || !FixedProgram())
    {
        // Whichever of the two programs did build is deleted here, so a failed creation leaves no
        // programs behind.
        DeletePrograms();
        m_created = false;
        return false;
    }
    // Textures made from now on carry this number. It grows by one per context and starts at 1, so
    // a texture from before a device change no longer matches m_generation.
    m_generation = ++g_contextGeneration;
    // The core profile draws nothing without a vertex array object. The element buffer binding is
    // part of that object, so the vertex array has to be bound before the index buffer.
    m_gl.GenVertexArrays(1, &m_vertexArray);
    m_gl.BindVertexArray(m_vertexArray);
    m_gl.GenBuffers(1, &m_vertexBuffer);
    m_gl.GenBuffers(1, &m_indexBuffer);
    m_gl.BindBuffer(GL_ARRAY_BUFFER, m_vertexBuffer);
    m_gl.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_indexBuffer);
    // Each sampler object is tied to its unit here once. After that SetSamplerState only changes
    // the object's parameters.
    m_gl.GenSamplers(kGfxStageCount, m_samplers);
    for (int32_t unit = 0; unit < kGfxStageCount; ++unit)
        m_gl.BindSampler(static_cast<GLuint>(unit), m_samplers[unit]);
    // Flat shading takes the colour of a primitive's first vertex.
    m_gl.ProvokingVertex(GL_FIRST_VERTEX_CONVENTION);
    // Rows are taken as packed bytes without padding to four. A pitch wider than the row is given
    // through the row length in the upload and read-back methods.
    m_gl.PixelStorei(GL_UNPACK_ALIGNMENT, 1);
    m_gl.PixelStorei(GL_PACK_ALIGNMENT, 1);
    m_created = true;
    // Pointers from an earlier context would name textures whose handles mean nothing here, so
    // they are forgotten without being freed; their owners still have to call DestroyTexture.
    m_renderTarget = nullptr;
    std::fill(std::begin(m_textures), std::end(m_textures), nullptr);
    m_program = nullptr;
    m_selected = Selected::None;
    // Brings the fresh context from OpenGL's own defaults to the recorded states. The stretched
    // back buffer is not made here but by the first BeginScene or SetRenderTarget that needs it.
    ApplyAllStates();
    return CheckError() == kGfxOk;
}

// Ends the use of the current context; a second call does nothing. Recorded states stay for the
// next OnCreated. Texture objects stay too, because callers hold pointers to them, and
// DestroyTexture later frees just the C++ part.
void TGlGraphicsDevice::OnDestroyed()
{
    if (!m_created)
        return;
    // When the context is already gone or another one is current, the handles must not be deleted,
    // since the same numbers could name other objects there. They are then only forgotten.
    const bool current = FrameworkGetGlContext() && SDL_GL_GetCurrentContext() == FrameworkGetGlContext();
    if (current)
    {
        ReleaseBackBufferFramebuffer();
        m_gl.DeleteSamplers(kGfxStageCount, m_samplers);
        m_gl.DeleteBuffers(1, &m_vertexBuffer);
        m_gl.DeleteBuffers(1, &m_indexBuffer);
        m_gl.DeleteVertexArrays(1, &m_vertexArray);
        DeletePrograms();
    }
    // Runs in both cases, so that no handle of the old context can be used or deleted in the next
    // one.
    std::fill(std::begin(m_samplers), std::end(m_samplers), 0u);
    m_vertexBuffer = m_indexBuffer = m_vertexArray = 0;
    m_backFramebuffer = m_backColour = m_backDepth = 0;
    m_fixed.clear();
    m_toon = TProgram();
    m_program = nullptr;
    m_selected = Selected::None;
    m_renderTarget = nullptr;
    std::fill(std::begin(m_textures), std::end(m_textures), nullptr);
    m_created = false;
}

// Entries that failed to build have id 0, which OpenGL ignores when told to delete it. The table
// is cleared together with m_program, because that pointer may lead into it.
void TGlGraphicsDevice::DeletePrograms()
{
    for (auto& [key, program] : m_fixed)
        m_gl.DeleteProgram(program.id);
    if (m_toon.id)
        m_gl.DeleteProgram(m_toon.id);
    m_fixed.clear();
    m_toon = TProgram();
    m_program = nullptr;
}

// Compiles one stage and returns its handle, or 0 after logging the driver's message. The caller
// owns the handle and deletes it once the program is linked.
GLuint TGlGraphicsDevice::CompileShader(GLenum kind, const char* header, const char* body)
{
    GLuint shader = m_gl.CreateShader(kind);
    // OpenGL joins the two strings in this order into one source, so the version line and the
    // definitions of the fixed-function header come before the body that uses them.
    const char* sources[] = {header, body};
    m_gl.ShaderSource(shader, 2, sources, nullptr);
    m_gl.CompileShader(shader);
    GLint compiled = GL_FALSE;
    m_gl.GetShaderiv(shader, GL_COMPILE_STATUS, &compiled);
    if (compiled != GL_TRUE)
    {
        char log[kInfoLogBytes] = {};
        m_gl.GetShaderInfoLog(shader, kInfoLogBytes, nullptr, log);
        PlatformLog("A shader of the device did not compile: %s", log);
        m_gl.DeleteShader(shader);
        return 0;
    }
    return shader;
}

// Compiles, links and looks up the uniforms, filling in the given program. On failure its id is 0,
// everything made on the way is deleted and false is returned. After success the new program is
// the one bound in OpenGL while m_program is null, so the next UseProgram binds explicitly.
bool TGlGraphicsDevice::BuildProgram(TProgram& program, const char* header, const char* vertexBody,
                                     const char* fragmentBody)
{
    GLuint vertex = CompileShader(GL_VERTEX_SHADER, header, vertexBody);
    // The fragment stage is not tried after a failed vertex stage, so a failure is logged once.
    GLuint fragment = vertex ? CompileShader(GL_FRAGMENT_SHADER, header, fragmentBody) : 0;
    if (!vertex || !fragment)
    {
        if (vertex)
            m_gl.DeleteShader(vertex);
        return false;
    }
    program.id = m_gl.CreateProgram();
    m_gl.AttachShader(program.id, vertex);
    m_gl.AttachShader(program.id, fragment);
    // Attribute slots and the output slot take effect only when the program is linked, so these
    // calls must come before LinkProgram. Names a shader doesn't contain, such as aColour in the
    // toon program, are allowed.
    m_gl.BindAttribLocation(program.id, kAttribPosition, "aPosition");
    m_gl.BindAttribLocation(program.id, kAttribNormal, "aNormal");
    m_gl.BindAttribLocation(program.id, kAttribColour, "aColour");
    m_gl.BindAttribLocation(program.id, kAttribTexCoord, "aTexCoord");
    m_gl.BindFragDataLocation(program.id, 0, "fragColour");
    m_gl.LinkProgram(program.id);
    // The shaders are still attached, so OpenGL only marks them and frees them together with the
    // program.
    m_gl.DeleteShader(vertex);
    m_gl.DeleteShader(fragment);
    GLint linked = GL_FALSE;
    m_gl.GetProgramiv(program.id, GL_LINK_STATUS, &linked);
    if (linked != GL_TRUE)
    {
        char log[kInfoLogBytes] = {};
        m_gl.GetProgramInfoLog(program.id, kInfoLogBytes, nullptr, log);
        PlatformLog("A program of the device did not link: %s", log);
        m_gl.DeleteProgram(program.id);
        program.id = 0;
        return false;
    }
    // All names of both kinds of program are asked for; those a program doesn't use come back as
    // -1. For an array the plain name gives the place of its first element.
    auto at = [&](const char* name) { return m_gl.GetUniformLocation(program.id, name); };
    program.world = at("uWorld");
    program.view = at("uView");
    program.projection = at("uProjection");
    program.screenViewport = at("uScreenViewport");
    program.flipY = at("uFlipY");
    program.ambient = at("uAmbient");
    program.material = at("uMaterial");
    program.power = at("uPower");
    program.lightCount = at("uLightCount");
    program.lightEnabled = at("uLightEnabled");
    program.lightType = at("uLightType");
    program.lightDiffuse = at("uLightDiffuse");
    program.lightSpecular = at("uLightSpecular");
    program.lightAmbient = at("uLightAmbient");
    program.lightPosition = at("uLightPosition");
    program.lightDirection = at("uLightDirection");
    program.lightParams = at("uLightParams");
    program.lightAttenuation = at("uLightAttenuation");
    program.texture = at("uTexture");
    program.hasTexture = at("uHasTexture");
    program.textureFactor = at("uTextureFactor");
    program.alphaRef = at("uAlphaRef");
    program.registers = at("uRegisters");
    program.normalise = at("uNormalise");
    program.ramp = at("uRamp");
    program.hasRamp = at("uHasRamp");
    program.materialColour = at("uMaterialColour");
    program.lightColour = at("uLightColour");
    // Binding the new program to set its samplers leaves no program of the device bound.
    m_gl.UseProgram(program.id);
    m_program = nullptr;
    // Only the toon program uses uNormalise, so its location tells the two kinds apart. The unit
    // numbers are kept inside the program and never change, so they are set here once and not at
    // each draw.
    if (program.normalise >= 0)
    {
        m_gl.Uniform1i(program.normalise, kToonCubeUnit);
        m_gl.Uniform1i(program.ramp, kToonRampUnit);
        m_gl.Uniform1i(program.texture, kToonTextureUnit);
    }
    else
    {
        // Fixed-function programs sample stage 0 only. Where the program was built without a
        // texture the location is -1 and the call has no effect.
        m_gl.Uniform1i(program.texture, 0);
    }
    return true;
}

// Empties OpenGL's error flags and returns the first as a result code. Out of memory gets a code
// of its own; others are packed into kGfxErrGlBase, where GL_INVALID_OPERATION adds 0x0502.
// Methods that need to judge only their own calls run it once beforehand to throw away older
// errors. Callers make sure first that the context is current.
uint32_t TGlGraphicsDevice::CheckError() const
{
    GLenum error = m_gl.GetError();
    uint32_t result = kGfxOk;
    // Drain every flag; report the first.
    while (error != GL_NO_ERROR)
    {
        if (result == kGfxOk)
            result =
                error == GL_OUT_OF_MEMORY ? kGfxErrOutOfVideoMemory : (kGfxErrGlBase | (error & 0xFFFFu));
        error = m_gl.GetError();
    }
    return result;
}

// Used once per new context. Going through every state also raises the versions of the shader
// groups, so nothing is left to what an earlier context had.
void TGlGraphicsDevice::ApplyAllStates()
{
    // Relies on the states being numbered from 0 up to Count without gaps. The four blend factors
    // each set the same combined function again, which costs little here.
    for (int state = 0; state < static_cast<int>(TGfxRenderState::Count); ++state)
        ApplyRenderState(static_cast<TGfxRenderState>(state));
    for (int32_t sampler = 0; sampler < kGfxStageCount; ++sampler)
        ApplySampler(sampler);
    // Comes after the states because the vertical position of viewport and scissor depends on
    // which target is in use.
    BindTargetFramebuffer();
    ApplyViewportAndScissor();
}

// OpenGL takes all four factors in one call, so a change to any of them sends the whole set. With
// separate alpha off, alpha uses the colour factors and the two alpha states wait in the record
// until the switch is turned on.
void TGlGraphicsDevice::ApplyBlendFunction()
{
    const GLenum src = BlendFactor(Value(TGfxRenderState::SrcBlend));
    const GLenum dst = BlendFactor(Value(TGfxRenderState::DestBlend));
    if (Value(TGfxRenderState::SeparateAlphaBlend))
        m_gl.BlendFuncSeparate(src, dst, BlendFactor(Value(TGfxRenderState::SrcBlendAlpha)),
                               BlendFactor(Value(TGfxRenderState::DestBlendAlpha)));
    else
        m_gl.BlendFuncSeparate(src, dst, src, dst);
}

// Derives face culling from CullMode and the kind of target, so it has to run again whenever
// either changes. Any mode other than 2 and 3 draws both sides.
void TGlGraphicsDevice::ApplyCulling()
{
    const uint32_t mode = Value(TGfxRenderState::CullMode);
    if (mode != 2 && mode != 3)
    {
        m_gl.Disable(GL_CULL_FACE);
        return;
    }
    // The mode names the winding, as seen on the screen, of the triangles that are dropped. A render
    // target is drawn upside down in OpenGL's rows, which turns every winding round.
    bool cullClockwise = mode == 2;
    if (m_renderTarget)
        cullClockwise = !cullClockwise;
    // Back faces are the ones dropped in every case; the choice lies in which winding counts as
    // front. Mode 2 on the back buffer makes counter-clockwise the front, so clockwise triangles
    // vanish. On a render target the same mode makes clockwise the front, because the picture is
    // mirrored there.
    m_gl.Enable(GL_CULL_FACE);
    m_gl.CullFace(GL_BACK);
    m_gl.FrontFace(cullClockwise ? GL_CCW : GL_CW);
}

// Sends one recorded state to OpenGL. States with an OpenGL switch take effect at once; those that
// live in a shader only raise versions, and the next draw notices. Other methods also call it to
// restore a state they had to override for a moment.
void TGlGraphicsDevice::ApplyRenderState(TGfxRenderState state)
{
    const uint32_t value = Value(state);
    switch (state)
    {
    case TGfxRenderState::BlendEnable:
        value ? m_gl.Enable(GL_BLEND) : m_gl.Disable(GL_BLEND);
        break;
    case TGfxRenderState::SeparateAlphaBlend:
    case TGfxRenderState::SrcBlend:
    case TGfxRenderState::DestBlend:
    case TGfxRenderState::SrcBlendAlpha:
    case TGfxRenderState::DestBlendAlpha:
        ApplyBlendFunction();
        break;
    case TGfxRenderState::ZEnable:
        value ? m_gl.Enable(GL_DEPTH_TEST) : m_gl.Disable(GL_DEPTH_TEST);
        break;
    case TGfxRenderState::ZWriteEnable:
        m_gl.DepthMask(value ? GL_TRUE : GL_FALSE);
        break;
    case TGfxRenderState::ZFunc:
        m_gl.DepthFunc(CompareFunction(value));
        break;
    case TGfxRenderState::CullMode:
        ApplyCulling();
        break;
    case TGfxRenderState::FillMode:
        m_gl.PolygonMode(GL_FRONT_AND_BACK, value == static_cast<uint32_t>(TGfxFill::Point)       ? GL_POINT
                                            : value == static_cast<uint32_t>(TGfxFill::Wireframe) ? GL_LINE
                                                                                                  : GL_FILL);
        break;
    case TGfxRenderState::ScissorTestEnable:
        value ? m_gl.Enable(GL_SCISSOR_TEST) : m_gl.Disable(GL_SCISSOR_TEST);
        break;
    // The test switch, its function and the shade mode are built into the program, so the next
    // draw may choose a different one by its key. The reference and the texture factor are
    // uniforms of the program in use.
    case TGfxRenderState::AlphaTestEnable:
    case TGfxRenderState::AlphaRef:
    case TGfxRenderState::AlphaFunc:
    case TGfxRenderState::ShadeMode:
    case TGfxRenderState::TextureFactor:
        MarkDirty(kDirtyFragment);
        break;
    // Lighting and specular select another program as well; the ambient colour is a uniform of the
    // lighting group.
    case TGfxRenderState::Lighting:
    case TGfxRenderState::Ambient:
    case TGfxRenderState::SpecularEnable:
        MarkDirty(kDirtyLighting | kDirtyFragment);
        break;
    // Recorded, but without any effect in OpenGL here.
    case TGfxRenderState::Clipping:
    case TGfxRenderState::AntialiasedLines:
    case TGfxRenderState::Count:
        break;
    }
}

// Writes all parameters of one sampler object from the record, even if just one has changed,
// because the minifying filter depends on two states together.
void TGlGraphicsDevice::ApplySampler(int32_t sampler)
{
    const uint32_t* s = m_samplerStates[sampler];
    const GLuint id = m_samplers[sampler];
    m_gl.SamplerParameteri(id, GL_TEXTURE_WRAP_S, WrapMode(s[static_cast<int>(TGfxSamplerState::AddressU)]));
    m_gl.SamplerParameteri(id, GL_TEXTURE_WRAP_T, WrapMode(s[static_cast<int>(TGfxSamplerState::AddressV)]));
    // The third direction has no state of its own and follows V.
    m_gl.SamplerParameteri(id, GL_TEXTURE_WRAP_R, WrapMode(s[static_cast<int>(TGfxSamplerState::AddressV)]));
    const bool magLinear =
        s[static_cast<int>(TGfxSamplerState::MagFilter)] == static_cast<uint32_t>(TGfxFilter::Linear);
    const bool minLinear =
        s[static_cast<int>(TGfxSamplerState::MinFilter)] == static_cast<uint32_t>(TGfxFilter::Linear);
    // OpenGL has one setting for the filter inside a level and the one between levels, so the two
    // states are merged. Linear inside with Point between gives GL_LINEAR_MIPMAP_NEAREST. Without
    // a level filter the plain form is used, which reads the first level only.
    const uint32_t mip = s[static_cast<int>(TGfxSamplerState::MipFilter)];
    GLint minFilter = minLinear ? GL_LINEAR : GL_NEAREST;
    // Textures carry one level; the level filter only picks the form of the filter.
    if (mip == static_cast<uint32_t>(TGfxFilter::Point))
        minFilter = minLinear ? GL_LINEAR_MIPMAP_NEAREST : GL_NEAREST_MIPMAP_NEAREST;
    else if (mip == static_cast<uint32_t>(TGfxFilter::Linear))
        minFilter = minLinear ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_LINEAR;
    m_gl.SamplerParameteri(id, GL_TEXTURE_MAG_FILTER, magLinear ? GL_LINEAR : GL_NEAREST);
    m_gl.SamplerParameteri(id, GL_TEXTURE_MIN_FILTER, minFilter);
}

// Uploads and texture creation borrow the last unit by binding over it. This gives the unit back
// its stage's texture, if that is of the same target, or leaves the target empty. The last unit
// must still be the active one when it is called.
void TGlGraphicsDevice::RestoreScratchUnit(GLenum target)
{
    const TGraphicsTexture* stageTexture = m_textures[kGfxStageCount - 1];
    const GLenum stageTarget = stageTexture && stageTexture->GetKind() == TGraphicsTexture::Kind::Cube
                                   ? GL_TEXTURE_CUBE_MAP
                                   : GL_TEXTURE_2D;
    m_gl.BindTexture(target, stageTexture && stageTarget == target
                                 ? static_cast<const TGlTexture*>(stageTexture)->texture
                                 : 0);
}

// Callers count rows from the top, OpenGL from the bottom. For the back buffer this returns the
// height to subtract from. For a render target it returns 0, since uFlipY already draws the
// picture upside down and row numbers match as they are.
int32_t TGlGraphicsDevice::FlipHeight() const
{
    if (m_renderTarget)
        return 0;
    int32_t width = 0, height = 0;
    GetBackBufferSize(&width, &height);
    return height;
}

// Turns both recorded rectangles into OpenGL's rows. In a back buffer 480 high, a viewport with y
// 20 and height 100 starts at 480 - 120 = 360. A scissor from top 20 to bottom 70 is 50 high and
// starts at 480 - 70 = 410.
void TGlGraphicsDevice::ApplyViewportAndScissor()
{
    const int32_t flip = FlipHeight();
    const GLint viewportY = flip ? flip - (m_viewport.y + m_viewport.height) : m_viewport.y;
    m_gl.Viewport(m_viewport.x, viewportY, m_viewport.width, m_viewport.height);
    m_gl.DepthRange(m_viewport.minZ, m_viewport.maxZ);
    // A rectangle whose right lies left of its left, or bottom above its top, becomes empty,
    // because OpenGL rejects negative sizes.
    const int32_t width = std::max(m_scissor[2] - m_scissor[0], 0);
    const int32_t height = std::max(m_scissor[3] - m_scissor[1], 0);
    const GLint scissorY = flip ? flip - (m_scissor[1] + height) : m_scissor[1];
    m_gl.Scissor(m_scissor[0], scissorY, width, height);
    // The target group holds the viewport for pre-transformed vertices and the vertical flip.
    // Every change of viewport or render target comes through here, so this is the place that
    // keeps both uniforms current.
    MarkDirty(kDirtyTarget);
}

// Makes sure that the back buffer can be drawn at the engine's size. If the drawable has that size
// no extra framebuffer is kept; otherwise one of the engine's size is made, or reused while its
// size still fits. A new one is left bound, so callers bind the wanted target afterwards. Returns
// false when the framebuffer can't be completed.
bool TGlGraphicsDevice::EnsureBackBufferFramebuffer()
{
    int32_t width = 0, height = 0;
    GetBackBufferSize(&width, &height);
    int drawableWidth = 0, drawableHeight = 0;
    FrameworkGetDrawableSize(&drawableWidth, &drawableHeight);
    // For example 640 x 480 in a window of that size draws directly, while the same size in full
    // screen on 1920 x 1080 needs the extra framebuffer.
    if (width == drawableWidth && height == drawableHeight)
    {
        ReleaseBackBufferFramebuffer();
        return true;
    }
    if (m_backFramebuffer && width == m_backWidth && height == m_backHeight)
        return true;
    ReleaseBackBufferFramebuffer();
    m_gl.GenTextures(1, &m_backColour);
    m_gl.ActiveTexture(GL_TEXTURE0 + kGfxStageCount - 1);
    m_gl.BindTexture(GL_TEXTURE_2D, m_backColour);
    // Without alpha like the window's own back buffer, so that blending reads the same destination alpha.
    m_gl.TexImage2D(GL_TEXTURE_2D, 0, BackBufferHasAlpha() ? GL_RGBA8 : GL_RGB8, width, height, 0, GL_BGRA,
                    GL_UNSIGNED_BYTE, nullptr);
    // There is only one level. Without this limit OpenGL would expect a full chain and treat the
    // texture as incomplete under a mipmap filter.
    m_gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    RestoreScratchUnit(GL_TEXTURE_2D);
    // Depth and stencil share one buffer, which is why it is attached to the combined attachment
    // point below.
    m_gl.GenRenderbuffers(1, &m_backDepth);
    m_gl.BindRenderbuffer(GL_RENDERBUFFER, m_backDepth);
    m_gl.RenderbufferStorage(GL_RENDERBUFFER, kBackBufferDepthFormat, width, height);
    m_gl.GenFramebuffers(1, &m_backFramebuffer);
    m_gl.BindFramebuffer(GL_FRAMEBUFFER, m_backFramebuffer);
    m_gl.FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, m_backColour, 0);
    m_gl.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, m_backDepth);
    // Releasing the framebuffer also unbinds it, so after a failure the window's own framebuffer
    // is bound.
    if (m_gl.CheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
    {
        PlatformLog("The stretched back buffer of %d x %d could not be made", width, height);
        ReleaseBackBufferFramebuffer();
        return false;
    }
    // Stored only after success; the next call compares against them to decide whether the
    // framebuffer can be kept.
    m_backWidth = width;
    m_backHeight = height;
    // The bars around a centred game area start black.
    m_gl.Disable(GL_SCISSOR_TEST);
    m_gl.ClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    m_gl.ClearDepth(1.0);
    m_gl.DepthMask(GL_TRUE);
    m_gl.Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    // The clear above had to switch the scissor test off and depth writes on, as both limit what a
    // clear reaches. Here the caller's settings come back.
    ApplyRenderState(TGfxRenderState::ScissorTestEnable);
    ApplyRenderState(TGfxRenderState::ZWriteEnable);
    return true;
}

// Can be called at any time, also when only some of the objects exist. Zeroing the handles and the
// size afterwards makes the next check build a new framebuffer.
void TGlGraphicsDevice::ReleaseBackBufferFramebuffer()
{
    if (m_backFramebuffer)
        m_gl.DeleteFramebuffers(1, &m_backFramebuffer);
    if (m_backColour)
        m_gl.DeleteTextures(1, &m_backColour);
    if (m_backDepth)
        m_gl.DeleteRenderbuffers(1, &m_backDepth);
    m_backFramebuffer = m_backColour = m_backDepth = 0;
    m_backWidth = m_backHeight = 0;
}

// Binds for drawing and reading alike. With no render target and no stretched back buffer the
// handle is 0, which is the window's framebuffer.
void TGlGraphicsDevice::BindTargetFramebuffer()
{
    m_gl.BindFramebuffer(GL_FRAMEBUFFER, m_renderTarget ? m_renderTarget->framebuffer : m_backFramebuffer);
}

// Has to be called while the context is current, and fails on a lost device so that the caller can
// skip the frame. The size check runs here because the window or the back buffer may have changed
// since the last scene. When a render target is set, the back buffer is left alone.
uint32_t TGlGraphicsDevice::BeginScene()
{
    if (!HasDevice())
        return kGfxErrNotAvailable;
    if (FrameworkIsDeviceLost())
        return kGfxErrDeviceLost;
    if (!m_renderTarget)
    {
        if (!EnsureBackBufferFramebuffer())
            return kGfxErrOutOfVideoMemory;
        m_inBackBufferScene = true;
    }
    // The check may have made or released a framebuffer, so the target is bound again whatever was
    // bound before.
    BindTargetFramebuffer();
    ApplyViewportAndScissor();
    return CheckError();
}

// Finishes a scene and, where the back buffer is an extra framebuffer, copies it to the window;
// the swap itself is left to the framework. A scene that ends with a render target still set
// copies nothing.
uint32_t TGlGraphicsDevice::EndScene()
{
    if (!HasDevice())
        return kGfxErrNotAvailable;
    if (!m_renderTarget && m_inBackBufferScene && m_backFramebuffer)
    {
        // Show the back buffer stretched over the whole window.
        int drawableWidth = 0, drawableHeight = 0;
        FrameworkGetDrawableSize(&drawableWidth, &drawableHeight);
        // The scissor test would cut the copy down to the caller's rectangle. Both framebuffers
        // have their first row at the bottom, so no flip is needed.
        m_gl.Disable(GL_SCISSOR_TEST);
        m_gl.BindFramebuffer(GL_READ_FRAMEBUFFER, m_backFramebuffer);
        m_gl.BindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        m_gl.BlitFramebuffer(0, 0, m_backWidth, m_backHeight, 0, 0, drawableWidth, drawableHeight,
                             GL_COLOR_BUFFER_BIT, GL_LINEAR);
        ApplyRenderState(TGfxRenderState::ScissorTestEnable);
        // The copy bound separate framebuffers for reading and drawing; this joins them again on
        // the current target.
        BindTargetFramebuffer();
    }
    if (!m_renderTarget)
        m_inBackBufferScene = false;
    return CheckError();
}

// The value is stored before the device is tested, so a state set without a context is not lost
// even though the answer is kGfxErrNotAvailable.
uint32_t TGlGraphicsDevice::SetRenderState(TGfxRenderState state, uint32_t value)
{
    if (state >= TGfxRenderState::Count)
        return kGfxErrInvalidCall;
    m_renderStates[static_cast<int>(state)] = value;
    if (!HasDevice())
        return kGfxErrNotAvailable;
    ApplyRenderState(state);
    return kGfxOk;
}

// Makes no OpenGL call. Operations and arguments are part of the program's key, so the next draw
// finds or builds a matching program.
uint32_t TGlGraphicsDevice::SetTextureStageState(int32_t stage, TGfxStageState state, uint32_t value)
{
    if (stage < 0 || stage >= kGfxStageCount || state >= TGfxStageState::Count)
        return kGfxErrInvalidCall;
    m_stageStates[stage][static_cast<int>(state)] = value;
    MarkDirty(kDirtyFragment);
    return HasDevice() ? kGfxOk : kGfxErrNotAvailable;
}

uint32_t TGlGraphicsDevice::SetSamplerState(int32_t sampler, TGfxSamplerState state, uint32_t value)
{
    if (sampler < 0 || sampler >= kGfxStageCount || state >= TGfxSamplerState::Count)
        return kGfxErrInvalidCall;
    m_samplerStates[sampler][static_cast<int>(state)] = value;
    if (!HasDevice())
        return kGfxErrNotAvailable;
    ApplySampler(sampler);
    return kGfxOk;
}

// Rejects null and textures of an earlier context. Such a texture object is still valid memory,
// but its handles are not valid in this context.
bool TGlGraphicsDevice::IsCurrentTexture(const TGraphicsTexture* texture) const
{
    return texture && static_cast<const TGlTexture*>(texture)->generation == m_generation;
}

// Binds a texture to the unit with the stage's number, or empties the unit for null. Unlike the
// plain states nothing is recorded without a device, since a texture belongs to one context. The
// texture has to live until it is replaced or destroyed through DestroyTexture.
uint32_t TGlGraphicsDevice::SetTexture(int32_t stage, TGraphicsTexture* texture)
{
    if (stage < 0 || stage >= kGfxStageCount)
        return kGfxErrInvalidCall;
    if (!HasDevice())
        return kGfxErrNotAvailable;
    if (texture && !IsCurrentTexture(texture))
        return kGfxErrInvalidCall;
    // The chosen unit stays active after the call; every other method that binds textures selects
    // its own unit first.
    m_gl.ActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(stage));
    // Only one kind is bound per unit, so that a unit without a texture reads as "no texture".
    TGraphicsTexture* previous = m_textures[stage];
    if (previous && previous != texture)
        m_gl.BindTexture(
            previous->GetKind() == TGraphicsTexture::Kind::Cube ? GL_TEXTURE_CUBE_MAP : GL_TEXTURE_2D, 0);
    if (texture)
        m_gl.BindTexture(texture->GetKind() == TGraphicsTexture::Kind::Cube ? GL_TEXTURE_CUBE_MAP
                                                                            : GL_TEXTURE_2D,
                         static_cast<TGlTexture*>(texture)->texture);
    m_textures[stage] = texture;
    // Whether a texture is present is part of the fixed-function key and is also a switch of the
    // toon program.
    MarkDirty(kDirtyFragment);
    return kGfxOk;
}

// Copies the sixteen floats, so the caller's array can go away. The matrices are used from the
// next draw onwards; drawing calls already made keep the old ones.
uint32_t TGlGraphicsDevice::SetTransform(TGfxTransform which, const float matrix[16])
{
    if (which >= TGfxTransform::Count)
        return kGfxErrInvalidCall;
    std::memcpy(m_transforms[static_cast<int>(which)], matrix, sizeof(float) * kMatrixElements);
    MarkDirty(kDirtyTransforms | kDirtyLighting);
    return HasDevice() ? kGfxOk : kGfxErrNotAvailable;
}

// Reads the record, so it answers with or without a device.
uint32_t TGlGraphicsDevice::GetTransform(TGfxTransform which, float matrix[16]) const
{
    if (which >= TGfxTransform::Count)
        return kGfxErrInvalidCall;
    std::memcpy(matrix, m_transforms[static_cast<int>(which)], sizeof(float) * kMatrixElements);
    return kGfxOk;
}

uint32_t TGlGraphicsDevice::SetLight(int32_t index, const TGfxLight& light)
{
    if (index < 0 || index >= kGfxMaxLights)
        return kGfxErrInvalidCall;
    m_lights[index] = light;
    MarkDirty(kDirtyLighting);
    return HasDevice() ? kGfxOk : kGfxErrNotAvailable;
}

// Switching a light on or off leaves its description in place, so the order of SetLight and
// LightEnable doesn't matter.
uint32_t TGlGraphicsDevice::LightEnable(int32_t index, bool enabled)
{
    if (index < 0 || index >= kGfxMaxLights)
        return kGfxErrInvalidCall;
    m_lightsEnabled[index] = enabled;
    MarkDirty(kDirtyLighting);
    return HasDevice() ? kGfxOk : kGfxErrNotAvailable;
}

uint32_t TGlGraphicsDevice::SetMaterial(const TGfxMaterial& material)
{
    m_material = material;
    MarkDirty(kDirtyLighting);
    return HasDevice() ? kGfxOk : kGfxErrNotAvailable;
}

// Stores the rectangle with rows from the top. Negative sizes are refused because OpenGL would
// reject them; a size of zero is allowed and makes Clear do nothing.
uint32_t TGlGraphicsDevice::SetViewport(const TGfxViewport& viewport)
{
    if (viewport.width < 0 || viewport.height < 0)
        return kGfxErrInvalidCall;
    m_viewport = viewport;
    if (!HasDevice())
        return kGfxErrNotAvailable;
    ApplyViewportAndScissor();
    return kGfxOk;
}

// Only sets the rectangle; it limits drawing when ScissorTestEnable is on. A reversed rectangle is
// accepted and becomes empty when applied.
uint32_t TGlGraphicsDevice::SetScissorRect(int32_t left, int32_t top, int32_t right, int32_t bottom)
{
    m_scissor[0] = left;
    m_scissor[1] = top;
    m_scissor[2] = right;
    m_scissor[3] = bottom;
    if (!HasDevice())
        return kGfxErrNotAvailable;
    ApplyViewportAndScissor();
    return kGfxOk;
}

// Selects the fixed-function path for the following draws and the layout their vertices are read
// with. Calling it is also the way back from the toon program. Without a device the format is
// stored but no path is selected, so it must be called again after OnCreated, which clears the
// selection anyway.
uint32_t TGlGraphicsDevice::SetVertexFormat(int32_t format)
{
    if (format < 0 || format >= kGfxVertexFormatCount)
        return kGfxErrInvalidCall;
    if (format != m_format)
        MarkDirty(kDirtyTransforms);
    m_format = format;
    if (!HasDevice())
        return kGfxErrNotAvailable;
    // The program of the states is chosen at the draw.
    m_selected = Selected::Fixed;
    return kGfxOk;
}

// Copies the constants and selects the toon path until SetVertexFormat is called. The vertices
// must then have the layout of format 0: position, normal and texture coordinates.
uint32_t TGlGraphicsDevice::SetToonProgram(const TGfxToonConstants& constants)
{
    m_toonConstants = constants;
    // The toon program's constants are its transforms.
    MarkDirty(kDirtyTransforms);
    m_format = 0;
    if (!HasDevice())
        return kGfxErrNotAvailable;
    m_selected = Selected::Toon;
    UseProgram(m_toon);
    return kGfxOk;
}

// A version only ever counts up, and each program remembers which one it has. With simple changed
// flags, the first program to upload would clear them and the others would keep old values.
void TGlGraphicsDevice::MarkDirty(uint32_t groups)
{
    for (int32_t group = 0; group < kGroupCount; ++group)
        if (groups & (1u << group))
            ++m_versions[group];
}

// Skips the binding when the program is already in use, so it relies on m_program being reset
// wherever a program is bound or deleted directly.
void TGlGraphicsDevice::UseProgram(TProgram& program)
{
    if (m_program == &program)
        return;
    m_gl.UseProgram(program.id);
    m_program = &program;
}

// Packs the states that are compiled into a program into one number, so equal states share a
// program. Anything that can't change the picture is reduced to one value first, which keeps the
// number of programs small. The bit positions have to agree with the ones FixedProgram reads.
uint32_t TGlGraphicsDevice::FixedProgramKey() const
{
    // Values outside the known ones act as the shader's defaults did: an unknown operation gives the
    // diffuse colour, an unknown argument is the diffuse colour, an unknown comparison always passes.
    auto operation = [](uint32_t op) { return op == 2 || op == 3 || op == 4 ? op : 1u; };
    // 2 is the texel and 3 the texture factor; everything else becomes 0, the diffuse colour.
    auto argument = [](uint32_t arg) { return arg == 2 || arg == 3 ? arg : 0u; };
    struct TStage
    {
        uint32_t op, first, second;
    };
    auto stage = [&](TGfxStageState op, TGfxStageState first, TGfxStageState second)
    {
        const uint32_t* s = m_stageStates[0];
        TStage result{operation(s[static_cast<int>(op)]), argument(s[static_cast<int>(first)]),
                      argument(s[static_cast<int>(second)])};
        // Arguments an operation does not read do not make another program.
        if (result.op != 2 && result.op != 4)
            result.first = 0;
        if (result.op != 3 && result.op != 4)
            result.second = 0;
        // Operation 2 reads the first argument, 3 the second and 4 both. So operation 2 with
        // arguments 2 and 3 gives the same result as with 2 and 0, and one program serves both.
        return result;
    };
    const TStage colour = stage(TGfxStageState::ColourOp, TGfxStageState::ColourArg1, TGfxStageState::ColourArg2);
    const TStage alpha = stage(TGfxStageState::AlphaOp, TGfxStageState::AlphaArg1, TGfxStageState::AlphaArg2);
    // Formats 1 and 2 need the same shader, and SetUpAttributes reads them alike, so 2 is folded
    // into 1.
    const uint32_t format = m_format == 2 ? 1u : static_cast<uint32_t>(m_format);
    // Only format 0 has normals, so the lighting states don't split the programs of the other
    // formats. Specular counts only while lighting is on.
    const bool lighting = format == 0 && Value(TGfxRenderState::Lighting);
    const bool specular = lighting && Value(TGfxRenderState::SpecularEnable);
    // A bound texture that no argument reads makes no difference. A cube map on stage 0 counts as
    // no texture, because the shader samples a 2D one.
    const bool readsTexel = colour.first == 2 || colour.second == 2 || alpha.first == 2 || alpha.second == 2;
    const bool hasTexture =
        readsTexel && m_textures[0] && m_textures[0]->GetKind() != TGraphicsTexture::Kind::Cube;
    const bool flat = Value(TGfxRenderState::ShadeMode) == static_cast<uint32_t>(TGfxShade::Flat);
    uint32_t alphaFunc = 0;
    if (Value(TGfxRenderState::AlphaTestEnable))
    {
        const uint32_t func = Value(TGfxRenderState::AlphaFunc);
        // 0 stands for no test. Function 8 and unknown values would pass every pixel, so they
        // share the program without a test.
        alphaFunc = func >= 1 && func <= 7 ? func : 0;
    }
    // Example: format 0 with lighting, no texture, colour operation 4 on arguments 2 and 0, alpha
    // operation 2 on argument 2. That is 4 + (4 << 6) + (2 << 9) + (2 << 13) + (2 << 16) = 4 + 256
    // + 1024 + 16384 + 131072 = 148740.
    uint32_t key = format;                    // 2 bits
    key |= (lighting ? 1u : 0u) << 2;
    key |= (specular ? 1u : 0u) << 3;         // also adds the specular colour to the fragment
    key |= (hasTexture ? 1u : 0u) << 4;
    key |= (flat ? 1u : 0u) << 5;
    key |= colour.op << 6 | colour.first << 9 | colour.second << 11;
    key |= alpha.op << 13 | alpha.first << 16 | alpha.second << 18;
    key |= alphaFunc << 20;
    return key;
}

// Looks the program up by key and builds it the first time. The first draw with a new combination
// of states therefore takes longer, since it compiles two shaders.
TGlGraphicsDevice::TProgram* TGlGraphicsDevice::FixedProgram()
{
    const uint32_t key = FixedProgramKey();
    const auto found = m_fixed.find(key);
    if (found != m_fixed.end())
        return found->second.id ? &found->second : nullptr;
    auto bit = [key](int shift) { return (key >> shift) & 1u ? "true" : "false"; };
    auto field = [key](int shift, uint32_t mask) { return (key >> shift) & mask; };
    char header[512];
    // Unpacks the key into the definitions the shader bodies expect. Bit 3 fills both
    // SPECULAR_ENABLE and ADD_SPECULAR, for computing the highlight and for adding it. The text
    // stays well under 512 characters; further definitions have to fit as well, since snprintf
    // cuts what is too long.
    std::snprintf(header, sizeof(header),
                  "#version 330 core\n#define FORMAT %u\n#define LIGHTING %s\n#define SPECULAR_ENABLE %s\n"
                  "#define ADD_SPECULAR %s\n#define HAS_TEXTURE %s\n#define FLAT %s\n"
                  "#define COLOUR_STAGE ivec3(%u, %u, %u)\n#define ALPHA_STAGE ivec3(%u, %u, %u)\n"
                  "#define ALPHA_FUNC %u\n",
                  field(0, 3u), bit(2), bit(3), bit(3), bit(4), bit(5), field(6, 7u), field(9, 3u),
                  field(11, 3u), field(13, 7u), field(16, 3u), field(18, 3u), field(20, 15u));
    // Inserts an empty entry first and builds into it. The reference stays valid when later
    // insertions make the table grow.
    TProgram& program = m_fixed[key];
    // A program that failed stays in the table as id 0, so that it is not tried at every draw.
    if (!BuildProgram(program, header, kFixedVertexShader, kFixedFragmentShader))
        program = TProgram();
    return program.id ? &program : nullptr;
}

// Last step before the vertices are sent. Both draw methods have already refused Selected::None,
// so anything but the toon program means fixed-function.
bool TGlGraphicsDevice::PrepareProgram()
{
    TProgram* program = m_selected == Selected::Toon ? &m_toon : FixedProgram();
    if (!program)
        return false;
    UseProgram(*program);
    UploadUniforms();
    return true;
}

// Sends the bound program those uniform groups that changed since it was last used. A draw with
// unchanged states uploads nothing, and switching between programs costs only what changed in the
// meantime. Uniforms go to the program that is bound, so UseProgram has to come first.
void TGlGraphicsDevice::UploadUniforms()
{
    TProgram& p = *m_program;
    uint32_t dirty = 0;
    for (int32_t group = 0; group < kGroupCount; ++group)
        if (p.uploaded[group] != m_versions[group])
            dirty |= 1u << group;
    // All groups are marked as held, even those this program has no uniforms for; otherwise such a
    // group would look changed at every draw.
    std::copy(std::begin(m_versions), std::end(m_versions), std::begin(p.uploaded));
    if (dirty & kDirtyTarget)
    {
        // A render target is drawn with y reversed, so that its first row in memory is the top
        // one, just like an uploaded texture.
        m_gl.Uniform1f(p.flipY, m_renderTarget ? -1.0f : 1.0f);
        // The shader divides by width and height, hence the minimum of 1. With a viewport of 0, 0,
        // 640, 480, a pre-transformed x of 320 becomes (320 + 0.484375) / 640 * 2 - 1 = 0.0015,
        // just right of the centre.
        const float screen[4] = {static_cast<float>(m_viewport.x), static_cast<float>(m_viewport.y),
                                 static_cast<float>(std::max(m_viewport.width, 1)),
                                 static_cast<float>(std::max(m_viewport.height, 1))};
        if (p.screenViewport >= 0)
            m_gl.Uniform4fv(p.screenViewport, 1, screen);
    }
    if (&p == &m_toon)
    {
        if (dirty & (kDirtyTransforms | kDirtyLighting))
        {
            // Fills the register array as the vertex shader reads it: 16 floats into 0 to 3, 12
            // floats into 4 to 6, then the light direction into both 7 and 8.
            float registers[kToonRegisterCount][4] = {};
            std::memcpy(registers[0], m_toonConstants.worldViewProjection, sizeof(float) * kMatrixElements);
            std::memcpy(registers[4], m_toonConstants.inverseWorld, sizeof(float) * 12);
            std::memcpy(registers[kToonLightRegister], m_toonConstants.lightDirection, sizeof(float) * 4);
            std::memcpy(registers[kToonLightRegister + 1], m_toonConstants.lightDirection, sizeof(float) * 4);
            m_gl.Uniform4fv(p.registers, kToonRegisterCount, &registers[0][0]);
            m_gl.Uniform4fv(p.materialColour, 1, m_toonConstants.materialColour);
            m_gl.Uniform4fv(p.lightColour, 1, m_toonConstants.lightColour);
        }
        if (dirty & kDirtyFragment)
        {
            // The sampler reads a 2D texture, so a cube map left on that unit counts as nothing
            // bound and the shader uses white.
            auto is2d = [this](int32_t unit)
            { return m_textures[unit] && m_textures[unit]->GetKind() != TGraphicsTexture::Kind::Cube; };
            m_gl.Uniform1i(p.hasRamp, is2d(kToonRampUnit) ? 1 : 0);
            m_gl.Uniform1i(p.hasTexture, is2d(kToonTextureUnit) ? 1 : 0);
        }
        return;
    }
    // Programs without lighting or without world and view transforms have no such uniforms.
    if ((dirty & kDirtyTransforms) && p.projection >= 0)
    {
        // Only pre-transformed vertices do without the projection, and then world and view are
        // missing too, so testing one location covers all three.
        m_gl.UniformMatrix4fv(p.world, 1, GL_FALSE, m_transforms[static_cast<int>(TGfxTransform::World)]);
        m_gl.UniformMatrix4fv(p.view, 1, GL_FALSE, m_transforms[static_cast<int>(TGfxTransform::View)]);
        m_gl.UniformMatrix4fv(p.projection, 1, GL_FALSE,
                              m_transforms[static_cast<int>(TGfxTransform::Projection)]);
    }
    // The light count exists only in programs built with lighting. Positions and directions are
    // sent as given, in world space, and the shader takes them into view space.
    if ((dirty & kDirtyLighting) && p.lightCount >= 0)
    {
        float ambient[4];
        ColourToFloats(Value(TGfxRenderState::Ambient), ambient);
        m_gl.Uniform4fv(p.ambient, 1, ambient);
        // The order diffuse, ambient, specular, emissive is fixed by the indices the shader uses.
        float material[4][4];
        ColourToFloats(m_material.diffuse, material[0]);
        ColourToFloats(m_material.ambient, material[1]);
        ColourToFloats(m_material.specular, material[2]);
        ColourToFloats(m_material.emissive, material[3]);
        m_gl.Uniform4fv(p.material, 4, &material[0][0]);
        m_gl.Uniform1f(p.power, m_material.power);
        int lightCount = 0;
        GLint enabled[kGfxMaxLights] = {};
        GLint types[kGfxMaxLights] = {};
        float diffuse[kGfxMaxLights][4], specular[kGfxMaxLights][4], lightAmbient[kGfxMaxLights][4];
        float position[kGfxMaxLights][3], direction[kGfxMaxLights][3], params[kGfxMaxLights][4];
        float attenuation[kGfxMaxLights][3];
        // Every light is sent, enabled or not. The shader's arrays have room for 8, so raising
        // kGfxMaxLights means raising them too.
        for (int i = 0; i < kGfxMaxLights; ++i)
        {
            const TGfxLight& l = m_lights[i];
            enabled[i] = m_lightsEnabled[i] ? 1 : 0;
            // Ends up as the last enabled index plus one. With lights 0 and 5 on it is 6, and the
            // shader skips 1 to 4 by their flags.
            if (enabled[i])
                lightCount = i + 1;
            types[i] = l.type;
            ColourToFloats(l.diffuse, diffuse[i]);
            ColourToFloats(l.specular, specular[i]);
            ColourToFloats(l.ambient, lightAmbient[i]);
            std::copy(std::begin(l.position), std::end(l.position), position[i]);
            std::copy(std::begin(l.direction), std::end(l.direction), direction[i]);
            params[i][0] = l.range;
            params[i][1] = l.falloff;
            // The shader compares cosines, which saves an inverse cosine per vertex. Angles are
            // whole cone angles in radians: an outer cone of 60 degrees gives cos(30 degrees) =
            // 0.866, and a vertex is dark where the cosine to the axis is at or below that.
            params[i][2] = std::cos(l.innerAngle * 0.5f);
            params[i][3] = std::cos(l.outerAngle * 0.5f);
            attenuation[i][0] = l.attenuation0;
            attenuation[i][1] = l.attenuation1;
            attenuation[i][2] = l.attenuation2;
        }
        m_gl.Uniform1i(p.lightCount, lightCount);
        m_gl.Uniform1iv(p.lightEnabled, kGfxMaxLights, enabled);
        m_gl.Uniform1iv(p.lightType, kGfxMaxLights, types);
        m_gl.Uniform4fv(p.lightDiffuse, kGfxMaxLights, &diffuse[0][0]);
        m_gl.Uniform4fv(p.lightSpecular, kGfxMaxLights, &specular[0][0]);
        m_gl.Uniform4fv(p.lightAmbient, kGfxMaxLights, &lightAmbient[0][0]);
        m_gl.Uniform3fv(p.lightPosition, kGfxMaxLights, &position[0][0]);
        m_gl.Uniform3fv(p.lightDirection, kGfxMaxLights, &direction[0][0]);
        m_gl.Uniform4fv(p.lightParams, kGfxMaxLights, &params[0][0]);
        m_gl.Uniform3fv(p.lightAttenuation, kGfxMaxLights, &attenuation[0][0]);
    }
    if (dirty & kDirtyFragment)
    {
        float factor[4];
        ColourToFloats(Value(TGfxRenderState::TextureFactor), factor);
        if (p.textureFactor >= 0)
            m_gl.Uniform4fv(p.textureFactor, 1, factor);
        // Only the low eight bits count, matching the 0 to 255 scale on which the shader compares
        // alpha.
        if (p.alphaRef >= 0)
            m_gl.Uniform1f(p.alphaRef, static_cast<float>(Value(TGfxRenderState::AlphaRef) & 0xFFu));
    }
}

// Describes the caller's vertex layout to OpenGL. The pointers refer to the buffer bound to
// GL_ARRAY_BUFFER at the time of the call. Offsets come from the format and the distance between
// vertices from the caller, so a vertex may carry extra bytes at its end.
void TGlGraphicsDevice::SetUpAttributes(int32_t format, int32_t stride)
{
    auto offset = [](size_t bytes) { return reinterpret_cast<const void*>(bytes); };
    const GLsizei s = stride;
    m_gl.EnableVertexAttribArray(kAttribPosition);
    m_gl.EnableVertexAttribArray(kAttribTexCoord);
    // Three floats of position, three of normal at byte 12, two of texture coordinates at byte 24:
    // 32 bytes in all. There is no colour in this layout, so the slot is switched off and given
    // constant white.
    if (format == 0)
    {
        m_gl.VertexAttribPointer(kAttribPosition, 3, GL_FLOAT, GL_FALSE, s, offset(0));
        m_gl.EnableVertexAttribArray(kAttribNormal);
        m_gl.VertexAttribPointer(kAttribNormal, 3, GL_FLOAT, GL_FALSE, s, offset(12));
        m_gl.DisableVertexAttribArray(kAttribColour);
        m_gl.VertexAttrib4f(kAttribColour, 1.0f, 1.0f, 1.0f, 1.0f);
        m_gl.VertexAttribPointer(kAttribTexCoord, 2, GL_FLOAT, GL_FALSE, s, offset(24));
        return;
    }
    // A transformed position has a fourth float, which moves the rest along by 4 bytes. Formats 1
    // and 2 have the colour at 12 and texture coordinates at 16, 24 bytes in all; format 3 has
    // them at 16 and 20, 28 bytes in all.
    const size_t colourAt = format == 3 ? 16 : 12;
    m_gl.VertexAttribPointer(kAttribPosition, format == 3 ? 4 : 3, GL_FLOAT, GL_FALSE, s, offset(0));
    m_gl.DisableVertexAttribArray(kAttribNormal);
    m_gl.EnableVertexAttribArray(kAttribColour);
    // The packed colour a << 24 | r << 16 | g << 8 | b lies in memory as blue, green, red, alpha.
    m_gl.VertexAttribPointer(kAttribColour, GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE, s, offset(colourAt));
    m_gl.VertexAttribPointer(kAttribTexCoord, 2, GL_FLOAT, GL_FALSE, s, offset(colourAt + 4));
}

// Clears the chosen buffers inside the viewport. OpenGL's clear ignores the viewport, so the
// scissor rectangle is borrowed to limit it and put back at the end. An empty viewport counts as
// success.
uint32_t TGlGraphicsDevice::Clear(uint32_t flags, uint32_t colour, float z, uint32_t stencil)
{
    if (!HasDevice())
        return kGfxErrNotAvailable;
    // The whole viewport is cleared, whatever the scissor rectangle and the write masks say.
    const int32_t left = m_viewport.x, top = m_viewport.y;
    const int32_t right = m_viewport.x + m_viewport.width, bottom = m_viewport.y + m_viewport.height;
    if (right <= left || bottom <= top)
        return kGfxOk;
    const int32_t flip = FlipHeight();
    m_gl.Enable(GL_SCISSOR_TEST);
    // In a back buffer 480 high, a viewport from row 0 to row 100 starts at 480 - 100 = 380 in
    // OpenGL's rows.
    m_gl.Scissor(left, flip ? flip - bottom : top, right - left, bottom - top);
    GLbitfield mask = 0;
    if (flags & kGfxClearTarget)
    {
        float rgba[4];
        ColourToFloats(colour, rgba);
        m_gl.ClearColor(rgba[0], rgba[1], rgba[2], rgba[3]);
        m_gl.ColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        mask |= GL_COLOR_BUFFER_BIT;
    }
    if (flags & kGfxClearDepth)
    {
        m_gl.ClearDepth(z);
        // A clear obeys the depth write mask, so with ZWriteEnable off the depth would stay as it
        // was. The recorded setting returns after the clear.
        m_gl.DepthMask(GL_TRUE);
        mask |= GL_DEPTH_BUFFER_BIT;
    }
    if (flags & kGfxClearStencil)
    {
        m_gl.ClearStencil(static_cast<GLint>(stencil));
        mask |= GL_STENCIL_BUFFER_BIT;
    }
    m_gl.Clear(mask);
    ApplyRenderState(TGfxRenderState::ZWriteEnable);
    ApplyRenderState(TGfxRenderState::ScissorTestEnable);
    ApplyViewportAndScissor();
    return CheckError();
}

// Draws from the caller's memory, which is copied during the call and may be reused at once. The
// state checks come first, then the program, then the data. kGfxErrInvalidCall covers bad
// arguments, no selected program and a program that didn't build.
uint32_t TGlGraphicsDevice::DrawPrimitive(TGfxPrimitive primitive, int32_t primitiveCount,
                                          const void* vertices, int32_t stride)
{
    if (!HasDevice())
        return kGfxErrNotAvailable;
    const int32_t vertexCount = VertexCountOf(primitive, primitiveCount);
    if (!vertices || primitiveCount <= 0 || vertexCount <= 0 || stride <= 0 || m_selected == Selected::None)
        return kGfxErrInvalidCall;
    if (!PrepareProgram())
        return kGfxErrInvalidCall;
    // Fresh storage for each draw lets the driver keep the old data for draws still under way,
    // instead of waiting for them to finish.
    m_gl.BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertexCount) * stride, vertices, GL_STREAM_DRAW);
    SetUpAttributes(m_format, stride);
    m_gl.DrawArrays(PrimitiveMode(primitive), 0, vertexCount);
    return CheckError();
}

// Like DrawPrimitive, but vertices are shared through 16-bit indices. The vertex count gives the
// size of the vertex data, while the number of indices follows from the primitive kind and count.
uint32_t TGlGraphicsDevice::DrawIndexedPrimitive(TGfxPrimitive primitive, int32_t vertexCount,
                                                 int32_t primitiveCount, const uint16_t* indices,
                                                 const void* vertices, int32_t stride)
{
    if (!HasDevice())
        return kGfxErrNotAvailable;
    const int32_t indexCount = VertexCountOf(primitive, primitiveCount);
    if (!vertices || !indices || vertexCount <= 0 || primitiveCount <= 0 || indexCount <= 0 || stride <= 0 ||
        m_selected == Selected::None)
        return kGfxErrInvalidCall;
    // An index past the vertices would read memory that is not the caller's.
    for (int32_t i = 0; i < indexCount; ++i)
        if (indices[i] >= vertexCount)
            return kGfxErrInvalidCall;
    if (!PrepareProgram())
        return kGfxErrInvalidCall;
    // Both buffers are still bound from OnCreated, so filling them is enough; the null at the draw
    // means that the indices start at byte 0 of the index buffer.
    m_gl.BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertexCount) * stride, vertices, GL_STREAM_DRAW);
    m_gl.BufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indexCount) * sizeof(uint16_t), indices,
                    GL_STREAM_DRAW);
    SetUpAttributes(m_format, stride);
    m_gl.DrawElements(PrimitiveMode(primitive), indexCount, GL_UNSIGNED_SHORT, nullptr);
    return CheckError();
}

TGraphicsTexture* TGlGraphicsDevice::CreateTexture(int32_t width, int32_t height, bool renderTarget,
                                                   uint32_t* result)
{
    return MakeTexture(width, height, renderTarget, 1, result);
}

// Makes room for the whole chain of levels. Only the first is given by the caller; each
// UploadTexture then generates the others from it.
TGraphicsTexture* TGlGraphicsDevice::CreateMipmappedTexture(int32_t width, int32_t height, uint32_t* result)
{
    return MakeTexture(width, height, false, GfxMipmapLevelCount(width, height), result);
}

// Makes plain textures, mipmapped ones and render targets. The caller gets ownership and gives the
// texture back through DestroyTexture. On failure null is returned and whatever was made is taken
// down again; the reason goes to result, which may be null.
TGraphicsTexture* TGlGraphicsDevice::MakeTexture(int32_t width, int32_t height, bool renderTarget,
                                                 int32_t levelCount, uint32_t* result)
{
    uint32_t outcome = kGfxOk;
    TGlTexture* texture = nullptr;
    // Filled by the first half of the comma expression below, so the driver is only asked once a
    // device is known to exist.
    GLint maxSize = 0;
    if (!HasDevice())
        outcome = kGfxErrNotAvailable;
    else if (m_gl.GetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize),
             width <= 0 || height <= 0 || width > maxSize || height > maxSize)
        outcome = kGfxErrInvalidCall;
    else
    {
        texture = new TGlTexture(renderTarget ? TGraphicsTexture::Kind::RenderTarget
                                              : TGraphicsTexture::Kind::Plain,
                                 width, height, m_generation, levelCount);
        // Throws away errors of earlier calls, so that the outcome below speaks only for this
        // texture.
        CheckError();
        m_gl.GenTextures(1, &texture->texture);
        // A unit no stage uses, so that the stages' bindings stay as they are.
        m_gl.ActiveTexture(GL_TEXTURE0 + kGfxStageCount - 1);
        m_gl.BindTexture(GL_TEXTURE_2D, texture->texture);
        // Every level is only given its room: an upload makes the smaller levels from the first, and
        // generating them here from nothing would cost as much again.
        for (int32_t level = 0; level < levelCount; ++level)
            m_gl.TexImage2D(GL_TEXTURE_2D, level, GL_RGBA8, std::max(width >> level, 1),
                            std::max(height >> level, 1), 0, GL_BGRA, GL_UNSIGNED_BYTE, nullptr);
        // Tells OpenGL where the chain ends. With the default limit a texture of one level would
        // be incomplete under a mipmap filter.
        m_gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, levelCount - 1);
        RestoreScratchUnit(GL_TEXTURE_2D);
        outcome = CheckError();
        if (outcome == kGfxOk && renderTarget)
        {
            // Every render target has a depth buffer of its own size.
            m_gl.GenRenderbuffers(1, &texture->depthBuffer);
            // Depth only, no stencil, so stencil clears do nothing while such a target is set.
            m_gl.BindRenderbuffer(GL_RENDERBUFFER, texture->depthBuffer);
            m_gl.RenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT16, width, height);
            m_gl.GenFramebuffers(1, &texture->framebuffer);
            m_gl.BindFramebuffer(GL_FRAMEBUFFER, texture->framebuffer);
            m_gl.FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture->texture,
                                      0);
            m_gl.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER,
                                         texture->depthBuffer);
            const GLenum status = m_gl.CheckFramebufferStatus(GL_FRAMEBUFFER);
            outcome = CheckError();
            if (outcome == kGfxOk && status != GL_FRAMEBUFFER_COMPLETE)
                outcome = kGfxErrInvalidCall;
            // Puts the current target back before the outcome is looked at, so a failed creation
            // doesn't leave drawing pointed at the new framebuffer.
            BindTargetFramebuffer();
            if (outcome == kGfxOk)
            {
                // A new target starts transparent black with its depth at the far plane.
                m_gl.BindFramebuffer(GL_FRAMEBUFFER, texture->framebuffer);
                m_gl.Disable(GL_SCISSOR_TEST);
                m_gl.ColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
                m_gl.ClearColor(0.0f, 0.0f, 0.0f, 0.0f);
                m_gl.ClearDepth(1.0);
                m_gl.DepthMask(GL_TRUE);
                m_gl.Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
                // The clear needed the scissor test off and depth writes on; the recorded settings
                // return here, and then the framebuffer in use.
                ApplyRenderState(TGfxRenderState::ScissorTestEnable);
                ApplyRenderState(TGfxRenderState::ZWriteEnable);
                BindTargetFramebuffer();
            }
        }
        // Counted before the failure check, because DestroyTexture counts every texture down,
        // including one that failed.
        CountCreated(*texture);
        if (outcome != kGfxOk)
        {
            DestroyTexture(texture);
            texture = nullptr;
        }
    }
    if (result)
        *result = outcome;
    return texture;
}

// Makes six square faces of one level each. Edge length is only checked to be positive here; one
// beyond the driver's limit shows up as an OpenGL error, and the texture is then destroyed again.
// Ownership and result work as in MakeTexture.
TGraphicsTexture* TGlGraphicsDevice::CreateCubeTexture(int32_t edge, uint32_t* result)
{
    uint32_t outcome = kGfxOk;
    TGlTexture* texture = nullptr;
    if (!HasDevice())
        outcome = kGfxErrNotAvailable;
    else if (edge <= 0)
        outcome = kGfxErrInvalidCall;
    else
    {
        CheckError();
        texture = new TGlTexture(TGraphicsTexture::Kind::Cube, edge, edge, m_generation);
        m_gl.GenTextures(1, &texture->texture);
        m_gl.ActiveTexture(GL_TEXTURE0 + kGfxStageCount - 1);
        m_gl.BindTexture(GL_TEXTURE_CUBE_MAP, texture->texture);
        // OpenGL numbers the six face targets one after the other from positive x, so the face
        // index is simply added. UploadTexture counts faces the same way.
        for (int32_t face = 0; face < kGfxCubeFaceCount; ++face)
            m_gl.TexImage2D(GL_TEXTURE_CUBE_MAP_POSITIVE_X + static_cast<GLenum>(face), 0, GL_RGBA8, edge,
                            edge, 0, GL_BGRA, GL_UNSIGNED_BYTE, nullptr);
        m_gl.TexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MAX_LEVEL, 0);
        RestoreScratchUnit(GL_TEXTURE_CUBE_MAP);
        outcome = CheckError();
        CountCreated(*texture);
        if (outcome != kGfxOk)
        {
            DestroyTexture(texture);
            texture = nullptr;
        }
    }
    if (result)
        *result = outcome;
    return texture;
}

// Takes the texture out of every place the device remembers it, deletes its OpenGL objects if they
// belong to the current context and frees the object. It also works after the device has gone, so
// owners can release textures in any order. Null is ignored.
void TGlGraphicsDevice::DestroyTexture(TGraphicsTexture* texture)
{
    if (!texture)
        return;
    auto* gl = static_cast<TGlTexture*>(texture);
    for (auto& bound : m_textures)
        if (bound == texture)
            bound = nullptr;
    // Destroying the current target sends drawing back to the back buffer. Framebuffer, flipped
    // rectangles and winding all depend on the target and are applied again; the recorded viewport
    // is kept.
    if (m_renderTarget == gl)
    {
        m_renderTarget = nullptr;
        if (HasDevice())
        {
            BindTargetFramebuffer();
            ApplyViewportAndScissor();
            ApplyCulling();
        }
    }
    // Objects of an earlier context went with it.
    if (HasDevice() && IsCurrentTexture(gl))
    {
        // Handles still at 0 were never made, as in a plain texture or a creation that failed
        // halfway.
        if (gl->framebuffer)
            m_gl.DeleteFramebuffers(1, &gl->framebuffer);
        if (gl->depthBuffer)
            m_gl.DeleteRenderbuffers(1, &gl->depthBuffer);
        if (gl->texture)
            m_gl.DeleteTextures(1, &gl->texture);
    }
    CountDestroyed(*gl);
    delete gl;
}

// Replaces a rectangle of the first level, for a cube map on the given face. Pixels are four bytes
// each in blue, green, red, alpha order with the top row first, and pitch is the distance between
// rows in bytes. The rectangle has to lie inside the texture; an empty one succeeds without doing
// anything.
uint32_t TGlGraphicsDevice::UploadTexture(TGraphicsTexture* texture, int32_t face, int32_t x, int32_t y,
                                          int32_t width, int32_t height, const uint8_t* pixels, int32_t pitch)
{
    if (!HasDevice())
        return kGfxErrNotAvailable;
    const bool cube = texture && texture->GetKind() == TGraphicsTexture::Kind::Cube;
    // Textures other than cube maps have just face 0. The pitch must hold a full row and be a
    // multiple of 4, because OpenGL takes the row length in whole pixels.
    if (!texture || !IsCurrentTexture(texture) || !pixels || face < 0 ||
        face >= (cube ? kGfxCubeFaceCount : 1) || x < 0 || y < 0 || width < 0 || height < 0 ||
        x + width > texture->GetWidth() || y + height > texture->GetHeight() ||
        pitch < width * kBytesPerPixel || pitch % kBytesPerPixel != 0)
        return kGfxErrInvalidCall;
    if (width == 0 || height == 0)
        return kGfxOk;
    const GLenum target = cube ? GL_TEXTURE_CUBE_MAP : GL_TEXTURE_2D;
    const GLenum imageTarget =
        cube ? GL_TEXTURE_CUBE_MAP_POSITIVE_X + static_cast<GLenum>(face) : GL_TEXTURE_2D;
    CheckError();
    m_gl.ActiveTexture(GL_TEXTURE0 + kGfxStageCount - 1);
    m_gl.BindTexture(target, static_cast<TGlTexture*>(texture)->texture);
    // Lets a rectangle be taken out of a wider image: a pitch of 1024 bytes means rows 256 pixels
    // apart, however narrow the part is. It is set back to 0 afterwards, which means tightly
    // packed, so other transfers aren't affected.
    m_gl.PixelStorei(GL_UNPACK_ROW_LENGTH, pitch / kBytesPerPixel);
    // Rows run top to bottom, as texture coordinate v does.
    m_gl.TexSubImage2D(imageTarget, 0, x, y, width, height, GL_BGRA, GL_UNSIGNED_BYTE, pixels);
    m_gl.PixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    // The smaller levels are remade after every upload, even for a small rectangle, so several
    // small uploads to a mipmapped texture cost more than one large one.
    if (texture->GetLevelCount() > 1)
        m_gl.GenerateMipmap(target);
    CountUploaded(width, height);
    RestoreScratchUnit(target);
    return CheckError();
}

// Copies the whole first level back in the same pixel order and row order as an upload; cube maps
// are refused. The caller's buffer needs pitch times height bytes.
uint32_t TGlGraphicsDevice::ReadTexture(TGraphicsTexture* texture, uint8_t* pixels, int32_t pitch)
{
    if (!HasDevice())
        return kGfxErrNotAvailable;
    if (!texture || !IsCurrentTexture(texture) || !pixels ||
        texture->GetKind() == TGraphicsTexture::Kind::Cube || pitch < texture->GetWidth() * kBytesPerPixel ||
        pitch % kBytesPerPixel != 0)
        return kGfxErrInvalidCall;
    CheckError();
    m_gl.ActiveTexture(GL_TEXTURE0 + kGfxStageCount - 1);
    m_gl.BindTexture(GL_TEXTURE_2D, static_cast<TGlTexture*>(texture)->texture);
    m_gl.PixelStorei(GL_PACK_ROW_LENGTH, pitch / kBytesPerPixel);
    // Waits until the graphics card has finished drawing into the texture, so it is slow within a
    // frame.
    m_gl.GetTexImage(GL_TEXTURE_2D, 0, GL_BGRA, GL_UNSIGNED_BYTE, pixels);
    m_gl.PixelStorei(GL_PACK_ROW_LENGTH, 0);
    RestoreScratchUnit(GL_TEXTURE_2D);
    return CheckError();
}

// Sends drawing to a texture, or to the back buffer for null. Only textures made as render targets
// in the current context are accepted. The viewport is reset to the whole target, so a caller that
// wants a smaller one sets it afterwards; the scissor rectangle keeps its recorded values.
uint32_t TGlGraphicsDevice::SetRenderTarget(TGraphicsTexture* target)
{
    if (!HasDevice())
        return kGfxErrNotAvailable;
    if (target && (!target->IsRenderTarget() || !IsCurrentTexture(target)))
        return kGfxErrInvalidCall;
    m_renderTarget = static_cast<TGlTexture*>(target);
    // Returning to the back buffer may need the extra framebuffer, for example when the first
    // scene was drawn into a texture.
    if (!m_renderTarget && !EnsureBackBufferFramebuffer())
        return kGfxErrOutOfVideoMemory;
    BindTargetFramebuffer();
    // A new target is drawn whole until a viewport says otherwise.
    int32_t width = 0, height = 0;
    if (m_renderTarget)
    {
        width = m_renderTarget->GetWidth();
        height = m_renderTarget->GetHeight();
    }
    else
    {
        GetBackBufferSize(&width, &height);
    }
    m_viewport = TGfxViewport{0, 0, width, height, 0.0f, 1.0f};
    ApplyViewportAndScissor();
    // The direction of the winding differs between back buffer and render target, so culling is
    // worked out again although CullMode hasn't changed.
    ApplyCulling();
    return CheckError();
}

// Copies a rectangle of the current target into the caller's memory, top row first, in blue,
// green, red, alpha order. Limits are those of the target in use. The rectangle must not be empty,
// unlike in UploadTexture.
uint32_t TGlGraphicsDevice::ReadPixels(int32_t x, int32_t y, int32_t width, int32_t height, uint8_t* pixels,
                                       int32_t pitch)
{
    if (!HasDevice())
        return kGfxErrNotAvailable;
    int32_t targetWidth = 0, targetHeight = 0;
    if (m_renderTarget)
    {
        targetWidth = m_renderTarget->GetWidth();
        targetHeight = m_renderTarget->GetHeight();
    }
    else
    {
        GetBackBufferSize(&targetWidth, &targetHeight);
    }
    if (!pixels || x < 0 || y < 0 || width <= 0 || height <= 0 || x + width > targetWidth ||
        y + height > targetHeight || pitch < width * kBytesPerPixel || pitch % kBytesPerPixel != 0)
        return kGfxErrInvalidCall;
    CheckError();
    const GLuint framebuffer = m_renderTarget ? m_renderTarget->framebuffer : m_backFramebuffer;
    m_gl.BindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer);
    // Only the window's framebuffer has a front and a back to choose from; the others read their
    // colour attachment.
    if (!framebuffer)
        m_gl.ReadBuffer(GL_BACK);
    m_gl.PixelStorei(GL_PACK_ROW_LENGTH, pitch / kBytesPerPixel);
    const int32_t flip = FlipHeight();
    if (flip)
    {
        // The back buffer's rows run bottom to top: read row by row into top-to-bottom order.
        for (int32_t row = 0; row < height; ++row)
            m_gl.ReadPixels(x, flip - 1 - (y + row), width, 1, GL_BGRA, GL_UNSIGNED_BYTE,
                            pixels + static_cast<size_t>(row) * pitch);
    }
    else
    {
        // A render target already has its top row first in memory, so one call is enough.
        m_gl.ReadPixels(x, y, width, height, GL_BGRA, GL_UNSIGNED_BYTE, pixels);
    }
    m_gl.PixelStorei(GL_PACK_ROW_LENGTH, 0);
    // Reading bound another framebuffer for GL_READ_FRAMEBUFFER; drawing and reading are joined
    // again here.
    BindTargetFramebuffer();
    const uint32_t result = CheckError();
    // A back buffer without alpha reads as opaque.
    if (result == kGfxOk && !m_renderTarget && !BackBufferHasAlpha())
        for (int32_t row = 0; row < height; ++row)
            for (int32_t column = 0; column < width; ++column)
                pixels[static_cast<size_t>(row) * pitch + static_cast<size_t>(column) * kBytesPerPixel + 3] =
                    kMaxColourByte;
    return result;
}

} // namespace

// Returns a device that has its default states but no OpenGL objects. The owner calls OnCreated
// once the framework's context is current, and until then HasDevice answers false.
std::unique_ptr<TGraphicsDevice> CreateGlGraphicsDevice()
{
    return std::make_unique<TGlGraphicsDevice>();
}

} // namespace KW50
