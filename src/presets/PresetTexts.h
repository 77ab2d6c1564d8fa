// Exact names of the preset files: element and attribute names, file name parts and the places
// that reports of unexpected exceptions name. Shared by the code and its tests.
#pragma once

namespace PresetTexts {

// Elements and attributes of a preset file.
constexpr const char* PresetElement = "preset";
constexpr const char* DirectoryElement = "Directory";
constexpr const char* PresetName = "name";
constexpr const char* DirectoryName = "Name";
constexpr const char* ExchangeIndex = "ExchangeIndex";
constexpr const char* Compressed = "compressed";
constexpr const char* CompressedValue = "1";
constexpr const char* Encoding = "utf-8";

// A preset file is the type word followed by this ending, in the user data folder.
constexpr const char* PresetFileEnding = "presets.xml";
// Beside some preset files; read by nothing here.
constexpr const char* ActivePresetFileEnding = "presets.active";
// Appended to a preset file's path for the copy kept before a merge rewrites it.
constexpr const char* BackupSuffix = "backup";

// A preset file that cannot be read is kept under its name with this suffix (then a number when
// that is taken), and the user is told: "{0}" the file, "{1}" the name it is kept under.
constexpr const char* UnreadableSuffix = ".unreadable";
constexpr const char* UnreadablePresetFile =
    "The preset file \"{0}\" could not be read. It has been kept as \"{1}\" and a new file takes its place.";

// The lock file beside a preset file that every read-change-write of it holds.
constexpr const char* LockSuffix = ".lock";
// A change refused because the file would hold more than the reader takes back: "{0}" the file,
// "{1}" the most elements, "{2}" the deepest nesting.
constexpr const char* PresetFileTooLarge =
    "The presets do not fit into the preset file \"{0}\", which may hold at most {1} elements nested at "
    "most {2} levels deep. Nothing has been changed.";

// The preset manager: the document made when no file could be read is the type word followed by
// this; the envelope editors' family; the name prompt and its proposal ("Preset " and a number);
// the caption of a preset whose name is empty; the index kept in a model's stored settings.
constexpr const char* DocumentEnding = "presets";
constexpr const char* EnvelopeTypeWord = "yenvelope";
// The signal generator's family.
constexpr const char* SignalGeneratorTypeWord = "YSignalGenerator";
constexpr const char* NewPresetPrompt = "Enter name of the new preset";
constexpr const char* ProposedPresetName = "Preset ";
constexpr const char* UnnamedPreset = "Unnamed preset";
constexpr const char* CurrentPresetIndex = "CurrentPresetIndex";

// The preset window: its id is the type word followed by DocumentEnding, and its document, until
// a file is read, the id followed by DocumentEnding once more.
constexpr const char* WindowCaption = "Presets";
constexpr const char* SplitterId = "splitter";
constexpr const char* FolderTreeId = "tree";
constexpr const char* FolderTreeCaption = "Folders";
constexpr const char* PresetListId = "listbox";
constexpr const char* PresetListCaption = "Presets";
constexpr const char* AddId = "add";
constexpr const char* RenameId = "rename";
constexpr const char* DeleteId = "delete";
constexpr const char* ExportId = "export";
constexpr const char* ImportId = "import";
constexpr const char* LoadId = "load";
constexpr const char* ReplaceId = "replace";
constexpr const char* AddCaption = "Add";
constexpr const char* RenameCaption = "Rename";
constexpr const char* DeleteCaption = "Delete";
constexpr const char* ExportCaption = "Export";
constexpr const char* ImportCaption = "Import";
constexpr const char* LoadCaption = "Load";
constexpr const char* ReplaceCaption = "Replace";
constexpr const char* WindowHelp =
    "<name>Preset management window</name> provides management for your presets.";
constexpr const char* FolderTreeHelp =
    "<name>Folders tree</name> lets you organize your presets into any number of folders. Use the buttons in "
    "the bottom to create, rename or delete subfolders.";
constexpr const char* PresetListHelp = "<name>Presets list</name> contains all presets available in selected "
                                       "folder. <control>Double-click</control> "
                                       "or a preset or use <control>Load</control> button to load a preset. "
                                       "Use buttons in the bottom of the list "
                                       "to perform additional changes.";
// How the folder tree shows the document root.
constexpr const char* RootFolder = "Default";
// The root's date and time of the last online exchange.
constexpr const char* LastOnlineExchange = "LastOnlineExchange";

// The preset window's questions and prompts.
constexpr const char* ReplaceQuestion = "Are you sure you want to replace selected preset?";
constexpr const char* DeletePresetQuestion = "Are you sure you want to delete selected preset?";
constexpr const char* DeleteFolderQuestion =
    "Are you sure you want to delete selected folder including all presets and subfolders?";
constexpr const char* NewFolderPrompt = "Enter name of the new folder";
constexpr const char* NewFolderName = "New folder ";
constexpr const char* RenameFolderPrompt = "Enter new name of the folder";
// Told instead of running a changing command when the file was written elsewhere meanwhile.
constexpr const char* PresetsReloaded =
    "The presets were changed outside this window and have been read again. Please repeat the command.";
// Export and import of a folder: the dialog both share, its one filter, the titles and the question
// before a folder's contents are replaced.
constexpr const char* FolderFileDialogId = "ExportPresets";
constexpr const char* FolderFileFilter = "Preset directories";
constexpr const char* FolderFileExtension = "ypresets";
constexpr const char* ExportFolderTitle = "Export preset directory";
constexpr const char* ImportFolderTitle = "Import preset directory";
constexpr const char* ImportFolderQuestion =
    "This function will replace remove all presets in selected directory and replace them with presets "
    "loaded from the file. Are you sure you want to continue?";

// The online exchange: the document it makes when the file cannot be read, the progress texts, the
// failure every unusable server gives, the request fields and their words, the accepting reply,
// and the attribute that names a local sample file, which is never sent.
constexpr const char* ExchangeDocumentName = "presets";
constexpr const char* ExchangeSearching = "Searching for internet connection for online preset exchange";
constexpr const char* ExchangePerforming = "Performing online preset exchange";
constexpr const char* ExchangeFailed = "Could not access the preset exchange server.";
// Received presets left out so that the file stays readable: "{0}" how many.
constexpr const char* ExchangeCut =
    "Not all presets received from the preset exchange fit into the preset file: {0} of them have been "
    "left out.";
constexpr const char* ExchangeFieldId = "id";
constexpr const char* ExchangeFieldCommand = "cmd";
constexpr const char* ExchangeFieldData = "data";
constexpr const char* ExchangeReceive = "receive";
constexpr const char* ExchangeSend = "send";
constexpr const char* ExchangeAccepted = "OK";
constexpr const char* SampleFilePath = "SampleFilePath";

// The randomizer: the root's folders that steer single and heavy mixing, and the mark it leaves
// in the setting it applies.
constexpr const char* SingleRandomizerFolder = "Randomizer";
constexpr const char* HeavyRandomizerFolder = "Randomizer Multi";
constexpr const char* ActivePresetElement = "ActivePreset";
constexpr const char* EditAttribute = "Edit";
constexpr const char* EditValue = "1";

// The step sequencer's family.
constexpr const char* StepSequenceTypeWord = "YStepSequence";

// The preset menu: its fixed entries and the descriptions the menu mode of the Presets button gives
// them.
constexpr const char* MenuAdd = "Add";
constexpr const char* MenuPresets = "Presets";
constexpr const char* MenuEdit = "Edit";
constexpr const char* MenuClose = "Close";
constexpr const char* MenuPresetsDescription = "Shows a preset editor providing additional features.";
constexpr const char* MenuCloseDescription = "Closes this menu.";
constexpr int32_t MenuAddValue = 100000;
constexpr int32_t MenuPresetsValue = 100001;
constexpr int32_t MenuEditValue = 100002;
constexpr int32_t MenuCloseValue = -1;

// The caption buttons of the preset and clipboard managers: ids, captions and help texts, through
// YTranslate with an empty context.
constexpr const char* PresetButtonId = "presetbutton";
constexpr const char* PresetButton = "Presets";
constexpr const char* PresetButtonHelp =
    "<name>Presets button</name> displays a window where you can load and manage available presets. Hold "
    "<control>Ctrl</control> to load a random preset instead.";
constexpr const char* PreviousPresetId = "presetprevious";
constexpr const char* PreviousPresetHelp = "<name><img icon=left> button</name> loads previous preset.";
constexpr const char* NextPresetId = "presetnext";
constexpr const char* NextPresetHelp = "<name><img icon=right> button</name> loads next preset.";
constexpr const char* RandomButtonId = "Random";
constexpr const char* RandomButton = "Random";
constexpr const char* RandomButtonHelp =
    "<name>Random button</name> generates random settings using existing presets.";
constexpr const char* CopyButtonId = "copy";
constexpr const char* PasteButtonId = "paste";
constexpr const char* LoadButtonId = "load";
constexpr const char* SaveButtonId = "save";
// The clipboard manager's file commands: dialog titles when the owner gives none, the dialog id's
// ending after the format name, and the error boxes with the chosen path.
constexpr const char* LoadFileTitle = "Load";
constexpr const char* SaveFileTitle = "Save";
constexpr const char* FileDialogIdEnding = "io";
constexpr const char* ErrorLoadingFile = "Error loading file \"{0}\".";
constexpr const char* ErrorSavingFile = "Error saving file \"{0}\".";

// Where the clipboard buttons report exceptions other than YException.
constexpr const char* ClipboardCopyPlace = "YClipboardManagerT<T>::Copy";
constexpr const char* ClipboardPastePlace = "YClipboardManagerT<T>::Paste";
constexpr const char* ClipboardLoadFilePlace = "YClipboardManagerT<T>::LoadFile";
constexpr const char* ClipboardSaveFilePlace = "YClipboardManagerT<T>::SaveFile";

// Where an unexpected exception is reported: "Merge " followed by the older file's path.
constexpr const char* MergeOlderFilePlace = "Merge ";

} // namespace PresetTexts
