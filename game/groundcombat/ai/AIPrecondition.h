#pragma once

#include "engine/foundation/str.h"

class TiXmlElement;
class TiXmlNode;

namespace Skarvelans
{

class AIBehaviour;

// A guard of a behaviour: the behaviour starts only while all its preconditions hold. The kinds are made
// by name by the PreconditionFactory from the behaviours file.
class AIPrecondition
{
public:
    static constexpr const char* kPreconditionElement = "Precondition";
    static constexpr const char* kNameAttribute = "Name";

    AIPrecondition() = default;
    AIPrecondition(const AIPrecondition&) = delete;
    AIPrecondition& operator=(const AIPrecondition&) = delete;
    virtual ~AIPrecondition() = default;

    // Whether the owning behaviour may start now.
    virtual bool Check() = 0;
    // The kind's name, under which the factory makes it.
    virtual KW50::str GetName() const = 0;
    // Appends a "Precondition" element with the kind's name and parameters to the parent.
    virtual void WriteXml(TiXmlNode& parent) const;
    // Reads the kind's parameters from its element; none in the base.
    virtual void ReadParams(const TiXmlElement& element);
    // Writes the kind's parameters into its element; none in the base.
    virtual void WriteParams(TiXmlElement& element) const;

    // The behaviour the precondition guards; not owned, set when it is added to it.
    AIBehaviour* owner = nullptr;
};

} // namespace Skarvelans
