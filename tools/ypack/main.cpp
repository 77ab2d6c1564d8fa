// ypack: the build tool that makes installers. It packs a folder and an install definition
// into a container, appends it with the trailer to a copy of the setup program or writes
// "setup.dat", lists and extracts containers through the system's own reader, and builds
// resource files.
#include <cstdio>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "PackContainer.h"
#include "PackDefinitionCheck.h"
#include "PackEntries.h"
#include "PackPlatform.h"
#include "PackResources.h"
#include "PackSigning.h"
#include "core/YException.h"
#include "core/YFileInProgress.h"
#include "io/YAtomicFile.h"
#include "io/YFile.h"
#include "io/YMD5Stream.h"
#include "io/YSfx.h"
#include "io/YStdFileStream.h"
#include "xml/YXmlItem.h"

namespace {

// Turns one command line into one action and an exit status. Run takes the verb, strips the
// options out of the arguments and picks the action by the verb and the number of arguments left.
// Pack and Download share WriteProgramWithPayload and differ in the payload writer they hand it,
// while Dat puts the same kind of container into a file with its digest beside it. Failures travel
// as exceptions up to main, which prints them and returns 2 for a wrong command line and 1 for the
// rest.
constexpr int32_t CopyPiece = 1 << 20;

// Printed to standard output for help and to standard error after a UsageError. The verbs, options
// and argument counts here have to match what Run and Resources accept.
const char* const Usage =
    "usage:\n"
    "  ypack pack [--program PROGRAM] [--key KEYFILE | --unsigned] [--unchecked] DEFINITION FOLDER OUTPUT\n"
    "      packs the files that DEFINITION names (relative to FOLDER) and appends them with the\n"
    "      trailer to a copy of PROGRAM (default: the setup program beside ypack); the definition\n"
    "      gets the public key of KEYFILE (default: ypack/publisher.key in the user's configuration\n"
    "      folder, made when missing), so that the product installs only updates signed with it;\n"
    "      --unsigned leaves the key out. A definition that the installer would refuse or install\n"
    "      in the wrong place is refused, with the line and the element; --unchecked packs it as it\n"
    "      is, to try how an installer meets it\n"
    "  ypack download [--program PROGRAM] DESCRIPTION OUTPUT\n"
    "      appends a download description (plain or zlib-compressed XML) with the trailer to a\n"
    "      copy of PROGRAM: an installer that downloads the product from the mirrors it names\n"
    "  ypack dat [--key KEYFILE | --unsigned] [--unchecked] DEFINITION FOLDER OUTDIR\n"
    "      writes OUTDIR/setup.dat and OUTDIR/setup.dat.md5 instead\n"
    "  ypack list FILE             one line per stored file: its path, a tab, its size\n"
    "  ypack extract FILE OUTDIR   writes every stored file below OUTDIR\n"
    "      FILE is a container, \"setup.dat\" or a program with a payload\n"
    "  ypack res build [--plain-index] INDEX FOLDER OUTPUT\n"
    "      builds a resource file from the \"resource\" elements of INDEX (files by \"src\" or \"id\")\n"
    "  ypack res list FILE\n"
    "  ypack res extract FILE OUTDIR\n"
    "  ypack keygen KEYFILE        writes a new private key to KEYFILE and its public key to\n"
    "      KEYFILE.pub, for signed downloads\n"
    "  ypack setkey DESCRIPTION PUBFILE\n"
    "      puts the public key into a download description (written back as plain XML)\n"
    "  ypack sign INDEX KEYFILE    writes INDEX.sig, the signature of the download index or of\n"
    "      the update index\n"
    "  ypack digest FILE           prints the SHA-256 digest of an update package, the \"sha256\"\n"
    "      of its \"update\" element\n";

// A type of its own so that main can tell a wrong command line from a failed action and print the
// usage with it.
struct UsageError : std::runtime_error
{
    using std::runtime_error::runtime_error;
};

// The path arguments of the command line pass through here before an action sees them, so the
// actions work with normalised paths.
YString Path(const std::string& argument)
{
    return YFile::NormalizePath(YString::FromUtf8(argument));
}

// Copies the whole source into the target in large pieces.
void Copy(YStream& source, YStream& target)
{
    std::vector<uint8_t> buffer(CopyPiece);
    for (;;) {
        const int32_t got = source.Read(buffer.data(), CopyPiece);
        if (got > 0)
            target.Write(buffer.data(), got);
        // A piece that is not full marks the end, so a source must fill each piece until its data
        // runs out. 2.5 MiB take reads of 1, 1 and 0.5 MiB; exactly 1 MiB takes a second read that
        // gives 0 and writes nothing.
        if (got < CopyPiece)
            return;
    }
}

void LoadDefinition(YXmlItem& definition, const YString& path, const YString& folder, bool checked)
{
    try {
        definition.LoadFromFile(path);
    } catch (const YException& error) {
        // This call does not return, so the plain message below is for unchecked definitions only.
        if (checked)
            ypack::RefuseUnreadableDefinition(path, error.GetMessage().ToStdUtf8());
        throw std::runtime_error("cannot read the definition \"" + path.ToStdUtf8() +
                                 "\": " + error.GetMessage().ToStdUtf8());
    }
    // Refused here, not on the user's machine.
    if (checked)
        ypack::CheckDefinition(definition, path, folder);
}

// The output file as a whole, replaced only when it is complete.
std::unique_ptr<YAtomicFile> CreateOutput(const YString& path,
                                          YAtomicFile::Content content = YAtomicFile::Content::Data)
{
    // Restates the framework's exception with the output's path, so that the user sees which file
    // could not be made.
    try {
        return std::make_unique<YAtomicFile>(path, content);
    } catch (const YException& error) {
        throw std::runtime_error("cannot write \"" + path.ToStdUtf8() +
                                 "\": " + error.GetMessage().ToStdUtf8());
    }
}

// The program without a payload it may already carry; a file too short for a trailer is all
// executable part.
std::unique_ptr<YStream> OpenExecutablePart(const YString& programPath)
{
    auto file = std::make_unique<YStdFileStream>(programPath, YStdFileStream::OpenRead);
    if (file->GetSizeAtOpen() < YSfx::TrailerSize)
        return file;
    return YSfx(programPath).OpenExecutablePart();
}

// A copy of the program's executable part, then the payload that the writer puts there (it gives
// the payload's size), then the trailer; the output is made executable.
template <typename PayloadWriter>
int WriteProgramWithPayload(const YString& programPath, const YString& output, PayloadWriter writePayload)
{
    // Opened before the output is created, so a program that cannot be read leaves an existing
    // output untouched.
    std::unique_ptr<YStream> program;
    try {
        program = OpenExecutablePart(programPath);
    } catch (const YException& error) {
        throw std::runtime_error("cannot read the program \"" + programPath.ToStdUtf8() +
                                 "\": " + error.GetMessage().ToStdUtf8());
    }
    // A program from its first instant: ended before the mode below, it can still be run.
    std::unique_ptr<YAtomicFile> file = CreateOutput(output, YAtomicFile::Content::Program);
    YStream& target = file->GetStream();
    Copy(*program, target);
    // The payload's size is known only once it is written, which is why the trailer follows it: 8
    // bytes of magic, then the size in 8 bytes.
    const int64_t payloadSize = writePayload(target);
    target.Write(YSfx::Magic, 8);
    uint8_t size[8];
    // Lowest byte first: a payload of 1000 bytes (0x3E8) gives E8 03 and six zero bytes.
    for (int i = 0; i < 8; ++i)
        size[i] = static_cast<uint8_t>(static_cast<uint64_t>(payloadSize) >> (8 * i));
    target.Write(size, 8);
    file->Commit();
    // Works on the output's path, which belongs to the new file only after Commit.
    ypack::MakeExecutable(output);
    return 0;
}

// Which publisher key the packed definition carries: the key file's (the default one when the
// path is empty) or none.
struct KeyChoice
{
    // When set, path is not looked at and the definition's own public key attribute, if any, stays
    // as it is.
    bool none = false;
    YString path;
    bool unchecked = false; // the definition is packed without the installer's checks
};

void LoadDefinition(YXmlItem& definition, const YString& path, const YString& folder, const KeyChoice& key)
{
    // The check comes before the key: PublisherKey may make a new key pair, and a refused
    // definition should not leave one behind.
    LoadDefinition(definition, path, folder, !key.unchecked);
    if (!key.none)
        ypack::PutKeyIntoDefinition(definition,
                                    ypack::PublisherKey(key.path.IsEmpty() ? ypack::DefaultKeyPath() : key.path));
}

int Pack(const YString& programPath, const YString& definitionPath, const YString& folder,
         const YString& output, const KeyChoice& key)
{
    YXmlItem definition;
    // Loaded and checked before the program or the output is opened, so a refused definition
    // changes no output.
    LoadDefinition(definition, definitionPath, folder, key);
    return WriteProgramWithPayload(programPath, output, [&](YStream& target) {
        return ypack::WriteContainer(definition, folder, target);
    });
}

int Download(const YString& programPath, const YString& descriptionPath, const YString& output)
{
    // Read first: the installer would otherwise fail only when a user runs it.
    YXmlItem description;
    // Parsed only to check it. The payload is copied from the file's own bytes below, so a
    // compressed description stays compressed.
    ypack::LoadDescription(description, descriptionPath);
    if (description.GetAttribute("ID", YString()).IsEmpty())
        throw std::runtime_error("the description \"" + descriptionPath.ToStdUtf8() + "\" names no \"ID\"");
    return WriteProgramWithPayload(programPath, output, [&](YStream& target) {
        YStdFileStream source(descriptionPath, YStdFileStream::OpenRead);
        // The target already holds the program, so its position alone is not the payload's size:
        // from 5000 to 5300 the payload is 300 bytes.
        const int64_t start = target.GetPosition();
        Copy(source, target);
        return target.GetPosition() - start;
    });
}

// The MD5 digest of the whole stream, as "setup.dat.md5" holds it.
YString DigestOf(YStream& stream)
{
    // The stream has just been written and stands at its end; without the return to the start the
    // digest would cover nothing.
    stream.Flush();
    stream.Seek(0, YStream::FromStart);
    YMD5Stream digest(0);
    Copy(stream, digest);
    // MD5 takes in its padding and the length last, so the text can be asked for only after this.
    digest.Finish();
    return digest.GetDigestText();
}

int Dat(const YString& definitionPath, const YString& folder, const YString& outputFolder, const KeyChoice& key)
{
    YXmlItem definition;
    LoadDefinition(definition, definitionPath, folder, key);
    // Declared before the two files, so it is destroyed after them: on a failure their temporaries
    // go first, and only then can the folders be empty and be removed.
    ypack::MadeFolders made(outputFolder);
    // Both files are whole and on disk before either takes its name: "setup" checks one against
    // the other.
    std::unique_ptr<YAtomicFile> data = CreateOutput(YFile::Combine(outputFolder, "setup.dat"));
    ypack::WriteContainer(definition, folder, data->GetStream());
    std::unique_ptr<YAtomicFile> checksum = CreateOutput(YFile::Combine(outputFolder, "setup.dat.md5"));
    // Taken from the finished container, so nothing may be written to data after this line.
    checksum->GetStream().WriteLine(DigestOf(data->GetStream()));
    // Done ahead of the block below, so that a signal has only the renaming to wait for and not
    // the slow writing to disk.
    data->SyncNow();
    checksum->SyncNow();
    {
        // An end (a signal) that comes now waits until both have their names; one that came first
        // takes back both temporaries.
        const YFileInProgress renaming;
        YAtomicFile::CommitTogether(*data, *checksum);
        // Not reached when CommitTogether throws; the destructor then takes back those folders
        // that are empty.
        made.Keep();
    }
    return 0;
}

int List(const YString& path)
{
    ypack::OpenedContainer container(path);
    for (YXmlItem* element : ypack::FindStoredFiles(container.GetLibrary().GetIndexRoot())) {
        const int64_t size = element->GetRequiredAttribute("filesize").ToInt64();
        // The cast fits %lld on platforms where int64_t is another type than long long.
        std::printf("%s\t%lld\n", ypack::EntryPath(*element).ToStdUtf8().c_str(),
                    static_cast<long long>(size));
    }
    return 0;
}

int Extract(const YString& path, const YString& outputFolder)
{
    // Opened before the output folder is made, so a file that cannot be opened as a container
    // leaves no new folder.
    ypack::OpenedContainer container(path);
    YLargeResourceLibrary& library = container.GetLibrary();
    ypack::CreateFolder(outputFolder);
    for (YXmlItem* element : ypack::FindStoredFiles(library.GetIndexRoot())) {
        const YString relative = ypack::EntryPath(*element);
        // Names from the index reach the disk only through the safe join.
        const YString target =
            YFile::SafeJoin(outputFolder, relative, YFile::NameSeparators::SlashOrBackslash);
        // The join above accepts both separators, so the folder part has to be split at both too:
        // "a\b\c.txt" becomes "a/b/c.txt" and needs the folders "a/b".
        YString normalised = relative;
        normalised.ReplaceChar(u'\\', YString("/"));
        const int32_t slash = normalised.FindLast(u'/');
        if (slash > 0)
            ypack::CreateFoldersBelow(outputFolder, normalised.Mid(0, slash));
        // The file takes its place only once the entry came out whole; all of them reach the
        // disk together at the end.
        std::unique_ptr<YLargeResourceLibraryStream> entry = library.OpenEntry(*element);
        std::unique_ptr<YAtomicFile> file = CreateOutput(target);
        Copy(*entry, file->GetStream());
        // Deferred spares a wait for the disk after each file; the call after the loop makes up
        // for it once for all of them.
        file->Commit(YAtomicFile::Sync::Deferred);
    }
    YAtomicFile::SyncFileSystemOf(outputFolder);
    return 0;
}

int Resources(std::vector<std::string> arguments)
{
    if (arguments.empty())
        throw UsageError("res needs a verb");
    const std::string verb = arguments.front();
    arguments.erase(arguments.begin());
    bool plainIndex = false;
    // The option may stand anywhere after the verb. It is taken out, so that the counts below see
    // only the paths.
    for (auto it = arguments.begin(); it != arguments.end();) {
        if (*it == "--plain-index") {
            plainIndex = true;
            it = arguments.erase(it);
        } else {
            ++it;
        }
    }
    if (verb == "build" && arguments.size() == 3) {
        ypack::BuildResourceFile(Path(arguments[0]), Path(arguments[1]), Path(arguments[2]), plainIndex);
        return 0;
    }
    if (verb == "list" && arguments.size() == 1) {
        ypack::ListResourceFile(Path(arguments[0]));
        return 0;
    }
    if (verb == "extract" && arguments.size() == 2) {
        ypack::ExtractResourceFile(Path(arguments[0]), Path(arguments[1]));
        return 0;
    }
    throw UsageError("unknown res verb or wrong number of arguments");
}

int Run(std::vector<std::string> arguments)
{
    if (arguments.empty())
        throw UsageError("no verb");
    const std::string verb = arguments.front();
    arguments.erase(arguments.begin());
    // Sent on before the option loop, which would refuse "--plain-index" as unknown.
    if (verb == "res")
        return Resources(arguments);

    std::string program;
    KeyChoice key;
    bool keyNamed = false;
    // Options may stand before, between or after the paths. Each is erased with its value, and
    // erase gives the next position: "--key K DEF DIR OUT" leaves three arguments.
    for (auto it = arguments.begin(); it != arguments.end();) {
        if (*it == "--program") {
            // The test for the end comes before the next argument is read as the path. When the
            // option is repeated, the last path wins.
            if ((verb != "pack" && verb != "download") || it + 1 == arguments.end())
                throw UsageError("--program belongs to pack and download and needs a path");
            program = *(it + 1);
            it = arguments.erase(it, it + 2);
        } else if (*it == "--key" || *it == "--unsigned") {
            // One flag serves both options, so they exclude each other and neither can be given
            // twice.
            if ((verb != "pack" && verb != "dat") || keyNamed || (*it == "--key" && it + 1 == arguments.end()))
                throw UsageError("--key KEYFILE or --unsigned, once, belongs to pack and dat");
            keyNamed = true;
            key.none = *it == "--unsigned";
            // Copied out before the erase below, which invalidates the iterator and shifts the
            // arguments.
            if (!key.none)
                key.path = Path(*(it + 1));
            it = arguments.erase(it, key.none ? it + 1 : it + 2);
        } else if (*it == "--unchecked") {
            if (verb != "pack" && verb != "dat")
                throw UsageError("--unchecked belongs to pack and dat");
            key.unchecked = true;
            it = arguments.erase(it);
        } else if (it->size() > 2 && it->compare(0, 2, "--") == 0) {
            // A lone "--" and words with a single dash do not come here; they stay as ordinary
            // arguments.
            throw UsageError("unknown option " + *it);
        } else {
            ++it;
        }
    }
    if (verb == "pack" && arguments.size() == 3) {
        // Without --program the file "setup" in ypack's own folder is taken, wherever the command
        // was started from.
        const YString programPath =
            program.empty() ? YFile::Combine(ypack::GetProgramFolder(), "setup") : Path(program);
        return Pack(programPath, Path(arguments[0]), Path(arguments[1]), Path(arguments[2]), key);
    }
    if (verb == "download" && arguments.size() == 2) {
        const YString programPath =
            program.empty() ? YFile::Combine(ypack::GetProgramFolder(), "setup") : Path(program);
        return Download(programPath, Path(arguments[0]), Path(arguments[1]));
    }
    if (verb == "dat" && arguments.size() == 3)
        return Dat(Path(arguments[0]), Path(arguments[1]), Path(arguments[2]), key);
    if (verb == "list" && arguments.size() == 1)
        return List(Path(arguments[0]));
    if (verb == "keygen" && arguments.size() == 1) {
        ypack::GenerateKeys(Path(arguments[0]));
        return 0;
    }
    if (verb == "setkey" && arguments.size() == 2) {
        ypack::PutPublicKey(Path(arguments[0]), Path(arguments[1]));
        return 0;
    }
    if (verb == "sign" && arguments.size() == 2) {
        ypack::SignIndex(Path(arguments[0]), Path(arguments[1]));
        return 0;
    }
    if (verb == "extract" && arguments.size() == 2)
        return Extract(Path(arguments[0]), Path(arguments[1]));
    if (verb == "digest" && arguments.size() == 1) {
        std::printf("%s\n", ypack::FileDigest(Path(arguments[0])).c_str());
        return 0;
    }
    // Also reached by a known verb with the wrong number of arguments, since each test above asks
    // for both.
    throw UsageError("unknown verb or wrong number of arguments");
}

} // namespace

int main(int argc, char** argv)
{
    std::vector<std::string> arguments(argv + 1, argv + argc);
    // Help counts only as the sole argument, and is answered before any signal handling is set up.
    if (arguments.size() == 1 && (arguments[0] == "--help" || arguments[0] == "-h")) {
        std::fputs(Usage, stdout);
        return 0;
    }
    // Both signal settings have to be in place before Run creates its first file.
    ypack::FailWritesPastTheSizeLimit();
    // A signal ends the packer without leaving its output's temporary behind.
    YFileInProgress::EndOnSignals();
    try {
        return Run(arguments);
    } catch (const UsageError& error) {
        std::fprintf(stderr, "ypack: %s\n%s", error.what(), Usage);
        return 2;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "ypack: %s\n", error.what());
    } catch (const YException& error) {
        std::fprintf(stderr, "ypack: %s\n", error.GetMessage().ToStdUtf8().c_str());
    }
    // Reached only from the last two clauses; a run that succeeds has returned its own status.
    return 1;
}
