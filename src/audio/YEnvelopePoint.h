// One control point of an envelope: its place, the shape of the segment that starts at it, the
// smoothing round it and its editing flags, with its XML form.
#pragma once

#include <cstdint>

#include "core/YString.h"

struct YXmlArchive;
class YXmlItem;

struct YEnvelopePoint
{
    // Flags bits; 0x20 and 0x80 carry nothing.
    static constexpr uint8_t FixedX = 0x01;       // cannot move horizontally (the end points)
    static constexpr uint8_t FixedY = 0x02;       // cannot move vertically
    static constexpr uint8_t LockSides = 0x04;    // SmoothX2 follows SmoothX1
    static constexpr uint8_t Proportional = 0x08; // symmetric smoothing range set by the smaller side
    static constexpr uint8_t Selected = 0x10;
    static constexpr uint8_t Locked = 0x40; // cannot be moved or changed

    double X = 0.0;
    double Y = 0.0;
    uint8_t Flags = LockSides | Proportional;
    double CurvatureX = 0.0; // -1..1, used by type 3 only
    double Curvature = 0.0;  // -1..1
    double SmoothX1 = 0.0;   // 0..1, left side
    double SmoothX2 = 0.0;   // 0..1, right side
    int32_t Type = 1;        // segment shape, 0..11 (YEnvelopeItemType)
    int32_t SmoothingType = 0;

    // Stores the point into the archive's item, or loads it from it. Attributes near 0 are left
    // out (and removed) when storing and load as 0 when missing, as does a number that is not
    // finite; loading never fails.
    void Serialize(const YXmlArchive& archive);

    // True when every curvature parameter that the point's type uses is near 0.
    bool IsStraight() const noexcept;
};

// What each point type uses and how it is described, by type.
struct YEnvelopeTypeInfo
{
    static constexpr uint8_t UsesCurvatureX = 1;
    static constexpr uint8_t UsesCurvature = 2;
    static constexpr uint8_t HandleInMiddle = 4; // the graph puts the curve handle mid-segment

    uint8_t properties;
    const char* description;

    static const YEnvelopeTypeInfo Table[12];
};

// A number attribute of an envelope or a point: the missing value when the attribute is absent or
// its number is not finite.
double YLoadEnvelopeNumber(YXmlItem& item, const char* name, double missing);

// The name of a point type or smoothing type; an index outside the table gives the empty text.
YString YEnvelopeItemTypeName(int32_t type);
YString YEnvelopeSmoothingTypeName(int32_t type);
