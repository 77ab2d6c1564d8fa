// The feedback note's fields, its digest and its post.
#include "io/YSubmitWebFormNote.h"

#include <mutex>
#include <optional>

#include "core/YByteBlock.h"
#include "core/YDateTime.h"
#include "core/YException.h"
#include "core/YFormatter.h"
#include "core/YList.h"
#include "core/YSettings.h"
#include "core/YTranslate.h"
#include "io/IoTexts.h"
#include "io/YHTTPStream.h"
#include "io/YMD5Stream.h"

// Gathers the form fields, posts them and turns any reply other than a success status with an
// empty body into an exception. The check value and the form's address come from separate
// functions below and reach the post as plain arguments. The host behind that address is
// process-wide state under one mutex, so a choice made on one thread is seen by the others.
void YSubmitWebFormNote(const YString& url, const YString& subject, const YString& checkText,
                        const YString& text, const YString& email, const YString& attachmentName,
                        const YString& attachmentData, bool dataAreHexadecimal)
{
    // The order is part of the digest: check text, subject and address are joined with nothing
    // between them, so "12", "Hi" and "me" are hashed as "12Hime".
    YString signedText = checkText;
    signedText.Append(subject);
    signedText.Append(email);
    const YSharedByteBlock bytes = signedText.ToAnsi(false);
    YMD5Stream digest;
    digest.Write(bytes.GetData(), bytes.GetSize());
    digest.Finish();

    YList<YStringPair> fields;
    fields.Add(YStringPair{YString(IoTexts::NoteFieldEmail), email});
    fields.Add(YStringPair{YString(IoTexts::NoteFieldText), text});
    fields.Add(YStringPair{YString(IoTexts::NoteFieldSubject), subject});
    fields.Add(YStringPair{YString(IoTexts::NoteFieldHash), digest.GetDigestText()});
    // Without a name the attachment data are left out too. The flag picks only the field's name;
    // the data go out as they were passed.
    if (!attachmentName.IsEmpty()) {
        fields.Add(YStringPair{YString(IoTexts::NoteFieldAttachmentName), attachmentName});
        fields.Add(YStringPair{
            YString(dataAreHexadecimal ? IoTexts::NoteFieldAttachmentHex : IoTexts::NoteFieldAttachment),
            attachmentData});
    }

    if (!YHTTPStream::IsHttpUrl(url)) {
        YFormatter formatter(YTranslate(YString(IoTexts::UnsupportedScheme), YString::Empty));
        formatter << url;
        throw YException(YString::Empty, formatter.ToString(), 512);
    }
    YString host;
    YString path;
    uint16_t port = 80;
    YSplitUrl(url, host, path, port);
    YHTTPStream http;
    http.OpenPost(host, path, &fields, port);
    const bool accepted = http.Request(1);
    const YString answer = http.ReadAllText(false);
    // The server's own words win over the status: a 500 with the body "Busy" throws "Busy" with
    // code 0, while a 404 without a body ends in code 513 with 404 in its text.
    if (!answer.IsEmpty())
        throw YException(YString::Empty, answer, 0);
    // An error status with an empty body is no acceptance either.
    if (!accepted) {
        YFormatter formatter(YTranslate(YString(IoTexts::NoteNotAccepted), YString::Empty));
        formatter << int64_t(http.GetStatus());
        throw YException(YString::Empty, formatter.ToString(), 513);
    }
}

YString YMakeNoteCheckValue(int32_t year)
{
    // A signed 32-bit product that wraps, as the form computes it.
    const uint32_t product =
        static_cast<uint32_t>(year) * static_cast<uint32_t>(YSettings::NoteCheckMultiplier);
    // Unsigned multiplication wraps where signed overflow would be undefined. The cast back can
    // give a minus sign: a product of 4294967295 is written as -1.
    return YString::FromInt64(static_cast<int32_t>(product), 10);
}

YString YMakeNoteCheckValue()
{
    return YMakeNoteCheckValue(YDateTime::NowUtc().year);
}

namespace {

std::mutex& NoteHostLock()
{
    static std::mutex lock;
    return lock;
}

// The host a test chose; none: the settings' one.
std::optional<YString>& ChosenNoteHost()
{
    static std::optional<YString> host;
    return host;
}

} // namespace

YString YGetNoteHost()
{
    std::lock_guard<std::mutex> guard(NoteHostLock());
    // An empty host that was chosen still counts as chosen; only a reset brings back the settings'
    // one. The copy is made while the lock is held.
    return ChosenNoteHost().has_value() ? *ChosenNoteHost() : YString(YSettings::NoteHost);
}

void YSetNoteHost(const YString& host)
{
    std::lock_guard<std::mutex> guard(NoteHostLock());
    ChosenNoteHost() = host;
}

void YResetNoteHost()
{
    std::lock_guard<std::mutex> guard(NoteHostLock());
    ChosenNoteHost().reset();
}

YString YGetNoteFormUrl()
{
    YString url("http://");
    // YGetNoteHost takes the lock itself, and the mutex is not recursive, so this must not be
    // called with it held.
    url.Append(YGetNoteHost());
    url.Append(YSettings::NoteFormPath);
    return url;
}
