// Exact texts of the styles, shared by code and tests.
#pragma once

namespace StylesTexts {

constexpr const char* ResourcesNotLoaded = "Style resources have not been loaded.";

constexpr const char* NoStyleDefinition = "No style definition has been found.";

// Our own text: size factors that would scale a standard image beyond the largest image read.
constexpr const char* ScaledImageTooLarge = "The style's size factors make an image too large.";

constexpr const char* NoStylesAvailable = "No styles are available. Please reinstall the software.";
// The style file a style falls back to.
constexpr const char* DefaultStyleName = "Default";
// The settings attribute naming the chosen style file.
constexpr const char* StyleSetting = "Style";
// The styles folder of the textured style, below the user's and the shared data folders.
constexpr const char* TexturedStylesFolder = "YTexturedStyles";
// The contexts under which a failure of the dial blocks other than a reading error is reported.
constexpr const char* LoadRotatorContext = "Load rotator";
constexpr const char* LoadKnobContext = "Load knob";

// The configuration windows of the styles: identifiers, captions (through YTranslate with an empty
// context) and help texts.
constexpr const char* ConfigurationId = "YBaseStyleConfiguration";
constexpr const char* ConfigurationCaption = "Style configuration";
constexpr const char* PresetTypeWord = "ybasestyleconfiguration";
// A preset's main colour i is its attribute "value" followed by the digit i.
constexpr const char* PresetValuePrefix = "value";
constexpr const char* MainColorAttributePrefix = "maincolor";
constexpr const char* MainColorNames[4] = {"General control background", "Control title background",
                                           "Background of editors", "Highlight of selectors"};
constexpr const char* MainColorButtonPrefix = "maincoloreditor";
// {0} the main colour's number.
constexpr const char* MainColorCaption = "Main color {0}";
constexpr const char* ColorButtonHelp =
    "<name>Color button</name> shows a color editor to configure particular color.";
constexpr const char* LoadDefinitionId = "loaddef";
constexpr const char* LoadDefinition = "Load definition";
constexpr const char* LoadDefinitionHelp =
    "<name>Load definition button</name> loads style resource from a file.";
constexpr const char* SaveDefinitionId = "savedef";
constexpr const char* SaveDefinition = "Save definition";
constexpr const char* SaveDefinitionHelp =
    "<name>Save definition button</name> saves current style resource into a file.";
constexpr const char* OkId = "ok";
constexpr const char* OkHelp =
    "<name><img icon=ok> button</name> accepts the settings and closes the window.";
constexpr const char* CancelId = "cancel";
constexpr const char* CancelHelp = "<name><img icon=cancel> button</name> cancels any changes.";

// The file choice of "Load definition" and "Save definition": one identifier, so that both keep the
// same folder and file.
constexpr const char* DefinitionDialogId = "BaseStyleLoadDialog";
constexpr const char* LoadDefinitionCaption = "Load style definition";
constexpr const char* SaveDefinitionCaption = "Save style definition";
constexpr const char* DefinitionFilterName = "Style definition files";
constexpr const char* DefinitionFilterExtension = "yrf";
constexpr const char* LoadDefinitionError = "Error loading specified style definition.";
// Our own text: what the failed save says.
constexpr const char* SaveDefinitionError = "Error saving specified style definition.";

// The textured style's window.
constexpr const char* WarningId = "warning";
constexpr const char* StyleChangeWarning =
    "When you select different style, size of most control will change. However some of the properties "
    "cannot be adjusted correctly, so the style will be fully updated after you restart the application.";
constexpr const char* StyleListId = "styles";
constexpr const char* StyleListCaption = "Available styles";
constexpr const char* SizePanelId = "size";
constexpr const char* SizePanelCaption = "Size";
constexpr const char* ResizeXId = "resizex";
constexpr const char* ResizeYId = "resizey";
constexpr const char* ResizeXLabel = "X";
constexpr const char* ResizeYLabel = "Y";
constexpr const char* ColorPanelId = "colors";
constexpr const char* ColorPanelCaption = "Color settings";
// The settings attributes of the size factors.
constexpr const char* ResizeXSetting = "ResizeX";
constexpr const char* ResizeYSetting = "ResizeY";

} // namespace StylesTexts
