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

} // namespace StylesTexts
