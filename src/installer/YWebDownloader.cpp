// The web downloader's steps, top to bottom: description, index, folders, files part by part,
// then the installer.
#include "installer/YWebDownloader.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <system_error>
#include <thread>

#include "core/YDateTime.h"
#include "core/YException.h"
#include "core/YFormatter.h"
#include "core/YRandom.h"
#include "core/YSettings.h"
#include "core/YTranslate.h"
#include "installer/DownloaderTexts.h"
#include "installer/YDownloadSignature.h"
#include "installer/YProgramLauncher.h"
#include "io/YAtomicFile.h"
#include "io/YFile.h"
#include "io/YHTTPStream.h"
#include "io/YMD5Stream.h"
#include "io/YMemoryStream.h"
#include "io/YStdFileStream.h"
#include "xml/YXmlItem.h"

namespace T = DownloaderTexts;

namespace {

constexpr int32_t IndexRedirectBudget = 10;
// A signature file holds 128 digits and a line end; anything much longer is no signature.
constexpr int64_t MaxSignatureBytes = 1024;
constexpr int32_t ReadPiece = 64 * 1024;

// The texts one after another.
template <typename... Parts> YString Joined(const YString& first, const Parts&... rest)
{
    YString result = first;
    (result.Append(rest), ...);
    return result;
}

bool IsNamed(const YXmlItem& item, const char* name)
{
    return item.name.EqualsNoCase(YString(name));
}

int64_t ReadNumber(const YXmlItem& item, const char* name)
{
    return item.GetAttribute(YString(name), YString("0")).ToInt64(10);
}

void AppendAll(YStream& source, std::string& bytes, int64_t limit)
{
    char buffer[ReadPiece];
    for (;;) {
        const int32_t count = source.Read(buffer, ReadPiece);
        if (count > 0) {
            if (static_cast<int64_t>(bytes.size()) + count > limit)
                throw YException(YString(), YTranslate(YString(T::UnreadableIndex), YString()), 0);
            bytes.append(buffer, static_cast<size_t>(count));
        }
        if (count < ReadPiece)
            return;
    }
}

std::string ReadWholeFile(const YString& path, int64_t limit)
{
    YStdFileStream file(path, YStdFileStream::OpenRead);
    std::string bytes;
    AppendAll(file, bytes, limit);
    return bytes;
}

void WriteWholeFile(const YString& path, const std::string& bytes)
{
    YAtomicFile file(path);
    file.GetStream().Write(bytes.data(), static_cast<int32_t>(bytes.size()));
    file.Commit();
}

// Reads an index document from bytes; one that holds no element counts as unreadable.
void LoadIndex(YXmlItem& index, const std::string& bytes)
{
    YMemoryStream memory;
    memory.Write(bytes.data(), static_cast<int32_t>(bytes.size()));
    memory.Seek(0, YStream::FromStart);
    index.LoadFromStreamZLibOrPlain(memory);
    if (index.name.IsEmpty())
        throw YException(YString(), YTranslate(YString(T::UnreadableIndex), YString()), 0);
}

YString FileDigest(const YString& path)
{
    YMD5Stream digest(0);
    YStdFileStream file(path, YStdFileStream::OpenRead);
    file.CopyTo(digest);
    digest.Finish();
    return digest.GetDigestText();
}

// A mirror whose index carries no valid signature of the publisher.
struct SignatureRefused
{
};

// The user confirmed Cancel: the download ends where it stands, with every stored part recorded.
struct Cancelled
{
};

} // namespace

YWebDownloader::YWebDownloader(const YString& programPath, YDownloaderView& view, YProgramLauncher& launcher)
    : m_programPath(programPath), m_view(view), m_launcher(launcher), m_state(std::make_unique<YXmlItem>()),
      m_mirror(0), m_size(0), m_downloaded(0), m_speedSum(0.0), m_speedCount(0), m_madeFolder(false),
      m_resumable(false), m_serversFailed(false)
{
}

YWebDownloader::~YWebDownloader() = default;

YString YWebDownloader::GetDownloadFolder(const YString& programPath)
{
    if (YFile::GetExtension(programPath).IsEmpty())
        return Joined(programPath, T::FolderSuffix);
    return YFile::GetPathWithoutExtension(programPath);
}

YWebDownloader::Outcome YWebDownloader::Run(YStream& description)
{
    YXmlItem document;
    document.LoadFromStreamZLibOrPlain(description);
    try {
        Download(document);
        return Outcome::Downloaded;
    } catch (const Cancelled&) {
        m_view.CloseProgress();
        RemoveFolderIfEmpty();
        if (m_resumable)
            m_view.ShowInformation(Translate(T::DownloadStopped));
        return Outcome::Cancelled;
    } catch (const YException& error) {
        m_view.CloseProgress();
        RemoveFolderIfEmpty();
        YString message = error.GetMessage();
        // The servers failed, not this computer: what was stored stays, and the user should know.
        if (m_serversFailed)
            message = Joined(message, "\n\n", Translate(m_fileRestarts ? T::RestartHint : T::ResumeHint));
        m_view.ShowError(message);
        return Outcome::Failed;
    }
}

void YWebDownloader::Download(const YXmlItem& description)
{
    m_id = description.GetRequiredAttribute(YString(T::IdAttribute));
    ReadMirrors(description);
    m_view.OpenProgress(Joined(m_id, Translate(T::TitleSuffix)), Translate(T::Connecting));
    m_folder = GetDownloadFolder(m_programPath);
    m_madeFolder = !YFile::Exists(m_folder) && !YFile::IsSymbolicLink(m_folder);
    YFile::CreatePath(m_folder);
    // Another user could have put a folder or a link of theirs where the download goes.
    if (!IsOwnFolder(m_folder)) {
        m_madeFolder = false;
        Fail(T::FolderNotOwn, m_folder);
    }
    m_statePath = YFile::Combine(m_folder, YString(T::StateName));
    // What an ended run was writing when it stopped.
    YAtomicFile::RemoveStaleTemporaries(m_folder);
    LoadOrFetchIndex();
    CreateDirectories();
    ChooseStartMirror();

    m_size = ReadNumber(*m_state, T::SizeAttribute);
    m_downloaded = ReadNumber(*m_state, T::DownloadedAttribute);
    const int64_t stored = ReadNumber(*m_state, T::DownloadedTotalAttribute);
    m_view.SetInfoText(Translate(T::DownloadingFiles));
    m_view.SetRange(m_size);
    m_view.SetProgress(stored);
    m_view.ResetStatisticsBase(stored);
    m_speedSum = 0.0;
    m_speedCount = 0;

    m_resumable = true;
    for (int32_t i = 0; i < m_state->GetSubItemCount(); ++i) {
        YXmlItem& file = *m_state->GetSubItem(i);
        if (IsNamed(file, T::FileElement))
            DownloadFile(file);
    }
    m_resumable = false;
    SaveState();
    m_view.CloseProgress();
    OfferInstaller();
}

void YWebDownloader::ReadMirrors(const YXmlItem& description)
{
    const YString key = description.GetAttribute(YString(T::PublicKeyAttribute), YString());
    m_publicKey = YDownloadSignature::Trim(key.ToStdUtf8());
    // A key that is there but cannot be used must not turn into "no key": that would drop the check.
    if (!key.IsEmpty() && !YDownloadSignature::IsHexText(m_publicKey, YDownloadSignature::KeyBytes))
        Fail(T::InvalidPublisherKey);
    m_mirrors.clear();
    for (int32_t i = 0; i < description.GetSubItemCount(); ++i) {
        const YXmlItem& mirror = *description.GetSubItem(i);
        if (!IsNamed(mirror, T::MirrorElement))
            continue;
        YString address = mirror.text;
        if (address.IsEmpty() || address[address.GetLength() - 1] != u'/')
            address.Append("/");
        m_mirrors.push_back(Joined(address, m_id, "/"));
    }
    if (m_mirrors.empty())
        Fail(T::NoMirrors);
}

void YWebDownloader::LoadOrFetchIndex()
{
    if (YFile::Exists(m_statePath)) {
        try {
            LoadState();
            return;
        } catch (const YException&) {
            YFile::Delete(m_statePath);
        }
    }
    FetchIndex();
}

void YWebDownloader::LoadState()
{
    m_state->LoadFromFileZLibOrPlain(m_statePath);
    if (m_state->name.IsEmpty())
        Fail(T::UnreadableIndex);
    if (!m_publicKey.empty()) {
        YXmlItem signedIndex;
        LoadSignedIndex(signedIndex);
    }
}

void YWebDownloader::FetchIndex()
{
    bool refusedForSignature = false;
    m_serverAnswered = false;
    for (const YString& mirror : m_mirrors) {
        try {
            FetchIndexFrom(mirror);
            return;
        } catch (const SignatureRefused&) {
            refusedForSignature = true;
        } catch (const YException&) {
            // This mirror failed; the next one may serve.
        }
    }
    // A mirror that served an index its publisher did not sign is no outage, nor is one that
    // answered without the index.
    if (refusedForSignature)
        Fail(T::IndexNotSigned);
    Fail(m_serverAnswered ? T::IndexNotDelivered : T::NoServer);
}

void YWebDownloader::FetchIndexFrom(const YString& mirror)
{
    std::string index;
    if (!FetchBody(Joined(mirror, T::IndexName), IndexRedirectBudget, YSettings::MaxReplyBodyBytes, index))
        Fail(T::NoServer);
    std::string signature;
    if (!m_publicKey.empty()) {
        if (!FetchBody(Joined(mirror, T::SignatureName), IndexRedirectBudget, MaxSignatureBytes, signature))
            throw SignatureRefused();
        signature = YDownloadSignature::Trim(signature);
        if (!YDownloadSignature::Verify(m_publicKey, signature, index.data(), index.size()))
            throw SignatureRefused();
    }
    LoadIndex(*m_state, index);
    if (!m_publicKey.empty()) {
        // The signed bytes stay beside the state: the installer is checked against them at the
        // end, also in a later run that resumes from the state.
        WriteWholeFile(YFile::Combine(m_folder, YString(T::IndexName)), index);
        WriteWholeFile(YFile::Combine(m_folder, YString(T::SignatureName)), signature + "\n");
    }
    SaveState();
}

bool YWebDownloader::FetchBody(const YString& url, int32_t redirectBudget, int64_t limit, std::string& body)
{
    YHTTPStream http;
    // A silent server must not freeze the window nor hold up a Cancel.
    http.SetWaitHook(AnswerSliceMilliseconds, [this] { KeepAnswering(); });
    http.OpenGetUrl(url);
    http.SetBodyLimit(limit);
    const bool delivered = http.Request(redirectBudget);
    m_serverAnswered = m_serverAnswered || http.GetStatus() >= 0;
    if (!delivered)
        return false;
    body.clear();
    AppendAll(http, body, limit);
    return true;
}

void YWebDownloader::CreateDirectories()
{
    for (int32_t i = 0; i < m_state->GetSubItemCount(); ++i) {
        const YXmlItem& directory = *m_state->GetSubItem(i);
        if (IsNamed(directory, T::DirectoryElement))
            CreateFolderBelow(directory.text);
    }
}

YString YWebDownloader::JoinBelow(const YString& name) const
{
    const YString path = YFile::SafeJoin(m_folder, name);
    // Every step below the download folder, the name's own last: none may be a link.
    for (int32_t i = path.Find(u'/', m_folder.GetLength() + 1);; i = path.Find(u'/', i + 1)) {
        const YString step = i < 0 ? path : path.Mid(0, i);
        if (YFile::IsSymbolicLink(step))
            Fail(T::LinkInDownloadFolder, step);
        if (i < 0)
            return path;
    }
}

void YWebDownloader::CreateFolderBelow(const YString& name)
{
    const YString path = JoinBelow(name);
    for (int32_t i = path.Find(u'/', m_folder.GetLength() + 1);; i = path.Find(u'/', i + 1)) {
        const YString step = i < 0 ? path : path.Mid(0, i);
        YFile::CreateDirectory(step);
        // Made now or found: a link put there meanwhile is refused before anything goes below.
        if (YFile::IsSymbolicLink(step))
            Fail(T::LinkInDownloadFolder, step);
        if (i < 0)
            return;
    }
}

void YWebDownloader::ChooseStartMirror()
{
    const uint32_t state = YRandom32::Advance(Ticks());
    YRandomState.Set(state);
    m_mirror = (state >> 16) % m_mirrors.size();
}

void YWebDownloader::DownloadFile(YXmlItem& file)
{
    const YString path = JoinBelow(file.text);
    if (YFile::Exists(path) && file.HasAttribute(YString(T::FinishedAttribute)))
        return;
    const YString fileId = file.GetRequiredAttribute(YString(T::IdAttribute));
    const YString expected = file.GetRequiredAttribute(YString(T::Md5Attribute));

    for (int32_t round = 1;; ++round) {
        int64_t size = ReadNumber(file, T::NextPartSizeAttribute);
        int32_t index = static_cast<int32_t>(ReadNumber(file, T::NextPartIndexAttribute));
        {
            YStdFileStream stream;
            stream.OpenForAppend(path, YStdFileStream::OpenNoLink);
            // A file shorter than the state says lost bytes that the state counts: start it over.
            if (size < 0 || index < 0 || size > stream.GetSizeAtOpen()) {
                size = 0;
                index = 0;
            }
            stream.Seek(size, YStream::FromStart);
            stream.Truncate();

            int32_t partNumber = 0;
            for (int32_t i = 0; i < file.GetSubItemCount(); ++i) {
                const YXmlItem& part = *file.GetSubItem(i);
                if (!IsNamed(part, T::PartElement) || partNumber++ < index)
                    continue;
                const uint32_t start = Ticks();
                std::string body;
                if (!FetchPart(fileId, part, body)) {
                    SaveProgress(file, index, size);
                    m_serversFailed = true;
                    // A server that answered is there: it did not deliver the part intact.
                    if (m_serverAnswered)
                        Fail(T::PartNotDelivered, file.text);
                    Fail(T::NoMirrors);
                }
                stream.Write(body.data(), static_cast<int32_t>(body.size()));
                size += static_cast<int64_t>(body.size());
                ++index;
                // Recorded as it lands, the bytes in the file first: a run that is killed now
                // resumes after this part.
                stream.Flush();
                SaveProgress(file, index, size);
                m_view.SetProgress(size + m_downloaded);
                ReportSpeed(static_cast<int64_t>(body.size()), start, size + m_downloaded);
                if (m_view.IsCancelled())
                    throw Cancelled();
            }
            stream.Close();
        }

        m_view.SetInfoText(Translate(T::CheckingIntegrity));
        if (FileDigest(path).EqualsNoCase(expected)) {
            m_view.SetInfoText(Translate(T::Downloading));
            file.SetAttribute(YString(T::FinishedAttribute), YString("1"));
            m_downloaded += size;
            m_state->SetInt64Attribute(YString(T::DownloadedAttribute), m_downloaded);
            m_state->SetInt64Attribute(YString(T::DownloadedTotalAttribute), m_downloaded);
            SaveState();
            return;
        }
        m_view.SetInfoText(Translate(T::Retrying));
        // The bytes on disk are no use: the state must not count them any more.
        SaveProgress(file, 0, 0);
        // Parts that match one by one but never as a whole would loop for ever.
        if (round >= WholeFileAttempts) {
            m_serversFailed = true;
            m_fileRestarts = true;
            Fail(T::FileKeepsFailing, file.text);
        }
    }
}

bool YWebDownloader::FetchPart(const YString& fileId, const YXmlItem& part, std::string& body)
{
    const YString expected = part.GetRequiredAttribute(YString(T::Md5Attribute));
    bool retried = false;
    m_serverAnswered = false;
    for (int32_t attempt = 0; attempt < PartAttempts; ++attempt) {
        if (attempt > 0)
            Pause(attempt * RetryPauseStepMilliseconds);
        const YString url = Joined(m_mirrors[m_mirror], fileId, ".", part.text, T::PartSuffix);
        YString reason = Translate(T::PartRefused);
        try {
            if (FetchBody(url, 0, YSettings::MaxDownloadPartBytes, body) &&
                YMD5Stream::HashBufferToText(body.data(), static_cast<int32_t>(body.size()))
                    .EqualsNoCase(expected)) {
                if (retried)
                    m_view.SetInfoText(Translate(T::DownloadingFiles));
                return true;
            }
        } catch (const YException& error) {
            // No connection, a time-out, a reply too large: the next mirror is tried.
            reason = error.GetMessage();
        }
        m_mirror = (m_mirror + 1) % m_mirrors.size();
        // Waiting on a silent server shows: the user sees each attempt that ended and why.
        if (attempt + 1 < PartAttempts) {
            YFormatter text(Translate(T::RetryingPart));
            text << reason << static_cast<int64_t>(attempt + 2) << static_cast<int64_t>(PartAttempts);
            m_view.SetInfoText(text.ToString());
            retried = true;
        }
    }
    return false;
}

void YWebDownloader::SaveProgress(YXmlItem& file, int32_t partIndex, int64_t partSize)
{
    file.SetIntAttribute(YString(T::NextPartIndexAttribute), partIndex);
    file.SetInt64Attribute(YString(T::NextPartSizeAttribute), partSize);
    m_state->SetInt64Attribute(YString(T::DownloadedTotalAttribute), partSize + m_downloaded);
    SaveState();
}

void YWebDownloader::KeepAnswering()
{
    m_view.KeepAnswering();
    if (m_view.IsCancelled())
        throw Cancelled();
}

void YWebDownloader::Pause(int32_t milliseconds)
{
    if (m_pause) {
        m_pause(milliseconds);
        KeepAnswering();
        return;
    }
    using Clock = std::chrono::steady_clock;
    const Clock::time_point end = Clock::now() + std::chrono::milliseconds(milliseconds);
    for (Clock::time_point now = Clock::now(); now < end; now = Clock::now()) {
        std::this_thread::sleep_for(
            std::min<Clock::duration>(end - now, std::chrono::milliseconds(AnswerSliceMilliseconds)));
        KeepAnswering();
    }
}

void YWebDownloader::RemoveFolderIfEmpty()
{
    // Only a folder this run made, and only while nothing is in it.
    if (!m_madeFolder)
        return;
    try {
        YFile::RemoveDirectory(m_folder);
    } catch (const YException&) {
        // Something is in it: it stays.
    }
}

void YWebDownloader::SaveState()
{
    m_state->SaveToZLibFile(m_statePath, YString(T::StateEncoding));
}

void YWebDownloader::ReportSpeed(int64_t bytes, uint32_t startTicks, int64_t storedSoFar)
{
    const double seconds = std::max(static_cast<double>(Ticks() - startTicks) * 0.001, 0.0001);
    m_speedSum += static_cast<double>(bytes) / seconds;
    if (++m_speedCount < 4)
        return;
    YFormatter text(Translate(T::Statistics));
    text << YString::FromByteSize(static_cast<int64_t>(m_speedSum / 4)) << YString::FromByteSize(storedSoFar)
         << YString::FromByteSize(m_size);
    m_view.SetStatistics(text.ToString());
    m_speedSum = 0.0;
    m_speedCount = 0;
}

void YWebDownloader::OfferInstaller()
{
    std::unique_ptr<YXmlItem> signedIndex;
    if (!m_publicKey.empty()) {
        signedIndex = std::make_unique<YXmlItem>();
        LoadSignedIndex(*signedIndex);
    }
    const YString name = FindInstaller(signedIndex.get());
    if (name.IsEmpty()) {
        m_view.ShowInformation(Translate(T::Downloaded));
        return;
    }
    const YString path = YFile::SafeJoin(m_folder, name);
    if (signedIndex && !MatchesSignedDigest(*signedIndex, name))
        Fail(T::InstallerNotVerified);
    // Verified: it may be started from a file manager too, whatever the answer.
    YFile::MakeProgramExecutable(path);
    if (!m_view.AskQuestion(Translate(T::RunInstallerQuestion)))
        return;
    if (signedIndex) {
        // Checked again now: the file may have changed while the question was open.
        LoadSignedIndex(*signedIndex);
        if (!MatchesSignedDigest(*signedIndex, name))
            Fail(T::InstallerNotVerified);
    }
    m_launcher.Start(path);
}

YString YWebDownloader::FindInstaller(const YXmlItem* signedIndex) const
{
    YList<YString> names;
    YFile::GetFileList(false, true, m_folder, m_folder, false, names);
    for (int32_t i = 0; i < names.GetCount(); ++i) {
        const YString& name = names[i];
        // Programs have no extension here, and only a regular file is a program to start.
        if (!YFile::GetExtension(name).IsEmpty() || name.FindNoCase(YString(T::InstallerNamePart)) < 0)
            continue;
        std::error_code error;
        const auto status =
            std::filesystem::symlink_status(YFile::Combine(m_folder, name).ToStdUtf8(), error);
        if (error || !std::filesystem::is_regular_file(status))
            continue;
        if (signedIndex != nullptr && FindListedFile(*signedIndex, name) == nullptr)
            continue;
        return name;
    }
    return YString();
}

void YWebDownloader::LoadSignedIndex(YXmlItem& index) const
{
    const std::string bytes =
        ReadWholeFile(YFile::Combine(m_folder, YString(T::IndexName)), YSettings::MaxReplyBodyBytes);
    const std::string signature = YDownloadSignature::Trim(
        ReadWholeFile(YFile::Combine(m_folder, YString(T::SignatureName)), MaxSignatureBytes));
    if (!YDownloadSignature::Verify(m_publicKey, signature, bytes.data(), bytes.size()))
        Fail(T::InstallerNotVerified);
    LoadIndex(index, bytes);
}

const YXmlItem* YWebDownloader::FindListedFile(const YXmlItem& signedIndex, const YString& name)
{
    for (int32_t i = 0; i < signedIndex.GetSubItemCount(); ++i) {
        const YXmlItem& file = *signedIndex.GetSubItem(i);
        if (IsNamed(file, T::FileElement) && file.text == name)
            return &file;
    }
    return nullptr;
}

bool YWebDownloader::MatchesSignedDigest(const YXmlItem& signedIndex, const YString& name) const
{
    const YXmlItem* listed = FindListedFile(signedIndex, name);
    if (listed == nullptr)
        return false;
    const YString expected = listed->GetAttribute(YString(T::Md5Attribute), YString());
    return !expected.IsEmpty() && FileDigest(YFile::SafeJoin(m_folder, name)).EqualsNoCase(expected);
}

void YWebDownloader::Fail(const char* text)
{
    throw YException(YString(), YTranslate(YString(text), YString()), 0);
}

void YWebDownloader::Fail(const char* text, const YString& argument)
{
    YFormatter message(YTranslate(YString(text), YString()));
    message << argument;
    throw YException(YString(), message.ToString(), 0);
}

YString YWebDownloader::Translate(const char* text) const
{
    return YTranslate(YString(text), YString());
}

uint32_t YWebDownloader::Ticks() const
{
    return m_ticks ? m_ticks() : YTickCount();
}

YWebDownloader::Outcome YRunWebDownloader(YStream& description, const YString& programPath,
                                          YDownloaderView& view)
{
    YSpawnLauncher launcher;
    return YWebDownloader(programPath, view, launcher).Run(description);
}
