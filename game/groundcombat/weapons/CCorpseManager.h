#pragma once

#include "engine/foundation/str.h"
#include "game/groundcombat/controller/Singleton.h"

#include <cstdint>
#include <vector>

namespace Skarvelans
{

// How a kind of body shows and weighs as equipment: its stores and inventory pictures, weight and slot
// size. A slot size given as 0 or less counts as 1; one not given stays 0.
struct CorpseProps
{
    KW50::str name;
    KW50::str stockTextureName;
    // The stock picture when only that is given.
    KW50::str dragTextureName;
    float weight = 0.0f;
    int32_t slotSizeX = 0;
    int32_t slotSizeY = 0;
};

// The kinds of body of a battle, made for each battle from "assets/corpseprops.xml": a "CorpseProps" root
// with one "Corpse" element per record, kept in file order, nameless ones left out. A missing file or
// another root leaves the table empty, and every caller then falls back on its own defaults. Read on the
// battle loader thread, then only read.
class CCorpseManager : public Singleton<CCorpseManager>
{
public:
    static constexpr const char* kCorpsePropsFile = "assets/corpseprops.xml";

    explicit CCorpseManager(const KW50::str& path = kCorpsePropsFile);
    virtual ~CCorpseManager();

    // The first record of exactly that name (case counts), or null.
    const CorpseProps* Find(const KW50::str& name) const;

private:
    std::vector<CorpseProps> m_props;
};

} // namespace Skarvelans
