// The install definition's value rules and the installation state file.
#include "installer/YInstallDefinition.h"

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "core/YDateTime.h"
#include "core/YException.h"
#include "core/YFormatter.h"
#include "core/YTranslate.h"
#include "installer/InstallerTexts.h"
#include "installer/ThreadTexts.h"
#include "installer/YInstallEngine.h"
#include "installer/YInstallationFolders.h"
#include "io/YAtomicFile.h"
#include "io/YFile.h"
#include "io/YStdFileStream.h"
#include "xml/YXmlItem.h"

namespace {

// The attribute's text, false when it is absent.
bool ReadAttribute(const YXmlItem& item, const char* name, YString& value)
{
    // A sentinel that no decimal text gives tells an absent attribute from a present one.
    value = item.GetAttribute(name, YString("\x01"));
    // Only the lone character 1 means absent. An attribute that is present but empty has length 0
    // and counts as present, and the length test keeps value[0] from being read then.
    return value.GetLength() != 1 || value[0] != 1;
}

} // namespace

// The default covers a missing attribute only: one that is present goes through ToInt64 even when
// its text is empty or no number.
int64_t YInstallDefinition::GetNumber(const YXmlItem& item, const char* name, int64_t defaultValue)
{
    YString value;
    return ReadAttribute(item, name, value) ? value.ToInt64() : defaultValue;
}

bool YInstallDefinition::IsFlagOn(const char* name, const YString& text)
{
    // Only the low byte of "required" counts, as the flag was always read.
    const int64_t number = text.ToInt64();
    // "256" is off for "required", as 256 & 0xFF is 0, but on for any other flag; "257" is on for
    // both.
    return YString::CompareNoCase(YString(name), YString(InstallerTexts::RequiredAttribute)) == 0
               ? (number & 0xFF) != 0
               : number != 0;
}

bool YInstallDefinition::IsOn(const YXmlItem& item, const char* name, bool defaultValue)
{
    YString value;
    return ReadAttribute(item, name, value) ? IsFlagOn(name, value) : defaultValue;
}

bool YInstallDefinition::IsElement(const YXmlItem& item, const char* name)
{
    return YString::CompareNoCase(item.name, YString(name)) == 0;
}

namespace {

// The group of a copy without a name of its own, which goes with it; null for anything else.
const YXmlItem* GroupOfUnnamedCopy(const YXmlItem& item)
{
    if (!YInstallDefinition::IsElement(item, InstallerTexts::CopyElement))
        return nullptr;
    // The attribute's presence decides, not its value: a copy with an empty name still has a name
    // of its own.
    for (const YAttribute* attribute : item.GetAttributes()) {
        if (YString::CompareNoCase(attribute->name, YString(InstallerTexts::NameAttribute)) == 0)
            return nullptr;
    }
    return item.GetParent();
}

} // namespace

bool YInstallDefinition::IsForThisSystem(const YXmlItem& item)
{
    const YXmlItem* group = GroupOfUnnamedCopy(item);
    // Without the attribute an element is for this system. An unnamed copy needs its own flag and
    // its group's: "windows" 1 in a group with 0 gives false. The recursion ends at the first
    // element that is not an unnamed copy.
    return IsOn(item, InstallerTexts::WindowsAttribute, true) &&
           (group == nullptr || IsForThisSystem(*group));
}

bool YInstallDefinition::IsRequired(const YXmlItem& item)
{
    const YXmlItem* group = GroupOfUnnamedCopy(item);
    // The system test comes first, so "required" cannot bring in an element that is not for this
    // system. Unlike that test, either flag is enough here: an unnamed copy marked 0 is still
    // required when its group is.
    return IsForThisSystem(item) &&
           (IsOn(item, InstallerTexts::RequiredAttribute, false) || (group != nullptr && IsRequired(*group)));
}

namespace {

// Tests presence alone, so an empty destination counts as one.
bool HasDestination(const YXmlItem& item)
{
    for (const YAttribute* attribute : item.GetAttributes()) {
        if (YString::CompareNoCase(attribute->name, YString(InstallerTexts::DestinationAttribute)) == 0)
            return true;
    }
    return false;
}

// Walks depth first, which keeps document order. It descends only into shortcut directories and
// the step sections; any other element is passed over with everything below it.
void CollectTargets(const YXmlItem& element, std::vector<const YXmlItem*>& targets)
{
    using Def = YInstallDefinition;
    for (const YXmlItem* child : element.GetSubItems()) {
        bool section = Def::IsElement(*child, ThreadTexts::ShortcutDirectoryElement);
        for (const char* name : InstallerTexts::StepSections)
            section = section || Def::IsElement(*child, name);
        if (Def::IsElement(*child, ThreadTexts::ShortcutElement)) {
            // An empty preset counts as none; a link with a preset is left out even when it has a
            // destination.
            if (child->GetAttribute(YString(ThreadTexts::PresetAttribute), YString()).IsEmpty() &&
                HasDestination(*child))
                targets.push_back(child);
        } else if (Def::IsElement(*child, InstallerTexts::ExecuteElement)) {
            if (HasDestination(*child))
                targets.push_back(child);
        } else if (section) {
            CollectTargets(*child, targets);
        }
    }
}

} // namespace

// The pointers lead into the caller's tree, so they hold only while those elements stay in it.
std::vector<const YXmlItem*> YInstallDefinition::FindTargets(const YXmlItem& root)
{
    std::vector<const YXmlItem*> targets;
    CollectTargets(root, targets);
    return targets;
}

namespace {

// Cleans the item itself and then all its descendants, whatever their element names.
void RemoveNotesBelow(YXmlItem& item)
{
    for (const char* note : {InstallerTexts::FolderMadeAttribute, InstallerTexts::MadeAboveAttribute,
                             YInstallEngine::LeftAttribute, InstallerTexts::EarlierAttribute})
        item.RemoveAttribute(YString(note));
    // Taken from files and folders only; on another element an attribute of this name is left
    // alone.
    if (YInstallDefinition::IsElement(item, InstallerTexts::FileElement) ||
        YInstallDefinition::IsElement(item, InstallerTexts::DirElement))
        item.RemoveAttribute(YString(InstallerTexts::PackageEntryAttribute));
    for (YXmlItem* child : item.GetSubItems())
        RemoveNotesBelow(*child);
}

} // namespace

void YInstallDefinition::RemoveRunNotes(YXmlItem& root)
{
    // Gathered first, so that the walk over the root's children is over before one of them is
    // deleted. Only direct children of the root are looked at.
    std::vector<YXmlItem*> packages;
    for (YXmlItem* child : root.GetSubItems()) {
        if (IsElement(*child, InstallerTexts::PackageElement))
            packages.push_back(child);
    }
    for (YXmlItem* package : packages)
        package->Delete();
    RemoveNotesBelow(root);
}

YString YInstallDefinition::GetStatePath(const YString& folder)
{
    return YFile::Combine(folder, InstallerTexts::StateFileName);
}

void YInstallDefinition::SaveState(const YXmlItem& root, const YString& folder)
{
    YAtomicFile file(GetStatePath(folder));
    // An earlier record that others could write does not hand its mode on.
    file.KeepFromOtherWriters();
    root.SaveToStream(file.GetStream(), false, InstallerTexts::StateEncoding);
    // Reached only once the whole tree has been written; an exception before it leaves the earlier
    // state in place.
    file.Commit();
}

void YInstallDefinition::LoadState(const YString& folder, YXmlItem& root)
{
    // The tree is filled before the file is tested for completeness, so after the StateIncomplete
    // exception root may hold part of an installation and must not be used.
    root.LoadFromFile(GetStatePath(folder));
    if (!IsStateWhole(folder)) {
        YFormatter message(YTranslate(YString(InstallerTexts::StateIncomplete), YString::Empty));
        message << GetStatePath(folder);
        throw YException(YString::Empty, message.ToString(), 0);
    }
}

namespace {

// Whether the document holds one element start alone (declarations and comments aside).
bool IsOnlyElement(YStream& file)
{
    // The caller has already read the end of the file, so the count has to go back to the start.
    file.Seek(0, YStream::FromStart);
    int starts = 0;
    // Kept across reads, so a '<' that ends one block still meets the first byte of the next.
    bool open = false;
    uint8_t buffer[4096];
    for (int32_t got; (got = file.Read(buffer, sizeof buffer)) > 0;) {
        for (int32_t i = 0; i < got; ++i) {
            // End tags count too: "<a/>" gives 1, while "<a></a>" and a cut "<a><b/>" give 2. That
            // is how a cut file whose last child closes itself is told from an empty root.
            if (open && buffer[i] != '?' && buffer[i] != '!')
                ++starts;
            open = buffer[i] == '<';
        }
    }
    return starts == 1;
}

} // namespace

bool YInstallDefinition::IsStateWhole(const YString& folder)
{
    // The reader takes a document that ends inside its elements; the writer always ends with the
    // root's end tag.
    constexpr int64_t Tail = 64;
    try {
        YStdFileStream file(GetStatePath(folder), YStdFileStream::OpenRead);
        const int64_t size = file.GetSizeAtOpen();
        // Only the last 64 bytes matter: a file of 200 bytes is read from 136, a shorter one from
        // its start.
        if (size > Tail)
            file.Seek(size - Tail, YStream::FromStart);
        std::string end(static_cast<size_t>(std::min(size, Tail)), '\0');
        const int32_t got = file.Read(end.data(), static_cast<int32_t>(end.size()));
        // Cut to what was really read; a failed or empty read leaves an empty string, which the
        // length test below refuses.
        end.resize(static_cast<size_t>(std::max(got, 0)));
        while (!end.empty() && std::isspace(static_cast<unsigned char>(end.back())))
            end.pop_back();
        // A root without content closes itself: then it is the document's only element.
        if (end.size() >= 2 && end.compare(end.size() - 2, 2, "/>") == 0)
            return IsOnlyElement(file);
        const std::string closing = std::string("</") + InstallerTexts::InstallElement + ">";
        if (end.size() < closing.size())
            return false;
        for (size_t i = 0; i < closing.size(); ++i) {
            // Only the file's side is lowered, so the end tag matches in any case as long as
            // InstallElement itself is lower case.
            const char got = static_cast<char>(
                std::tolower(static_cast<unsigned char>(end[end.size() - closing.size() + i])));
            if (got != closing[i])
                return false;
        }
        return true;
    } catch (const YException&) {
        // A missing or unreadable file counts as not whole.
        return false;
    }
}

// The check precedes LoadState, so a refused record is not parsed and root stays as it was.
void YInstallDefinition::LoadTrustedState(const YString& folder, YXmlItem& root)
{
    if (!YInstallationFolders::IsTrustedState(folder)) {
        // The folder's own reason first: its record may not even be there.
        if (!YInstallationFolders::IsTrustedFolder(folder))
            throw YException(YString::Empty, YInstallationFolders::WhyNotTrustedFolder(folder), 0);
        YFormatter message(YTranslate(YString(InstallerTexts::UntrustedState), YString::Empty));
        message << folder;
        throw YException(YString::Empty, message.ToString(), 0);
    }
    LoadState(folder, root);
}

namespace {

// Reads exactly count digits from at and tests the value against both limits, inclusive: "07" is
// 7. Text that ends too early fails. The callers ask for at most 6 digits, which keeps the value
// well within 32 bits.
bool DigitsAt(const YString& text, int32_t at, int32_t count, int32_t low, int32_t high)
{
    int32_t value = 0;
    for (int32_t i = at; i < at + count; ++i) {
        if (i >= text.GetLength() || text[i] < u'0' || text[i] > u'9')
            return false;
        value = value * 10 + (text[i] - u'0');
    }
    return value >= low && value <= high;
}

} // namespace

bool YInstallDefinition::IsBuildTime(const YString& text)
{
    constexpr int32_t Whole = 19;
    // The length test must come first, as it makes the fixed positions up to 18 readable.
    if (text.GetLength() < Whole || text[4] != u'-' || text[7] != u'-' || text[10] != u' ' ||
        text[13] != u':' || text[16] != u':')
        return false;
    // The day is left for later because its limit depends on month and year. Seconds end at 59, so
    // a leap second is refused.
    if (!DigitsAt(text, 0, 4, 1, 9999) || !DigitsAt(text, 5, 2, 1, 12) || !DigitsAt(text, 11, 2, 0, 23) ||
        !DigitsAt(text, 14, 2, 0, 59) || !DigitsAt(text, 17, 2, 0, 59))
        return false;
    const auto year = static_cast<int32_t>(text.Mid(0, 4).ToInt64());
    const auto month = static_cast<int32_t>(text.Mid(5, 2).ToInt64());
    static constexpr int32_t Days[12] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // The table gives February 29 days and the leap year test takes one away: "2023-02-29" is
    // refused, "2024-02-29" passes. The month is already known to be 1 to 12, so the index stays
    // in range.
    const int32_t days = month == 2 && !YDate::IsLeapYear(year) ? 28 : Days[month - 1];
    if (!DigitsAt(text, 8, 2, 1, days))
        return false;
    if (text.GetLength() == Whole)
        return true;
    // What follows the point: a length of 21 leaves 21 - 19 - 1 = 1 digit. A bare point leaves 0
    // and is refused.
    const int32_t digits = text.GetLength() - Whole - 1;
    return text[Whole] == u'.' && digits >= 1 && digits <= 6 && DigitsAt(text, Whole + 1, digits, 0, 999999);
}

bool YInstallDefinition::IsStateBegun(const YString& folder)
{
    try {
        YStdFileStream file(GetStatePath(folder), YStdFileStream::OpenRead);
        uint8_t first = 0;
        // A byte-order mark may come first.
        for (int i = 0; i < 4 && file.Read(&first, 1) == 1; ++i) {
            // Four reads cover the three bytes of a UTF-8 mark, EF BB BF, and the '<' after them.
            // Any other byte before it, a blank included, ends the search with false.
            if (first == '<')
                return true;
            if (first != 0xEF && first != 0xBB && first != 0xBF && first != 0xFF && first != 0xFE)
                return false;
        }
    } catch (const YException&) {
        // Unreadable: not begun.
    }
    // Also reached for an empty file, where the first read gets nothing.
    return false;
}

bool YInstallDefinition::NeedsAdministrator(const YXmlItem& state)
{
    // A state without the attribute counts as 0, so it never asks for the administrator.
    return state.GetAttribute(YString(InstallerTexts::AdminRightsAttribute), YString("0")).ToInt64() != 0 &&
           !YFile::IsRunningAsRoot();
}
