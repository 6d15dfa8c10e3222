#pragma once

#include "game/groundcombat/weapons/IGameObject.h"

#include <array>

namespace Skarvelans
{

class CCombatWindow;

// The root of the battlefield object tree, owned by the combat window: every battlefield object is its
// direct child. Its record in a saved battle is the tree: the number of children, then each child's record
// beginning with its type id; loading re-creates each object by its type id through the table of saved
// types.
class CRootGameObject : public IGameObject
{
public:
    // Makes an object of one type id for loading: through its loading constructor, attached to the root of
    // the window, ready for its Load.
    using TCreateSaved = IGameObject* (*)(CCombatWindow& window);
    // One maker per type id; a null entry is a type id that is never re-created.
    using TSavedTypes = std::array<TCreateSaved, kTypeIdCount>;

    CRootGameObject() = default;

    // The makers of the classes a saved battle re-creates.
    static const TSavedTypes& SavedTypes();

    void Save(SaveFile& file) const override;
    // The tree's record: reads the count, then each object by its type id. Type id 0 (objects that are not
    // restored) re-creates nothing and reads nothing more. A count the bytes left cannot hold, a type id
    // without a maker or a record that does not load ends the load as a damaged save: false with a log
    // line, the object of the bad record released, the objects read before it kept.
    bool Load(SaveFile& file) override;
    // The same through the window's root, with the given makers.
    bool Load(SaveFile& file, CCombatWindow& window, const TSavedTypes& types);
};

} // namespace Skarvelans
