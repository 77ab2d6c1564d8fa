// The analysis windows of the FFT analysers and the Bessel function of the Kaiser window.
#pragma once

#include <cstdint>
#include <vector>

enum YSignalWindowType : int32_t
{
    YSignalWindowRectangular = 0,
    YSignalWindowHamming = 1,
    YSignalWindowHann = 2,
    YSignalWindowBlackman = 3,
    YSignalWindowCosine = 4,
    YSignalWindowLanczos = 5,
    YSignalWindowBartlett = 6,
    YSignalWindowGauss = 7,
    YSignalWindowKaiser = 8,
};

struct YSignalWindow
{
    std::vector<float> values;
    int32_t Type = YSignalWindowRectangular;
    int32_t Size = 0;
    float Sum = 0.0f;
    float SumOfSquares = 0.0f;
    // Stop-band attenuation in dB of the Kaiser window.
    double KaiserAttenuation = 0.0;
};

// The modified Bessel function of order 0 by its power series, ending when a term falls below
// 1e-8 of the sum or after 25 terms.
double YBesselI0(double x);

// Fills N values of the given type (0..8); complementary replaces the first half by one minus the
// second half. Throws YException "Unknown signal window type." for another type, with the values
// already resized and Sum 0.
void YBuildSignalWindow(YSignalWindow& window, int32_t n, int32_t type, bool complementary);
