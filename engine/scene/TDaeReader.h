#pragma once

#include "engine/foundation/TMat4.h"
#include "engine/foundation/str.h"
#include "engine/scene/MeshVertices.h"
#include "engine/scene/TAnimationChannel.h"
#include "engine/scene/TDaeMeshInstance.h"
#include "engine/scene/TDaeSampler.h"
#include "engine/scene/TDaeSources.h"

#include <map>
#include <memory>
#include <vector>

class TiXmlElement;

namespace KW50
{

class T3dEffect;
class TAnimation;
class TBone;
class TCamera;
class TEffect;
class TMesh;
class TMeshImpl;
class TModel;
class TSkeleton;
class TTexture;

// Reads one COLLADA document into the runtime objects of a scene: a mesh per primitive element, a skin mesh
// per mesh of a skinned geometry, a 3D effect per effect, a model per instanced visual scene with the
// skeleton below its skin instances' root, and an animation per animation library. The whole document is
// read inside the constructor; the reader lives for one load.
//
// Vertex positions and the translations of node, animation, bind-shape and bind-pose matrices are
// multiplied by the document's unit (metres per unit); matrices keep the document's column-vector layout
// (translation in column 3); axes and winding are kept as they are. Damaged data (an index or joint past
// its array, a list shorter than its count) is refused piece by piece with a log line, and clears the
// success flag.
class TDaeReader
{
public:
    using TMeshList = std::vector<std::shared_ptr<TMesh>>;
    using TModelList = std::vector<std::shared_ptr<TModel>>;
    using TAnimationList = std::vector<std::shared_ptr<TAnimation>>;
    using TCameraList = std::vector<std::shared_ptr<TCamera>>;

    // Reads the document under the root element ("COLLADA"). Images are looked for in texturesFolder, or,
    // when that is empty, in the folder "textures" beside the scene (the base name's folder).
    TDaeReader(const str& baseName, const TiXmlElement& root, const str& texturesFolder);
    TDaeReader(const TDaeReader&) = delete;
    TDaeReader& operator=(const TDaeReader&) = delete;
    ~TDaeReader();

    // Never filled: the reader makes no cameras.
    const TCameraList& GetCameras() const { return m_cameras; }
    // Every mesh and skin mesh made, in creation order.
    const TMeshList& GetMeshes() const { return m_meshes; }
    const TAnimationList& GetAnimations() const { return m_animations; }
    const TModelList& GetModels() const { return m_models; }
    // False when any part of the document was refused.
    bool GetSuccess() const { return m_success; }
    const str& GetTexturesFolder() const { return m_texturesFolder; }
    float GetUnitScale() const { return m_unitScale; }

private:
    // One input of a primitive: where its index stands in each vertex's index group, and its accessor.
    struct TPrimitiveInput
    {
        const TDaeAccessor* accessor = nullptr;
        int32_t offset = 0;
    };
    // What a primitive element says, gathered for welding.
    struct TPrimitive
    {
        str geometryId;
        str material;
        const TDaeAccessor* positions = nullptr;
        int32_t vertexOffset = 0;
        TPrimitiveInput texcoord;
        TPrimitiveInput normal;
        TPrimitiveInput color;
        // Indices per vertex: the largest input offset + 1.
        int32_t stride = 0;
        std::vector<int32_t> indices;
        TPrimitiveType type = 0;
    };
    // The outcome of welding: one entry per distinct index group.
    struct TWelding
    {
        // The start, in the primitive's index list, of the first group that made each vertex.
        std::vector<int32_t> firstGroups;
        std::vector<uint16_t> indices;
        // Document position index -> the vertices made from it.
        std::map<int32_t, std::vector<int32_t>> positionMap;
    };
    using TInstanceList = std::vector<TDaeMeshInstance>;

    // Geometry, sources and accessors.
    bool ReadSource(const TiXmlElement& source);
    const TDaeAccessor* FindFloatAccessor(const TiXmlElement& input) const;
    const TDaeAccessor* FindNameAccessor(const TiXmlElement& input) const;
    // The matrices of the accessor's items, translations times scale. True, with the list empty, for an
    // accessor of stride 16 without named values; false, with the list empty, for an accessor whose items
    // cannot all be read as 16 values.
    bool ReadMatrixList(const TDaeAccessor& accessor, float scale, std::vector<TMat4>& out) const;
    bool ReadGeometries();
    bool ReadGeometry(const TiXmlElement& geometry);
    bool ReadMesh(const str& geometryId, const TiXmlElement& mesh);
    const TDaeAccessor* FindPositions(const TiXmlElement& mesh) const;
    bool ReadPrimitive(const str& geometryId, const TDaeAccessor* positions, const TiXmlElement& element,
                       TPrimitiveType type);
    bool BuildMesh(TPrimitive& primitive);
    // Numbers the distinct (position, attribute, texture coordinate) groups in order of first use. False,
    // with a log line, when an index lies past its accessor's items or the groups make more vertices than
    // 16-bit indices reach.
    bool WeldVertices(const TPrimitive& primitive, const TPrimitiveInput& attribute, TWelding& welding);
    std::unique_ptr<TNormalVertex[]> MakeNormalVertices(const TPrimitive& primitive,
                                                        const TWelding& welding) const;
    std::unique_ptr<TColorVertex[]> MakeColorVertices(const TPrimitive& primitive,
                                                      const TWelding& welding) const;
    // Registers the mesh with the asset manager under its own name, or under the name followed by as many
    // "_" as it takes to find a free one.
    void RegisterUnique(const std::shared_ptr<TMesh>& mesh) const;

    // Controllers and skins.
    bool InstanceGeometry(TInstanceList& list, const str& geometryId) const;
    bool InstanceController(TInstanceList& list, const str& controllerId, const str& skeletonRoot);
    bool ReadController(const TiXmlElement& controller);
    bool ReadSkin(const str& controllerId, const TiXmlElement& skin, const TDaeMeshInstance& source);
    bool BuildSkinMesh(const str& controllerId, const TMat4& bindShape, const TDaeAccessor& jointNames,
                       const TDaeAccessor& inverseBindMatrices, const TDaeAccessor& weights,
                       const std::vector<int32_t>& v, const std::vector<int32_t>& vcount, int32_t inputCount,
                       int32_t jointInput, int32_t weightInput, const TDaeMeshInstance& source);

    // Materials, effects and images.
    bool GetMaterialEffect(std::shared_ptr<TEffect>& effect, const str& materialId);
    bool ReadImageLibraries();
    bool ReadImage(const TiXmlElement& image);
    bool ReadEffectLibraries();
    bool ReadEffect(const TiXmlElement& effect);
    bool ReadSurfaces(const TiXmlElement& profile);
    bool ReadSamplers(const TiXmlElement& profile);
    bool ReadTechnique(const TiXmlElement& profile, const str& effectId);
    bool ReadShading(const TiXmlElement& shading, T3dEffect& effect);
    bool ReadMaterialLibraries();
    bool ReadMaterial(const TiXmlElement& material);

    // Animations.
    bool ReadAnimationLibraries();
    bool ReadAnimation(const TiXmlElement& animation, std::vector<TAnimationChannel>& channels,
                       float& duration);

    // Visual scenes, skeletons and models.
    bool ReadScenes();
    bool ReadVisualSceneLibrary(const TiXmlElement& library);
    bool ReadVisualScene(const TiXmlElement& visualScene);
    void FindSkeletonRoot(const TiXmlElement& node, str& root, const TiXmlElement& visualScene) const;
    str CommonAncestor(const TiXmlElement& visualScene, const str& a, const str& b) const;
    void SearchAncestor(const TiXmlElement& node, const str& a, const str& b, bool& foundA, bool& foundB,
                        str& answer) const;
    bool CollectInstances(const TiXmlElement& node, const str& sceneId, const str& root);
    bool ReadInstance(const str& nodeId, const TiXmlElement& instance, const str& skeleton,
                      TInstanceList& list);
    bool GetSkeleton(const str& rootId, std::shared_ptr<TSkeleton>& skeleton);
    bool FindSkeletonNode(const TiXmlElement& node, const str& rootId, std::shared_ptr<TSkeleton>& skeleton);
    std::shared_ptr<TSkeleton> BuildSkeleton(const TiXmlElement& node, const str& rootId);
    void AddBones(std::vector<TBone>& bones, const TiXmlElement& node, int32_t parent) const;

    // Writes "ERROR: Collada File <base name>: <what>" to the log and marks the load failed: a part of the
    // document was refused.
    void LogRefusal(const str& what);

    TCameraList m_cameras;
    TMeshList m_meshes;
    TAnimationList m_animations;
    TModelList m_models;
    bool m_success = true;
    TDaeSources m_sources;
    str m_baseName;
    str m_texturesFolder;
    float m_unitScale = 1.0f;
    const TiXmlElement& m_root;
    std::map<str, std::shared_ptr<TTexture>> m_textures;
    std::map<str, std::shared_ptr<T3dEffect>> m_effects;
    std::map<str, std::shared_ptr<TSkeleton>> m_skeletons;
    std::map<const TMesh*, std::map<int32_t, std::vector<int32_t>>> m_vertexOrigins;
    std::map<str, TInstanceList> m_sceneInstances;
    std::map<str, TInstanceList> m_geometries;
    std::map<str, TInstanceList> m_controllers;
    std::map<str, TDaeSampler> m_samplers;
    bool m_materialsRead = false;
};

} // namespace KW50
