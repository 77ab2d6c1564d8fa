// Exact texts of the common controls, shared by code and tests.
#pragma once

namespace WidgetsTexts {

// Captions of the standard dialog buttons, passed through YTranslate with an empty context.
constexpr const char* Ok = "Ok";
constexpr const char* Cancel = "Cancel";
constexpr const char* Close = "Close";
constexpr const char* Yes = "Yes";
constexpr const char* No = "No";
constexpr const char* Process = "Process";

// The rich text of a button with information: {0} the icon markup, {1} the bold title, {2} the
// information text.
constexpr const char* ButtonWithInfo =
    "<tr padding=0 cellspaces=0 height=100%><td valign=center width=MaxStdIconSizeX padding=3>{0}</td>"
    "<td valign=center autosize=1><p><b>{1}</b><p>{2}</td></tr>";
// {0} the icon's name.
constexpr const char* ButtonWithInfoIcon = "<img icon={0} align=center valign=center>";

// The rich text of a check box with information: {0} the bold title, {1} the information text.
constexpr const char* CheckBoxWithInfo = "<b>{0}</b><p>{1}";
constexpr const char* InvalidCheckBoxState = "Invalid checkbox state to get image to.";

// The rows of an edit's context menu, passed through YTranslate with an empty context.
constexpr const char* MenuCopy = "Copy";
constexpr const char* MenuPaste = "Paste";
constexpr const char* MenuCut = "Cut";
constexpr const char* MenuClear = "Clear";
// The identifier of the tab set's menu of all tabs.
constexpr const char* TabSetMenuId = "YTabSetContextMenu";

// Identifiers of the buttons of a button row.
constexpr const char* OkButtonId = "okbutton";
constexpr const char* CancelButtonId = "cancelbutton";
constexpr const char* CloseButtonId = "closebutton";

// The on-screen keyboard of an edit, its window's caption (through YTranslate with an empty
// context) and the edit it types into.
constexpr const char* KeyboardId = "Keyboard";
constexpr const char* KeyboardCaption = "Keyboard";
constexpr const char* KeyboardEditId = "Edit";

// The colour-select window: its caption (through YTranslate with an empty context) and what its
// editor's id adds to the button's.
constexpr const char* SelectColorCaption = "Select a color";
constexpr const char* ColorEditorSuffix = "Editor";

// Value controls: the titles of the value entry, through YTranslate with an empty context.
constexpr const char* EnterNewValue = "Enter new value";
constexpr const char* EnterNewMaximumValue = "Enter new maximum value";
// Sub-elements of a value control naming its values.
constexpr const char* ValueElement = "value";
constexpr const char* MaxValueElement = "maxvalue";
// The second value's sub-element in a value control's saved state.
constexpr const char* MaxValueState = "MaxValue";
// Suffixes of the ids of a labelled control's label and of a grouped choice window.
constexpr const char* LabelSuffix = "Label";
constexpr const char* MenuSuffix = "Menu";
// Ids of a switcher's arrow buttons.
constexpr const char* UpButtonId = "Up";
constexpr const char* DownButtonId = "Down";

// What the controls write about their kind for help pages (the name, the description and the usage
// lines, the input to use between <control> and </control>), through YTranslate with an empty
// context. Written exactly so, trailing blanks and all.
constexpr const char* ProgressBarName = "Progress-bar";
constexpr const char* ProgressBarDescription =
    "Progressbar shows state during a time consuming operation. The operation shall finish when the "
    "percentage reaches 100%.";

constexpr const char* EditName = "Edit";
constexpr const char* EditDescription =
    "Edit control provides standard way to specify any kind of text string. It can have limited length "
    "or limited set of allowed characters. ";
constexpr const char* EditUsageSelect = "<control>Shift+arrows/home/end</control> modifies selection.";
constexpr const char* EditUsageCopy = "<control>Ctrl+C</control> copies selected text to clipboard.";
constexpr const char* EditUsagePaste =
    "<control>Ctrl+V</control> pastes text from clipboard replacing selected text or inserting it into "
    "current cursor position.";
constexpr const char* EditUsageSelectAll = "<control>Ctrl+A</control> selects the whole text.";
constexpr const char* EditUsageTab =
    "<control>Ctrl+Tab</control> inserts a tabulator character. This combination is provided because "
    "tab key alone moves keyboard focus to the next control.";

constexpr const char* ComboEditName = "Combo-edit";
constexpr const char* ComboEditDescription =
    "Combo-edit control is editable like normal editor, however you can use button located on the "
    "right side to show a menu containing predefined values ";
constexpr const char* ComboEditUsageMenu =
    "<control>Up, Down or Space key</control> or a click on the button shows the menu.";

constexpr const char* SwitcherName = "Switcher";
constexpr const char* SwitcherDescription =
    "Switcher is an alternative to tracker or knob controls, but it has only a limited set of values.";
constexpr const char* SwitcherUsageMenu =
    "<control>Left mouse button</control> shows a menu with list of all possible values. This function "
    "might be unavailable in certain cases when the number of possible values is too high.";
constexpr const char* SwitcherUsageStep =
    "<control>Up</control> and <control>down</control> arrow keys, <control>buttons</control> in the "
    "control and <control>mouse-wheel</control> increase or decrease the value.";

constexpr const char* TrackerName = "Tracker";
constexpr const char* IntervalTrackerName = "Interval tracker";
constexpr const char* TrackerDescription =
    "Tracker (also known an slider) is an alternative to common knob control. However the tracker is "
    "typically quite small, easy to use and capable of quite high precision and in most cases provides "
    "immediate text or similar representation of value you are editing.";
constexpr const char* KnobName = "Knob";
constexpr const char* KnobDescription = "Knob is an alternative to trackers, which simulates physical knobs.";
constexpr const char* ValueButtonName = "Value button";
constexpr const char* ValueButtonDescription =
    "Value button is an alternative to the tracker and its main advantage is that it is very small. In "
    "some cases the button simply serves as a clickable item and a menu is shown when clicked. However "
    "mouse wheel and other controls still do work.";
// The usage lines of the value controls with one value; the entry line only where typing is allowed.
constexpr const char* ValueUsageDrag =
    "<control>Click/drag using left mouse button</control> to change the value.";
constexpr const char* ValueUsageDefault = "<control>Right mouse button</control> selects default value.";
constexpr const char* ValueUsageFine =
    "<control>Mouse wheel</control>, <control>arrow keys</control> and vertical drag using <control>middle "
    "mouse button</control> or using <control>left mouse button while holding Ctrl</control> modifies the "
    "value more accurately.";
constexpr const char* ValueUsageEnds =
    "<control>Home key</control> configures minimal possible value, conversely <control>end key</control> "
    "setups a maximal one.";
constexpr const char* ValueUsageRestore =
    "<control>Esc or Backspace keys</control> restore the original value when hit during dragging.";
constexpr const char* ValueUsageEntry =
    "<control>Shift + left mouse button</control> lets you edit the value as text.";
constexpr const char* ValueButtonUsageEntry =
    "<control>Shift + left mouse button</control> or <control>double-click using left mouse "
    "button</control> lets you edit the value as text.";
// The interval tracker's lines; the two entry lines only where typing is allowed.
constexpr const char* IntervalUsageDragBottom =
    "<control>Click/drag using left mouse button</control> to change the bottom limit.";
constexpr const char* IntervalUsageEntryBottom =
    "<control>Shift + left mouse button</control> lets you edit the bottom value as text.";
constexpr const char* IntervalUsageDragTop =
    "<control>Click/drag using right mouse button</control> to change the top limit.";
constexpr const char* IntervalUsageEntryTop =
    "<control>Shift + right mouse button</control> lets you edit the top value as text.";
constexpr const char* IntervalUsageFine =
    "<control>Mouse wheel</control>, <control>arrow keys</control> and vertical drag using <control>middle "
    "mouse button</control> or using <control>left mouse button while holding Ctrl</control> modifies the "
    "bottom limit more accurately.";
constexpr const char* IntervalUsageEnds =
    "<control>Home key</control> configures minimal possible value, conversely <control>End key</control> "
    "setups maximal one to the bottom limit. Hold <control>Alt key</control> to apply remarked tasks to the "
    "top limit.";

constexpr const char* ZoomerName = "Zoomer";
constexpr const char* ZoomerDescription =
    "Zoomer provides a simple way to zoom and move in an enlargeable view. ";
constexpr const char* ZoomerUsageIn = "<control>Plus (+) button</control> zooms-in.";
constexpr const char* ZoomerUsageOut = "<control>Minus (-) button</control> zooms-out.";
constexpr const char* ZoomerUsageDefault =
    "<control>Slash (/) button</control> zooms to default ratio, which typically means full zoom-out.";

constexpr const char* TabSetName = "Tab-set";
constexpr const char* TabSetDescription =
    "Tab-set is typically used whereever there is too much to edit, but not enough space to fit. It can be "
    "also used to switch between possible alternatives.";
constexpr const char* TabSetUsageSelect = "<control>Left mouse button</control> selects a tab.";
constexpr const char* TabSetUsageMenu =
    "<control>Right mouse button</control> shows a menu containing all of the tabs. This can be useful "
    "when there are too many of them and cannot fit in the control.";
constexpr const char* TabSetUsageArrows = "<control>Left and right arrows</control> select neighboring tab.";
constexpr const char* TabSetUsageScroll =
    "Click on one of the buttons on the border to scroll in the control and show currently invisible tabs.";

constexpr const char* SplitterName = "Splitter";
constexpr const char* SplitterDescription =
    "Splitter is typically used to subdivide an area between multiple editors. ";
constexpr const char* SplitterUsageSeparator =
    "<control>Drag a separator</control> to resize a row or column.";
constexpr const char* SplitterUsageCrossing =
    "<control>Drag a crossing of two separators</control> to resize all affected rows and columns.";

constexpr const char* PianoName = "Piano";
constexpr const char* PianoDescription = "Piano provides easy way to mark a set of keys for some purpose.";
constexpr const char* PianoUsageMark =
    "<control>Left mouse button</control> marks or unmarks particular key.";
constexpr const char* PianoUsageScroll =
    "<control>Mouse-wheel</control> or <control>border buttons</control> scroll the piano if it cannot fit.";

constexpr const char* VectorEditorName = "Vector editor";
constexpr const char* VectorEditorDescription =
    "Vector editor is a simple control used to specify a 2D vector.";
constexpr const char* VectorEditorUsage =
    "<control>Click/drag using left mouse button</control> to set the vector direction.";

} // namespace WidgetsTexts
