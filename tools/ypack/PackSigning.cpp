// Key files hold hexadecimal text; the crypto work is the framework's, so that the tool signs
// exactly what the downloader verifies.
#include "PackSigning.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>

#include "core/YException.h"
#include "installer/DownloaderTexts.h"
#include "installer/YDownloadSignature.h"
#include "io/YAtomicFile.h"
#include "io/YStream.h"
#include "xml/YXmlItem.h"

namespace ypack {
namespace {

namespace fs = std::filesystem;

// Handles key files, signatures and digests as text around YDownloadSignature, which does the
// calculations. A key comes in through ReadKey, which trims and checks it, and goes out with a
// line feed, the private half through WritePrivate and the public half through WriteText.
// PublisherKey calls GenerateKeys when the key file is missing, so asking for a public key can
// create files. Signing and digesting take the bytes from ReadBytes, which opens in binary mode
// and changes nothing.
std::string ReadBytes(const YString& path)
{
    std::ifstream in(fs::u8path(path.ToStdUtf8()), std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot read \"" + path.ToStdUtf8() + "\"");
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

std::string ReadKey(const YString& path)
{
    // The key files written here end in a line feed, which would fail the check for hexadecimal
    // digits, so the text is trimmed first.
    const std::string key = YDownloadSignature::Trim(ReadBytes(path));
    if (!YDownloadSignature::IsHexText(key, YDownloadSignature::KeyBytes))
        throw std::runtime_error("\"" + path.ToStdUtf8() + "\" holds no key (64 hexadecimal digits)");
    return key;
}

void WriteText(const YString& path, const std::string& text)
{
    YAtomicFile file(path);
    file.GetStream().Write(text.data(), static_cast<int32_t>(text.size()));
    file.Commit();
}

// The file is made empty and closed to others before the secret goes into it.
void WritePrivate(const fs::path& path, const std::string& text)
{
    // symlink_status looks at the link itself, so even a link that leads nowhere counts as
    // existing and is refused.
    if (fs::exists(fs::symlink_status(path)))
        throw std::runtime_error("\"" + path.string() + "\" exists; a key is never overwritten");
    {
        std::ofstream create(path, std::ios::binary);
        if (!create)
            throw std::runtime_error("cannot create \"" + path.string() + "\"");
    }
    fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::replace);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    // Flushed by hand, since a write that fails only in the stream's destructor would go
    // unreported.
    if (!out.flush())
        throw std::runtime_error("cannot write \"" + path.string() + "\"");
}

} // namespace

void LoadDescription(YXmlItem& description, const YString& descriptionPath)
{
    try {
        description.LoadFromFileZLibOrPlain(descriptionPath);
    } catch (const YException& error) {
        throw std::runtime_error("cannot read the description \"" + descriptionPath.ToStdUtf8() +
                                 "\": " + error.GetMessage().ToStdUtf8());
    }
    // Loading can end without an error and still give no element; the empty root name shows that.
    if (description.name.IsEmpty())
        throw std::runtime_error("\"" + descriptionPath.ToStdUtf8() + "\" holds no description");
}

void GenerateKeys(const YString& keyPath)
{
    std::string privateKey;
    std::string publicKey;
    YDownloadSignature::GenerateKeyPair(privateKey, publicKey);
    // The private key goes first: when its file exists already, the exception comes before the
    // public key file beside it is replaced.
    WritePrivate(fs::u8path(keyPath.ToStdUtf8()), privateKey + "\n");
    YString publicPath = keyPath;
    publicPath.Append(".pub");
    WriteText(publicPath, publicKey + "\n");
}

void PutPublicKey(const YString& descriptionPath, const YString& publicKeyPath)
{
    // The key is checked before the description is touched, so a bad key file leaves the
    // description as it was.
    const std::string key = ReadKey(publicKeyPath);
    YXmlItem description;
    LoadDescription(description, descriptionPath);
    description.SetAttribute(YString(DownloaderTexts::PublicKeyAttribute), YString::FromUtf8(key));
    description.SaveToFile(descriptionPath, false, YString("utf-8"));
}

void SignIndex(const YString& indexPath, const YString& keyPath)
{
    const std::string key = ReadKey(keyPath);
    const std::string index = ReadBytes(indexPath);
    YString signaturePath = indexPath;
    signaturePath.Append(".sig");
    // The signature covers the bytes as they are on disk, so any later change to the index, even
    // of its line ends, needs a new signature.
    WriteText(signaturePath, YDownloadSignature::Sign(key, index.data(), index.size()) + "\n");
}

YString DefaultKeyPath()
{
    const char* config = std::getenv("XDG_CONFIG_HOME");
    const char* home = std::getenv("HOME");
    std::string folder;
    // Only an absolute path counts; an empty or relative XDG_CONFIG_HOME falls through to HOME.
    // With HOME as "/home/user" the key is "/home/user/.config/ypack/publisher.key".
    if (config != nullptr && config[0] == '/')
        folder = config;
    else if (home != nullptr && home[0] == '/')
        folder = std::string(home) + "/.config";
    else
        throw std::runtime_error("no configuration folder for the publisher key: name a key file with --key");
    return YString::FromUtf8(folder + "/ypack/publisher.key");
}

std::string PublisherKey(const YString& keyPath)
{
    const fs::path path = fs::u8path(keyPath.ToStdUtf8());
    if (!fs::exists(fs::symlink_status(path))) {
        // The error can be ignored here: without the folder, WritePrivate cannot create the key
        // file and throws with its path.
        std::error_code ignored;
        fs::create_directories(path.parent_path(), ignored);
        GenerateKeys(keyPath);
        std::fprintf(stderr, "ypack: made a new publisher key \"%s\"; keep it safe, updates are signed with it\n",
                     keyPath.ToStdUtf8().c_str());
    }
    try {
        // Derived from the private key each time; the ".pub" file is not read, so it may be
        // absent.
        return YDownloadSignature::PublicKeyOf(ReadKey(keyPath));
    } catch (const std::runtime_error& error) {
        throw std::runtime_error("the key file \"" + keyPath.ToStdUtf8() + "\": " + error.what());
    }
}

void PutKeyIntoDefinition(YXmlItem& definition, const std::string& publicKey)
{
    const YString name(DownloaderTexts::PublicKeyAttribute);
    // Hexadecimal digits may be in either case, so "AB" and "ab" are the same key. A missing or
    // blank attribute takes the new key.
    const std::string present = YDownloadSignature::Trim(definition.GetAttribute(name, YString()).ToStdUtf8());
    if (!present.empty() && !YString::FromUtf8(present).EqualsNoCase(YString::FromUtf8(publicKey)))
        throw std::runtime_error("the definition names another public key than the key file's");
    definition.SetAttribute(name, YString::FromUtf8(publicKey));
}

std::string FileDigest(const YString& path)
{
    // The whole file is held in memory while its digest is made.
    const std::string bytes = ReadBytes(path);
    return YDownloadSignature::Sha256Hex(bytes.data(), bytes.size());
}

} // namespace ypack
