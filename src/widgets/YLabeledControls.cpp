/*
 * Creates value controls by kind and places them in the last layout of a container, behind a
 * separate label or, for a knob, with the label inside the control. YAddLabeledValueControlOrKnob
 * hands everything but knobs to YAddLabeledValueControl, which ends in YAddLabeledControl. The
 * layout is looked up and filled under one write lock on the container's tree, so a label and its
 * control cannot be parted by another thread.
 */
#include "widgets/YLabeledControls.h"

#include "controls/YLayoutGrid.h"
#include "controls/YStatic.h"
#include "widgets/WidgetsTexts.h"
#include "widgets/YValueControls.h"
#include "xml/YStorable.h"

namespace {

constexpr int32_t KindTracker = 0;
constexpr int32_t KindKnob = 1;
constexpr int32_t KindValueButton = 2;

// May create a layout in the container, so both callers take the tree's write lock first.
YLayout* LastLayoutOrGrid(YControl* container)
{
    const auto& layouts = container->GetLayouts();
    return layouts.empty() ? new YLayoutGrid(container, 2, 0) : layouts.back();
}

} // namespace

YStatic* YAddLabeledControl(YControl* container, const YContent& label, YControl* control)
{
    YERWLockGuard writing(container->GetTreeLock(), YERWLock::ModeWrite);
    YLayout* layout = LastLayoutOrGrid(container);
    auto* text = new YStatic(container, YString::Concat(control->GetId(), YString(WidgetsTexts::LabelSuffix)),
                             label, false);
    text->layoutRatioX = 0;
    text->layoutRatioY = 0;
    layout->AddControl(text);
    control->layoutRatioX = 100;
    control->SetLinkedControl(text);
    layout->AddControl(control);
    return text;
}

YControlValue* YAddLabeledValueControl(YControl* container, int32_t kind, const YContent& label,
                                       const YString& id, YValue* value, bool ownsValue)
{
    YControlValue* control = nullptr;
    if (kind == KindTracker || kind == KindKnob) {
        control = new YTracker(container, id, value, ownsValue);
    } else if (kind == KindValueButton) {
        control = new YValueButton(container, id, value, ownsValue);
    } else {
        // Nothing took the value over.
        if (ownsValue) {
            delete value;
        }
        return nullptr;
    }
    YAddLabeledControl(container, label, control);
    return control;
}

YControlValue* YAddLabeledValueControlOrKnob(YControl* container, int32_t kind, const YContent& label,
                                             const YString& id, YValue* value, bool ownsValue)
{
    if (kind != KindKnob) {
        // Only 0 and 2 pass unchanged; a kind of 7 becomes -1 and takes the branch that deletes an
        // owned value.
        return YAddLabeledValueControl(container, kind == KindTracker || kind == KindValueButton ? kind : -1,
                                       label, id, value, ownsValue);
    }
    auto* knob = new YKnob(container, id, value, ownsValue);
    knob->SetLabel(label);
    YERWLockGuard writing(container->GetTreeLock(), YERWLock::ModeWrite);
    YLayout* layout = LastLayoutOrGrid(container);
    layout->AddControl(knob);
    // The last layout need not be a grid; in any other layout the knob is simply added.
    if (auto* grid = dynamic_cast<YLayoutGrid*>(layout)) {
        grid->SetHorizontalSpan(knob, 2, true);
    }
    return knob;
}
