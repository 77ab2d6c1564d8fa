// The window system's and graphics primitives' exact message texts, shared by the code that throws
// them and the tests. Each passes through YTranslate with an empty context before it is thrown.
#pragma once

namespace WindowingTexts {

// Bitmaps (code 0).
constexpr const char* CouldNotCreateDirectBitmap = "Could not create system bitmap with direct access.";
constexpr const char* CouldNotCreateAlphaBitmap = "Could not create system bitmap with alpha.";
// A negative width or height given for a bitmap; {0} is the width, {1} the height.
constexpr const char* InvalidBitmapSize = "Invalid bitmap size ({0} x {1}).";

// Tag tables (code 0).
constexpr const char* TagTableFull = "Tag table is full.";

// Image and alpha-mask files (code 256): the first text, then directly one of the others.
constexpr const char* InvalidFileContents = "Invalid file contents. ";
constexpr const char* InvalidSectorState = "Invalid sector state.";
constexpr const char* NoAlphaMaskTerminator = "No alpha mask terminator found.";
// Our own text: a mask file whose width or height is negative or beyond the image cap.
constexpr const char* InvalidAlphaMaskSize = "Invalid alpha mask size.";
constexpr const char* NoTGAHeader = "No TGA header present.";
constexpr const char* InvalidTGAHeader = "Invalid TGA header.";

// PNG images (code 0).
constexpr const char* CouldNotInitializeLibpng = "Could not initialize libpng.";
constexpr const char* CouldNotInitializeLibpngInfo = "Could not initialize libpng info structure.";
constexpr const char* ErrorLoadingPNGPalette = "Error loading PNG palette.";
constexpr const char* ErrorLoadingPNG = "Error loading a PNG file.";
constexpr const char* EmptyImagePNG = "Empty image cannot be saved to PNG.";
// Our own text: libpng failed while writing.
constexpr const char* ErrorSavingPNG = "Error saving a PNG file.";
// What the read callback tells libpng when the stream delivers fewer bytes than asked for.
constexpr const char* PNGReadError = "read error";

// Fonts: file errors (code 256) are InvalidFileContents followed by one of the two; the rest code 0.
constexpr const char* UnknownFontFileFormat = "Unknown font file format.";
constexpr const char* InvalidFontFileFormat = "Invalid font file format.";
constexpr const char* UnableToAcceptFontSize = "Unable to accept required font size.";
// {0} is the face name asked for.
constexpr const char* FontNotFound = "Font {0} was not found in the system.";
constexpr const char* FontNotFoundWithStyles = "Font {0} was not found in the system with correct styles.";

// The window system (code 0). The check form of the message-loop counter throws it untranslated.
constexpr const char* MessageLoopCounterNotAvailable = "MessageLoopCounter not available.";
// Our own text: a window opened while no window system runs.
constexpr const char* NoWindowSystem = "No window system is running.";
// Our own text: the system made no native window.
constexpr const char* CouldNotCreateNativeWindow = "Could not create native window.";
// Our own text: the X display ({0} its name, empty when none is named) refused the connection.
constexpr const char* CouldNotOpenDisplay = "Could not open the X display \"{0}\".";
// Our own text, after that one when the server refused with a reason ({0}, the server's words).
constexpr const char* DisplayRefused = "The server refused the connection: {0}";
// Our own text, after that one when the server took the connection and then said nothing ({0} the
// seconds it was given).
constexpr const char* DisplaySilent =
    "The server took the connection but did not answer the connection setup within {0} seconds.";

} // namespace WindowingTexts
