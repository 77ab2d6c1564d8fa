// Link files: ".url" files for web addresses and desktop entries for programs, documents and
// folders, which the desktop's menus and file managers show as the links of an installation.
#include <string>

#include "core/YException.h"
#include "core/YFormatter.h"
#include "core/YTranslate.h"
#include "io/IoTexts.h"
#include "io/YAtomicFile.h"
#include "io/YFile.h"
#include "io/YStdFileStream.h"
#include "io/YStream.h"

namespace {

// A string value of a desktop entry: one line, with the entry format's escapes.
std::string EntryValue(const YString& text)
{
    std::string result;
    // A single pass over the UTF-8 bytes, so a backslash added for one character is never escaped
    // again.
    for (const char c : text.ToStdUtf8()) {
        switch (c) {
        case '\\': result += "\\\\"; break;
        case '\n': result += "\\n"; break;
        case '\t': result += "\\t"; break;
        case '\r': result += "\\r"; break;
        // Other control characters become a space, so the value stays on one line. The cast
        // matters where char is signed: the bytes of a character such as 'ü' would be negative
        // there, count as below 0x20 and be lost.
        default: result += static_cast<unsigned char>(c) < 0x20 ? ' ' : c; break;
        }
    }
    return result;
}

// One argument of an Exec line: quoted when it holds a reserved character; '%' is doubled so
// that no field code is read into it.
std::string ExecArgument(const std::string& argument)
{
    std::string escaped;
    // An empty argument is written as "", since without quotes it would vanish from the line.
    bool quote = argument.empty();
    for (const char c : argument) {
        if (std::string(" \t\n\"'\\><~|&;$*?#()`").find(c) != std::string::npos) {
            quote = true;
        }
        // These four also stand in the list above, so a backslash is only added where the argument
        // ends up in quotes.
        if (c == '"' || c == '`' || c == '$' || c == '\\') {
            escaped += '\\';
        }
        escaped += c == '%' ? "%%" : std::string(1, c);
    }
    if (quote) {
        escaped = "\"" + escaped + "\"";
    }
    // The whole line is a string value too, whose own escapes double each backslash.
    std::string value;
    // This pass must come last, over the quoted text. For example, a$b becomes "a\$b" above and
    // "a\\$b" here; a single backslash in the argument ends up as four.
    for (const char c : escaped) {
        value += c == '\\' ? "\\\\" : std::string(1, c);
    }
    return value;
}

std::string FileAddress(const YString& path)
{
    static const char hex[] = "0123456789ABCDEF";
    std::string address = "file://";
    for (const char c : path.ToStdUtf8()) {
        const unsigned char b = static_cast<unsigned char>(c);
        if ((b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') || (b >= '0' && b <= '9') ||
            std::string("/-._~").find(c) != std::string::npos) {
            address += c;
        } else {
            address += '%';
            address += hex[b >> 4];
            address += hex[b & 15];
        }
    }
    return address;
}

// The arguments only reach a program's entry and the section only a link's; the other kind ignores
// them.
std::string DesktopEntry(const YString& target, const YString& link, const YString& arguments,
                         const YString& description, const YString& section, bool program)
{
    std::string entry = "[Desktop Entry]\n";
    entry += program ? "Type=Application\n" : "Type=Link\n";
    entry += "Name=" + EntryValue(YFile::GetFileNamePart(link)) + "\n";
    entry += "Comment=" + EntryValue(description.IsEmpty() ? target : description) + "\n";
    if (program) {
        std::string exec = ExecArgument(target.ToStdUtf8());
        YList<YString> words;
        arguments.Split(u' ', words);
        for (int32_t i = 0; i < words.GetCount(); ++i) {
            // Two spaces in a row may give an empty word, which ExecArgument would turn into an
            // extra "" argument.
            if (!words[i].IsEmpty()) {
                exec += " " + ExecArgument(words[i].ToStdUtf8());
            }
        }
        entry += "Exec=" + exec + "\n";
        entry += "Path=" + EntryValue(YFile::GetDirectoryPart(target)) + "\n";
    } else {
        // The section is appended after the encoding, because FileAddress would turn a '#' in it
        // into "%23".
        entry += "URL=" + EntryValue(YString::Concat(YString::FromUtf8(FileAddress(target)), section)) + "\n";
    }
    return entry;
}

} // namespace

int32_t YFile::SchemeLength(const YString& text)
{
    const auto letter = [](YChar c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); };
    if (text.IsEmpty() || !letter(text[0]))
        return 0;
    int32_t end = 1;
    while (end < text.GetLength() && (letter(text[end]) || (text[end] >= u'0' && text[end] <= u'9') ||
                                      text[end] == u'+' || text[end] == u'-' || text[end] == u'.'))
        ++end;
    return end < text.GetLength() && text[end] == u':' ? end : 0;
}

bool YFile::IsWebAddress(const YString& text)
{
    const int32_t end = SchemeLength(text);
    // The comparison starts at the colon itself, as SchemeLength does not count it. File addresses
    // have a scheme too and are excluded by their start, whatever their case.
    return end > 0 && text.Mid(end, 3) == IoTexts::WebAddressMark &&
           text.FindNoCase(YString(IoTexts::FileAddressScheme)) != 0;
}

// The link comes without an extension; the kind of target decides which one is added. A web
// address uses only target and link.
void YFile::CreateLink(const YString& target, const YString& link, const YString& arguments,
                       const YString& description, const YString& section)
{
    if (IsWebAddress(target)) {
        YStdFileStream stream(YString::Concat(link, YString(".url")),
                              YStdFileStream::OpenReadWrite | YStdFileStream::OpenCreate);
        stream.WriteLine(YString(IoTexts::InternetShortcutHeader));
        stream.WriteLine(YString::ConcatLiteral("URL=", target));
        return;
    }
    const YString path = YString::Concat(link, YString(".desktop"));
    const std::string entry =
        DesktopEntry(target, link, arguments, description, section, IsProgramFile(target));
    try {
        YAtomicFile file(path);
        file.GetStream().Write(entry.data(), static_cast<int32_t>(entry.size()));
        file.Commit();
    } catch (const YException& failure) {
        // Any failure of opening, writing or committing ends up here, so the caller gets one
        // message with both paths and the underlying reason after it.
        YFormatter message(YTranslate(IoTexts::CouldNotCreateFileLink, YString()));
        message << path << target;
        YString text = message.ToString();
        text.Append(" ");
        text.Append(failure.GetMessage());
        throw YException(YString(), text, 0);
    }
}

// Takes the same name without extension as CreateLink. The ".url" file is looked for first, and
// only one of the two files is deleted per call.
void YFile::DeleteLink(const YString& link)
{
    const YString url = YString::Concat(link, YString(".url"));
    if (Exists(url)) {
        Delete(url);
    } else {
        Delete(YString::Concat(link, YString(".desktop")));
    }
}
