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

} // namespace WidgetsTexts
