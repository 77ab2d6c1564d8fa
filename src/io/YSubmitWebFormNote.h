// The feedback note: a web form posted to the maker's note script, signed with an MD5 digest
// over the check value, the subject and the sender's address.
#pragma once

#include <cstdint>

#include "core/YString.h"

// Posts one note. Returns when the server accepted it: a 2xx reply with an empty body. A body
// that is not empty becomes a YException with that text (code 0); an empty body with another
// status throws IoTexts::NoteNotAccepted (code 513). Connection and header failures pass out.
void YSubmitWebFormNote(const YString& url, const YString& subject, const YString& checkText,
                        const YString& text, const YString& email, const YString& attachmentName,
                        const YString& attachmentData, bool dataAreHexadecimal);

// The check value of a year: year times the settings' multiplier as a signed 32-bit product, in
// decimal. Without a year, the current one (UTC).
YString YMakeNoteCheckValue(int32_t year);
YString YMakeNoteCheckValue();

// The host of the maker's note form ("host" or "host:port"): the settings' one unless a test chose
// another. Empty when the build names none: then no note is sent.
YString YGetNoteHost();
// Tests: the host that YGetNoteHost gives from now on, an empty one included.
void YSetNoteHost(const YString& host);
// Tests: YGetNoteHost gives the settings' host again.
void YResetNoteHost();

// The address of the maker's note form: the note host with the form's path.
YString YGetNoteFormUrl();
