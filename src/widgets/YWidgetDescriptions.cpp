// What each common control writes about its kind for help pages: its name, description and usage
// lines, after the help text that the base writes.
#include "controls/YControlDescriber.h"
#include "widgets/WidgetsTexts.h"
#include "widgets/YComboEdit.h"
#include "widgets/YEdit.h"
#include "widgets/YPiano.h"
#include "widgets/YProgressBar.h"
#include "widgets/YSplitter.h"
#include "widgets/YTabSet.h"
#include "widgets/YValueControls.h"
#include "widgets/YVector2DEditor.h"
#include "widgets/YZoomer.h"

namespace T = WidgetsTexts;

// The overrides here share one shape: the parent class describes itself into the item, then a
// YControlDescriber over the same item adds the kind and the usages. The progress bar takes no
// input of its own to explain, so it adds a kind without usages.
void YProgressBar::Describe(YXmlItem& item)
{
    YControl::Describe(item);
    YControlDescriber description(*this, item);
    description.SetKind(T::ProgressBarName, T::ProgressBarDescription);
}

void YEdit::Describe(YXmlItem& item)
{
    YControl::Describe(item);
    YControlDescriber description(*this, item);
    description.SetKind(T::EditName, T::EditDescription);
    description.AddUsages(
        {T::EditUsageSelect, T::EditUsageCopy, T::EditUsagePaste, T::EditUsageSelectAll, T::EditUsageTab});
}

void YComboEdit::Describe(YXmlItem& item)
{
    // Going through YEdit writes the edit's kind and its five usages first. SetKind then runs a
    // second time on the same item with the combo's texts, and the menu usage follows those of the
    // edit.
    YEdit::Describe(item);
    YControlDescriber description(*this, item);
    description.SetKind(T::ComboEditName, T::ComboEditDescription);
    description.AddUsage(T::ComboEditUsageMenu);
}

void YSwitcher::Describe(YXmlItem& item)
{
    YControlValue::Describe(item);
    YControlDescriber description(*this, item);
    description.SetKind(T::SwitcherName, T::SwitcherDescription);
    description.AddUsages({T::SwitcherUsageMenu, T::SwitcherUsageStep});
}

void YTracker::Describe(YXmlItem& item)
{
    YDraggedValueControl::Describe(item);
    YControlDescriber description(*this, item);
    // Read once, because the interval branch needs it in two separate places.
    const bool entry = HasFlag(EntryAllowed);
    // The second value alone decides which description is written. One value gives five usages, or
    // six where typing is allowed; the return keeps the interval texts out.
    if (GetSecondValue() == nullptr) {
        description.SetKind(T::TrackerName, T::TrackerDescription);
        description.AddUsages({T::ValueUsageDrag, T::ValueUsageDefault, T::ValueUsageFine, T::ValueUsageEnds,
                               T::ValueUsageRestore});
        if (entry) {
            description.AddUsage(T::ValueUsageEntry);
        }
        return;
    }
    description.SetKind(T::IntervalTrackerName, T::TrackerDescription);
    // The lines are added one by one so that each typing line directly follows the drag line of
    // the same end: bottom drag, bottom entry, top drag, top entry. An interval tracker ends up
    // with seven usages where typing is allowed and five otherwise.
    description.AddUsage(T::IntervalUsageDragBottom);
    if (entry) {
        description.AddUsage(T::IntervalUsageEntryBottom);
    }
    description.AddUsage(T::IntervalUsageDragTop);
    if (entry) {
        description.AddUsage(T::IntervalUsageEntryTop);
    }
    description.AddUsages({T::IntervalUsageFine, T::ValueUsageRestore, T::IntervalUsageEnds});
}

// YKnob declares no Describe of its own and inherits this one, so a rotator and a knob both appear
// under the knob's name. A change of these texts shows for both.
void YRotator::Describe(YXmlItem& item)
{
    YDraggedValueControl::Describe(item);
    YControlDescriber description(*this, item);
    description.SetKind(T::KnobName, T::KnobDescription);
    description.AddUsages({T::ValueUsageDrag, T::ValueUsageDefault, T::ValueUsageFine, T::ValueUsageEnds,
                           T::ValueUsageRestore});
    if (HasFlag(EntryAllowed)) {
        description.AddUsage(T::ValueUsageEntry);
    }
}

void YValueButton::Describe(YXmlItem& item)
{
    YDraggedValueControl::Describe(item);
    YControlDescriber description(*this, item);
    description.SetKind(T::ValueButtonName, T::ValueButtonDescription);
    // Shares the drag texts with the tracker and the rotator but leaves out the restore line, and
    // it has its own text for typing. A change to a shared ValueUsage text therefore reaches three
    // kinds of control.
    description.AddUsages({T::ValueUsageDrag, T::ValueUsageDefault, T::ValueUsageFine, T::ValueUsageEnds});
    if (HasFlag(EntryAllowed)) {
        description.AddUsage(T::ValueButtonUsageEntry);
    }
}

void YZoomer::Describe(YXmlItem& item)
{
    YControl::Describe(item);
    YControlDescriber description(*this, item);
    description.SetKind(T::ZoomerName, T::ZoomerDescription);
    description.AddUsages({T::ZoomerUsageIn, T::ZoomerUsageOut, T::ZoomerUsageDefault});
}

void YTabSet::Describe(YXmlItem& item)
{
    YControl::Describe(item);
    YControlDescriber description(*this, item);
    description.SetKind(T::TabSetName, T::TabSetDescription);
    description.AddUsages(
        {T::TabSetUsageSelect, T::TabSetUsageMenu, T::TabSetUsageArrows, T::TabSetUsageScroll});
}

void YSplitter::Describe(YXmlItem& item)
{
    // The splitter is described through YPanel and not directly through YControl, so whatever the
    // panel writes stays in front of the splitter's own texts.
    YPanel::Describe(item);
    YControlDescriber description(*this, item);
    description.SetKind(T::SplitterName, T::SplitterDescription);
    description.AddUsages({T::SplitterUsageSeparator, T::SplitterUsageCrossing});
}

void YPiano::Describe(YXmlItem& item)
{
    YControl::Describe(item);
    YControlDescriber description(*this, item);
    description.SetKind(T::PianoName, T::PianoDescription);
    description.AddUsages({T::PianoUsageMark, T::PianoUsageScroll});
}

// Defined here beside the other descriptions, while the rest of the class's methods are in its own
// source file. A single usage goes through AddUsage; AddUsages takes a list.
void YVector2DEditor::Describe(YXmlItem& item)
{
    YControl::Describe(item);
    YControlDescriber description(*this, item);
    description.SetKind(T::VectorEditorName, T::VectorEditorDescription);
    description.AddUsage(T::VectorEditorUsage);
}
