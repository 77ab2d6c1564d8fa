// The names of local files in a "text/uri-list", the form in which other programs hand over the
// files they drag onto a window.
#pragma once

#include <string_view>
#include <vector>

#include "core/YString.h"

// Each "file:" address of this computer (no host, "localhost" or the host name given), decoded in
// full: percent escapes to bytes, the bytes as UTF-8 (others carried as the system's names are).
// Comment lines are skipped; addresses of another scheme or host, with a broken escape, or whose
// name is not absolute or holds a control character are left out rather than handed on.
std::vector<YString> YFileNamesOfUriList(std::string_view list, std::string_view hostName);
