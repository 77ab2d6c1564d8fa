// Envelope graph tests: envelopes written as tables of points, and a journal of change events.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <vector>

#include "audio/YEnvelope.h"
#include "windowing/YEvent.h"
#include "windowing/YEventTarget.h"

namespace envelopetest {

constexpr uint8_t Plain = YEnvelopePoint::LockSides | YEnvelopePoint::Proportional;
constexpr uint8_t End = Plain | YEnvelopePoint::FixedX;
constexpr uint8_t Fixed = YEnvelopePoint::FixedX | YEnvelopePoint::FixedY;
constexpr uint8_t Selected = YEnvelopePoint::Selected;
constexpr uint8_t Locked = YEnvelopePoint::Locked;

struct PointSpec
{
    double x;
    double y;
    uint8_t flags = Plain;
    int32_t type = 1;
    double curvature = 0.0;
    double smoothX1 = 0.0;
    double smoothX2 = 0.0;
    double curvatureX = 0.0;
    int32_t smoothingType = 0;
};

// Replaces the envelope's points, in the given order.
inline void SetPoints(YEnvelope& envelope, std::initializer_list<PointSpec> specs)
{
    envelope.points.Clear();
    for (const PointSpec& spec : specs) {
        auto* point = new YEnvelopePoint();
        point->X = spec.x;
        point->Y = spec.y;
        point->Flags = spec.flags;
        point->Type = spec.type;
        point->Curvature = spec.curvature;
        point->CurvatureX = spec.curvatureX;
        point->SmoothX1 = spec.smoothX1;
        point->SmoothX2 = spec.smoothX2;
        point->SmoothingType = spec.smoothingType;
        envelope.points.Add(point);
    }
}

inline std::vector<double> Xs(const YEnvelope& envelope)
{
    std::vector<double> xs;
    for (const YEnvelopePoint* point : envelope.points) {
        xs.push_back(point->X);
    }
    return xs;
}

// Counts the posts of a graph's two change events and remembers their senders.
class ChangeJournal : public YEventTarget
{
public:
    void OnFirst(YOnNotifyParams& params) { first.push_back(params.sender); }
    void OnSecond(YOnNotifyParams& params) { second.push_back(params.sender); }
    std::vector<YObject*> first;
    std::vector<YObject*> second;
};

} // namespace envelopetest
