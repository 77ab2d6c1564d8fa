// The online preset exchange: the receive and send requests, the filter of what was received
// before, the document of what is shared, and the bookkeeping in the family's file.
#include "presets/YPresetExchange.h"

#include <algorithm>
#include <limits>

#include "controls/YFormOwner.h"
#include "core/YDateTime.h"
#include "core/YException.h"
#include "core/YFormatter.h"
#include "core/YList.h"
#include "core/YSettings.h"
#include "core/YTranslate.h"
#include "io/YFile.h"
#include "io/YHTTPStream.h"
#include "io/YMemoryStream.h"
#include "io/YMessageService.h"
#include "lists/ListsTexts.h"
#include "presets/PresetTexts.h"
#include "presets/YPresetFile.h"
#include "presets/YPresetManager.h"
#include "presets/YPresetMerge.h"
#include "xml/YXmlItem.h"

namespace {

namespace D = YPresetManagerDetail;

// Redirects the requests follow, never across schemes.
constexpr int32_t RedirectBudget = 5;
// The steps the progress bar counts.
constexpr double ProgressSteps = 5;

bool IsNamed(const YXmlItem& item, const char* name)
{
    return YString::CompareNoCase(item.name, YString(name)) == 0;
}

[[noreturn]] void ThrowExchangeFailed()
{
    throw YException(YString::Empty, YTranslate(YString(PresetTexts::ExchangeFailed), YString::Empty), 0);
}

// A decimal index, limited to the 32-bit range.
int32_t ReadIndex(const YString& text)
{
    const int64_t value = text.ToInt64(10);
    return static_cast<int32_t>(std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(),
                                                    std::numeric_limits<int32_t>::max()));
}

// The progress report of one exchange, ended on every way out.
class Progress
{
public:
    explicit Progress(YControl* parent)
    {
        YMessageService::BeginProgress(YString(), 1, YFormOwner(parent));
        m_text = YTranslate(YString(PresetTexts::ExchangeSearching), YString::Empty);
        YMessageService::ReportProgress(0, 0, ProgressSteps, m_text);
    }
    ~Progress() { YMessageService::EndProgress(); }
    Progress(const Progress&) = delete;
    Progress& operator=(const Progress&) = delete;

    // One step further, with a new text when one is given; a cancel asked for throws.
    void Advance(const char* text = nullptr)
    {
        if (text != nullptr)
            m_text = YTranslate(YString(text), YString::Empty);
        ++m_position;
        if (!YMessageService::ReportProgress(0, m_position, ProgressSteps, m_text))
            throw YException(YString::Empty, YTranslate(YString(ListsTexts::ProcessingCancelled), YString::Empty),
                             0);
    }

private:
    YString m_text;
    double m_position = 0;
};

// "OK" in any ASCII case.
bool IsAccepted(const YString& line)
{
    const YString accepted(PresetTexts::ExchangeAccepted);
    if (line.GetLength() != accepted.GetLength())
        return false;
    for (int32_t i = 0; i < line.GetLength(); ++i) {
        const YChar ch = line[i];
        if ((ch >= u'a' && ch <= u'z' ? ch - 32 : ch) != accepted[i])
            return false;
    }
    return true;
}

// The form of one request: the family and the command, and the data when there are any.
YList<YStringPair> Form(const YString& typeWord, const char* command, const YString* data)
{
    YList<YStringPair> fields;
    fields.Add(YStringPair{YString(PresetTexts::ExchangeFieldId), typeWord});
    fields.Add(YStringPair{YString(PresetTexts::ExchangeFieldCommand), YString(command)});
    if (data != nullptr)
        fields.Add(YStringPair{YString(PresetTexts::ExchangeFieldData), *data});
    return fields;
}

// Posts the form and gives the whole reply body, read under the reply cap; a status other than
// 2xx throws.
void Post(const YString& address, const YList<YStringPair>& fields, YMemoryStream& body)
{
    YString host;
    YString path;
    uint16_t port = 80;
    YSplitUrl(address, host, path, port);
    YHTTPStream http;
    http.OpenPost(host, path, &fields, port);
    if (!http.Request(RedirectBudget))
        ThrowExchangeFailed();
    http.CopyTo(body);
    body.Seek(0, YStream::FromStart);
}

// Writes the document as it stands, setting an unreadable file aside first so that it is never lost.
void SaveDocument(YXmlItem& document, const YString& path, D::FileState state)
{
    YPresetFile::Write(document, path, state == D::FileState::Unreadable);
}

// Tells the user how many received presets found no room in the file.
void TellSkipped(int32_t skipped, YControl* parent)
{
    if (skipped == 0)
        return;
    YFormatter message(YTranslate(YString(PresetTexts::ExchangeCut), YString::Empty));
    message << skipped;
    YMessageService::ShowWarning(message.ToString(), YString(), YFormOwner(parent));
}

// Removes every "SampleFilePath" below and including the element; true when there was one.
bool RemoveSamplePaths(YXmlItem& element)
{
    const YString name(PresetTexts::SampleFilePath);
    bool removed = false;
    if (element.HasAttribute(name)) {
        element.RemoveAttribute(name);
        removed = true;
    }
    YXmlTreeIterator walk(&element);
    for (YXmlItem* item = walk.Next(); item != nullptr; item = walk.Next()) {
        if (item->HasAttribute(name)) {
            item->RemoveAttribute(name);
            removed = true;
        }
    }
    return removed;
}

// A shared preset leaves without the path of a local file: a compressed one is opened for that and
// compressed again only when it held one.
void RemoveSamplePathsFromPreset(YXmlItem& preset)
{
    if (!preset.HasAttribute(YString(PresetTexts::Compressed))) {
        RemoveSamplePaths(preset);
        return;
    }
    YXmlItem expanded;
    YExpandPreset(preset, expanded);
    if (!RemoveSamplePaths(expanded))
        return;
    preset = expanded;
    YCompressPresetItems(preset);
}

} // namespace

namespace YPresetExchange {

void ReadReply(YStream& body, YXmlItem& reply)
{
    reply.LoadFromStreamZLibOrPlain(body);
}

bool FilterReply(YXmlItem& reply, int32_t localIndex, int32_t& maxIndex)
{
    maxIndex = 0;
    std::vector<YXmlItem*> older;
    YXmlTreeIterator walk(&reply);
    for (YXmlItem* item = walk.Next(); item != nullptr; item = walk.Next()) {
        if (!IsNamed(*item, PresetTexts::PresetElement))
            continue;
        if (!item->HasAttribute(YString(PresetTexts::PresetName)))
            return false;
        const int32_t index = item->HasAttribute(YString(PresetTexts::ExchangeIndex))
                                  ? ReadIndex(item->GetCachedAttribute())
                                  : -1;
        maxIndex = std::max(maxIndex, index);
        if (index < localIndex)
            older.push_back(item);
    }
    // Deepest first: a preset inside another that goes is never touched after its container.
    for (auto it = older.rbegin(); it != older.rend(); ++it)
        (*it)->Delete();
    return true;
}

int32_t MakeSendDocument(const YXmlItem& local, YXmlItem& send)
{
    send = local;
    int32_t kept = 0;
    const YString exchangeIndex(PresetTexts::ExchangeIndex);
    YXmlTreeIterator walk(&send);
    for (YXmlItem* item = walk.Next(); item != nullptr; item = walk.Next()) {
        if (!IsNamed(*item, PresetTexts::PresetElement))
            continue;
        bool shared = !item->HasAttribute(exchangeIndex);
        if (shared) {
            // Empty names and the new-preset prompt's proposals ("Preset 3") stay at home.
            const YString name = item->GetRequiredAttribute(YString(PresetTexts::PresetName));
            shared = !name.IsEmpty() && name.FindNoCase(YString(PresetTexts::PresetElement)) < 0;
        }
        if (!shared) {
            walk.SetRemovalMark();
            item->Delete();
            continue;
        }
        RemoveSamplePathsFromPreset(*item);
        ++kept;
    }
    YXmlTreeIterator folders(&send);
    for (YXmlItem* item = folders.Next(); item != nullptr; item = folders.Next()) {
        if (IsNamed(*item, PresetTexts::DirectoryElement) && item->GetAttributeCount() == 0 &&
            item->GetSubItemCount() == 0) {
            folders.SetRemovalMark();
            item->Delete();
        }
    }
    return kept;
}

namespace {

// The steps of one exchange, the file held by the caller; the room counts what was left out.
int32_t Exchange(const YString& path, const YString& typeWord, const YString& address, YControl* parent,
                 YPresetRoom& room)
{
    YXmlItem local;
    const D::FileState state = D::ReadFamilyFile(path, typeWord, local);
    if (state != D::FileState::Read)
        local.name = YString(PresetTexts::ExchangeDocumentName);
    local.SetAttribute(YString(PresetTexts::LastOnlineExchange), YDateTime::Now().ToText());
    Progress progress(parent);

    YXmlItem reply;
    bool received = false;
    try {
        const YList<YStringPair> form = Form(typeWord, PresetTexts::ExchangeReceive, nullptr);
        progress.Advance(PresetTexts::ExchangePerforming);
        YMemoryStream body;
        Post(address, form, body);
        ReadReply(body, reply);
        received = true;
    } catch (const YException&) {
        // Unreachable, refused, over a cap or cancelled: all alike a server that cannot be used.
    }
    if (!received || (reply.GetAttributeCount() == 0 && reply.GetSubItemCount() == 0)) {
        // The stamp is kept, so that the next attempt waits for the interval.
        SaveDocument(local, path, state);
        ThrowExchangeFailed();
    }

    progress.Advance();
    const YString exchangeIndex(PresetTexts::ExchangeIndex);
    const int32_t localIndex = local.HasAttribute(exchangeIndex) ? ReadIndex(local.GetCachedAttribute()) : 0;
    int32_t maxIndex = 0;
    if (!FilterReply(reply, localIndex, maxIndex))
        return 0;
    // A reply may bring more than the file can hold and be read back: what does not fit stays out.
    room.elements = YSettings::MaxXmlElements - YMeasureXmlTree(local).elements;
    const int32_t added = YMergePresets(local, reply, maxIndex, &room);
    progress.Advance();

    YXmlItem send;
    const int32_t shared = MakeSendDocument(local, send);
    progress.Advance();

    if (shared > 0) {
        YSetPresetExchangeIndex(local, false, YString("0"));
        YMemoryStream packed;
        send.SaveToZLibStream(packed, YString(PresetTexts::Encoding));
        const YString data = packed.ToHexText(true);
        try {
            YMemoryStream answer;
            Post(address, Form(typeWord, PresetTexts::ExchangeSend, &data), answer);
            YString line = answer.ReadLine();
            line.Trim();
            if (!IsAccepted(line))
                throw YException(YString::Empty, line, 0);
        } catch (const YException&) {
            ThrowExchangeFailed();
        }
    }

    progress.Advance();
    local.SetIntAttribute(exchangeIndex, maxIndex);
    SaveDocument(local, path, state);
    return added;
}

} // namespace

int32_t Run(const YString& path, const YString& typeWord, const YString& address, YControl* parent)
{
    YPresetRoom room;
    int32_t added = 0;
    {
        // The whole exchange is one change of the file: nobody writes it between the read and the
        // save. The user is told of left-out presets once it is free again.
        YPresetFile::Lock lock(path);
        added = Exchange(path, typeWord, address, parent, room);
    }
    TellSkipped(room.skipped, parent);
    return added;
}

} // namespace YPresetExchange
