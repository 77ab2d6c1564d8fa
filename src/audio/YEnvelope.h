// An envelope: control points ordered by x within x and y limits, with the small operations the
// editors and the signal generator need and its XML form.
#pragma once

#include <cstdint>

#include "audio/YEnvelopePoint.h"
#include "core/YList.h"

struct YXmlArchive;

class YEnvelope
{
public:
    YList<YEnvelopePoint, 2> points; // kept ordered by X; owned
    double MinX = 0.0;
    double MaxX = 1.0;
    double MinY = 0.0;
    double MaxY = 1.0;
    bool DrawingMode = false;
    bool SnapToGridX = false;
    bool SnapToGridY = false;
    int32_t OverrideUnitsX = 0; // 0 = no override
    int32_t OverrideUnitsY = 0;
    bool StoreLimits = false; // the XML form carries the limits

    YEnvelope() = default;
    YEnvelope(const YEnvelope& other) { Assign(other); }
    YEnvelope& operator=(const YEnvelope& other)
    {
        Assign(other);
        return *this;
    }

    // i with X[i] <= x < X[i+1]; -1 before the first point, the point count at or after the last.
    int32_t FindSegment(double x) const;
    // The x interval round the point within which its smoothing may act. An index outside the
    // list throws the list's "Index out of range.".
    void GetSmoothingRange(int32_t index, double& left, double& right) const;
    // Where the smoothing round the point starts and ends.
    void GetSmoothingEnds(int32_t index, double& left, double& right) const;

    // The index of the point in the list by its address; -1 when the list does not hold it.
    int32_t IndexOf(const YEnvelopePoint* point) const noexcept;
    int32_t CountSelected() const;
    void SelectAll();
    void DeselectAll();
    // Deletes the selected points except the fixed ones.
    void DeleteSelected();
    // Deletes a point that lies on its predecessor in both x and y.
    void RemoveDuplicates();
    // Appends the fixed end points (MinX, y0) and (MaxX, y1).
    void AddEndPoints(double y0, double y1);
    void Assign(const YEnvelope& other);
    // Orders the points by X; at equal X a point fixed in both axes comes first.
    void Sort();
    // Brings the points back into the limits and into X order after an edit or a load.
    void Normalize();
    // The XML form in both directions; a load ends normalised.
    void Serialize(const YXmlArchive& archive);

    // The value at x, through a computer built for the one question.
    double ValueAt(double x) const;
};
