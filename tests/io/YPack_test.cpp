// The packer program: a folder of varied files packed into a program and extracted again
// through the system's own reader, "setup.dat", resource files, and its errors.
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <sys/wait.h>

#include <gtest/gtest.h>

#include "CompressionTestSupport.h"
#include "ContainerTestSupport.h"
#include "StreamTestSupport.h"
#include "io/IoTexts.h"
#include "io/YLargeResourceLibrary.h"
#include "io/YMD5Stream.h"
#include "io/YResourceLibrary.h"
#include "io/YSfx.h"

namespace {

using containertest::ReadAll;
using streamtest::Bytes;
using streamtest::BytesOf;

#ifdef Y_YPACK_PATH
const char* const YpackPath = Y_YPACK_PATH;
#else
// Without a path from the build, the fixture skips its tests instead of failing them.
const char* const YpackPath = nullptr;
#endif

// The status is the program's exit code, or -1 if it did not end by a normal exit.
struct Outcome
{
    int status;
    std::string out;
    std::string err;
};

// Makes one shell word of any text. A quote inside closes the quoted part, adds an escaped quote
// and opens it again: it's becomes 'it'\''s'.
std::string Quote(const std::string& text)
{
    std::string quoted = "'";
    for (char ch : text)
        quoted += ch == '\'' ? std::string("'\\''") : std::string(1, ch);
    return quoted + "'";
}

std::string Text(const Bytes& bytes)
{
    return std::string(bytes.begin(), bytes.end());
}

class YPackTest : public ::testing::Test
{
protected:
    // A skip in SetUp keeps the test body from running, so Run can count on a path that is not
    // null.
    void SetUp() override
    {
        if (YpackPath == nullptr)
            GTEST_SKIP() << "the build does not name the ypack program";
    }

    // Starts the packer through the shell, waits for it and returns its exit code with both
    // outputs. Each argument is quoted, so spaces and non-ASCII names arrive unchanged.
    Outcome Run(const std::vector<std::string>& arguments)
    {
        // A publisher key that the packer makes goes into the test's own folder.
        std::string command = "XDG_CONFIG_HOME=" + Quote(folder.Path("config")) + " " + Quote(YpackPath);
        for (const std::string& argument : arguments)
            command += " " + Quote(argument);
        // Both output files are overwritten by the next run, so their content is read into the
        // Outcome before returning.
        const std::string out = folder.Path("ypack.out");
        const std::string err = folder.Path("ypack.err");
        // The result is a wait status, not an exit code, and has to be taken apart with the macros
        // on the next line.
        const int status = std::system((command + " >" + Quote(out) + " 2>" + Quote(err)).c_str());
        return Outcome{WIFEXITED(status) ? WEXITSTATUS(status) : -1, Text(streamtest::ReadFile(out)),
                       Text(streamtest::ReadFile(err))};
    }

    // Creates missing parent folders first, so a test can name nested files directly. The relative
    // name is taken as UTF-8.
    void Write(const std::string& relative, const Bytes& bytes)
    {
        const std::filesystem::path path = std::filesystem::u8path(folder.Path(relative));
        std::filesystem::create_directories(path.parent_path());
        streamtest::WriteFile(path.string(), bytes);
    }

    // The test framework builds a new fixture for each test, so no test sees the files of another.
    streamtest::TempFolder folder;
};

// The source folder: empty, large, nested and non-ASCII names, a file two groups share, a licence.
const std::map<std::string, Bytes>& SourceFiles()
{
    // Built on first use and then shared, since the large file is costly to make. The map sorts
    // its names, so its order is not the order of the listing.
    static const std::map<std::string, Bytes> files = [] {
        // 3,145,728 bytes of pattern followed by 200,004 bytes of text make 3,345,732 bytes, with
        // one long run of equal bytes near the end.
        Bytes large = streamtest::Pattern(3 << 20);
        const Bytes text = BytesOf(std::string(200000, 'a') + "tail");
        large.insert(large.end(), text.begin(), text.end());
        return std::map<std::string, Bytes>{
            {"licence.txt", BytesOf("Use it well.\n")},
            {"empty.txt", {}},
            {"large.bin", large},
            {"Ünïcödé файл.txt", BytesOf("grüße, привет\n")},
            {"nested/deeper/notes.txt", BytesOf("notes\n")},
            {"nested/日本/データ.dat", streamtest::Pattern(1234)},
            {"shared/readme.txt", BytesOf("read me\n")},
        };
    }();
    return files;
}

// Paths are put together from "src" and the enclosing "dir" elements. "gone.txt" is only deleted
// on installation, so it has no source file and must not be asked for. Two groups read the same
// file from "shared".
const char* const Definition = R"(<?xml version="1.0" encoding="utf-8"?>
<install name="Round Trip">
	<licence name="licence.txt" agreetext="I agree"/>
	<files name="Main" destination="{programfiles}/RoundTrip">
		<file name="empty.txt" op="create"/>
		<file name="large.bin" op="create"/>
		<file name="Ünïcödé файл.txt" op="create"/>
		<file name="gone.txt" op="delete"/>
		<dir name="nested" op="create">
			<dir name="deeper" op="create">
				<file name="notes.txt" op="update"/>
			</dir>
			<dir name="日本" op="create">
				<file name="データ.dat" op="create"/>
			</dir>
		</dir>
	</files>
	<files name="Docs" src="shared" destination="{programfiles}/RoundTrip/doc">
		<file name="readme.txt" op="create"/>
	</files>
	<files name="More docs" src="shared" destination="{programfiles}/RoundTrip/more">
		<file name="readme.txt" op="create"/>
	</files>
</install>
)";

// The licence comes first, then the files in the order of the definition. The shared file appears
// twice, once for each group, and "gone.txt" not at all.
std::string ExpectedListing()
{
    const char* order[] = {"licence.txt",
                           "empty.txt",
                           "large.bin",
                           "Ünïcödé файл.txt",
                           "nested/deeper/notes.txt",
                           "nested/日本/データ.dat",
                           "shared/readme.txt",
                           "shared/readme.txt"};
    std::string listing;
    // One line is the name, a tab and the unpacked size, for example 1234 for the last file below
    // "nested".
    for (const char* name : order)
        listing += std::string(name) + "\t" + std::to_string(SourceFiles().at(name).size()) + "\n";
    return listing;
}

// Compares contents at their paths relative to the source folder, so both groups lead to the one
// "shared/readme.txt".
void ExpectExtracted(const std::string& outputFolder, const std::string& label)
{
    for (const auto& [name, bytes] : SourceFiles())
        EXPECT_EQ(streamtest::ReadFile(outputFolder + "/" + name), bytes) << label << ": " << name;
    EXPECT_FALSE(std::filesystem::exists(outputFolder + "/gone.txt")) << label;
}

// Packs, inspects the result with the library classes, then lists, extracts and packs again with
// the program, so writer and reader are checked against each other as well as on their own.
TEST_F(YPackTest, PacksAProgramAndExtractsIdenticalFiles)
{
    for (const auto& [name, bytes] : SourceFiles())
        Write("source/" + name, bytes);
    Write("install.xml", BytesOf(Definition));
    // The packer does not run the stub, so any bytes will do.
    const Bytes stub = BytesOf("#!/bin/sh\necho stub\n");
    Write("stub", stub);

    Outcome packed = Run({"pack", "--program", folder.Path("stub"), folder.Path("install.xml"),
                          folder.Path("source"), folder.Path("setup")});
    ASSERT_EQ(packed.status, 0) << packed.err;
    struct stat info;
    ASSERT_EQ(stat(folder.Path("setup").c_str(), &info), 0);
    // The mask drops the file type bits; what remains must let everyone run the program but only
    // the owner change it.
    EXPECT_EQ(info.st_mode & 0777, 0755u);

    // The program is the stub followed by a payload with flags 7 that the system's reader opens.
    const Bytes program = streamtest::ReadFile(folder.Path("setup"));
    // Stops the test here if the file is too short, because the iterators and indexes below would
    // otherwise leave the buffer.
    ASSERT_GT(program.size(), stub.size() + 16 + 28);
    EXPECT_EQ(Bytes(program.begin(), program.begin() + stub.size()), stub);
    // The flags are the four bytes just before the last 16 bytes of the program.
    const size_t flagsAt = program.size() - 16 - 4;
    // Joining the bytes with OR gives 7 only if no bit above the lowest three is set in any of
    // them, whatever the byte order.
    EXPECT_EQ(program[flagsAt] | program[flagsAt + 1] | program[flagsAt + 2] | program[flagsAt + 3], 7);
    {
        YSfx sfx(YString::FromUtf8(folder.Path("setup")));
        ASSERT_TRUE(sfx.IsOpen());
        EXPECT_EQ(ReadAll(*sfx.OpenExecutablePart()), stub);
        // Declared after sfx, from which it is opened, so it is destroyed first.
        YLargeResourceLibrary library;
        library.Open(sfx);
        EXPECT_EQ(library.GetIndexRoot().GetAttribute("name", "").ToStdUtf8(), "Round Trip");
        EXPECT_TRUE(library.AreFilesCompressed() && library.IsBZip2());
    }

    Outcome listed = Run({"list", folder.Path("setup")});
    ASSERT_EQ(listed.status, 0) << listed.err;
    EXPECT_EQ(listed.out, ExpectedListing());

    Outcome extracted = Run({"extract", folder.Path("setup"), folder.Path("out")});
    ASSERT_EQ(extracted.status, 0) << extracted.err;
    ExpectExtracted(folder.Path("out"), "extracted from the program");

    // Packing onto a program that already carries a payload keeps its executable part alone.
    Outcome repacked = Run({"pack", "--program", folder.Path("setup"), folder.Path("install.xml"),
                            folder.Path("source"), folder.Path("setup2")});
    ASSERT_EQ(repacked.status, 0) << repacked.err;
    // Had the old payload been kept as part of the program, the new file would be longer. Equality
    // also demands that the same input packs to the same bytes, so nothing that varies from run to
    // run may enter the output.
    EXPECT_EQ(streamtest::ReadFile(folder.Path("setup2")), program);
}

TEST_F(YPackTest, WritesSetupDatWithItsChecksum)
{
    for (const auto& [name, bytes] : SourceFiles())
        Write("source/" + name, bytes);
    Write("install.xml", BytesOf(Definition));
    Outcome dat = Run({"dat", folder.Path("install.xml"), folder.Path("source"), folder.Path("dist")});
    ASSERT_EQ(dat.status, 0) << dat.err;

    const Bytes setupDat = streamtest::ReadFile(folder.Path("dist/setup.dat"));
    YMD5Stream md5;
    // The length is a 32-bit number, which is ample for the few MiB packed here.
    md5.Write(setupDat.data(), static_cast<int32_t>(setupDat.size()));
    // The digest is complete only after Finish, so its text must not be read earlier.
    md5.Finish();
    // The checksum file holds the digest text and one line break, with no file name behind it.
    EXPECT_EQ(Text(streamtest::ReadFile(folder.Path("dist/setup.dat.md5"))),
              md5.GetDigestText().ToStdUtf8() + "\n");

    Outcome listed = Run({"list", folder.Path("dist/setup.dat")});
    ASSERT_EQ(listed.status, 0) << listed.err;
    EXPECT_EQ(listed.out, ExpectedListing());
    Outcome extracted = Run({"extract", folder.Path("dist/setup.dat"), folder.Path("out")});
    ASSERT_EQ(extracted.status, 0) << extracted.err;
    ExpectExtracted(folder.Path("out"), "extracted from setup.dat");
}

TEST_F(YPackTest, BuildsListsAndExtractsResourceFiles)
{
    const Bytes plain = streamtest::Pattern(500);
    const Bytes picture = BytesOf(std::string(4000, 'p'));
    Write("res/a.bin", plain);
    Write("res/images/picture.tga", picture);
    // "a.bin" has no "src", so its id also names the file; the picture is found through "src" and
    // stored compressed. The "xresource" element is no entry, which is why the count below is 2.
    Write("index.xml",
          BytesOf("<solution><resources><resource id=\"a.bin\"/>"
                  "<resourcepicture id=\"picture\" src=\"images/picture.tga\" compressed=\"1\" hotx=\"2\"/>"
                  "<xresource id=\"ignored\"/></resources></solution>"));
    // Both rounds write to the same files, so the second also shows that existing output is
    // replaced.
    for (bool plainIndex : {false, true}) {
        const std::string label = plainIndex ? "plain index" : "zlib index";
        std::vector<std::string> arguments = {"res", "build", folder.Path("index.xml"), folder.Path("res"),
                                              folder.Path("lib.yrf")};
        // Position 2 puts the option behind "res" and "build" and ahead of the paths.
        if (plainIndex)
            arguments.insert(arguments.begin() + 2, "--plain-index");
        Outcome built = Run(arguments);
        ASSERT_EQ(built.status, 0) << built.err;
        const Bytes file = streamtest::ReadFile(folder.Path("lib.yrf"));
        ASSERT_GT(file.size(), 12u);
        // Byte 12 is the first after the header. A plain index begins with the "<" of its XML, a
        // compressed one with 0x78, the usual first byte of a zlib stream.
        EXPECT_EQ(file[12], plainIndex ? '<' : 0x78) << label;

        YResourceLibrary library;
        library.LoadFromFile(YString::FromUtf8(folder.Path("lib.yrf")));
        ASSERT_EQ(library.GetCount(), 2) << label;
        EXPECT_EQ(ReadAll(library.FindResource("a.bin").GetMemoryStream()), plain) << label;
        YResource& resource = library.FindResource("picture");
        EXPECT_TRUE(resource.IsCompressed()) << label;
        // OpenContent gives the unpacked bytes, whereas the size in the view, used for the listing
        // below, is that of the stored, compressed ones.
        EXPECT_EQ(ReadAll(resource.OpenContent()), picture) << label;
        EXPECT_EQ(resource.GetElement()->GetAttribute("hotx", "").ToStdUtf8(), "2") << label;

        Outcome listed = Run({"res", "list", folder.Path("lib.yrf")});
        ASSERT_EQ(listed.status, 0) << listed.err;
        // A compressed entry is listed with its stored size and a third column; a plain one has
        // just two columns.
        EXPECT_EQ(listed.out,
                  "a.bin\t500\npicture\t" + std::to_string(resource.GetView().GetSize()) + "\tcompressed\n")
            << label;
        Outcome extracted = Run({"res", "extract", folder.Path("lib.yrf"), folder.Path("resout")});
        ASSERT_EQ(extracted.status, 0) << extracted.err;
        EXPECT_EQ(streamtest::ReadFile(folder.Path("resout/a.bin")), plain) << label;
        // The file is named after the id, not after "src", so it has neither the "images" folder
        // nor an extension.
        EXPECT_EQ(streamtest::ReadFile(folder.Path("resout/picture")), picture) << label;
    }
}

// Each row runs the packer once and looks for a part of its error text. Exit code 1 stands for a
// job that failed, 2 for a command line that was not understood.
TEST_F(YPackTest, ClearErrors)
{
    Write("source/present.txt", BytesOf("here"));
    Write("stub", BytesOf("stub program"));
    // Long enough that the refusal must come from the content; the 12 bytes of "stub" cover the
    // file that is too short.
    Write("plain.txt", BytesOf("no container in here, only some text that is long enough"));
    Write("missing.xml", BytesOf("<install name=\"x\"><files><file name=\"present.txt\" op=\"create\"/>"
                                 "<file name=\"absent.txt\" op=\"create\"/></files></install>"));
    // Seen from the source folder, "../stub" does exist, so the refusal has to come from the name
    // and not from a missing file.
    Write("escape.xml",
          BytesOf("<install name=\"x\"><files><file name=\"../stub\" op=\"create\"/></files></install>"));
    Write("good.xml",
          BytesOf("<install name=\"x\"><files><file name=\"present.txt\" op=\"create\"/></files></install>"));
    // A container whose index names a file outside the output folder.
    containertest::ContainerBuilder builder(7);
    // Store returns where the bytes begin, which the index needs as "filestart".
    const int64_t start = builder.Store(BytesOf("evil"));
    Write("evil.dat", builder.Finish("<install><files><file name=\"../evil.txt\" op=\"create\" filestart=\"" +
                                     std::to_string(start) + "\" filesize=\"4\"/></files></install>"));

    struct Case
    {
        const char* label;
        std::vector<std::string> arguments;
        int status;
        std::string message;
    };
    const std::string stub = folder.Path("stub");
    // "plain.txt" is a regular file, so the rows with a path below it fail when a folder is to be
    // created there.
    const Case cases[] = {
        {"missing file named by the definition",
         {"pack", "--program", stub, folder.Path("missing.xml"), folder.Path("source"), folder.Path("out1")},
         1,
         "absent.txt"},
        {"definition that escapes the folder",
         {"pack", "--program", stub, folder.Path("escape.xml"), folder.Path("source"), folder.Path("out2")},
         1,
         "is not a safe file name"},
        {"unreadable definition",
         {"pack", "--program", stub, folder.Path("nothing.xml"), folder.Path("source"), folder.Path("out3")},
         1,
         "cannot read the definition"},
        {"unreadable program",
         {"pack", "--program", folder.Path("no-program"), folder.Path("good.xml"), folder.Path("source"),
          folder.Path("out4")},
         1,
         "cannot read the program"},
        {"unwritable output",
         {"pack", "--program", stub, folder.Path("good.xml"), folder.Path("source"),
          folder.Path("plain.txt/sub/out")},
         1,
         "cannot write"},
        {"unwritable dat folder",
         {"dat", folder.Path("good.xml"), folder.Path("source"), folder.Path("plain.txt/dist")},
         1,
         "cannot create folder"},
        {"file without a container", {"list", folder.Path("plain.txt")}, 1, "holds no container"},
        {"tiny file without a container", {"list", folder.Path("stub")}, 1, "holds no container"},
        {"missing input", {"extract", folder.Path("nothing.dat"), folder.Path("x")}, 1, "cannot read"},
        {"index name outside the output folder",
         {"extract", folder.Path("evil.dat"), folder.Path("evil-out")},
         1,
         "is not a safe file name"},
        {"no verb", {}, 2, "usage"},
        {"unknown option", {"list", "--fast", folder.Path("plain.txt")}, 2, "unknown option"},
    };
    for (const Case& test : cases) {
        Outcome outcome = Run(test.arguments);
        EXPECT_EQ(outcome.status, test.status) << test.label << ": " << outcome.err;
        EXPECT_NE(outcome.err.find(test.message), std::string::npos) << test.label << ": " << outcome.err;
    }
    // A refused definition must leave no output, not even an unfinished one.
    EXPECT_FALSE(std::filesystem::exists(folder.Path("out1")));
    // This is where "../evil.txt" would land when resolved from "evil-out".
    EXPECT_FALSE(std::filesystem::exists(folder.Path("evil.txt")));
}

// The files below a folder, by relative path; an absent folder has none.
std::vector<std::string> FilesBelow(const std::string& path)
{
    std::vector<std::string> found;
    // The iterator throws on a path that does not exist, so that case is answered first.
    if (!std::filesystem::exists(path))
        return found;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(path)) {
        // Folders do not count, so an empty output folder left after a failure is accepted. The
        // order of the names is unspecified; the tests here only compare with an empty list.
        if (!entry.is_directory())
            found.push_back(std::filesystem::relative(entry.path(), path).string());
    }
    return found;
}

// Start and size are texts and not numbers, so that a test can write values such as "abc" into the
// index.
std::string OneFileIndex(const std::string& name, const std::string& start, const std::string& size)
{
    return "<install><files><file name=\"" + name + "\" op=\"create\" filestart=\"" + start +
           "\" filesize=\"" + size + "\"/></files></install>";
}

// Each row has an intact container around an index that does not fit the stored bytes. Extraction
// must fail with the given message and take back whatever it had already written.
TEST_F(YPackTest, DamagedContainersAreRefusedAndLeaveNoFile)
{
    const Bytes text = compressiontest::Compressible(5000);
    struct Case
    {
        const char* label;
        uint32_t flags;
        Bytes stored;
        std::string start;
        std::string size;
        std::string message;
    };
    const std::string corrupt = IoTexts::ResourceLibraryCorrupt;
    const Bytes zeros(2 << 20, 0);
    // The stored text has 5000 bytes. A start of 5001 is refused even with size 0, a size of 5001
    // asks for one byte too many, and 4999 is one less than the stream yields.
    const Case cases[] = {
        {"filesize that is no number", 7, text, "0", "abc", corrupt},
        {"filestart that is no number", 7, text, "start", "5000", corrupt},
        {"filestart beyond the stored files", 0, text, "5001", "0", corrupt},
        {"stored file longer than the container holds", 0, text, "0", "5001", corrupt},
        {"stream that gives more than filesize", 7, text, "0", "4999", corrupt},
        // 2 MiB of zeros where 3 MiB are announced: the first MiB pieces were written before.
        {"zlib stream that ends before filesize", 3, zeros, "0", std::to_string(3 << 20),
         IoTexts::IncompleteRead},
    };
    for (const Case& test : cases) {
        containertest::ContainerBuilder builder(test.flags);
        builder.Store(test.stored);
        Write("bad.dat", builder.Finish(OneFileIndex("a.txt", test.start, test.size)));
        // The position in the table, from 0 to 5, gives each row its own folder, so a file left by
        // one row cannot be blamed on another.
        const std::string out = folder.Path(std::string("out-") + std::to_string(&test - cases));
        Outcome extracted = Run({"extract", folder.Path("bad.dat"), out});
        EXPECT_EQ(extracted.status, 1) << test.label;
        EXPECT_NE(extracted.err.find(test.message), std::string::npos) << test.label << ": " << extracted.err;
        EXPECT_EQ(FilesBelow(out), std::vector<std::string>{}) << test.label;
        // The zlib row expects another message and is not listed.
        if (test.message == corrupt) {
            Outcome listed = Run({"list", folder.Path("bad.dat")});
            // Listing looks at the index without unpacking, so it cannot notice that the stream
            // yields more than 4999 bytes and succeeds. The other values are wrong in the index
            // itself and fail here too.
            EXPECT_EQ(listed.status, test.size == "4999" ? 0 : 1) << test.label << ": " << listed.out;
        }
    }
}

// A flipped bit may go unnoticed only if the extracted file is still identical; otherwise the
// packer must fail and leave no file.
TEST_F(YPackTest, FlippedBitsAreRefusedOrChangeNothing)
{
    // A sample of single-bit flips over a bzip2 entry, a zlib entry and the index with its
    // digest; the full sweep is the container's own test.
    const Bytes content = compressiontest::Compressible(3000);
    for (uint32_t flags : {7u, 3u}) {
        containertest::ContainerBuilder builder(flags);
        builder.Store(content);
        const Bytes good = builder.Finish(OneFileIndex("a.txt", "0", std::to_string(content.size())));
        // Reads the low two bytes of the index length, low byte first, which is enough for an
        // index below 65,536 bytes.
        const size_t indexSize = good[good.size() - 12] | (good[good.size() - 11] << 8);
        // The container is the stored entry, the index and 28 closing bytes, so this is where the
        // entry ends.
        const size_t storedEnd = good.size() - 28 - indexSize;
        int refused = 0;
        int runs = 0;
        // The last 12 bytes, where the index length begins, stay untouched. Both steps are odd, so
        // the place within the byte changes too: bit 3 is in byte 0, the next, 814, is bit 6 of
        // byte 101. Counting in the loop header includes the rounds that end with continue.
        for (size_t bit = 3; bit < (good.size() - 12) * 8; bit += (bit / 8 < storedEnd ? 811 : 541), ++runs) {
            Bytes bad = good;
            bad[bit / 8] ^= static_cast<uint8_t>(1u << (bit % 8));
            Write("flipped.dat", bad);
            // A folder for each flip keeps an earlier success from looking like a leftover of this
            // one.
            const std::string out = folder.Path("flip-" + std::to_string(flags) + "-" + std::to_string(bit));
            Outcome extracted = Run({"extract", folder.Path("flipped.dat"), out});
            const std::string label = "flags " + std::to_string(flags) + ", bit " + std::to_string(bit) +
                                      (bit / 8 < storedEnd ? " of the entry" : " of the index");
            if (extracted.status == 0) {
                EXPECT_EQ(streamtest::ReadFile(out + "/a.txt"), content) << label;
                continue;
            }
            ++refused;
            EXPECT_EQ(FilesBelow(out), std::vector<std::string>{}) << label << ": " << extracted.err;
        }
        // At least nine in ten flips must be refused: 18 of 20 pass as 180 against 180, 17 would
        // fail. This keeps the test from passing when damage mostly goes unnoticed.
        EXPECT_GE(refused * 10, runs * 9) << "flags " << flags << ": " << refused << " of " << runs;
    }
}

TEST_F(YPackTest, OneNameTwiceInAGroupIsNotPacked)
{
    Write("source/a.txt", BytesOf("a"));
    Write("source/d/a.txt", BytesOf("d"));
    Write("stub", BytesOf("stub program"));
    struct Case
    {
        const char* label;
        std::string files;
    };
    // In the second row the backslash counts as a separator, so "d\a.txt" and "a.txt" inside "d"
    // are the same file. Both files exist in the source folder, so only the repetition can be the
    // reason for the refusal.
    const Case cases[] = {
        {"one file twice", "<file name=\"a.txt\" op=\"create\"/><file name=\"a.txt\" op=\"update\"/>"},
        {"a folder's file and a path through it",
         "<dir name=\"d\" op=\"create\"><file name=\"a.txt\" op=\"create\"/></dir>"
         "<file name=\"d\\a.txt\" op=\"create\"/>"},
    };
    for (const Case& test : cases) {
        Write("twice.xml", BytesOf("<install name=\"x\"><files>" + test.files + "</files></install>"));
        Outcome packed = Run({"pack", "--program", folder.Path("stub"), folder.Path("twice.xml"),
                              folder.Path("source"), folder.Path("twice")});
        EXPECT_EQ(packed.status, 1) << test.label;
        // Named with its line, as the other refusals of a definition are.
        EXPECT_NE(packed.err.find("twice.xml:1: <file>: the file \""), std::string::npos)
            << test.label << ": " << packed.err;
        EXPECT_NE(packed.err.find("\" is listed on line 1 too"), std::string::npos) << test.label << ": " << packed.err;
        EXPECT_FALSE(std::filesystem::exists(folder.Path("twice"))) << test.label;
    }
}

TEST_F(YPackTest, AResourceThatFailsLeavesNoFile)
{
    // A resource file by hand: a compressed entry whose stream is cut in the middle.
    const Bytes whole = containertest::Compress(compressiontest::Compressible(300000), false);
    // Half of the stream begins properly and breaks off later, so the failure comes while
    // unpacking and not on opening.
    const Bytes cut(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(whole.size() / 2));
    // The index gives the true length of the cut stream. It agrees with the file, and only
    // unpacking can reveal the damage.
    const std::string index = "<solution><resources><resource id=\"cut.bin\" offset=\"0\" size=\"" +
                              std::to_string(cut.size()) + "\" compressed=\"1\"/></resources></solution>";
    Bytes file;
    // The header is three little-endian numbers of four bytes: zero, the length of the index and
    // the length of the contents. The index follows as plain text, then the contents, to which
    // offset 0 refers.
    containertest::AppendLittle(file, 0, 4);
    containertest::AppendLittle(file, index.size(), 4);
    containertest::AppendLittle(file, cut.size(), 4);
    file.insert(file.end(), index.begin(), index.end());
    file.insert(file.end(), cut.begin(), cut.end());
    Write("cut.yrf", file);
    Outcome extracted = Run({"res", "extract", folder.Path("cut.yrf"), folder.Path("resout")});
    EXPECT_EQ(extracted.status, 1) << extracted.err;
    EXPECT_NE(extracted.err.find(IoTexts::InvalidCompressedContent), std::string::npos) << extracted.err;
    // Whatever was unpacked before the break must be removed again, so that no partial resource
    // looks complete.
    EXPECT_EQ(FilesBelow(folder.Path("resout")), std::vector<std::string>{});
}

} // namespace
