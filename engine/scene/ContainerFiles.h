#pragma once

#include "engine/foundation/str.h"

#include <memory>

namespace KW50
{

class TAsset;
class TAssetManager;
class TContainerFile;

// The scene container of a ".p3d" or ".dae" name: the live one registered under exactly the name, else a
// new one (a P3D file, or a COLLADA document for ".dae"), registered under the name and, with wait, loaded
// before the call returns, else queued on the background loader. A container that is loaded or loading is
// never queued again. A name without either goes to the asset manager's general loader, and anything that
// is no container gives an empty pointer.
std::shared_ptr<TContainerFile> CreateContainerFile(const str& name, bool wait);

// Makes the asset manager build containers for ".p3d" and ".dae" names (exactly those extensions: ".P3D" is
// not one) and find their objects by the part from "<" on ("scene.p3d<Hull>").
void RegisterContainerFileFactory(TAssetManager* manager);

// The object of the container named by a "<...>" text, the brackets taken off; empty when the
// container has none.
std::shared_ptr<TAsset> FindContainerPart(const std::shared_ptr<TAsset>& container, const str& text);

// The name under which a scene's object is registered: baseName + "<" + objectName + ">".
str GetSceneObjectName(const str& baseName, const str& objectName);

// The text between the last "<" and the last ">" of a name ("scenes/ufo<Hull>" gives "Hull"); empty when
// the name holds no "<".
str GetSubObjectName(const str& name);

} // namespace KW50
