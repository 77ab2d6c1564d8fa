// Exact texts of the styles, shared by code and tests.
#pragma once

namespace StylesTexts {

constexpr const char* ResourcesNotLoaded = "Style resources have not been loaded.";

} // namespace StylesTexts
