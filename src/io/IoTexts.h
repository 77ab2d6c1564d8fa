// Exact message texts of the input and output services, shared by the code that throws them and the tests.
#pragma once

namespace IoTexts {

// The line on standard error when the X display's connection breaks; the program ends with 1.
constexpr const char* DisplayLost = "the connection to the display was lost";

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
// Our own: the same when the system said why ("{1}"): its guess would mislead.
constexpr const char* FileCouldNotBeCreatedBecause = "File \"{0}\" could not be created: {1}.";
constexpr const char* FileCouldNotBeCreated =
    "File \"{0}\" could not be created. Make sure there is no write-protected file already existing.";
// Our own text: a lock file that cannot be made where the folder ("{0}") may not be written ("{1}"
// the system's reason).
constexpr const char* FolderNotWritable = "The folder \"{0}\" cannot be written: {1}.";
// Our own text: the folder ("{1}") to create the file in does not exist.
constexpr const char* FileFolderMissing =
    "File \"{0}\" could not be created: the folder \"{1}\" does not exist.";
constexpr const char* FileCouldNotBeOpen = "File \"{0}\" could not be open. Make sure it exists.";
constexpr const char* FileWriteError = "Error writing to file \"{0}\". Probably disk full.";
// Our own text: a write that the file-size limit of the process (ulimit -f) stopped.
constexpr const char* FileSizeLimitError =
    "Error writing to file \"{0}\". The file would be larger than the file-size limit allows.";
constexpr const char* FileReadError = "Error reading from file \"{0}\".";
constexpr const char* FileSeekError = "Could not perform file seek.";
// Our own text: the length of a file could not be changed.
constexpr const char* FileTruncateError = "Error truncating file \"{0}\".";

// Our own text: text written to a writer that has no stream.
constexpr const char* TextWriterNotAttached = "The text writer is not attached to a stream.";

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
constexpr const char* ClipboardMemoryError = "System memory error occurred. ";
constexpr const char* ClipboardOpenError = "Error opening system clipboard. ";
constexpr const char* ClipboardAccessError = "Error accessing clipboard. ";
constexpr const char* ClipboardNoData = "No data present in clipboard. ";
// The last system error's text when the system gives none.
constexpr const char* ClipboardNoErrorDescription = "No error description available.";
// Our own text: a document on the clipboard beyond the cap of the settings ("{0}" is the cap in
// bytes), refused before it is parsed.
constexpr const char* ClipboardDocumentTooLarge =
    "The document on the clipboard exceeds the limit of {0} bytes.";

// Atomic file replacement. Our own text: the finished file could not take the place of the old
// one ("{0}" is the file name).
constexpr const char* FileCouldNotBeReplaced = "File \"{0}\" could not be replaced.";
// Our own: the same with the system's reason ("{1}").
constexpr const char* FileCouldNotBeReplacedBecause = "File \"{0}\" could not be replaced: {1}.";
// Our own: the reason ("{1}" above) when the temporary's name no longer leads to the file written.
constexpr const char* WrittenFileTakenOver = "another file took the place of the one written";

// Hash streams. Passed through YTranslate with an empty context.
constexpr const char* HashNotInitialized = "Cryptographic hash stream has not been initialized.";

// Resource files ("{0}" is the resource name) and resource-library containers.
constexpr const char* ResourceNotFound = "Cannot find requested resource ({0}).";
constexpr const char* CompressedResourceAsMemory =
    "Attempt to attach compressed resource using memory-stream.";
constexpr const char* InvalidLargeLibraryFormat = "Invalid large resource library format.";
constexpr const char* ResourceLibraryCorrupt = "Resource library file is corrupt.";
constexpr const char* CannotDuplicateNonfileStream = "Cannot duplicate nonfile stream.";

// File system. Passed through YTranslate with an empty context and filled with the paths; a
// blank and the system's text for the failing call follow.
constexpr const char* CouldNotAccessPath = "Could not access path \"{0}\" to get file list.";
constexpr const char* CouldNotCreatePath = "Could not create path \"{0}\".";
constexpr const char* CouldNotRenameFile = "Could not rename file \"{0}\" to \"{1}\".";
constexpr const char* CouldNotDeleteFile = "Could not delete file \"{0}\".";
constexpr const char* CouldNotRemoveDirectory = "Could not remove directory \"{0}\".";
// Our own text: a whole-tree change of the empty path, "/" or the user's home ("{0}" is the path).
constexpr const char* PathRefused = "The path \"{0}\" cannot be walked, moved or deleted as a whole.";
constexpr const char* CouldNotCreateFileLink = "Could not create file link at \"{0}\" to \"{1}\".";
constexpr const char* CouldNotExecuteFile = "Could not execute file \"{0}\".";
constexpr const char* InternetShortcutHeader = "[InternetShortcut]";
constexpr const char* WebAddressMark = "://";
// The scheme of an address that names a file: its path is judged as any other path.
constexpr const char* FileAddressScheme = "file://";
// Our own text, an information message: run as root with no invoking user to hand it to, a
// document or address is not opened ("{0}" is what would have been opened).
constexpr const char* NotOpenedAsAdministrator =
    "{0} was not opened because the installer runs with administrator rights.";
// Our own text: the desktop has no program that opens documents and addresses ("{0}" is what
// would have been opened).
constexpr const char* NoDocumentOpener =
    "No program to open documents or web addresses was found, so \"{0}\" could not be opened.";
// Where the report of an unexpected exception names the file operations.
constexpr const char* MovePlace = "YFile::Move";
constexpr const char* InstallationLookupPlace = "YFile::GetSoftwareInstallationPath";

// System folders and installations. Passed through YTranslate with an empty context.
constexpr const char* CouldNotRetrieveSystemPath = "Could not retrieve system path.";
// Our own text: YSYSTEM_ROOT is set but is no absolute path of a folder ("{0}" is its value).
constexpr const char* UnusableSandboxRoot =
    "The system root \"{0}\" (YSYSTEM_ROOT) is not the absolute path of a folder.";
constexpr const char* InstallationNotFound =
    "Software installation has not been found. Please use the newest installer.";
// The maker's folder below the data and program folders, and the state file of an installation.
constexpr const char* MakerFolder = "Olvenworks";
constexpr const char* InstallationStateFile = "setup.state";
// The uninstall entries of installed products below HKEY_LOCAL_MACHINE, and the value that
// holds the installed setup program's path.
constexpr const char* UninstallKey = "software\\microsoft\\windows\\currentversion\\uninstall";
constexpr const char* UninstallStringValue = "UninstallString";

// Registry keys. Thrown untranslated: the text, the key or value name, then "."; a key that could
// not be created is followed by the cause when there is one.
constexpr const char* CannotOpenRegistryKey = "Cannot open registry key ";
constexpr const char* CannotCreateRegistryKey = "Cannot create registry key ";
constexpr const char* CannotDeleteRegistryKey = "Cannot delete registry key ";
constexpr const char* CannotSetRegistryValue = "Cannot set registry value ";
constexpr const char* CannotGetRegistryValue = "Cannot get registry value ";

// Sockets. Passed through YTranslate with an empty context; placeholders filled by YFormatter.
// The start-up text belongs to systems whose socket layer must be started; here it cannot fail.
constexpr const char* SocketLayerFailed = "WinSock could not be initializated.";
constexpr const char* CouldNotResolveName = "Could not resolve network name \"{0}\".";
constexpr const char* CouldNotResolveHostName = "Could not resolve host network name.";
constexpr const char* SocketNotInitialized = "The network socket stream has not been initialized.";
constexpr const char* CouldNotWriteSocket = "Could not write to socket stream.";
constexpr const char* NothingSentBeforeDisconnect = "All data were not sent before target disconnected.";
constexpr const char* NotAllDataSent = "Not all data have been sent.";
constexpr const char* CouldNotGetTcpProtocol = "Could not retrieve TCP protocol info.";
constexpr const char* CouldNotCreateTcpSocket = "Could not create TCP socket.";
constexpr const char* CouldNotConnect = "Could not connect to a TCP server (host {0}, port {1}, code {2}).";
// Our own text: no data came or went within the time-out ("{0}" address, "{1}" port).
constexpr const char* SocketTimedOut = "The network peer did not respond in time (host {0}, port {1}).";
constexpr const char* ReplyTimedOut = "The server did not send its reply in time (host {0}, port {1}).";
constexpr const char* TransferTooSlow =
    "The transfer from the server became too slow and was given up (host {0}, port {1}).";
constexpr const char* NameLookupTimedOut = "Looking up the network name \"{0}\" took too long.";

// HTTP client. Passed through YTranslate with an empty context.
constexpr const char* InvalidReplyHeader = "Invalid HTTP reply header.";
constexpr const char* InvalidReplyHeaderLine = "Invalid HTTP reply header line.";
constexpr const char* ReadingReplyHeader = "YHTTPStream reading HTTP reply header.";
constexpr const char* InvalidReplyHeaderLineOfStream = "YHTTPStream invalid HTTP reply header line.";
constexpr const char* HeaderNotFound = "Requested HTTP header not found.";
// Our own texts: replies beyond the caps of the settings ("{0}" is the cap in bytes), a request
// whose host, path or query would break the request's lines, and an address of another scheme
// ("{0}" is the address).
constexpr const char* ReplyHeaderTooLarge = "The HTTP reply header exceeds the limit of {0} bytes.";
constexpr const char* ReplyBodyTooLarge = "The HTTP reply body exceeds the limit of {0} bytes.";
constexpr const char* RequestHasLineBreak = "The host, path or query of a web request contains a line break.";
constexpr const char* UnsupportedScheme = "The web address \"{0}\" does not use the http scheme.";
// The request lines, sent as they stand (untranslated).
constexpr const char* HttpPostLine = "POST {0} HTTP/1.0\n";
constexpr const char* HttpFormContentType = "Content-Type: application/x-www-form-urlencoded\n";
constexpr const char* HttpContentLength = "Content-Length: {0}\n";
constexpr const char* HttpGetLine = "GET {0} HTTP/1.0\n";
constexpr const char* HttpHostLine = "Host: {0}:{1}\n";
constexpr const char* HttpConnectionClose = "Connection: Close\n";
// Reply headers the client looks at (compared without regard to case).
constexpr const char* HttpContentLengthHeader = "Content-length";
constexpr const char* HttpLocationHeader = "Location";

// Web-form notes: the form's field names, spelled as the form script expects them.
constexpr const char* NoteFieldEmail = "email";
constexpr const char* NoteFieldText = "text";
constexpr const char* NoteFieldSubject = "subject";
constexpr const char* NoteFieldHash = "hash";
constexpr const char* NoteFieldAttachmentName = "attachementname";
constexpr const char* NoteFieldAttachmentHex = "attachementhex";
constexpr const char* NoteFieldAttachment = "attachement";
// Our own text: the server answered the note with an empty body but no success status ("{0}").
constexpr const char* NoteNotAccepted = "The note was not accepted by the server (status {0}).";

// Cipher streams and big integers. Passed through YTranslate with an empty context.
constexpr const char* BufferingStreamNotInitialized = "Buffering stream has not been initialized.";
constexpr const char* BigIntegerNotInitialized = "Big integer object has not been initialized.";
constexpr const char* ServiceSetKeyLength = "set crypto key length";
constexpr const char* ServiceSetKeyText = "set crypto-stream key in text form";
// Our own texts: data through a cipher stream before its key is set; a key length beyond what
// the arithmetic supports ("{0}" is the length in bits); a zero modulus or divisor; a failing
// system random source.
constexpr const char* CipherKeyNotSet = "The cipher stream has no key.";
constexpr const char* KeyLengthNotSupported =
    "A key length of {0} bits is not supported; the length must be 1 to 6400 bits.";
constexpr const char* BigIntegerDivisionByZero = "Big integer division by zero.";
constexpr const char* SystemRandomFailed = "The system's random source could not be read.";

// The message service: the environment variable that names a script file of answers for a
// subprocess (its requests go to the same name with ".log" appended), and the default captions.
constexpr const char* MessageScriptVariable = "YMESSAGE_SCRIPT";
constexpr const char* MessageLogSuffix = ".log";
// The variables of a walk: the script of an offscreen run, and the window system forced.
constexpr const char* WalkScriptVariable = "YUI_SCRIPT";
constexpr const char* WindowSystemVariable = "YWINDOW_SYSTEM";
// Standard error, when the answers file may not steer a program run as root ("%s": its name).
constexpr const char* UntrustedMessageScript =
    "warning: ignoring the answers file \"%s\": run as root, it must belong to root and be "
    "writable by nobody else, and so must its folder";
constexpr const char* CaptionError = "Error";
constexpr const char* ConsoleMenuPrompt = "Choose a number (empty to dismiss):";
constexpr const char* CaptionInformation = "Information";
constexpr const char* CaptionQuestion = "Question";
constexpr const char* CaptionProgress = "Wait please...";
// Our own caption of a warning box.
constexpr const char* CaptionWarning = "Warning";

// Plug-in libraries. Passed through YTranslate with an empty context.
constexpr const char* LibraryNotLoaded = "Dynamic link library has not been loaded.";
constexpr const char* LibraryWithoutServices = "The library does not support Olvenworks service access.";
// Our own texts: a library that the loader refused ("{0}" the file, "{1}" the loader's reason),
// and a second load into a library object that holds one already.
constexpr const char* LibraryCouldNotBeLoaded = "Library \"{0}\" could not be loaded. {1}";
constexpr const char* LibraryAlreadyLoaded = "The library object has already been loaded.";

// The entry point's report of a failure other than YException.
constexpr const char* FatalException = "Fatal exception occurred. Please contact the developer.";

} // namespace IoTexts
