// A rectangle of doubles for hit tests on graphs: edges count as inside, within 1e-20.
#pragma once

struct YDoubleRect
{
    double left = 0.0, top = 0.0, right = 0.0, bottom = 0.0;

    bool Contains(double x, double y) const noexcept
    {
        constexpr double Tiny = 1e-20;
        return left <= x + Tiny && x <= right + Tiny && top <= y + Tiny && y <= bottom + Tiny;
    }
};
