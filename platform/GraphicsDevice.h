#pragma once

#include <cstdint>
#include <memory>

namespace KW50
{

// The drawing device under the renderer's device layer, with the concepts the layer uses: render,
// texture-stage and sampler states, transforms, lights, viewports, scissor, render targets and vertex
// submission from memory. Two back ends: OpenGL 3.3 core on the device framework's context, and a null
// device that accepts every call and records it (tests, runs without a GPU). Every call reaches the back
// end: dropping redundant states is the caller's job. Main thread only.
//
// Coordinates are those of the current render target with the origin at its top-left pixel; the OpenGL
// back end turns them into its own bottom-left origin.

// Result codes: 0 is success.
inline constexpr uint32_t kGfxOk = 0;
inline constexpr uint32_t kGfxErrOutOfVideoMemory = 0x8A470001;
inline constexpr uint32_t kGfxErrDeviceLost = 0x8A470002;
inline constexpr uint32_t kGfxErrInvalidCall = 0x8A470003;
inline constexpr uint32_t kGfxErrNotAvailable = 0x8A470004;
// An OpenGL error value in the low 16 bits.
inline constexpr uint32_t kGfxErrGlBase = 0x8A480000;

// Render states. The values that each takes are listed with it.
enum class TGfxRenderState : uint32_t
{
    BlendEnable,        // 0 / 1
    SeparateAlphaBlend, // 0 / 1: the alpha channel uses SrcBlendAlpha / DestBlendAlpha
    SrcBlend,           // TGfxBlend
    DestBlend,          // TGfxBlend
    SrcBlendAlpha,      // TGfxBlend
    DestBlendAlpha,     // TGfxBlend
    AlphaTestEnable,    // 0 / 1
    AlphaRef,           // 0..255
    AlphaFunc,          // TGfxCompare: a pixel is drawn when its alpha compares true with the reference
    ZEnable,            // 0 / 1
    ZWriteEnable,       // 0 / 1
    ZFunc,              // TGfxCompare
    CullMode,           // 1 none, 2 clockwise, 3 counter-clockwise (as seen on the screen)
    ShadeMode,          // TGfxShade
    FillMode,           // TGfxFill
    Lighting,           // 0 / 1: lighting of format-0 vertices
    Ambient,            // packed colour a << 24 | r << 16 | g << 8 | b
    SpecularEnable,     // 0 / 1
    Clipping,           // 0 / 1 (the device always clips; kept for completeness)
    ScissorTestEnable,  // 0 / 1
    TextureFactor,      // packed colour, the TextureFactor argument of the texture stages
    AntialiasedLines,   // 0 / 1
    Count
};

enum class TGfxBlend : uint32_t
{
    Zero = 1,
    One,
    SrcColour,
    InvSrcColour,
    SrcAlpha,
    InvSrcAlpha,
    DestAlpha,
    InvDestAlpha,
    DestColour,
    InvDestColour,
};

enum class TGfxCompare : uint32_t
{
    Never = 1,
    Less,
    Equal,
    LessEqual,
    Greater,
    NotEqual,
    GreaterEqual,
    Always,
};

enum class TGfxShade : uint32_t
{
    Flat = 1,
    Gouraud = 2,
};

enum class TGfxFill : uint32_t
{
    Point = 1,
    Wireframe = 2,
    Solid = 3,
};

// Texture-stage states: how stage 0 combines its texture with the vertex colour.
enum class TGfxStageState : uint32_t
{
    ColourOp,   // TGfxTextureOp
    ColourArg1, // TGfxTextureArg
    ColourArg2,
    AlphaOp,
    AlphaArg1,
    AlphaArg2,
    Count
};

enum class TGfxTextureOp : uint32_t
{
    Disable = 1,
    SelectArg1,
    SelectArg2,
    Modulate,
};

// A stage without a texture reads opaque white as its texture.
enum class TGfxTextureArg : uint32_t
{
    Diffuse = 0, // the vertex colour
    Current = 1, // the previous stage's result; the vertex colour at stage 0
    Texture = 2,
    TextureFactor = 3,
};

enum class TGfxSamplerState : uint32_t
{
    AddressU,  // TGfxAddress
    AddressV,  // TGfxAddress
    MagFilter, // TGfxFilter
    MinFilter, // TGfxFilter
    MipFilter, // TGfxFilter
    Count
};

enum class TGfxAddress : uint32_t
{
    Wrap = 1,
    Mirror,
    Clamp,
};

enum class TGfxFilter : uint32_t
{
    None = 0,
    Point,
    Linear,
};

enum class TGfxTransform : uint32_t
{
    World,
    View,
    Projection,
    Count
};

enum class TGfxPrimitive : uint32_t
{
    PointList = 1,
    LineList,
    LineStrip,
    TriangleList,
    TriangleStrip,
    TriangleFan,
};

// The vertices (or indices) that a draw of primitiveCount primitives of the kind reads.
int32_t VertexCountOf(TGfxPrimitive primitive, int32_t primitiveCount);

// Vertex layouts (the renderer's formats 0 to 3): 0 position, normal, texture coordinate (32 bytes);
// 1 and 2 position, packed colour, texture coordinate (24 bytes); 3 pre-transformed x, y, z, rhw in
// render-target pixels, packed colour, texture coordinate (28 bytes).
inline constexpr int32_t kGfxVertexFormatCount = 4;

// Samplers and texture stages the device offers.
inline constexpr int32_t kGfxStageCount = 8;
// Lights the lighting of format-0 vertices takes into account.
inline constexpr int32_t kGfxMaxLights = 8;

// Clear flags.
inline constexpr uint32_t kGfxClearTarget = 1;
inline constexpr uint32_t kGfxClearDepth = 2;
inline constexpr uint32_t kGfxClearStencil = 4;

// Viewport in target pixels.
struct TGfxViewport
{
    int32_t x = 0;
    int32_t y = 0;
    int32_t width = 0;
    int32_t height = 0;
    float minZ = 0.0f;
    float maxZ = 1.0f;
};

// A colour as red, green, blue, alpha floats.
struct TGfxColour
{
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
    float a = 0.0f;
};

struct TGfxLight
{
    static constexpr int32_t kDirectional = 0;
    static constexpr int32_t kPoint = 1;
    static constexpr int32_t kSpot = 2;

    int32_t type = kDirectional;
    TGfxColour diffuse;
    TGfxColour specular;
    TGfxColour ambient;
    float position[3] = {};
    float direction[3] = {0.0f, 0.0f, 1.0f};
    float range = 0.0f;
    float falloff = 0.0f;
    float attenuation0 = 0.0f;
    float attenuation1 = 0.0f;
    float attenuation2 = 0.0f;
    float innerAngle = 0.0f; // full cone angles in radians
    float outerAngle = 0.0f;
};

struct TGfxMaterial
{
    TGfxColour diffuse;
    TGfxColour ambient;
    TGfxColour specular;
    TGfxColour emissive;
    float power = 0.0f;
};

// Constants of the toon lighting program (vertex and pixel constant registers).
struct TGfxToonConstants
{
    float worldViewProjection[16] = {}; // transposed: row i gives output component i as a dot product
    float inverseWorld[12] = {};        // first three rows of the inverse world matrix (normals)
    float lightDirection[4] = {};       // negated direction of light 0
    float materialColour[4] = {};       // material diffuse red, green, blue and the 0.4 threshold
    float lightColour[4] = {};          // diffuse colour of light 0
};

// Counters of device textures, for the resource report.
struct TGfxResourceStats
{
    uint32_t bytesUploaded = 0;  // since the last TakeResourceStats
    uint32_t objectsCreated = 0; // since the last TakeResourceStats
    uint32_t liveObjects = 0;
    uint64_t liveBytes = 0;
};

// A device texture: 32-bit pixels, bytes in memory order blue, green, red, alpha; rows top to bottom.
// A render target has its own depth buffer of its size. Made and destroyed by the device that owns it.
class TGraphicsTexture
{
public:
    enum class Kind
    {
        Plain,
        RenderTarget,
        Cube,
    };

    TGraphicsTexture(Kind kind, int32_t width, int32_t height, int32_t levelCount = 1)
        : m_kind(kind), m_width(width), m_height(height), m_levelCount(levelCount)
    {
    }
    virtual ~TGraphicsTexture() = default;
    TGraphicsTexture(const TGraphicsTexture&) = delete;
    TGraphicsTexture& operator=(const TGraphicsTexture&) = delete;

    Kind GetKind() const { return m_kind; }
    bool IsRenderTarget() const { return m_kind == Kind::RenderTarget; }
    int32_t GetWidth() const { return m_width; }
    int32_t GetHeight() const { return m_height; }
    // 1, or the length of the mipmap chain of a mipmapped texture.
    int32_t GetLevelCount() const { return m_levelCount; }

private:
    Kind m_kind;
    int32_t m_width;
    int32_t m_height;
    int32_t m_levelCount;
};

// The length of the full mipmap chain of a texture: levels down to one pixel on the longer side.
inline int32_t GfxMipmapLevelCount(int32_t width, int32_t height)
{
    int32_t levels = 1;
    for (int32_t side = width > height ? width : height; side > 1; side /= 2)
        ++levels;
    return levels;
}

// Texture formats, by the numbers the texture code uses for them. Names give the channels from the
// highest bit down; X marks bits that carry no channel.
enum class TGfxFormat : uint32_t
{
    Unknown = 0,
    R8G8B8 = 20,
    A8R8G8B8 = 21, // the device's own layout: bytes blue, green, red, alpha in memory
    X8R8G8B8 = 22,
    R5G6B5 = 23,
    X1R5G5B5 = 24,
    A1R5G5B5 = 25,
    A4R4G4B4 = 26,
    A8R3G3B2 = 29,
    X4R4G4B4 = 30,
    A2B10G10R10 = 31,
    A8B8G8R8 = 32,
    X8B8G8R8 = 33,
    A2R10G10B10 = 35,
};

// Cube faces in the order +x, -x, +y, -y, +z, -z.
inline constexpr int32_t kGfxCubeFaceCount = 6;

class TGraphicsDevice
{
public:
    virtual ~TGraphicsDevice() = default;

    // True for the null back end.
    virtual bool IsNull() const = 0;
    // True when there is a device to draw with (the OpenGL back end: the framework's context exists and
    // is current). Without one every call does nothing and answers kGfxErrNotAvailable.
    virtual bool HasDevice() const = 0;
    // The device was created (a new context): makes the back end's own objects. False when it cannot.
    virtual bool OnCreated() = 0;
    // The device is about to be destroyed: frees the back end's own objects (device textures that
    // callers hold stay theirs to destroy, before or after; destroying one afterwards frees nothing).
    virtual void OnDestroyed() = 0;

    // Capabilities. Both back ends take textures of any size; the size rules can be switched on so that
    // textures are made as a device with those limits needs them (square sides, power-of-two sides).
    bool RequiresSquareTextures() const { return m_squareTextures; }
    bool RequiresPow2Textures() const { return m_pow2Textures; }
    void SetTextureSizeRules(bool pow2, bool square)
    {
        m_pow2Textures = pow2;
        m_squareTextures = square;
    }
    // Whether textures of the format can be made (as render targets when renderTarget). Device textures
    // hold 32-bit pixels, so the back ends take the two 32-bit formats of that layout.
    bool IsTextureFormatSupported(TGfxFormat format, bool renderTarget) const;
    virtual int32_t GetMaxPrimitiveCount() const = 0;
    // Size of the back buffer in pixels.
    virtual void GetBackBufferSize(int32_t* width, int32_t* height) const = 0;

    // Scenes: BeginScene answers kGfxErrDeviceLost while the device is lost.
    virtual uint32_t BeginScene() = 0;
    virtual uint32_t EndScene() = 0;

    // States.
    virtual uint32_t SetRenderState(TGfxRenderState state, uint32_t value) = 0;
    virtual uint32_t SetTextureStageState(int32_t stage, TGfxStageState state, uint32_t value) = 0;
    virtual uint32_t SetSamplerState(int32_t sampler, TGfxSamplerState state, uint32_t value) = 0;
    // Binds a texture to a stage; null unbinds. A cube texture is sampled by direction.
    virtual uint32_t SetTexture(int32_t stage, TGraphicsTexture* texture) = 0;
    // Row-vector 4 x 4 matrices in row order; the projection maps depth to 0..1.
    virtual uint32_t SetTransform(TGfxTransform which, const float matrix[16]) = 0;
    virtual uint32_t GetTransform(TGfxTransform which, float matrix[16]) const = 0;
    virtual uint32_t SetLight(int32_t index, const TGfxLight& light) = 0;
    virtual uint32_t LightEnable(int32_t index, bool enabled) = 0;
    virtual uint32_t SetMaterial(const TGfxMaterial& material) = 0;
    virtual uint32_t SetViewport(const TGfxViewport& viewport) = 0;
    virtual uint32_t GetViewport(TGfxViewport* viewport) const = 0;
    // Right and bottom exclusive.
    virtual uint32_t SetScissorRect(int32_t left, int32_t top, int32_t right, int32_t bottom) = 0;

    // The fixed-function program for a vertex format (0..3).
    virtual uint32_t SetVertexFormat(int32_t format) = 0;
    // The toon lighting program for format-0 vertices: stage 0 holds the normalisation cube map, stage 2
    // the ramp and stage 3 the mesh's texture.
    virtual uint32_t SetToonProgram(const TGfxToonConstants& constants) = 0;

    // Clears the current viewport of the current target.
    virtual uint32_t Clear(uint32_t flags, uint32_t colour, float z, uint32_t stencil) = 0;
    // Draws vertices from memory with the program last selected.
    virtual uint32_t DrawPrimitive(TGfxPrimitive primitive, int32_t primitiveCount, const void* vertices,
                                   int32_t stride) = 0;
    virtual uint32_t DrawIndexedPrimitive(TGfxPrimitive primitive, int32_t vertexCount,
                                          int32_t primitiveCount, const uint16_t* indices,
                                          const void* vertices, int32_t stride) = 0;

    // Device textures. Creation answers null on failure; *result (may be null) receives the reason.
    virtual TGraphicsTexture* CreateTexture(int32_t width, int32_t height, bool renderTarget,
                                            uint32_t* result) = 0;
    // A plain texture with the full chain of smaller levels, which the device makes again from level 0
    // after every upload.
    virtual TGraphicsTexture* CreateMipmappedTexture(int32_t width, int32_t height, uint32_t* result) = 0;
    virtual TGraphicsTexture* CreateCubeTexture(int32_t edge, uint32_t* result) = 0;
    virtual void DestroyTexture(TGraphicsTexture* texture) = 0;
    // Writes a rectangle of pixels (pitch in bytes) into a texture, or into a face of a cube texture.
    virtual uint32_t UploadTexture(TGraphicsTexture* texture, int32_t face, int32_t x, int32_t y,
                                   int32_t width, int32_t height, const uint8_t* pixels, int32_t pitch) = 0;
    // Reads a whole texture (pitch in bytes).
    virtual uint32_t ReadTexture(TGraphicsTexture* texture, uint8_t* pixels, int32_t pitch) = 0;

    // Render targets: null is the back buffer. The target's own depth buffer comes with it.
    virtual uint32_t SetRenderTarget(TGraphicsTexture* target) = 0;
    virtual TGraphicsTexture* GetRenderTarget() const = 0;
    // Reads a rectangle of the current render target (pitch in bytes); a back buffer without alpha reads
    // 255 as alpha.
    virtual uint32_t ReadPixels(int32_t x, int32_t y, int32_t width, int32_t height, uint8_t* pixels,
                                int32_t pitch) = 0;

    // The texture counters; the per-report ones start again from 0.
    TGfxResourceStats TakeResourceStats()
    {
        TGfxResourceStats stats = m_stats;
        m_stats.bytesUploaded = 0;
        m_stats.objectsCreated = 0;
        return stats;
    }

protected:
    void CountCreated(const TGraphicsTexture& texture);
    void CountDestroyed(const TGraphicsTexture& texture);
    void CountUploaded(int32_t width, int32_t height);

private:
    TGfxResourceStats m_stats;
    bool m_pow2Textures = false;
    bool m_squareTextures = false;
};

// The OpenGL 3.3 core back end on the device framework's context.
std::unique_ptr<TGraphicsDevice> CreateGlGraphicsDevice();
// The null back end (platform/NullGraphicsDevice.h gives its records).
std::unique_ptr<TGraphicsDevice> CreateNullGraphicsDevice();

} // namespace KW50
