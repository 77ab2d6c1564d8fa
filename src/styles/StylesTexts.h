// Exact texts of the styles, shared by code and tests.
#pragma once

namespace StylesTexts {

constexpr const char* ResourcesNotLoaded = "Style resources have not been loaded.";

constexpr const char* NoStylesAvailable = "No styles are available. Please reinstall the software.";
// The style file a style falls back to.
constexpr const char* DefaultStyleName = "Default";

} // namespace StylesTexts
