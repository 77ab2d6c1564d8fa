// Exact message texts of the input and output services, shared by the code that throws them and the tests.
#pragma once

namespace IoTexts {

// Streams. Passed through YTranslate with an empty context; "{0}" is filled by YFormatter.
constexpr const char* ServiceNotImplemented = "Service \"{0}\" is not implemented.";
constexpr const char* InvalidSeekOrigin = "Invalid seek origin.";
constexpr const char* CouldNotLoadLine = "Could not load a line from stream.";
constexpr const char* IncompleteRead = "Could not read required data from stream.";

// Service texts of the stream operations, the argument of ServiceNotImplemented.
constexpr const char* ServiceGetSubstream = "return substream";
constexpr const char* ServiceWrite = "write to stream";
constexpr const char* ServiceRead = "read from stream";
constexpr const char* ServiceBackwardSeek = "backward seek in a stream";
constexpr const char* ServiceGetPosition = "get stream position";
constexpr const char* ServiceFlush = "flush stream";
constexpr const char* ServiceIsEnd = "end of stream test";
constexpr const char* ServiceTruncate = "truncate stream";
constexpr const char* ServiceGetSize = "stream size detection";

// File streams ("{0}" is the file name).
constexpr const char* FileStreamNotInitialized = "File stream is not initialized.";
constexpr const char* FileCouldNotBeCreated =
    "File \"{0}\" could not be created. Make sure there is no write-protected file already existing.";
constexpr const char* FileCouldNotBeOpen = "File \"{0}\" could not be open. Make sure it exists.";
constexpr const char* FileWriteError = "Error writing to file \"{0}\". Probably disk full.";
constexpr const char* FileReadError = "Error reading from file \"{0}\".";
constexpr const char* FileSeekError = "Could not perform file seek.";
// Our own text: the length of a file could not be changed.
constexpr const char* FileTruncateError = "Error truncating file \"{0}\".";

// Window streams.
constexpr const char* WindowWriteOutOfRange =
    "The stream cannot be written, because its size is out of range.";
constexpr const char* WindowSeekForbidden = "Seeking operation is forbidden for the size-stream.";

// Paths. Our own text: a name from data that could lead outside its folder ("{0}" is the name).
constexpr const char* UnsafeName = "The name \"{0}\" is not a safe file name.";

// Compressed streams. Passed through YTranslate with an empty context.
constexpr const char* CouldNotInitializeDeflating = "Could not initialize deflating.";
constexpr const char* CouldNotInitializeInflating = "Could not initialize inflating.";
constexpr const char* InvalidCompressedContent = "Source compressed stream has invalid content.";
constexpr const char* DataCouldNotBeCompressed = "Data could not be compressed.";
constexpr const char* ZLibNotTerminated = "ZLIB stream has not been terminated.";
constexpr const char* BZip2NotTerminated = "BZIP2 stream has not been terminated.";
// Our own text: decompressed data beyond the cap of the settings ("{0}" is the cap in bytes).
constexpr const char* DecompressedDataTooLarge = "Decompressed data exceed the limit of {0} bytes.";

// Clipboard. Passed through YTranslate with an empty context, then directly followed by the
// text of the last system error.
constexpr const char* ClipboardMemoryError = "System memory error occured. ";
constexpr const char* ClipboardOpenError = "Error opening system clipboard. ";
constexpr const char* ClipboardAccessError = "Error accessing clipboard. ";
constexpr const char* ClipboardNoData = "No data present in clipboard. ";
// The last system error's text when the system gives none.
constexpr const char* ClipboardNoErrorDescription = "No error description available.";

// Atomic file replacement. Our own text: the finished file could not take the place of the old
// one ("{0}" is the file name).
constexpr const char* FileCouldNotBeReplaced = "File \"{0}\" could not be replaced.";

} // namespace IoTexts
