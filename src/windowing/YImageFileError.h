// The failure of a malformed image or alpha-mask file: "Invalid file contents. " directly
// followed by what is wrong, each translated, code 256.
#pragma once

[[noreturn]] void YThrowInvalidFileContents(const char* detail);
