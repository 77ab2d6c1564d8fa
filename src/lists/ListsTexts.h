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
// The single-line window whose keyboard is a number pad: its size is kept apart from the full one's.
constexpr const char* EditDialogNumbersId = "EditDialogNumbers";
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
// Our own: the titles of the prompts for a new directory's name and a directory's new name.
constexpr const char* NewDirectoryTitle = "New directory";
constexpr const char* RenameDirectoryTitle = "Rename directory";
constexpr const char* RenameDirectoryPrompt = "Rename directory \"{0}\" to";
constexpr const char* DeleteDirectoryQuestion =
    "Are you sure you want to delete directory \"{0}\" with all its files and subdirectories?";
// Rename and Delete refuse the tree's top row, the place buttons', system and user folders, the
// hidden folders of the home folder, the file system's own top-level folders and every folder
// holding one of them.
constexpr const char* KeepTopDirectory =
    "Directory \"{0}\" is the top of the tree, so it cannot be renamed or deleted here.";
constexpr const char* KeepSystemDirectory =
    "Directory \"{0}\" is a system directory, so it cannot be renamed or deleted.";
constexpr const char* KeepHiddenDirectory =
    "Directory \"{0}\" is a hidden directory of the home directory, so it cannot be renamed or deleted.";
constexpr const char* KeepHoldingDirectory =
    "Directory \"{0}\" contains the system directory \"{1}\", so it cannot be renamed or deleted.";
constexpr const char* SelectDirectoryFirst = "Select a directory first.";
constexpr const char* DirectoryTreeId = "tree";
constexpr const char* CustomAreaId = "custom";

// Context help. The help markup's tags become rich-text formatting through these tag sets, joined
// in this order in front of every help text.
constexpr const char* HelpTagSets[] = {
    "<tagset name=\"name\"><b><cred></tagset>",     "<tagset name=\"shortcut\"><p><cgreen></tagset>",
    "<tagset name=\"shortcutnop\"><cgreen></tagset>", "<tagset name=\"control\"><cgreen></tagset>",
    "<tagset name=\"value\"><cgreen></tagset>",      "<tagset name=\"reference\"><cred><i></tagset>",
    "<tagset name=\"symbol\"><cgreen></tagset>",     "<tagset name=\"example\"><i></tagset>",
    "<tagset name=\"range\"><cgreen></tagset>",
};
constexpr const char* HelpHintStart = "<p/><p><i><cgreen>";
constexpr const char* HelpHint =
    "Move mouse cursor on a control and press F1 to get detailed info about it. If the F1 key is captured by "
    "another application, try using Ctrl+F1, Shift+F1 or another combination.";
constexpr const char* HelpHintEnd = "</cgreen></i></p>";
constexpr const char* HelpHeadingStart = "<center invert=1 singleline=1><l2>";
constexpr const char* HelpHeadingEnd = "</l2></center>";
constexpr const char* ControlMeaning = "Control meaning";
constexpr const char* GeneralControlUsage = "General control usage";
constexpr const char* HelpSectionBreak = "<p/>";
constexpr const char* UsageStart = "<tr><td><justify></justify>";
constexpr const char* UsageLine = "<li>{0}</li>";
constexpr const char* UsageEnd = "</td></tr>";
constexpr const char* NoHelp = "Sorry, no help is defined for this control.";
constexpr const char* HelpViewerId = "help";
// The help viewer is at least this wide (unscaled client width).
constexpr int HelpViewerMinimalWidth = 400;
constexpr const char* GenerateId = "Generate";
constexpr const char* ViewInWebBrowser = "View in web browser";
constexpr const char* ViewInWebBrowserHelp =
    "<name>View in web browser button</name> generates the documentation as HTML and opens it in your web "
    "browser. This has a few advantages. First you can control the layout, font sizes etc., the same way you "
    "are used to in your browser. Second, you can browse it offline, thus without having the software open, "
    "on your mobile for instance.";
// Where "View in web browser" writes: this folder beside the program's data folder, a folder per
// page named after the control, and the page in it.
constexpr const char* DocumentationsFolder = "Documentations";
constexpr const char* DocumentationPageSuffix = "_documentation.htm";
// The page name when the control's id cannot name a folder.
constexpr const char* FallbackPageName = "page";
// Left out of page and screenshot names wherever it stands.
constexpr const char* MakerNamePrefix = "Olvenworks ";
// The help button with Ctrl, Alt and Shift held.
constexpr const char* GenerateDocumentationId = "generatedocumentation";
constexpr const char* GenerateDocumentation = "Generate documentation";
constexpr const char* HtmFiles = "HTM files";
constexpr const char* HtmExtension = "htm";

// Documentation pages.
constexpr const char* PageDoctype = "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\">";
// The page declares the encoding it is written in.
constexpr const char* PageXmlAndHtml =
    "<?xml version=\"1.0\" encoding=\"utf-8\"?><html xmlns=\"http://www.w3.org/1999/xhtml\">";
constexpr const char* PageStyleSheet = "<link rel=\"stylesheet\" href=\"styles.css\" type=\"text/css\" />";
// The program's documentation texts framing every page.
constexpr const char* DocumentationTags = "DTAGS";
constexpr const char* DocumentationBegin = "DBEGIN";
constexpr const char* DocumentationEnd = "DEND";
// Insert files of the program's data folder, copied into every page when they exist.
constexpr const char* InsertIntro = "GENDOC_INTRO.txt";
constexpr const char* InsertNumbered = "GENDOC_{0}.txt";
constexpr int NumberedInsertCount = 9;
constexpr const char* InsertOutro = "GENDOC_OUTRO.txt";
constexpr const char* ControlSpecificationHeading = "<br /><h1>Control specification</h1><br />";
constexpr const char* ControlSpecificationIntroduction =
    "<p>Here we will discuss the general properties of all application controls. As a most important rule "
    "you should note, that you can always use any question mark button or F1 key with mouse cursor at a "
    "specified control to get detailed information about what it does and how to use it. If the F1 key does "
    "not work, it is possible that some other application is using it, so please try holding Ctrl, Alt, "
    "Shift or any combination.</p>";
constexpr const char* ImagesFolder = "images";
constexpr const char* ControlsFolder = "controls";
// Lists the pictures an export wrote into its folder, so that the next export removes only those.
constexpr const char* PictureManifest = ".documentation-pictures";
constexpr const char* PictureExtension = ".png";
constexpr int MaxPictureNumber = 999;
// Each id of a picture's name is cut to this length, and the whole name so that the folder and the
// name stay within the longer one.
constexpr int PictureNamePartLength = 56;
constexpr int MaxPicturePathLength = 250;
constexpr const char* PictureStart = "<img src=\"images/";
constexpr const char* PictureEnd = "\" />";
constexpr const char* NameTagOpen = "<name>";
constexpr const char* NameTagClose = "</name>";
// A picture of the control in a title; in a help text it reads as this word.
constexpr const char* IconTag = "<img icon";
constexpr const char* IconWord = "the";
// A frame with a larger side below this gets a small heading with an inline picture.
constexpr int MinimalHeadingExtent = 8;
// Screenshots are numbered 00 to this.
constexpr int MaxScreenshotNumber = 99;
// The help markup's tags and their XHTML, replaced in this order.
struct MarkupPair
{
    const char* markup;
    const char* html;
};
constexpr MarkupPair HelpMarkupToHtml[] = {
    {"<name>", "<span class=\"name\">"},
    {"</name>", "</span>"},
    {"<shortcut>", "<span class=\"shortcut\">"},
    {"</shortcut>", "</span>"},
    {"<shortcutnop>", "<span class=\"shortcutnop\">"},
    {"</shortcutnop>", "</span>"},
    {"<control>", "<span class=\"control\">"},
    {"</control>", "</span>"},
    {"<value>", "<span class=\"value\">"},
    {"</value>", "</span>"},
    {"<range>", "<span class=\"range\">"},
    {"</range>", "</span>"},
    {"<reference>", "<span class=\"reference\">"},
    {"</reference>", "</span>"},
    {"<symbol>", "<span class=\"symbol\">"},
    {"</symbol>", "</span>"},
    {"<example>", "<span class=\"example\">"},
    {"</example>", "</span>"},
    {"<cred>", "<span class=\"cred\">"},
    {"</cred>", "</span>"},
    {"<cblue>", "<span class=\"cblue\">"},
    {"</cblue>", "</span>"},
    {"<cgreen>", "<span class=\"cgreen\">"},
    {"</cgreen>", "</span>"},
    {"<p>", "<br />"},
    {"</p>", ""},
    {"<l1>", "<h2>"},
    {"</l1>", "</h2>"},
    {"<l2>", "<h1>"},
    {"</l2>", "</h1>"},
    {"<l3>", "<h1>"},
    {"</l3>", "</h1>"},
};

// The file list and its commands.
constexpr const char* RenameFilePrompt = "Rename file \"{0}\" to";
constexpr const char* DeleteFileQuestion = "Are you sure you want to delete file \"{0}\"?";
constexpr const char* SelectFileFirst = "Select a file first.";

// The file selector.
constexpr const char* FileSelectorName = "File selector";
constexpr const char* FileSelectorDescription =
    "File selector contains a directory tree you use to move across the file system. In many cases the "
    "range is limited to a subtree to maintain better organisation. Next to the tree you can see list of "
    "files present in selected directory. There is a splitter between both of them you can use to change "
    "size of both of the lists.";
constexpr const char* SelectorTreeCaption = "Directory tree";
constexpr const char* SelectorListCaption = "Available files";
constexpr const char* SelectorSplitterId = "splitter";
constexpr const char* SelectorTreeId = "DirectoryTree";
constexpr const char* SelectorListId = "FileList";

// The file dialog.
constexpr const char* FileDialogHelp =
    "<p><name>File selection window</name> serves to select a file to save data to or load from. You can "
    "see a file selector in the middle of the window. File selector contains a directory tree you use to "
    "move across the file system. In many cases the range is limited to a subtree to maintain better "
    "organisation. Next to the tree you can see list of files present in selected directory. There is a "
    "splitter between both of them you can use to change size of both of the lists.</p>";
constexpr const char* PathLabel = "Path";
constexpr const char* PathHelp =
    "<name>Path</name> contains current path. Write a different one and press enter to get into it.";
constexpr const char* FileNameLabel = "Filename";
constexpr const char* FileNameHelp =
    "<name>Filename</name> contains current filename to save data to. It is modified automatically when you "
    "select an existing file or you can modify it manually.";
constexpr const char* FilterCaption = "Filter";
constexpr const char* FilterHelp =
    "<name>Filter button</name> changes current filter, which modifies files shown in the file list. It may "
    "also define resulting file extension.";
constexpr const char* FilterText = "{0} ({1})";
constexpr const char* FilterNameOnly = "{0}";
constexpr const char* DirectoryNotAccessible = "Sorry, this directory is not accessible.";
constexpr const char* SelectAFile = "You have to select a file.";
constexpr const char* RewriteQuestion = "Are you sure you want to rewrite file \"{0}\"?";
constexpr const char* PathEditId = "path";
constexpr const char* FileSelectorId = "fileselector";
constexpr const char* FileNameLabelId = "filenamelabel";
constexpr const char* FileNameEditId = "filename";
constexpr const char* FilterButtonId = "filter";
constexpr const char* FileDialogOkId = "ok";
constexpr const char* FileDialogCancelId = "cancel";
constexpr const char* FilterMenuId = "FilterMenu";
// The dialog's saved state.
constexpr const char* SelectorState = "Selector";
constexpr const char* CustomState = "Custom";
constexpr const char* FilterIndexState = "filterindex";
constexpr const char* PathState = "Path";
constexpr const char* FileNameState = "FileName";

} // namespace ListsTexts
