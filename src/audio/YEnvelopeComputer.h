// The envelope computer: the points of an envelope turned into an ordered list of curve segments
// (items), evaluated one value at a time or as runs of evenly spaced float or double samples.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "audio/YEnvelopePolynomials.h"
#include "core/YString.h"

class YEnvelope;
struct YEnvelopePoint;

class YEnvelopeComputer
{
public:
    // A segment: covers x from the End of the item before it (inclusive) to its own End
    // (exclusive); the first item covers everything below its End, the last ends at 1.7e308.
    class Item
    {
    public:
        double End = 0.0;

        Item() = default;
        Item(const Item&) = default;
        Item& operator=(const Item&) = default;
        virtual ~Item() = default;

        virtual std::unique_ptr<Item> Clone() const;
        // count values at x, x + dx, ... with x advancing by repeated addition of dx.
        virtual void RenderFloats(float* out, double x, double dx, int32_t count) const;
        virtual void RenderDoubles(double* out, double x, double dx, int32_t count) const;
        virtual double Value(double x) const;
        // Slopes seen from the left and from the right; by default finite differences over 1e-10.
        virtual double LeftSlope(double x) const;
        virtual double RightSlope(double x) const;
    };

    // Every item below copies itself through this base.
    template <class Derived, class Base = Item> class Cloneable : public Base
    {
    public:
        using Base::Base;
        std::unique_ptr<Item> Clone() const override
        {
            return std::make_unique<Derived>(static_cast<const Derived&>(*this));
        }
    };

    // Items rendered one Value per sample.
    class SampledItem : public Item
    {
    public:
        void RenderFloats(float* out, double x, double dx, int32_t count) const override;
        void RenderDoubles(double* out, double x, double dx, int32_t count) const override;
    };

    // Flat items: each flat run of samples is written with one fill; the slopes are 0.
    class SteppedItem : public Item
    {
    public:
        void RenderFloats(float* out, double x, double dx, int32_t count) const override;
        void RenderDoubles(double* out, double x, double dx, int32_t count) const override;
        double Value(double x) const override;
        double LeftSlope(double x) const override;
        double RightSlope(double x) const override;

    protected:
        // The value at x and the x at which its flat run ends.
        virtual double Level(double x, double& runEnd) const = 0;
    };

    // Items whose runs and values come from one curve record; a polynomial's slopes are its
    // derivative.
    template <class Derived, class Curve, bool Polynomial> class CurveItem : public Cloneable<Derived>
    {
    public:
        Curve curve;

        void RenderFloats(float* out, double x, double dx, int32_t count) const override
        {
            curve.Render(out, x, dx, count);
        }
        void RenderDoubles(double* out, double x, double dx, int32_t count) const override
        {
            curve.Render(out, x, dx, count);
        }
        double Value(double x) const override { return curve.Value(x); }
        double LeftSlope(double x) const override
        {
            if constexpr (Polynomial) {
                return curve.Slope(x);
            } else {
                return Item::LeftSlope(x);
            }
        }
        double RightSlope(double x) const override
        {
            if constexpr (Polynomial) {
                return curve.Slope(x);
            } else {
                return Item::RightSlope(x);
            }
        }
    };

    // The SSE2 twin of a curve item: the same values, its runs through the SSE2 kernels.
    template <class Derived, class Plain> class VectorItem : public Cloneable<Derived, Plain>
    {
    public:
        using Cloneable<Derived, Plain>::Cloneable;
        void RenderFloats(float* out, double x, double dx, int32_t count) const override
        {
            this->curve.RenderSSE2(out, x, dx, count);
        }
        void RenderDoubles(double* out, double x, double dx, int32_t count) const override
        {
            this->curve.RenderSSE2(out, x, dx, count);
        }
    };

    // Below, a segment runs from (x0, y0) to (x1, y1) and c, cx are its start point's curvatures.
    class ItemConstant : public Cloneable<ItemConstant, SteppedItem>
    {
    public:
        explicit ItemConstant(double value) : value(value) {}
        double value;

    protected:
        double Level(double x, double& runEnd) const override;
    };

    // b * x + a, rendered by adding b * dx from sample to sample.
    class ItemLinear : public Cloneable<ItemLinear>
    {
    public:
        ItemLinear(double x0, double y0, double x1, double y1);
        void RenderFloats(float* out, double x, double dx, int32_t count) const override;
        void RenderDoubles(double* out, double x, double dx, int32_t count) const override;
        double Value(double x) const override;
        double LeftSlope(double x) const override;
        double RightSlope(double x) const override;

        double b, a;
    };

    class ItemQuadratic : public CurveItem<ItemQuadratic, YQuadraticPolynomial, true>
    {
    public:
        ItemQuadratic(double x0, double y0, double x1, double y1, double c);
    };

    class ItemQuadraticSSE : public VectorItem<ItemQuadraticSSE, ItemQuadratic>
    {
    public:
        using VectorItem::VectorItem;
    };

    class ItemFourthOrder : public CurveItem<ItemFourthOrder, YQuarticPolynomial, true>
    {
    public:
        ItemFourthOrder(double x0, double y0, double x1, double y1, double c);
    };

    class ItemFourthOrderSSE : public VectorItem<ItemFourthOrderSSE, ItemFourthOrder>
    {
    public:
        using VectorItem::VectorItem;
    };

    class ItemExponencial : public Cloneable<ItemExponencial, SampledItem>
    {
    public:
        ItemExponencial(double x0, double y0, double x1, double y1, double c);
        double Value(double x) const override;

        double x0, y0, d, D, e;
    };

    // The quadratic Bezier from (x0, y0) over the control point (cx, cy) to (x1, y1).
    class ItemBezier : public CurveItem<ItemBezier, YQuadraticBezier, false>
    {
    public:
        ItemBezier(double x0, double y0, double cx, double cy, double x1, double y1);
    };

    class ItemBezierSSE : public VectorItem<ItemBezierSSE, ItemBezier>
    {
    public:
        using VectorItem::VectorItem;
    };

    // Two fourth-order halves meeting at the segment's middle, with curvature c and -c.
    class ItemDouble : public Cloneable<ItemDouble>
    {
    public:
        ItemDouble(double x0, double y0, double x1, double y1, double c, bool sse2);
        void RenderFloats(float* out, double x, double dx, int32_t count) const override;
        void RenderDoubles(double* out, double x, double dx, int32_t count) const override;
        double Value(double x) const override;

        double middleX;
        YQuarticPolynomial first, second;
        bool sse2;
    };

    // The cubic from (xa, ya) with slope sa to (xb, yb) with slope sb.
    class ItemCubic : public CurveItem<ItemCubic, YCubicPolynomial, true>
    {
    public:
        ItemCubic(double xa, double ya, double sa, double xb, double yb, double sb);
    };

    class ItemCubicSSE : public VectorItem<ItemCubicSSE, ItemCubic>
    {
    public:
        using VectorItem::VectorItem;
    };

    // n flat steps from y0 rising by (y1 - y0) / n, n = RepetitionCount(c).
    class ItemStairs : public Cloneable<ItemStairs, SteppedItem>
    {
    public:
        ItemStairs(double x0, double y0, double x1, double y1, double c);
        double x0, y0, width, height, inverseWidth;

    protected:
        double Level(double x, double& runEnd) const override;
    };

    // 2n half periods alternating between two levels, starting at y1 when c > 0, else at y0.
    class ItemPulses : public Cloneable<ItemPulses, SteppedItem>
    {
    public:
        ItemPulses(double x0, double y0, double x1, double y1, double c);
        double x0, halfPeriod, inverseHalfPeriod;
        double levels[2];

    protected:
        double Level(double x, double& runEnd) const override;
    };

    // n rising ramps from base to top; base and top swap for a negative c.
    class ItemSaw : public Cloneable<ItemSaw, SampledItem>
    {
    public:
        ItemSaw(double x0, double y0, double x1, double y1, double c);
        double Value(double x) const override;

        double x0, d, base, top;
        int32_t n;
    };

    // 2n - 1 half triangles from base to top.
    class ItemTriangles : public Cloneable<ItemTriangles, SampledItem>
    {
    public:
        ItemTriangles(double x0, double y0, double x1, double y1, double c);
        double Value(double x) const override;

        double x0, base, top, f;
    };

    // n - 1/2 sine waves from base (the minimum) to top.
    class ItemSines : public Cloneable<ItemSines, SampledItem>
    {
    public:
        ItemSines(double x0, double y0, double x1, double y1, double c);
        double Value(double x) const override;

        double x0, middle, amplitude, w;
    };

    // An empty envelope's computer: (MinY + MaxY) / 2 = 0.5 everywhere.
    YEnvelopeComputer();
    explicit YEnvelopeComputer(const YEnvelope& envelope);
    YEnvelopeComputer(const YEnvelopeComputer& other);
    YEnvelopeComputer& operator=(const YEnvelopeComputer& other);
    ~YEnvelopeComputer();

    // Replaces the items; the SSE2 flag of the processor features is read here, once. Throws
    // YException "Invalid control point type." for a point type outside 0..11 and then leaves
    // the computer as it was.
    void Build(const YEnvelope& envelope);
    // The value at x; moves the cursor forward only.
    double GetValue(double x);
    // Call before evaluating at an x below the last one: moves the cursor back.
    void Seek(double x);
    // The envelope's values at x0 + i * dx for i = 0..count-1, run by run. A step that is not a
    // positive finite number renders every sample with the item at x0.
    void RenderDoubles(double* out, double x0, double dx, int32_t count);
    void RenderFloats(float* out, double x0, double dx, int32_t count);

    // The repetitions of the periodic types: curvature^2 * 64 rounded half up, at least 1.
    static int32_t RepetitionCount(double curvature);

    double GetLastX() const noexcept { return lastX; }
    double GetMinX() const noexcept { return minX; }
    double GetMaxX() const noexcept { return maxX; }
    // The x from which the envelope stays 0 to its end; 1.7e308 when it does not end at 0.
    double GetZeroFrom() const noexcept { return zeroFrom; }
    int32_t GetItemCount() const noexcept { return static_cast<int32_t>(items.size()); }
    const Item& GetItem(int32_t index) const { return *items[static_cast<size_t>(index)]; }

private:
    template <class Out> void Render(Out* out, double x, double dx, int32_t count, bool raiseToEnd);

    std::vector<std::unique_ptr<Item>> items;
    double lastX = 0.0;
    int32_t cursor = 0;
    double minX = 0.0, maxX = 1.0;
    double zeroFrom = 1.7e308;
};

// The text at a segment's curve handle: its curvature in percent, or its number of repetitions.
YString YEnvelopeRepetitionLabel(const YEnvelopePoint& point);
