// The update manager's exchange with its server: the server address from the installation state,
// the index and the choice of offered items, and the downloads with their caps and progress.
#include <cctype>
#include <cstdio>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "controls/YStatic.h"
#include "core/YDateTime.h"
#include "core/YFormatter.h"
#include "core/YSettings.h"
#include "core/YTranslate.h"
#include "installer/DownloaderTexts.h"
#include "installer/InstallerTexts.h"
#include "installer/RunModeTexts.h"
#include "installer/YDownloadSignature.h"
#include "installer/YInstallDefinition.h"
#include "installer_ui/InstallerUiTexts.h"
#include "installer_ui/WindowTexts.h"
#include "installer_ui/YUpdateInstallerWindow.h"
#include "io/IoTexts.h"
#include "io/YFile.h"
#include "io/YHTTPStream.h"
#include "io/YMemoryStream.h"
#include "lists/YMessageDialogWindow.h"
#include "widgets/YProgressBar.h"

namespace {

namespace T = InstallerUiTexts;
namespace I = InstallerTexts;
using windowtexts::Fail;
using windowtexts::Filled;
using windowtexts::OneLine;

constexpr int32_t RedirectBudget = 5;
// Large enough that the calls per block cost nothing beside the bytes.
constexpr int32_t BlockBytes = 64 * 1024;
constexpr int32_t WholeText = 0x7FFFFFFF;

// The whole content of the stream, as it lies in memory.
const void* Bytes(YMemoryStream& stream)
{
    stream.Seek(0, YStream::FromStart);
    return stream.GetCurrentData();
}

size_t Size(YMemoryStream& stream)
{
    return static_cast<size_t>(stream.GetSize());
}

bool HasContentLength(const YHTTPStream& http)
{
    try {
        http.GetHeader(YString(IoTexts::HttpContentLengthHeader));
        return true;
    } catch (const YException&) {
        return false;
    }
}

// A host on this computer or on a private network: reaching it needs no internet access.
bool IsOwnNetworkHost(const YString& host)
{
    std::string name = host.ToStdUtf8();
    for (char& c : name) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    if (name.size() > 2 && name.front() == '[' && name.back() == ']') {
        name = name.substr(1, name.size() - 2);
    }
    if (name.find(':') != std::string::npos) {
        return name == "::1" || name.rfind("fc", 0) == 0 || name.rfind("fd", 0) == 0 ||
               name.rfind("fe80", 0) == 0;
    }
    if (name.find('.') == std::string::npos || name == "localhost" || name.ends_with(".localhost")) {
        return true;
    }
    unsigned a = 0;
    unsigned b = 0;
    unsigned c = 0;
    unsigned d = 0;
    char rest = 0;
    if (std::sscanf(name.c_str(), "%u.%u.%u.%u%c", &a, &b, &c, &d, &rest) != 4) {
        return false;
    }
    return a == 127 || a == 10 || (a == 172 && b >= 16 && b <= 31) || (a == 192 && b == 168) ||
           (a == 169 && b == 254);
}

// Digits only, and few enough for a 64-bit number.
bool IsDecimal(const YString& text)
{
    if (text.IsEmpty() || text.GetLength() > 18) {
        return false;
    }
    for (int32_t i = 0; i < text.GetLength(); ++i) {
        if (text[i] < u'0' || text[i] > u'9') {
            return false;
        }
    }
    return true;
}

// Refuses an index whose items have a time that is no date and time, name one package file twice
// or are more than the cap.
void CheckIndex(YXmlItem& index)
{
    // Each offer is downloaded and installed in turn: a repeated one would install again and again.
    std::set<std::u16string> files;
    int32_t count = 0;
    YXmlItemIterator items(&index, YString(T::UpdateElement));
    while (YXmlItem* item = items.Next()) {
        if (++count > YSettings::MaxIndexItems) {
            Fail(Filled(YTranslate(T::IndexTooLarge), YString::FromInt(YSettings::MaxIndexItems)));
        }
        const YString timeText = item->GetRequiredAttribute(YString(T::TimeAttribute));
        if (!YInstallDefinition::IsBuildTime(timeText)) {
            const YString name = item->GetAttribute(YString(I::NameAttribute), YString());
            Fail((YFormatter(YTranslate(T::IndexTimeInvalid)) << name << timeText).ToString());
        }
        if (item->HasAttribute(YString(T::FileNameAttribute))) {
            const YString file = YFile::GetFileNameWithoutExtension(item->GetCachedAttribute());
            if (!files.insert(file.ToStdU16()).second) {
                Fail(Filled(YTranslate(T::IndexItemRepeated), item->GetCachedAttribute()));
            }
        }
    }
}

std::mutex& HostLock()
{
    static std::mutex lock;
    return lock;
}

YString& ChosenHost()
{
    static YString host;
    return host;
}

} // namespace

void YUpdateInstallerWindow::SetDefaultUpdateHost(const YString& host)
{
    std::lock_guard<std::mutex> guard(HostLock());
    ChosenHost() = host;
}

YString YUpdateInstallerWindow::GetDefaultUpdateHost()
{
    std::lock_guard<std::mutex> guard(HostLock());
    return ChosenHost().IsEmpty() ? YString(YSettings::DefaultUpdateHost) : ChosenHost();
}

bool YUpdateInstallerWindow::FindServerAddress()
{
    YString address;
    try {
        if (m_state.HasAttribute(YString(RunModeTexts::UpdateAddressAttribute))) {
            address = m_state.GetAttribute(YString(RunModeTexts::UpdateAddressAttribute), YString());
            const int32_t slash = address.Find(u'/');
            m_requestPath = slash >= 0 ? address.Mid(slash, WholeText) : YString();
            if (slash >= 0) {
                address = address.Mid(0, slash);
            }
            if (m_requestPath.IsEmpty() || m_requestPath[m_requestPath.GetLength() - 1] != u'/') {
                m_requestPath.Append("/");
            }
            m_requestPath.Append("?");
        } else {
            const YString id = m_state.GetRequiredAttribute(YString(I::IdAttribute));
            address = GetDefaultUpdateHost();
            // The id goes into the query encoded, so that it cannot add fields of its own.
            m_requestPath = Filled(YString(T::DefaultUpdatePath), YHTTPStream::EncodeFormValue(id));
        }
    } catch (const YException&) {
        m_refused = true;
        YShowError(YContent::FromText(YTranslate(T::NoAutomaticUpdates), OneLine), this, YString());
        SetModalResult(1);
        Close(1);
        return false;
    }
    // "host" or "host:port"; without a port the server listens on 80.
    YString ignoredPath;
    YSplitUrl(address, m_serverHost, ignoredPath, m_serverPort);
    return true;
}

void YUpdateInstallerWindow::RequestIndex()
{
    if (!FindServerAddress() || !MayRequestUpdates()) {
        return;
    }
    YMemoryStream reply;
    Download(YString(T::IndexQuery), reply, nullptr);
    if (!m_publicKey.empty()) {
        VerifyIndex(reply);
    }
    reply.Seek(0, YStream::FromStart);
    try {
        if (!m_index.LoadFromStream(reply)) {
            Fail(YTranslate(T::IndexUnreadable));
        }
    } catch (const YException&) {
        Fail(YTranslate(T::IndexUnreadable));
    }
    ChooseOffers();
    if (m_offeredUpdates.empty() && m_offeredPackages.empty()) {
        YShowInformation(YContent::FromText(YTranslate(T::NothingOffered), OneLine), this, YString());
        SetModalResult(1);
        Close(1);
        return;
    }
    m_updatesList->Rebuild();
    m_packagesList->Rebuild();
    UpdateSummary();
}

bool YUpdateInstallerWindow::MayRequestUpdates()
{
    m_publicKey = YDownloadSignature::Trim(
        m_state.GetAttribute(YString(DownloaderTexts::PublicKeyAttribute), YString()).ToStdUtf8());
    // Whoever can answer for the server could otherwise install files and run programs as root.
    if (m_publicKey.empty() && YFile::IsRunningAsRoot() &&
        !YInstallDefinition::IsOn(m_state, T::UnsignedUpdatesAttribute, false)) {
        m_refused = true;
        YShowError(YContent::FromText(YTranslate(T::UnsignedUpdatesAsRoot), OneLine), this, YString());
        SetModalResult(1);
        Close(1);
        return false;
    }
    return true;
}

void YUpdateInstallerWindow::VerifyIndex(YMemoryStream& reply)
{
    // The exact bytes are checked before any of them is read as an index.
    YMemoryStream signature;
    try {
        Download(YString(T::IndexSignatureQuery), signature, nullptr);
    } catch (const YException&) {
        Fail(YTranslate(T::IndexNotSigned));
    }
    const std::string signatureText(static_cast<const char*>(Bytes(signature)), Size(signature));
    if (!YDownloadSignature::Verify(m_publicKey, YDownloadSignature::Trim(signatureText), Bytes(reply),
                                    Size(reply))) {
        Fail(YTranslate(T::IndexNotSigned));
    }
}

void YUpdateInstallerWindow::VerifyPackage(YXmlItem& item, YMemoryStream& package)
{
    // The signed index vouches for the package through its digest.
    const std::string expected = item.GetAttribute(YString(T::Sha256Attribute), YString()).ToStdUtf8();
    const std::string digest = YDownloadSignature::Sha256Hex(Bytes(package), Size(package));
    if (!YDownloadSignature::IsHexText(expected, 32) ||
        !YString::FromUtf8(expected).EqualsNoCase(YString::FromUtf8(digest))) {
        Fail(YTranslate(T::UpdateNotSigned));
    }
}

void YUpdateInstallerWindow::ChooseOffers()
{
    m_offeredUpdates.clear();
    m_offeredPackages.clear();
    CheckIndex(m_index);
    YXmlItemIterator items(&m_index, YString(T::UpdateElement));
    while (YXmlItem* item = items.Next()) {
        const YString timeText = item->GetRequiredAttribute(YString(T::TimeAttribute));
        YDateTime time;
        time.FromText(timeText);
        if (YInstallDefinition::IsOn(*item, T::PackageAttribute, false)) {
            // A package is known by its time text alone.
            if (!IsInstalledPackage(timeText)) {
                m_offeredPackages.push_back(item);
            }
        } else if (time.ToMicroseconds() > m_installedTime.ToMicroseconds()) {
            m_offeredUpdates.push_back(item);
        }
    }
}

bool YUpdateInstallerWindow::IsInstalledPackage(const YString& time) const
{
    for (int32_t i = 0; i < m_state.GetSubItemCount(); ++i) {
        const YXmlItem* installed = m_state.GetSubItem(i);
        if (!(installed->name == YString(T::PackageElement))) {
            continue;
        }
        if (YString::CompareNoCase(installed->GetRequiredAttribute(YString(T::TimeAttribute)), time) == 0) {
            return true;
        }
    }
    return false;
}

void YUpdateInstallerWindow::Download(const YString& query, YStream& output, YProgressBar* bar)
{
    Download(query, output, bar, -1);
}

void YUpdateInstallerWindow::Download(const YString& query, YStream& output, YProgressBar* bar,
                                      int64_t bodySize)
{
    const bool package = bodySize >= 0;
    // A package's body is checked against the size that the index gives for it.
    if (package && bodySize > YSettings::MaxPackageBytes) {
        Fail(YTranslate(T::NotDownloadedCorrectly));
    }
    YHTTPStream http;
    if (package) {
        http.SetBodyLimit(bodySize);
    }
    if (bar != nullptr) {
        bar->SetRange(0, 100, 0);
    }
    try {
        http.OpenGet(m_serverHost, YString::Concat(m_requestPath, query), nullptr, m_serverPort);
    } catch (const YException&) {
        if (IsOwnNetworkHost(m_serverHost)) {
            const YString address = YString::Concat(YString::Concat(m_serverHost, YString(":")),
                                                    YString::FromInt64(m_serverPort));
            Fail(Filled(YTranslate(T::NoLocalUpdateServer), address));
        }
        Fail(Filled(YTranslate(T::NoUpdateServer), YString(YSettings::MakerWebAddress)));
    }
    if (!http.Request(RedirectBudget)) {
        Fail(YTranslate(T::DownloadFailed));
    }
    const int64_t size = http.GetSize();
    if (package && size != bodySize && (size != 0 || HasContentLength(http))) {
        Fail(YTranslate(T::NotDownloadedCorrectly));
    }
    // A body announced above the cap is refused before any of it is read.
    if (size > http.GetBodyLimit()) {
        Fail(Filled(YTranslate(YString(IoTexts::ReplyBodyTooLarge), YString::Empty),
                    YString::FromInt64(http.GetBodyLimit())));
    }
    // A package is kept in memory whole: its room is taken once, at the size it must have.
    if (auto* memory = dynamic_cast<YMemoryStream*>(&output); package && memory != nullptr) {
        memory->Reserve(static_cast<int32_t>(bodySize));
    }
    std::vector<uint8_t> block(BlockBytes);
    int64_t received = 0;
    for (;;) {
        int32_t count = 0;
        try {
            count = http.Read(block.data(), BlockBytes);
        } catch (const YException&) {
            if (!package) {
                throw;
            }
            // More than the package's size arrived.
            Fail(YTranslate(T::NotDownloadedCorrectly));
        }
        if (count <= 0) {
            break;
        }
        output.Write(block.data(), count);
        received += count;
        if (bar != nullptr) {
            bar->SetRange(0, static_cast<double>(size), static_cast<double>(received));
        }
    }
    http.Close();
    // A connection that ended early leaves a body that is not the one announced.
    if ((size > 0 && received < size) || (package && received != bodySize)) {
        Fail(YTranslate(T::NotDownloadedCorrectly));
    }
}

bool YUpdateInstallerWindow::DownloadAndInstall(YXmlItem& item)
{
    const YString name = item.GetRequiredAttribute(YString(I::NameAttribute));
    ShowStep(Filled(YTranslate(T::InstallingStep), name));
    ShowFileLine(Filled(YTranslate(T::DownloadingFile), name));
    const YString updateName =
        YFile::GetFileNameWithoutExtension(item.GetRequiredAttribute(YString(T::FileNameAttribute)));
    // The size is read before anything is asked: a package is never read past it.
    const YString sizeText = item.GetRequiredAttribute(YString(T::SizeAttribute));
    const int64_t size = IsDecimal(sizeText) ? sizeText.ToInt64(10) : -1;
    if (size < 0) {
        Fail(YTranslate(T::NotDownloadedCorrectly));
    }
    YMemoryStream package;
    // The name goes into the query encoded, so that it cannot add fields of its own.
    Download(YString::Concat(YString(T::UpdateQuery), YHTTPStream::EncodeFormValue(updateName)), package,
             m_fileBar, size);
    if (!m_publicKey.empty()) {
        VerifyPackage(item, package);
    }
    return InstallPackage(item, package);
}
