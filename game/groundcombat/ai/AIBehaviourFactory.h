#pragma once

#include "engine/foundation/str.h"

#include <functional>
#include <map>
#include <memory>

namespace Skarvelans
{

class AIBehaviour;

// Makes the behaviour kinds of the behaviours file by name; a name that is no kind makes an inner node
// of that name.
class AIBehaviourFactory
{
public:
    using CreateFunction = std::function<std::unique_ptr<AIBehaviour>()>;

    // Registers the leaf kinds.
    AIBehaviourFactory();

    // A new default instance of the kind registered under the name, else a plain inner node named so.
    std::unique_ptr<AIBehaviour> Create(const KW50::str& name) const;
    // Whether a kind is registered under the name.
    bool IsKind(const KW50::str& name) const;
    // Registers a kind under the name of the instance the function makes (one is made and dropped to
    // learn it); a later kind of the same name replaces the earlier.
    void Register(const CreateFunction& create);
    // Registers the kind by its default constructor.
    template <typename Kind>
    void Register()
    {
        Register([] { return std::unique_ptr<AIBehaviour>(new Kind()); });
    }

private:
    std::map<KW50::str, CreateFunction> m_kinds;
};

} // namespace Skarvelans
