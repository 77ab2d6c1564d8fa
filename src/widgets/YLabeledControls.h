// Controls put into a dialog behind a label: label and control share a row of the container's
// two-column grid, and showing or hiding the control does the same to its label.
#pragma once

#include <cstdint>

#include "controls/YContent.h"

class YControl;
class YControlValue;
class YStatic;
class YValue;

// The container's last layout takes the label, then the control (a new two-column grid when it
// has none). Answers the label.
YStatic* YAddLabeledControl(YControl* container, const YContent& label, YControl* control);
// Kind 0 or 1 a tracker, 2 a value button, behind the label. Any other kind makes nothing and
// answers null; an owned value is then deleted.
YControlValue* YAddLabeledValueControl(YControl* container, int32_t kind, const YContent& label,
                                       const YString& id, YValue* value, bool ownsValue);
// As above, but kind 1 a knob carrying the label itself, spanning both grid columns.
YControlValue* YAddLabeledValueControlOrKnob(YControl* container, int32_t kind, const YContent& label,
                                             const YString& id, YValue* value, bool ownsValue);
