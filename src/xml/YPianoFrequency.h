// The keys of the frequency editors' piano: key 60 sounds at 440 Hz times 2^(1/4) (three semitones
// above 440 Hz, so key 57 is 440 Hz) and each key is one equal-tempered semitone.
#pragma once

#include <cstdint>

#include "core/YString.h"

// 523.2511306011972 Hz, computed once with the run-time power function.
double YPianoKey60Frequency();
double YPianoKeyFrequency(int32_t key);
// The nearest key (rounded half up), limited to 0..127; a frequency of 0 or less gives key 0.
int32_t YPianoKeyOfFrequency(double hertz);
// The edit field's text as hertz: the leading number, times 1000 when the text holds "kHz".
double YPianoFrequencyOfText(const YString& text);
// What a clicked key writes into the edit field: its frequency with four decimals.
YString YPianoKeyText(int32_t key);
