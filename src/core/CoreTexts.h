// The core library's exact message texts, shared by the code that throws them and the tests.
#pragma once

namespace CoreTexts {

// Thrown untranslated.
constexpr const char* IndexOutOfRange = "Index out of range.";
constexpr const char* FormatEndsInArgument = "Formatting string ends in an argument specification.";
constexpr const char* InvalidDateTimeFormat = "Invalid datetime format.";
constexpr const char* NullCannotBeReleased = "NULL cannot be released.";

// Passed through YTranslate with an empty context.
constexpr const char* InvalidNumberCharacter = "Invalid character to be converted to a number.";
constexpr const char* OutOfMemory = "Out of memory.";

// Template of the report handed to the report hook for an unexpected exception (untranslated).
constexpr const char* SystemException = "SYSTEM EXCEPTION! {0}";

// Unknown names given to the throwing enumeration parsers (untranslated; {0} is the name).
constexpr const char* InvalidBitmapFillIdentifier = "Invalid YBitmapFill identifier to parse ({0}).";
constexpr const char* InvalidColorOpIdentifier = "Invalid YColorOp identifier to parse ({0}).";
constexpr const char* InvalidAlignmentIdentifier = "Invalid YAlignment identifier to parse ({0}).";

// Time-span templates, passed through YTranslate with an empty context.
constexpr const char* SpanDaysHours = "{0} days, {1} hours";
constexpr const char* SpanHoursMinutes = "{0} hours, {1} min";
constexpr const char* SpanMinutesSeconds = "{0} min, {1} sec";

// Text codecs (untranslated; {0} is the encoding name). The UTF-16 header error reads "UTF8".
constexpr const char* NoCodecFound = "No codec found for encoding {0}.";
constexpr const char* InvalidUtf8Header = "Invalid UTF8 header.";
constexpr const char* NoMoreData = "No more data in source stream.";

// Locks and threads. Thrown untranslated: the guards' messages.
constexpr const char* CouldNotAcquireMutex = "Could not acquire mutex.";
constexpr const char* CouldNotAcquireEmulatedLock = "Could not acquire emulated synchronization object.";
// Passed through YTranslate with an empty context.
constexpr const char* CouldNotCreateSystemThread = "Could not create system thread.";
constexpr const char* CouldNotSetThreadPriority = "Could not set thread priority.";
// The place named in the report of an unexpected exception inside a worker thread.
constexpr const char* ThreadProcPlace = "YThreadProc";

// Date and time texts of lists: the day first, nothing padded but minutes and seconds.
constexpr const char* DateDisplayText = "{2}.{1}.{0}";
constexpr const char* ClockText = "{0}:{1;02}:{2;02}";

} // namespace CoreTexts
