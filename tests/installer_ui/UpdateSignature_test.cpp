// Signed updates: with the publisher's key in "setup.state" the index must carry its signature
// and each package the digest that the signed index gives; run as root, updates that nothing
// vouches for are refused before anything is asked.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "UpdateTestSupport.h"
#include "installer/YDownloadSignature.h"
#include "installer_ui/InstallerUiTexts.h"
#include "xml/YXmlItem.h"

namespace {

namespace fs = std::filesystem;
namespace T = InstallerUiTexts;
using updatetest::Index;
using updatetest::ReadText;
using updatetest::S;
using updatetest::UpdateTest;
using updatetest::Y;

class UpdateSignatureThreads : public UpdateTest
{
protected:
    UpdateSignatureThreads() { YDownloadSignature::GenerateKeyPair(privateKey, publicKey); }
    ~UpdateSignatureThreads() override { YFile::ResetRootDecision(1000); }

    // The state, with the key when one is given, and a package "Fix" of one file on the server.
    void Prepare(const std::string& key, const std::string& more = "")
    {
        WriteState("updateaddress=\"" + server.HostPort() + "\" time=\"2013-09-16 07:05:03\" " +
                       (key.empty() ? "" : "publickey=\"" + key + "\" ") + more,
                   "<files enabled=\"1\" currentpath=\"" + folder + "/program\"/>");
        stateBefore = ReadText(folder + "/setup.state");
        Pack("name=\"Fix\"", "<files destination=\"" + folder + "/program\"><file name=\"a.txt\" op=\"create\"/></files>",
             {{"a.txt", "alpha"}});
        package = ReadText(payload->Path());
        ServeBody("Fix", package);
    }
    // The index of the one update, with its digest when one is given.
    std::string IndexText(const std::string& digest) const
    {
        return Index({SizedItem("Fix", "2014-01-01 00:00:00", digest.empty() ? "" : "sha256=\"" + digest + "\"")});
    }
    std::string Digest(const std::string& bytes) const
    {
        return YDownloadSignature::Sha256Hex(bytes.data(), bytes.size());
    }
    std::string Signature(const std::string& bytes) const
    {
        return YDownloadSignature::Sign(privateKey, bytes.data(), bytes.size()) + "\n";
    }

    // Runs the list mode and answers the box that ends it: with offers, after Process; the
    // message of a failure that leaves it.
    std::string RunList(bool offered)
    {
        YUpdateInstallerWindow window(nullptr);
        std::vector<YStepEngine::Step> steps;
        if (offered)
            steps.push_back(When(
                "offered", [&] { return !window.GetOfferedUpdates().empty() && ShownBox().empty(); },
                [&] { Click(window.GetProcessButton()); }));
        steps.push_back({"the end", [this] { return !ShownBox().empty(); },
                         [this] {
                             KeepBox(ShownBox());
                             Click(Find<YMessageDialogWindow>()->GetButton(0));
                         }});
        Steps(std::move(steps));
        return Failure([&] { window.RunListMode(); });
    }

    bool Installed() const { return fs::exists(folder + "/program/a.txt"); }

    std::string privateKey;
    std::string publicKey;
    std::string package;
    std::string stateBefore;
};

TEST_F(UpdateSignatureThreads, AnIndexWithoutItsGoodSignatureIsRefusedBeforeAnythingIsOffered)
{
    struct Case
    {
        const char* name;
        // Changes the signed index and its signature as served.
        std::function<void(std::string& index, std::string& signature)> change;
        std::string failure;
    };
    const Case cases[] = {
        {"signed", [](std::string&, std::string&) {}, ""},
        {"no signature", [](std::string&, std::string& signature) { signature.clear(); }, T::IndexNotSigned},
        {"an empty signature", [](std::string&, std::string& signature) { signature = "\n"; }, T::IndexNotSigned},
        {"an altered signature",
         [](std::string&, std::string& signature) { signature[5] = signature[5] == '0' ? '1' : '0'; },
         T::IndexNotSigned},
        {"the signature of another key",
         [](std::string& index, std::string& signature) {
             std::string otherPrivate;
             std::string otherPublic;
             YDownloadSignature::GenerateKeyPair(otherPrivate, otherPublic);
             signature = YDownloadSignature::Sign(otherPrivate, index.data(), index.size());
         },
         T::IndexNotSigned},
        {"the index changed after signing",
         [](std::string& index, std::string&) { index.replace(index.find("2014"), 4, "2015"); }, T::IndexNotSigned},
    };
    for (const Case& c : cases) {
        Prepare(publicKey);
        std::string index = IndexText(Digest(package));
        std::string signature = Signature(index);
        c.change(index, signature);
        server.SetIndex(updatetest::Ok(index));
        server.SetIndexSignature(signature.empty() ? updatetest::Status(404) : updatetest::Ok(signature));
        YUpdateInstallerWindow window(nullptr);
        window.OpenWindow();
        EXPECT_EQ(Failure([&] { window.RequestIndex(); }), c.failure) << c.name;
        EXPECT_EQ(window.GetOfferedUpdates().size(), c.failure.empty() ? 1u : 0u) << c.name;
        // The signature is asked right after the index, and nothing else is.
        EXPECT_EQ(server.Targets().back(), "/?op=getindexsig") << c.name;
    }
}

TEST_F(UpdateSignatureThreads, OnlyPackagesOfTheDigestsOfTheSignedIndexAreInstalled)
{
    struct Case
    {
        const char* name;
        bool digest;     // the item carries the package's digest
        int alteredByte; // not -1: this byte of the package is served changed (-2: the last)
        std::string box;
    };
    const Case cases[] = {
        {"the package of the digest", true, -1, T::UpdatesInstalled},
        {"an altered package", true, 10, T::UpdateNotSigned},
        {"an altered last byte", true, -2, T::UpdateNotSigned},
        {"an item without digest", false, -1, T::UpdateNotSigned},
    };
    for (const Case& c : cases) {
        Prepare(publicKey);
        const std::string index = IndexText(c.digest ? Digest(package) : "");
        server.SetIndex(updatetest::Ok(index));
        server.SetIndexSignature(updatetest::Ok(Signature(index)));
        std::string body = package;
        if (c.alteredByte != -1) {
            const size_t at = c.alteredByte >= 0 ? static_cast<size_t>(c.alteredByte) : body.size() - 1;
            body[at] = static_cast<char>(body[at] ^ 1);
        }
        server.SetPackage("Fix", updatetest::Ok(body));
        fs::remove_all(folder + "/program");
        boxes.clear();
        EXPECT_EQ(RunList(true), "") << c.name;
        EXPECT_EQ(boxes, std::vector<std::string>{c.box}) << c.name;
        const bool installed = c.box == T::UpdatesInstalled;
        EXPECT_EQ(Installed(), installed) << c.name;
        if (!installed) {
            EXPECT_EQ(ReadText(folder + "/setup.state"), stateBefore) << c.name;
        }
    }
}

TEST_F(UpdateSignatureThreads, UnsignedUpdatesInstallForAUserAndForRootWhenTheDefinitionAllowsThem)
{
    struct Case
    {
        const char* name;
        bool root;
        std::string more; // further attributes of the state
    };
    const Case cases[] = {
        {"a user", false, ""},
        {"root, unsigned updates allowed", true, "unsignedupdates=\"1\""},
    };
    for (const Case& c : cases) {
        YFile::ResetRootDecision(c.root ? 0 : 1000);
        Prepare("", c.more);
        server.SetIndex(updatetest::Ok(IndexText("")));
        fs::remove_all(folder + "/program");
        boxes.clear();
        EXPECT_EQ(RunList(true), "") << c.name;
        EXPECT_EQ(boxes, std::vector<std::string>{T::UpdatesInstalled}) << c.name;
        EXPECT_TRUE(Installed()) << c.name;
    }
}

TEST_F(UpdateSignatureThreads, RunAsRootUnsignedUpdatesAreRefusedBeforeAnyRequest)
{
    // Each run of the program asks once; one window here, as there.
    YFile::ResetRootDecision(0);
    Prepare("");
    server.SetIndex(updatetest::Ok(IndexText("")));
    EXPECT_EQ(RunList(false), "");
    EXPECT_EQ(boxes, std::vector<std::string>{T::UnsignedUpdatesAsRoot});
    EXPECT_TRUE(server.Targets().empty());
    EXPECT_FALSE(Installed());
    EXPECT_EQ(ReadText(folder + "/setup.state"), stateBefore);
}

} // namespace
