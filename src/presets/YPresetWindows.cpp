// The preset windows and their folder trees, one of each per family.
#include "audio/YEnvelopeGraph.h"
#include "audio/YSignalGenerator.h"
#include "audio/YStepSequencerEditor.h"
#include "presets/YPresetWindow.h"
#include "styles/YStyleConfiguration.h"
#include "widgets/YColorEditor.h"

// Instantiates the folder tree control and the preset window for five target types, so that code
// which sees only their declarations can link against the member bodies compiled here. A further
// family needs a line in both groups, with the same target type in each.
template class YTreeControlT<YPresetManagerT<YSignalGenerator>::PresetTree>;
template class YTreeControlT<YPresetManagerT<YColorEditor>::PresetTree>;
template class YTreeControlT<YPresetManagerT<YEnvelopeGraph>::PresetTree>;
template class YTreeControlT<YPresetManagerT<YBaseStyleConfiguration>::PresetTree>;
template class YTreeControlT<YPresetManagerT<YStepSequencerEditor>::PresetTree>;

template class YPresetManagerT<YSignalGenerator>::PresetWindow;
template class YPresetManagerT<YColorEditor>::PresetWindow;
template class YPresetManagerT<YEnvelopeGraph>::PresetWindow;
template class YPresetManagerT<YBaseStyleConfiguration>::PresetWindow;
template class YPresetManagerT<YStepSequencerEditor>::PresetWindow;
