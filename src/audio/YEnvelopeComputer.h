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

    // Below, a segment runs from (x0, y0) to (x1, y1) and c, cx are its start point's curvatures.
    class ItemConstant : public Cloneable<ItemConstant>
    {
    public:
        explicit ItemConstant(double value) : value(value) {}
        void RenderFloats(float* out, double x, double dx, int32_t count) const override;
        void RenderDoubles(double* out, double x, double dx, int32_t count) const override;
        double Value(double x) const override;
        double LeftSlope(double x) const override;
        double RightSlope(double x) const override;

        double value;
    };

    class ItemLinear : public Cloneable<ItemLinear>
    {
    public:
        ItemLinear(double x0, double y0, double x1, double y1);
        void RenderFloats(float* out, double x, double dx, int32_t count) const override;
        void RenderDoubles(double* out, double x, double dx, int32_t count) const override;
        double Value(double x) const override;
        double LeftSlope(double x) const override;
        double RightSlope(double x) const override;

        double b, a; // b * x + a
    };

    class ItemQuadratic : public Cloneable<ItemQuadratic>
    {
    public:
        ItemQuadratic(double x0, double y0, double x1, double y1, double c);
        void RenderFloats(float* out, double x, double dx, int32_t count) const override;
        void RenderDoubles(double* out, double x, double dx, int32_t count) const override;
        double Value(double x) const override;
        double LeftSlope(double x) const override;
        double RightSlope(double x) const override;

        YQuadraticPolynomial polynomial;
    };

    class ItemQuadraticSSE : public Cloneable<ItemQuadraticSSE, ItemQuadratic>
    {
    public:
        using Cloneable::Cloneable;
        void RenderFloats(float* out, double x, double dx, int32_t count) const override;
        void RenderDoubles(double* out, double x, double dx, int32_t count) const override;
    };

    class ItemFourthOrder : public Cloneable<ItemFourthOrder>
    {
    public:
        ItemFourthOrder(double x0, double y0, double x1, double y1, double c);
        void RenderFloats(float* out, double x, double dx, int32_t count) const override;
        void RenderDoubles(double* out, double x, double dx, int32_t count) const override;
        double Value(double x) const override;
        double LeftSlope(double x) const override;
        double RightSlope(double x) const override;

        YQuarticPolynomial polynomial;
    };

    class ItemFourthOrderSSE : public Cloneable<ItemFourthOrderSSE, ItemFourthOrder>
    {
    public:
        using Cloneable::Cloneable;
        void RenderFloats(float* out, double x, double dx, int32_t count) const override;
        void RenderDoubles(double* out, double x, double dx, int32_t count) const override;
    };

    class ItemExponencial : public Cloneable<ItemExponencial>
    {
    public:
        ItemExponencial(double x0, double y0, double x1, double y1, double c);
        void RenderFloats(float* out, double x, double dx, int32_t count) const override;
        void RenderDoubles(double* out, double x, double dx, int32_t count) const override;
        double Value(double x) const override;

        double x0, y0, d, D, e;
    };

    // The quadratic Bezier from (x0, y0) over the control point (cx, cy) to (x1, y1).
    class ItemBezier : public Cloneable<ItemBezier>
    {
    public:
        ItemBezier(double x0, double y0, double cx, double cy, double x1, double y1);
        void RenderFloats(float* out, double x, double dx, int32_t count) const override;
        void RenderDoubles(double* out, double x, double dx, int32_t count) const override;
        double Value(double x) const override;

        YQuadraticBezier curve;
    };

    class ItemBezierSSE : public Cloneable<ItemBezierSSE, ItemBezier>
    {
    public:
        using Cloneable::Cloneable;
        void RenderFloats(float* out, double x, double dx, int32_t count) const override;
        void RenderDoubles(double* out, double x, double dx, int32_t count) const override;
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
    class ItemCubic : public Cloneable<ItemCubic>
    {
    public:
        ItemCubic(double xa, double ya, double sa, double xb, double yb, double sb);
        void RenderFloats(float* out, double x, double dx, int32_t count) const override;
        void RenderDoubles(double* out, double x, double dx, int32_t count) const override;
        double Value(double x) const override;
        double LeftSlope(double x) const override;
        double RightSlope(double x) const override;

        YCubicPolynomial polynomial;
    };

    class ItemCubicSSE : public Cloneable<ItemCubicSSE, ItemCubic>
    {
    public:
        using Cloneable::Cloneable;
        void RenderFloats(float* out, double x, double dx, int32_t count) const override;
        void RenderDoubles(double* out, double x, double dx, int32_t count) const override;
    };

    // n flat steps from y0 rising by (y1 - y0) / n, n = RepetitionCount(c).
    class ItemStairs : public Cloneable<ItemStairs>
    {
    public:
        ItemStairs(double x0, double y0, double x1, double y1, double c);
        void RenderFloats(float* out, double x, double dx, int32_t count) const override;
        void RenderDoubles(double* out, double x, double dx, int32_t count) const override;
        double Value(double x) const override;
        double LeftSlope(double x) const override;
        double RightSlope(double x) const override;

        double x0, y0, width, height, inverseWidth;
    };

    // 2n half periods alternating between two levels, starting at y1 when c > 0, else at y0.
    class ItemPulses : public Cloneable<ItemPulses>
    {
    public:
        ItemPulses(double x0, double y0, double x1, double y1, double c);
        void RenderFloats(float* out, double x, double dx, int32_t count) const override;
        void RenderDoubles(double* out, double x, double dx, int32_t count) const override;
        double Value(double x) const override;
        double LeftSlope(double x) const override;
        double RightSlope(double x) const override;

        double x0, halfPeriod, inverseHalfPeriod;
        double levels[2];
    };

    // n rising ramps from base to top; base and top swap for a negative c.
    class ItemSaw : public Cloneable<ItemSaw>
    {
    public:
        ItemSaw(double x0, double y0, double x1, double y1, double c);
        void RenderFloats(float* out, double x, double dx, int32_t count) const override;
        void RenderDoubles(double* out, double x, double dx, int32_t count) const override;
        double Value(double x) const override;

        double x0, d, base, top;
        int32_t n;
    };

    // 2n - 1 half triangles from base to top.
    class ItemTriangles : public Cloneable<ItemTriangles>
    {
    public:
        ItemTriangles(double x0, double y0, double x1, double y1, double c);
        void RenderFloats(float* out, double x, double dx, int32_t count) const override;
        void RenderDoubles(double* out, double x, double dx, int32_t count) const override;
        double Value(double x) const override;

        double x0, base, top, f;
    };

    // n - 1/2 sine waves from base (the minimum) to top.
    class ItemSines : public Cloneable<ItemSines>
    {
    public:
        ItemSines(double x0, double y0, double x1, double y1, double c);
        void RenderFloats(float* out, double x, double dx, int32_t count) const override;
        void RenderDoubles(double* out, double x, double dx, int32_t count) const override;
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
