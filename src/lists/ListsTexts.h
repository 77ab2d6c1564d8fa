// Exact texts of the lists, menus and dialogs, shared by code and tests. Texts a user sees pass
// through YTranslate with an empty context.
#pragma once

namespace ListsTexts {

// The message boxes: default titles and button texts.
constexpr const char* InformationTitle = "Information";
constexpr const char* ErrorTitle = "Error";
constexpr const char* QuestionTitle = "Question";
constexpr const char* Close = "Close";
constexpr const char* Yes = "Yes";
constexpr const char* No = "No";
// Ids of the boxes' parts.
constexpr const char* InfoId = "Info";
constexpr const char* ImageId = "Image";
// The buttons are "Button1" to "Button8" in creation order.
constexpr const char* ButtonIdPrefix = "Button";

// The text-entry window.
constexpr const char* EditDialogId = "EditDialog";
constexpr const char* EditDialogMultiLineId = "EditDialogMultiLine";
constexpr const char* EditorId = "Editor";
constexpr const char* ContainerId = "Container";
constexpr const char* OkId = "Ok";
constexpr const char* CancelId = "Cancel";
// What a password edit shows for every character: U+25CF, the black circle.
constexpr char16_t PasswordChar = 0x25CF;
// The viewer window.
constexpr const char* ViewerId = "viewer";

// The progress window.
constexpr const char* WaitPlease = "Wait please...";
constexpr const char* Cancel = "Cancel";
constexpr const char* CancelQuestion = "Are you sure you want to cancel the operation?";
constexpr const char* ProcessingCancelled = "Processing has been cancelled.";
constexpr const char* Statistics = "Elapsed: {0}\nEstimated: {1}\nRemaining: {2}";
constexpr const char* GradientId = "gradient";
constexpr const char* ProgressInfoId = "info";
constexpr const char* ProgressBarId = "progress";
constexpr const char* CancelButtonId = "cancel";
constexpr const char* StatisticsContainerId = "StatisticsContainer";
constexpr const char* StatisticsId = "Statistics";
constexpr const char* CustomStatisticsId = "CustomStatistics";
constexpr const char* StatisticsImageId = "image";

// The list box's help description: the control's name and its usage lines in their order.
constexpr const char* ListBoxName = "Listbox";
constexpr const char* MultiSelectionListBoxName = "Multi-selection listbox";
constexpr const char* ListBoxClick =
    "<control>Left mouse button</control> selects an item. If you click on a check-box, the item will be "
    "checked/unchecked.";
constexpr const char* ListBoxDrag =
    "<control>Left mouse button drag</control> changes the order of items by moving selected item(s).";
constexpr const char* ListBoxWheel = "<control>Mouse-wheel</control> scrolls the view.";
constexpr const char* ListBoxArrows =
    "<control>Arrow keys</control>, <control>page-up</control> and <control>page-down</control> move the "
    "selection.";
constexpr const char* ListBoxSpace = "<control>Space</control> checks or unchecks selected item(s).";
constexpr const char* ListBoxHomeEnd =
    "<control>Home</control> key selects the first item, <control>End</control> selects the last one.";
constexpr const char* ListBoxCtrlClick = "<control>Click with Ctrl</control> switches items selection state.";
constexpr const char* ListBoxShiftClick =
    "<control>Click with Shift</control> selects all items from the clicked one to the selected one.";

// The tree's help description: its name and usage lines in their order.
constexpr const char* TreeControlName = "Tree-control";
constexpr const char* TreeClick = ListBoxClick;
constexpr const char* TreeMove =
    "<control>Mouse-wheel</control>, <control>up</control> and <control>down</control> "
    "arrow keys, <control>page-up</control> and <control>page-down</control> move the "
    "selection.";
constexpr const char* TreeEnter = "<control>Enter</control> opens/closes selected item.";
constexpr const char* TreeSpace = "<control>Space</control> checks or unchecks selected item.";
constexpr const char* TreeHomeEnd =
    "<control>Home</control> key selects the topmost item, <control>End</control> selects the last one.";

// The folder tree, its commands and the folder dialog.
constexpr const char* DirectoryRoot = "Root";
constexpr const char* DirectorySettingsFile = ".dirsettings";
constexpr const char* CreateId = "create";
constexpr const char* RenameId = "rename";
constexpr const char* DeleteId = "delete";
constexpr const char* DrivesId = "Drives";
constexpr const char* CreateCaption = "Create";
constexpr const char* RenameCaption = "Rename";
constexpr const char* DeleteCaption = "Delete";
constexpr const char* DrivesCaption = "Drives";
constexpr const char* PlaceDocuments = "Documents";
constexpr const char* PlaceHome = "Home";
constexpr const char* PlaceDesktop = "Desktop";
constexpr const char* NewDirectoryPrompt = "Enter new directory name";
constexpr const char* RenameDirectoryPrompt = "Rename directory \"{0}\" to";
constexpr const char* DeleteDirectoryQuestion =
    "Are you sure you want to delete directory \"{0}\" and all subdirectories?";
constexpr const char* DirectoryTreeId = "tree";
constexpr const char* CustomAreaId = "custom";

} // namespace ListsTexts
