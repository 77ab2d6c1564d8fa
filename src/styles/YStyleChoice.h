// Which style file of a styles folder a style name opens.
#pragma once

#include "core/YString.h"

// The path of the style file for the name, which is replaced by the name of the file chosen: the
// named file, else "Default", else the first file of the folder by name without regard to case.
// A name that could reach outside the folder counts as a missing file. An empty folder throws
// "No styles are available. Please reinstall the software.".
YString YChooseStyleFile(const YString& folder, YString& name);
