// Merging one preset tree into another, level by level: presets are matched by "name" and
// folders by "Name" without regard to case; nothing that the target has is ever changed.
#pragma once

#include <cstdint>

#include "core/YList.h"
#include "core/YString.h"

class YXmlItem;

// The map from folder names to their elements during a merge: 8 buckets of sorted records,
// each record's value the element's address.
using YStringAndValueHash = YStringHashTable<YStringAndValue, 0, 8>;

// The size of a tree as the XML reader counts it: its elements, the levels it spans (the item
// itself one) and the most attributes that one of its elements carries.
struct YXmlTreeSize
{
    int64_t elements = 0;
    int32_t depth = 0;
    int32_t attributes = 0;
};
YXmlTreeSize YMeasureXmlTree(const YXmlItem& item);

// What a merge may still add so that the target's file is read back: elements left under the
// reader's cap, and the level of the target's root (1 for a document). The merge counts in
// skipped the presets it left out for want of room.
struct YPresetRoom
{
    int64_t elements = 0;
    int32_t rootLevel = 1;
    int32_t skipped = 0;
};

// Adds to the target what the source has and the target lacks, at this level and below: every
// added preset gets "ExchangeIndex" = exchangeIndex. Gives the number of presets added at any
// depth. A "preset" without "name" or a "Directory" without "Name" at a merged level throws
// "Could not find required attribute ({0})."; the tree may then be changed in part. With a room,
// a preset or folder whose copy would not fit into it is left out.
int32_t YMergePresets(YXmlItem& target, YXmlItem& source, int32_t exchangeIndex, YPresetRoom* room = nullptr);

// Sets "ExchangeIndex" = value on every "preset" child of the element that has none yet (every
// one when forced), and likewise in every "Directory" below. Gives how many it set.
int32_t YSetPresetExchangeIndex(YXmlItem& element, bool force, const YString& value);
