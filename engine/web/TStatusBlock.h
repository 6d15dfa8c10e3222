#pragma once

#include "engine/foundation/str.h"

#include <memory>
#include <vector>

namespace KW50
{

class TGameStateValue;

// A named list of values that becomes one line of the metrics file.
class TStatusBlock
{
public:
    TStatusBlock();
    explicit TStatusBlock(const str& name);
    TStatusBlock(const TStatusBlock&) = default;
    TStatusBlock& operator=(const TStatusBlock&) = default;
    virtual ~TStatusBlock();

    const str& GetName() const { return m_name; }
    void SetName(const str& name) { m_name = name; }
    void AddValue(std::shared_ptr<TGameStateValue> value);
    const std::vector<std::shared_ptr<TGameStateValue>>& GetValues() const { return m_values; }

private:
    str m_name;
    std::vector<std::shared_ptr<TGameStateValue>> m_values;
};

} // namespace KW50
