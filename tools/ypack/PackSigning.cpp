// Key files hold hexadecimal text; the crypto work is the framework's, so that the tool signs
// exactly what the downloader verifies.
#include "PackSigning.h"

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
    if (description.name.IsEmpty())
        throw std::runtime_error("\"" + descriptionPath.ToStdUtf8() + "\" holds no description");
}

void GenerateKeys(const YString& keyPath)
{
    std::string privateKey;
    std::string publicKey;
    YDownloadSignature::GenerateKeyPair(privateKey, publicKey);
    WritePrivate(fs::u8path(keyPath.ToStdUtf8()), privateKey + "\n");
    YString publicPath = keyPath;
    publicPath.Append(".pub");
    WriteText(publicPath, publicKey + "\n");
}

void PutPublicKey(const YString& descriptionPath, const YString& publicKeyPath)
{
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
    WriteText(signaturePath, YDownloadSignature::Sign(key, index.data(), index.size()) + "\n");
}

} // namespace ypack
