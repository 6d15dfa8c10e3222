#pragma once

#include "engine/foundation/str.h"

#include <memory>

namespace KW50
{

class TMesh;

// How the geometries, controllers and visual scenes of a COLLADA document pass meshes on: a mesh with the
// material it is drawn with and where it is placed.
struct TDaeMeshInstance
{
    // A TMeshImpl, or a TSkinMesh.
    std::shared_ptr<TMesh> mesh;
    // The primitive's material symbol; a "bind_material" replaces it by a material id.
    str material;
    // The id of the skeleton's root node; empty for meshes placed by "instance_geometry".
    str skeleton;
    // The id of the node that placed the mesh; empty until it is placed.
    str node;
};

} // namespace KW50
