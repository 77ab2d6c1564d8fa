// Float loops of the signal models, each with an SSE path and a scalar path chosen per call by the
// SSE flag of the processor features, and the sample-word functions of the audio file readers.
// A negative count is treated as 0.
#pragma once

#include <cstdint>

float YVectorSum(const float* data, int32_t n);
void YVectorCopy(float* dst, const float* src, int32_t n);
void YVectorFromInt16(float* dst, const int16_t* src, int32_t n, float factor);
void YVectorFromInt32(float* dst, const int32_t* src, int32_t n, float factor);
void YVectorScale(float* data, int32_t n, float factor);
void YVectorScaleTo(float* dst, const float* src, int32_t n, float factor);
void YVectorAddScaled(float* dst, const float* src, int32_t n, float factor);
void YVectorMultiply(float* dst, const float* a, const float* b, int32_t n);
void YVectorMix(float* dst, const float* a, float fa, const float* b, float fb, int32_t n);
// Expects lo <= hi.
void YVectorClamp(float* data, int32_t n, float lo, float hi);
// Largest absolute value; n <= 0 leaves result untouched.
void YVectorPeak(const float* data, int32_t n, float* result);

void YSwapBytes16(uint16_t* words, int32_t n);
void YSwapBytes32(uint32_t* words, int32_t n);
// Widths 2, 3 and 4 are reversed; any other width leaves the buffer unchanged.
void YSwapSampleBytes(uint8_t* buffer, int32_t byteCount, int32_t bytesPerSample);
// sampleCount counts both channels; an odd last float is ignored.
void YDeinterleaveStereo(float* left, float* right, const float* interleaved, int32_t sampleCount);

// Reductions: maximum and minimum leave their results untouched when n <= 0.
void YVectorMax(const float* data, int32_t n, float* result);
void YVectorMin(const float* data, int32_t n, float* result);
void YVectorMinMax(const float* data, int32_t n, float* minResult, float* maxResult);
void YVectorSumAbs(const float* data, int32_t n, float* result);
void YVectorDot(const float* a, const float* b, int32_t n, float* result);
void YVectorSumSquares(const float* data, int32_t n, float* result);

// dst[i] += k; dst[i] += src[i]; dst[i] -= src[i]; dst[i] += a[i] * b[i]; dst[i] = a[i] * b[i] * k.
void YVectorAddConstant(float* data, int32_t n, float k);
void YVectorAdd(float* dst, const float* src, int32_t n);
void YVectorSubtract(float* dst, const float* src, int32_t n);
void YVectorMultiplyAdd(float* dst, const float* a, const float* b, int32_t n);
void YVectorMultiplyScaled(float* dst, const float* a, const float* b, int32_t n, float k);

// dst[i] += a[i] * b[i] * k.
void YVectorMultiplyAddScaled(float* dst, const float* a, const float* b, int32_t n, float k);
// Two outputs receive the same values.
void YVectorScaleTo2(float* dst1, float* dst2, const float* src, int32_t n, float k);
void YVectorAddScaled2(float* dst1, float* dst2, const float* src, int32_t n, float k);
void YVectorMultiplyScaled2(float* dst1, float* dst2, const float* a, const float* b, int32_t n, float k);
void YVectorMultiplyAddScaled2(float* dst1, float* dst2, const float* a, const float* b, int32_t n, float k);
// dst[i] = max(dst[i] * a + b, src[i]).
void YVectorDecayingMax(float* dst, const float* src, int32_t n, float a, float b);
// outL = inL * m11 + inR * m12, outR = inL * m21 + inR * m22; with gain, both inputs are first
// multiplied by gain[i]; the adding forms add the results to the outputs.
void YVectorStereoMatrix(float* outL, float* outR, const float* inL, const float* inR, int32_t n, float m11,
                         float m12, float m21, float m22);
void YVectorStereoMatrixGain(float* outL, float* outR, const float* inL, const float* inR, const float* gain,
                             int32_t n, float m11, float m12, float m21, float m22);
void YVectorStereoMatrixAdd(float* outL, float* outR, const float* inL, const float* inR, int32_t n,
                            float m11, float m12, float m21, float m22);
void YVectorStereoMatrixGainAdd(float* outL, float* outR, const float* inL, const float* inR,
                                const float* gain, int32_t n, float m11, float m12, float m21, float m22);

// dst[i] = round(src[i] * k) in the current rounding mode; the 16-bit forms keep the low 16 bits
// (no saturation); the limited forms first bound src[i] to lo..hi.
void YVectorToInt16(int16_t* dst, const float* src, int32_t n, float k);
void YVectorToInt32(int32_t* dst, const float* src, int32_t n, float k);
void YVectorToInt16Limited(int16_t* dst, const float* src, int32_t n, float k, float lo, float hi);
void YVectorToInt32Limited(int32_t* dst, const float* src, int32_t n, float k, float lo, float hi);

// n interleaved complex values (re, im): dst = a * b, dst += a * b, dst = |src|.
void YVectorComplexMultiply(float* dst, const float* a, const float* b, int32_t n);
void YVectorComplexMultiplyAdd(float* dst, const float* a, const float* b, int32_t n);
void YVectorComplexMagnitude(float* dst, const float* src, int32_t n);

void YVectorSet(float* data, int32_t n, float value);
void YVectorZero(float* data, int32_t n);
// Largest element and the first index holding it; n <= 0 leaves both untouched.
void YVectorMaxIndex(const float* data, int32_t n, float* result, int32_t* index);

// Second-order filters: per sample y = k1*x[n-2] + k2*y[n-2] + k3*x[n-1] + k4*y[n-1] + k0*x + 1e-15,
// with coefficients {k0, k1, k2, k3, k4} and state {x[n-2], y[n-2], x[n-1], y[n-1]}, stored back.
void YVectorBiquad(const float* coefficients, float* state, const float* src, float* dst, int32_t n);
void YVectorBiquadDoubleState(const double* coefficients, double* state, const float* src, float* dst,
                              int32_t n);
void YVectorBiquadDouble(const double* coefficients, double* state, const double* src, double* dst,
                         int32_t n);

// Resamplers: n outputs read at *position, *position + *step, ... (not written back), in double
// precision. The sample index is limited to 0..lastIndex and so are its neighbours, so no read
// leaves src[0..lastIndex].
void YVectorResampleCubic(const double* position, const double* step, int32_t n, const float* src, float* dst,
                          int32_t lastIndex);
void YVectorResampleCubicInt16(const double* position, const double* step, int32_t n, const int16_t* src,
                               float* dst, int32_t lastIndex);
void YVectorResampleLinearInt16(const double* position, const double* step, int32_t n, const int16_t* src,
                                float* dst, int32_t lastIndex);
