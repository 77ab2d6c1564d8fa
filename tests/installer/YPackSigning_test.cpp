// The packer's publisher keys: key pairs, the key in a description and in every packed definition,
// signatures of an index that the downloader's check accepts, and the digest of a package.
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "installer/YDownloadSignature.h"
#include "io/IoTexts.h"
#include "io/YLargeResourceLibrary.h"
#include "io/YSfx.h"
#include "io/YStdFileStream.h"
#include "support/SystemSandbox.h"
#include "xml/YXmlItem.h"

namespace {

namespace fs = std::filesystem;

#ifdef Y_YPACK_PATH
const char* const YpackPath = Y_YPACK_PATH;
#else
// Without the macro the path is null, and SetUp() then skips each test of the fixture before its
// body can hand the null to Quote().
const char* const YpackPath = nullptr;
#endif

// Wraps the text in single quotes so that the shell takes it as one word and expands nothing in
// it. A single quote can't stand inside such quotes, so each one closes them, adds an escaped
// quote and opens them again: it's becomes 'it'\''s'.
std::string Quote(const std::string& text)
{
    std::string quoted = "'";
    for (char ch : text)
        quoted += ch == '\'' ? std::string("'\\''") : std::string(1, ch);
    return quoted + "'";
}

// Reads in binary mode, so zero bytes and line ends arrive unchanged. A file that can't be opened
// gives an empty string, not an error, so callers can't tell a missing file from an empty one.
std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// Runs the real ypack program through the shell and looks at its exit status, its output and the
// files it leaves. GoogleTest builds a new fixture, and with it a new sandbox object, for each
// test, so keys and outputs are shared only within one test.
class YPackSigningTest : public testing::Test
{
protected:
    void SetUp() override
    {
        if (YpackPath == nullptr)
            GTEST_SKIP() << "the build does not name the ypack program";
    }

    // The exit status of ypack with the arguments; its output goes to a file in the sandbox.
    int Ypack(const std::vector<std::string>& arguments)
    {
        std::string command = Quote(YpackPath);
        for (const std::string& argument : arguments)
            command += " " + Quote(argument);
        // Standard output and standard error go to the same file, and each run overwrites it, so a
        // test has to read "ypack.out" before its next call. std::system returns a wait status,
        // which the next line decodes; -1 means that the shell did not exit normally.
        const int status = std::system((command + " >" + Quote(Path("ypack.out")) + " 2>&1").c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    std::string Path(const std::string& name) const { return m_sandbox.Temp() + "/" + name; }

    SystemSandbox m_sandbox;
};

TEST_F(YPackSigningTest, KeysDescriptionAndSignatureWorkTogether)
{
    const std::string key = Path("publisher.key");
    ASSERT_EQ(Ypack({"keygen", key}), 0) << ReadFile(Path("ypack.out"));
    const std::string privateKey = YDownloadSignature::Trim(ReadFile(key));
    const std::string publicKey = YDownloadSignature::Trim(ReadFile(key + ".pub"));
    EXPECT_EQ(YDownloadSignature::PublicKeyOf(privateKey), publicKey);
    // The mask drops bits outside the nine permission bits, and what is left must be exactly 0600:
    // the owner reads and writes, nobody else does either.
    EXPECT_EQ(fs::status(key).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
    // A second keygen must not destroy the key in use.
    EXPECT_NE(Ypack({"keygen", key}), 0);
    EXPECT_EQ(YDownloadSignature::Trim(ReadFile(key)), privateKey);

    const std::string description = Path("description.xml");
    // The unnamed stream is destroyed at the end of the statement, which flushes and closes the
    // file before ypack opens it. The other files written this way rely on the same thing.
    std::ofstream(description) << "<Description ID=\"Product\"><Mirror>http://m/files</Mirror></Description>";
    ASSERT_EQ(Ypack({"setkey", description, key + ".pub"}), 0) << ReadFile(Path("ypack.out"));
    YXmlItem loaded;
    loaded.LoadFromFileZLibOrPlain(YString::FromUtf8(description));
    EXPECT_EQ(loaded.GetAttribute("publickey", "").ToStdUtf8(), publicKey);
    EXPECT_EQ(loaded.GetAttribute("ID", "").ToStdUtf8(), "Product");
    // Mirror is the one child written above, so setting the key must neither lose it nor add an
    // item of its own.
    EXPECT_EQ(loaded.GetSubItemCount(), 1);

    const std::string index = Path("INDEX.ZIP");
    // The explicit length keeps bytes that are not text: 20 for the tag, one each for the line
    // end, \x01 and \xff, and the literal's closing zero byte make 24. Signing must cover them
    // all, since Verify() below gets the whole file.
    std::ofstream(index, std::ios::binary) << std::string("<Download Size=\"0\"/>\n\x01\xff", 24);
    ASSERT_EQ(Ypack({"sign", index, key}), 0) << ReadFile(Path("ypack.out"));
    const std::string bytes = ReadFile(index);
    const std::string signature = ReadFile(index + ".sig");
    EXPECT_EQ(signature.back(), '\n');
    EXPECT_TRUE(YDownloadSignature::Verify(publicKey, YDownloadSignature::Trim(signature), bytes.data(),
                                           bytes.size()));
}

TEST_F(YPackSigningTest, UnusableInputsAreRefused)
{
    std::ofstream(Path("not-a-key")) << "hello\n";
    std::ofstream(Path("index")) << "<Download/>";
    std::ofstream(Path("empty.xml")) << "";
    const std::string key = Path("k");
    ASSERT_EQ(Ypack({"keygen", key}), 0);
    struct Case
    {
        const char* label;
        std::vector<std::string> arguments;
    };
    // Each row has one thing wrong and leaves the rest usable, so a refusal points at that thing.
    // The key made above is valid for the rows that need one.
    const Case cases[] = {
        {"sign with no key", {"sign", Path("index"), Path("not-a-key")}},
        {"sign a missing index", {"sign", Path("missing"), key}},
        {"setkey with no key", {"setkey", Path("index"), Path("not-a-key")}},
        {"setkey on no description", {"setkey", Path("empty.xml"), key + ".pub"}},
        {"keygen without a file", {"keygen"}},
    };
    for (const Case& c : cases) {
        EXPECT_NE(Ypack(c.arguments), 0) << c.label;
        // A refused command must not leave a signature beside the index.
        EXPECT_FALSE(fs::exists(Path("index.sig"))) << c.label;
    }
}

// The "publickey" of the definition packed into "setup.dat" or a program, empty when it has none.
std::string PackedKey(const std::string& packed)
{
    // Declared before the library, so it is destroyed after it and the library never outlives the
    // stream it was opened on.
    YSfx payload(YString::FromUtf8(packed));
    YLargeResourceLibrary library;
    if (payload.IsOpen()) {
        library.Open(payload);
    } else {
        // No payload was found in the file, so the file as a whole is the library, as with
        // "setup.dat". The library's own stream is used, which lives as long as the library.
        library.GetOwnFileStream().Open(YString::FromUtf8(packed), YStdFileStream::OpenRead);
        library.Open(library.GetOwnFileStream());
    }
    return library.GetIndexRoot().GetAttribute("publickey", "").ToStdUtf8();
}

TEST_F(YPackSigningTest, PackedDefinitionsCarryThePublisherKeyUnlessToldNot)
{
    fs::create_directories(Path("src"));
    std::ofstream(Path("src/readme.txt")) << "hello";
    std::ofstream(Path("install.xml"))
        << "<install name=\"Demo\"><files destination=\"{destination}\"><file name=\"readme.txt\" "
           "op=\"create\"/></files></install>";
    std::ofstream(Path("other.xml")) << "<install name=\"Demo\" publickey=\"" << std::string(64, 'a')
                                     << "\"><files destination=\"{destination}\"/></install>";
    ASSERT_EQ(Ypack({"keygen", Path("named.key")}), 0);
    // Without a key file named, the user's own is made once and used from then on.
    const std::string own = m_sandbox.Home() + "/.config/ypack/publisher.key";
    struct Case
    {
        const char* label;
        std::vector<std::string> options;
        std::string definition;
        int status;
        std::string key; // the public key file whose key the definition carries; empty: none
        std::string said;
    };
    // The order of the rows matters: the first has to run while the user has no key yet, and the
    // second expects the key that the first one left.
    const Case cases[] = {
        {"the user's key, made", {}, "install.xml", 0, own + ".pub", "made a new publisher key"},
        {"the user's key again", {}, "install.xml", 0, own + ".pub", ""},
        {"a named key", {"--key", Path("named.key")}, "install.xml", 0, Path("named.key.pub"), ""},
        {"unsigned", {"--unsigned"}, "install.xml", 0, "", ""},
        {"a definition with another key", {"--key", Path("named.key")}, "other.xml", 1, "", "another public key"},
        {"both options", {"--unsigned", "--key", Path("named.key")}, "install.xml", 2, "", "--unsigned"},
    };
    for (const Case& c : cases) {
        for (const char* verb : {"dat", "pack"}) {
            fs::remove_all(Path("out"));
            std::vector<std::string> arguments = {verb};
            if (std::string(verb) == "pack") {
                // The output of "pack" is a file inside this folder, and "pack" refuses a folder
                // that doesn't exist. For "dat" the output is the folder itself, which is left for
                // ypack to make.
                fs::create_directories(Path("out"));
                arguments.insert(arguments.end(), {"--program", YpackPath});
            }
            arguments.insert(arguments.end(), c.options.begin(), c.options.end());
            const std::string output = std::string(verb) == "dat" ? Path("out") : Path("out/setup");
            arguments.insert(arguments.end(), {Path(c.definition), Path("src"), output});
            EXPECT_EQ(Ypack(arguments), c.status) << c.label << ", " << verb;
            const std::string said = ReadFile(Path("ypack.out"));
            EXPECT_EQ(said.find(c.said) != std::string::npos, true) << c.label << ", " << verb << ": " << said;
            const std::string container = std::string(verb) == "dat" ? Path("out/setup.dat") : output;
            // Refused runs stop here, as there is no definition to read. A run that reports
            // success but leaves no container fails the check inside.
            if (c.status != 0 || !fs::exists(container)) {
                EXPECT_NE(c.status, 0) << c.label << ", " << verb << ": nothing packed";
                continue;
            }
            // The key file is read only after the run, because the user's own key doesn't exist
            // until the first run has made it.
            const std::string expected = c.key.empty() ? "" : YDownloadSignature::Trim(ReadFile(c.key));
            EXPECT_EQ(PackedKey(container), expected) << c.label << ", " << verb;
            // Only the first run makes the key.
            if (std::string(c.label) == "the user's key, made")
                break;
        }
    }
    EXPECT_EQ(fs::status(own).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
}

TEST_F(YPackSigningTest, DigestPrintsTheSha256OfThePackageAsSha256sumDoes)
{
    const std::string package = Path("fix.ypk");
    std::ofstream(package, std::ios::binary) << std::string("package\x00\xff bytes", 16);
    ASSERT_EQ(Ypack({"digest", package}), 0);
    const std::string command = "sha256sum " + Quote(package) + " >" + Quote(Path("sum.out"));
    ASSERT_EQ(std::system(command.c_str()), 0);
    const std::string sum = ReadFile(Path("sum.out"));
    // sha256sum prints 64 hex digits and then the file name, so only the digits are compared. This
    // has to come before the next run, which overwrites "ypack.out".
    EXPECT_EQ(ReadFile(Path("ypack.out")), sum.substr(0, 64) + "\n");
    EXPECT_NE(Ypack({"digest", Path("missing")}), 0);
}

TEST_F(YPackSigningTest, PackingIntoAMissingFolderSaysThatTheFolderIsMissing)
{
    fs::create_directories(Path("files"));
    std::ofstream(Path("files/readme.txt")) << "hello";
    std::ofstream(Path("install.xml"))
        << "<install name=\"Demo\"><files enabled=\"1\" destination=\"{programfiles}/Demo\"><file "
           "name=\"readme.txt\" op=\"create\"/></files></install>";
    const std::string output = Path("no such folder/my-setup");
    EXPECT_NE(Ypack({"pack", "--unsigned", Path("install.xml"), Path("files"), output}), 0);
    std::string expected = IoTexts::FileFolderMissing;
    // Builds the message from the program's own text, so a new wording doesn't break the test.
    // Both placeholders must stay in it: if one is gone, find() gives npos and replace() throws.
    expected.replace(expected.find("{0}"), 3, output);
    expected.replace(expected.find("{1}"), 3, Path("no such folder"));
    EXPECT_NE(ReadFile(Path("ypack.out")).find(expected), std::string::npos) << ReadFile(Path("ypack.out"));
    // The refusal must also leave the folder unmade.
    EXPECT_FALSE(fs::exists(Path("no such folder")));
}

} // namespace
