// Unit values: number values on a double that know what their number means (a ratio in percent
// or degrees, a frequency, a gain, a stereo position, a pitch, a time, a signal-generator shape,
// a number on a fixed grid) and show, parse and step it accordingly. Their text functions are
// plain functions that graphs and editors call directly too.
#pragma once

#include "xml/YValueNumber.h"

// A number on a grid of fixed steps counted from 0; the range limits win over the grid.
class YValueStepDouble : public YValueNumber<double, double, 0, 0>
{
public:
    YValueStepDouble(const YValueRef<double>& reference, double step, double minimum, double maximum);
    // 0 in the range 0 to 100 on a grid of 0.01, with the number value's steps 0.1 and 1.
    YValueStepDouble();

    // Snaps to the grid (half up), then limits.
    void Clamp() override;
    // The number value's, then "step" (the small and large steps stay).
    void LoadDefinition(YXmlItem& item) override;

    double GetStep() const noexcept { return m_step; }

protected:
    double m_step;
    double m_inverseStep;
};

// A ratio on a grid, shown in percent.
class YValueStepPercents : public YValueStepDouble
{
public:
    using YValueStepDouble::YValueStepDouble;

    YString GetDisplayText() const override;
    YString GetTextAt(double position) const override;
    bool SetFromText(const YString& text) override;
};

// A ratio shown in percent (1 is 100 %).
class YValuePercents : public YValueNumber<double, double, 0, 0>
{
public:
    using YValueNumber::YValueNumber;

    YString GetDisplayText() const override;
    YString GetTextAt(double position) const override;
    // The leading number of the text, in percent.
    bool SetFromText(const YString& text) override;

    // "0.50%" below a hundredth, else one decimal ("50.0%").
    static YString PercentText(double ratio);
};

// A ratio of a full turn, shown in degrees and percent.
class YValueDegreesFrom01 : public YValueNumber<double, double, 0, 0>
{
public:
    using YValueNumber::YValueNumber;

    YString GetDisplayText() const override;
    YString GetTextAt(double position) const override;
    // The leading number of the text, in degrees.
    bool SetFromText(const YString& text) override;

    // "90° (25.0%)" for 0.25.
    static YString DegreesText(double ratio);
};

// A frequency in hertz on a logarithmic scale: positions and increments follow the logarithm,
// steps stay linear in hertz.
class YValueFrequency : public YValueNumber<double, double, 0, 1>
{
public:
    // The range must lie above 0.
    YValueFrequency(const YValueRef<double>& reference, double minimum, double maximum);

    // The number value's, then the logarithms of the new range.
    void LoadDefinition(YXmlItem& item) override;
    YString GetDisplayText() const override;
    YString GetTextAt(double position) const override;
    // The leading number of the text, in hertz (a typed 1.5 kHz gives 1.5).
    bool SetFromText(const YString& text) override;
    void AddTextEditorControls(YValueTextEditor& editor) override;
    // Not limited to 0..1; 1 for an empty range.
    double GetNormalized() const override;
    bool SetNormalized(double position) override;

    // "440 Hz", "0.5000 Hz", "10.0 kHz": the decimals shrink as the frequency grows.
    static YString FrequencyText(double hertz);

private:
    void ComputeLogarithms();

    double m_logMinimum;
    double m_logMaximum;
};

// The decimal logarithm of a frequency in hertz (its limits and steps are logarithms too).
class YValueFrequencyLog : public YValueNumber<double, double, 0, 0>
{
public:
    using YValueNumber::YValueNumber;

    YString GetDisplayText() const override;
    YString GetTextAt(double position) const override;
    // The logarithm of the leading number; a number of 0 or less is refused.
    bool SetFromText(const YString& text) override;
    void AddTextEditorControls(YValueTextEditor& editor) override;
};

// A frequency in hertz on a linear scale.
class YValueFrequencyLinear : public YValueNumber<double, double, 0, 0>
{
public:
    using YValueNumber::YValueNumber;

    YString GetDisplayText() const override;
    void AddTextEditorControls(YValueTextEditor& editor) override;
};

// A linear gain (1 is 0 dB) shown and typed in decibels.
class YValueVolume : public YValueNumber<double, double, 0, 0>
{
public:
    YValueVolume(const YValueRef<double>& reference, double minimum, double maximum);

    YString GetDisplayText() const override;
    YString GetTextAt(double position) const override;
    // The leading number of the text, in decibels; none reads as 0 dB.
    bool SetFromText(const YString& text) override;

    // "silence" for 0, else decibels with two decimals below 10 dB and one above.
    static YString VolumeText(double gain);
};

// A stereo position: negative to the left, positive to the right; typed in percent.
class YValuePan : public YValueNumber<double, double, 0, 0>
{
public:
    YValuePan(const YValueRef<double>& reference, double minimum, double maximum);

    YString GetDisplayText() const override;
    YString GetTextAt(double position) const override;
    bool SetFromText(const YString& text) override;

    // "center", "25% left", "99% right" (whole percent, cut toward zero).
    static YString PanText(double position);
};

// A pitch shown with a sign and two decimals.
class YValuePitch : public YValueNumber<double, double, 0, 0>
{
public:
    YValuePitch(const YValueRef<double>& reference, double minimum, double maximum);
};

// A time in seconds shown and typed in milliseconds.
class YValueTimeMS : public YValueNumber<double, double, 0, 0>
{
public:
    using YValueNumber::YValueNumber;

    YString GetDisplayText() const override;
    YString GetTextAt(double position) const override;
    bool SetFromText(const YString& text) override;

    // "0.050 ms", "5.0 ms", "1500 ms": decimals only for short times.
    static YString TimeText(double seconds);
};

// A continuous position between the signal generator's base shapes 0 and 15.
class YValueSignalGeneratorShape : public YValueNumber<double, double, 0, 0>
{
public:
    using YValueNumber::YValueNumber;

    // Names and blends are typed as they are shown.
    const YCharFilter::Interface* GetCharFilter() const override;
    YString GetDisplayText() const override;
    // The shape text of position * 15.
    YString GetTextAt(double position) const override;
    // A shape text (any case), else a number.
    bool SetFromText(const YString& text) override;

    // A base shape's name, or the blend "75% Sine, 25% Harmonics" of two neighbours.
    static YString ShapeText(double shape);
    // The shape, on the grid of hundredths, that shows the text (any case); false when none does.
    static bool ReadShapeText(const YString& text, double& shape);
};
