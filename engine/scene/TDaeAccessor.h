#pragma once

#include "engine/foundation/str.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class TiXmlElement;

namespace KW50
{

// How a COLLADA "accessor" reads items out of one array of a document's sources: item i starts at
// offset + i x stride, and each named "param" contributes the positions of its values within the item (the
// used components). Exactly one of the three arrays is set on a valid accessor. Every read is checked against
// the accessor's count and the array's length.
class TDaeAccessor
{
public:
    // An invalid accessor: no array, no items.
    TDaeAccessor() = default;
    // The layout of the accessor element over the given array (one of the three, the others null). A count
    // of 0, or a negative count, offset or stride, makes the accessor invalid; a stride of 0 is taken as 1.
    TDaeAccessor(const TiXmlElement& accessor, const std::vector<float>* floats,
                 const std::vector<int32_t>* ints, const std::vector<str>* names);

    bool IsValid() const { return m_floats || m_ints || m_names; }
    int32_t GetCount() const { return m_count; }
    int32_t GetStride() const { return m_stride; }
    int32_t GetOffset() const { return m_offset; }
    const std::vector<int32_t>& GetUsedComponents() const { return m_used; }
    int32_t GetComponentCount() const { return static_cast<int32_t>(m_used.size()); }

    // True when the item lies below the count and every used component of it inside the array.
    bool HasItem(int32_t item) const;
    // True when the accessor is valid, has items, and all of them can be read.
    bool HasAllItems() const { return m_count > 0 && HasItem(m_count - 1); }

    // The value of the used component c of item i; 0 (or an empty name) when the item, the component or
    // the array position does not exist, or when the accessor is over an array of another kind.
    float GetFloat(int32_t item, int32_t component) const;
    int32_t GetInt(int32_t item, int32_t component) const;
    str GetName(int32_t item, int32_t component) const;

private:
    // The array position of the component of the item; -1 when there is none.
    int64_t IndexOf(int32_t item, int32_t component, size_t arrayLength) const;
    size_t GetArrayLength() const;

    const std::vector<float>* m_floats = nullptr;
    const std::vector<int32_t>* m_ints = nullptr;
    const std::vector<str>* m_names = nullptr;
    int32_t m_count = 0;
    int32_t m_offset = 0;
    int32_t m_stride = 1;
    std::vector<int32_t> m_used;
};

} // namespace KW50
