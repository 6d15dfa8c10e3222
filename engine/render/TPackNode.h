#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace KW50
{

class TImageInfo;

// A free area of an atlas page. Every cut splits a node in two children with a one-pixel gap between
// them; an image takes a leaf whose size it matches exactly, possibly turned by a quarter turn.
class TPackNode
{
public:
    TPackNode(int32_t left, int32_t top, int32_t right, int32_t bottom);
    TPackNode(const TPackNode&) = delete;
    TPackNode& operator=(const TPackNode&) = delete;
    ~TPackNode();

    // The node that now holds the image (its rectangle and rotated flag set), or null when it does not
    // fit under this node. Cuts made on the way stay, also when the image ends up not fitting.
    TPackNode* Insert(TImageInfo* image);
    // Appends the occupants of this subtree, each node before its children, left before right.
    void CollectPlaced(std::vector<TImageInfo*>& placed) const;

private:
    int32_t GetWidth() const { return m_x1 - m_x0; }
    int32_t GetHeight() const { return m_y1 - m_y0; }
    // Splits into a left part of `cut` columns and the columns after the gap; false when too narrow.
    bool CutVertically(int32_t cut);
    // Splits into a top part of `cut` rows and the rows after the gap; false when too low.
    bool CutHorizontally(int32_t cut);
    // Gives this node to the image.
    TPackNode* Occupy(TImageInfo* image, bool rotated);

    int32_t m_x0;
    int32_t m_y0;
    int32_t m_x1;
    int32_t m_y1;
    // Both null or both set; a node with children is never occupied itself.
    std::unique_ptr<TPackNode> m_left;
    std::unique_ptr<TPackNode> m_right;
    TImageInfo* m_occupant = nullptr;
};

} // namespace KW50
