/*
 * Packs images into an atlas page by cutting free rectangles in two until a piece has exactly the
 * size of the image. Insert walks the tree, cuts leaves as it goes and ends in Occupy, which
 * writes the place into the image itself. CollectPlaced later gathers the images from the same
 * tree. The nodes hold plain pointers, so the images must outlive any use of the tree.
 */
#include "engine/render/TPackNode.h"

#include "engine/render/TImageInfo.h"

#include <algorithm>

namespace KW50
{

namespace
{

// A long side that fills more than this share of a free side (in tenths) is laid along that side.
constexpr int32_t kAlongShareTenths = 6;
constexpr int32_t kTenths = 10;
// The column or row left free between two neighbouring images.
constexpr int32_t kGap = 1;

} // namespace

TPackNode::TPackNode(int32_t left, int32_t top, int32_t right, int32_t bottom)
    : m_x0(left), m_y0(top), m_x1(right), m_y1(bottom)
{
}

TPackNode::~TPackNode() = default;

TPackNode* TPackNode::Insert(TImageInfo* image)
{
    const int32_t w = image->GetWidth();
    const int32_t h = image->GetHeight();
    const int32_t longer = std::max(w, h);
    const int32_t shorter = std::min(w, h);
    TPackNode* node = this;
    // Each cut continues in its left child, which is strictly smaller than the node that was cut.
    for (;;)
    {
        const int32_t nodeWidth = node->GetWidth();
        const int32_t nodeHeight = node->GetHeight();
        // This is only a first test for an image that may turn: its longer side has to fit one
        // side. A 10 x 8 image in a 12 x 5 node passes, is cut to 10 x 5, and fails when 8 rows
        // are asked of 5.
        if (image->noRotate ? (w > nodeWidth || h > nodeHeight) : (longer > nodeWidth && longer > nodeHeight))
            return nullptr;
        if (node->m_left)
        {
            if (TPackNode* placed = node->m_left->Insert(image))
                return placed;
            return node->m_right->Insert(image);
        }
        if (node->m_occupant)
            return nullptr;
        if (w == nodeWidth && h == nodeHeight)
            return node->Occupy(image, false);

        bool cut = false;
        if (image->noRotate)
        {
            // The larger leftover stays whole.
            if (nodeWidth - w > nodeHeight - h)
                cut = node->CutVertically(w);
            else
                cut = node->CutHorizontally(h);
        }
        else
        {
            if (w == nodeHeight && h == nodeWidth)
                return node->Occupy(image, true);
            // Once a side equals the longer side, cutting off the shorter one gives an exact fit
            // for the next pass. In a 100 x 80 node a longer side of 70 exceeds 60, so 70 columns
            // are cut and the image lies along the width. A longer side of 50 exceeds only the 48
            // of the height, so 50 rows are cut and it stands upright.
            if (nodeWidth == longer)
                cut = node->CutHorizontally(shorter);
            else if (nodeHeight == longer)
                cut = node->CutVertically(shorter);
            else if (longer < nodeWidth && nodeWidth * kAlongShareTenths / kTenths < longer)
                cut = node->CutVertically(longer);
            else if (longer < nodeHeight && nodeHeight * kAlongShareTenths / kTenths < longer)
                cut = node->CutHorizontally(longer);
            else if (nodeWidth >= nodeHeight)
                cut = node->CutVertically(longer);
            else
                cut = node->CutHorizontally(longer);
        }
        if (!cut)
            return nullptr;
        node = node->m_left.get();
    }
}

void TPackNode::CollectPlaced(std::vector<TImageInfo*>& placed) const
{
    if (m_occupant)
        placed.push_back(m_occupant);
    if (m_left)
        m_left->CollectPlaced(placed);
    if (m_right)
        m_right->CollectPlaced(placed);
}

bool TPackNode::CutVertically(int32_t cut)
{
    if (cut > GetWidth())
        return false;
    // Right and bottom edges are exclusive. A cut of 30 in a node from 0 to 100 gives 0 to 30 and
    // 31 to 100, with column 30 left free.
    m_left = std::make_unique<TPackNode>(m_x0, m_y0, m_x0 + cut, m_y1);
    m_right = std::make_unique<TPackNode>(m_x0 + cut + kGap, m_y0, m_x1, m_y1);
    return true;
}

bool TPackNode::CutHorizontally(int32_t cut)
{
    if (cut > GetHeight())
        return false;
    m_left = std::make_unique<TPackNode>(m_x0, m_y0, m_x1, m_y0 + cut);
    m_right = std::make_unique<TPackNode>(m_x0, m_y0 + cut + kGap, m_x1, m_y1);
    return true;
}

TPackNode* TPackNode::Occupy(TImageInfo* image, bool rotated)
{
    // The rectangle is the one on the page, so for a turned image its width is the image's height.
    image->x0 = m_x0;
    image->y0 = m_y0;
    image->x1 = m_x1;
    image->y1 = m_y1;
    image->rotated = rotated;
    m_occupant = image;
    return this;
}

} // namespace KW50
