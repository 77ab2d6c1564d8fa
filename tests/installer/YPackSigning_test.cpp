// The packer's publisher keys: key pairs, the key in a description, signatures of an index that
// the downloader's check accepts.
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "installer/YDownloadSignature.h"
#include "support/SystemSandbox.h"
#include "xml/YXmlItem.h"

namespace {

namespace fs = std::filesystem;

#ifdef Y_YPACK_PATH
const char* const YpackPath = Y_YPACK_PATH;
#else
const char* const YpackPath = nullptr;
#endif

std::string Quote(const std::string& text)
{
    std::string quoted = "'";
    for (char ch : text)
        quoted += ch == '\'' ? std::string("'\\''") : std::string(1, ch);
    return quoted + "'";
}

std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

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
    EXPECT_EQ(fs::status(key).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
    // A second keygen must not destroy the key in use.
    EXPECT_NE(Ypack({"keygen", key}), 0);
    EXPECT_EQ(YDownloadSignature::Trim(ReadFile(key)), privateKey);

    const std::string description = Path("description.xml");
    std::ofstream(description) << "<Description ID=\"Product\"><Mirror>http://m/files</Mirror></Description>";
    ASSERT_EQ(Ypack({"setkey", description, key + ".pub"}), 0) << ReadFile(Path("ypack.out"));
    YXmlItem loaded;
    loaded.LoadFromFileZLibOrPlain(YString::FromUtf8(description));
    EXPECT_EQ(loaded.GetAttribute("publickey", "").ToStdUtf8(), publicKey);
    EXPECT_EQ(loaded.GetAttribute("ID", "").ToStdUtf8(), "Product");
    EXPECT_EQ(loaded.GetSubItemCount(), 1);

    const std::string index = Path("INDEX.ZIP");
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
    const Case cases[] = {
        {"sign with no key", {"sign", Path("index"), Path("not-a-key")}},
        {"sign a missing index", {"sign", Path("missing"), key}},
        {"setkey with no key", {"setkey", Path("index"), Path("not-a-key")}},
        {"setkey on no description", {"setkey", Path("empty.xml"), key + ".pub"}},
        {"keygen without a file", {"keygen"}},
    };
    for (const Case& c : cases) {
        EXPECT_NE(Ypack(c.arguments), 0) << c.label;
        EXPECT_FALSE(fs::exists(Path("index.sig"))) << c.label;
    }
}

} // namespace
