// The directories page: the folders it proposes (an existing installation, remembered folders,
// defaults tried against the disk), the rows in use, Next (or Return in a folder field) writing
// "path" and DefaultPaths.xml.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "ScreenFitSupport.h"
#include "WizardTestSupport.h"
#include "installer/InstallerTexts.h"
#include "installer_ui/YDirectorySetupPage.h"
#include "io/YFile.h"
#include "io/YMessageService.h"
#include "lists/YDialogResponder.h"
#include "lists/YDirectoryDialog.h"
#include "lists/YDirectoryTree.h"
#include "widgets/YEdit.h"
#include "windowing/YKeyCodes.h"
#include "xml/YXmlItem.h"

namespace {

using wizardtest::S;
using wizardtest::WizardTest;
using wizardtest::Y;
namespace I = InstallerTexts;

// Checks which folder the directories page proposes for a row, which rows it enables, and what
// Next accepts, refuses and stores. A test packs a definition, builds a window on it and then
// either calls the page directly (Activate to propose, OnNext to store) or drives the wizard by
// steps that run inside ShowModal. Results are read from the rows' edit fields, from the "path"
// attribute of the directory elements and from DefaultPaths.xml on disk. The folders and that file
// outlast a single window, so tests that loop over cases clear what an earlier round could have
// left behind.
class DirectoryPageTest : public WizardTest
{
protected:
    std::string At(const std::string& relative) const { return sandbox.Path() + "/" + relative; }
    void MakeFolder(const std::string& relative) const { std::filesystem::create_directories(At(relative)); }
    // The page itself names the file, so the tests read and write the very store that the page
    // uses.
    static std::string PathsFile() { return S(YDirectorySetupPage::GetDefaultPathsFile()); }
    // Missing parent folders are made first, and an existing file is replaced, not appended to.
    // Binary mode keeps the text byte for byte.
    static void WriteFile(const std::string& path, const std::string& text)
    {
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        std::ofstream(path, std::ios::binary) << text;
    }
    // A file that cannot be opened reads as an empty string, so a missing file and an empty one
    // look alike here; tests that care ask std::filesystem::exists.
    static std::string ReadFile(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    // The text of the remembered folder of the key, "(none)" without one.
    static std::string Remembered(const std::string& key)
    {
        // The store is loaded afresh on each call, so the answer is what is on disk now and not
        // what a page holds in memory.
        YXmlItem store;
        store.LoadFromFile(YDirectorySetupPage::GetDefaultPathsFile());
        const YXmlItem* path = store.FindSubItemByAttribute(Y("Path"), Y("id"), Y(key));
        // "(none)" keeps a missing entry apart from a remembered folder that is empty.
        return path != nullptr ? S(path->text) : "(none)";
    }
    static YDirectorySetupPage& Page(YSetupWindow& window)
    {
        YDirectorySetupPage* page = PageOf<YDirectorySetupPage>(window);
        // The window must have the page, as the next line dereferences it. EXPECT is used because
        // the ASSERT macros return without a value, which a function returning a reference does
        // not allow.
        EXPECT_NE(page, nullptr);
        return *page;
    }
    // The texts come in the order of the rows, so at(0) is the row of the first directory that the
    // definition shows.
    static std::vector<std::string> Texts(const YDirectorySetupPage& page)
    {
        std::vector<std::string> texts;
        for (const auto& row : page.GetRows())
            texts.push_back(S(row.edit->GetText()));
        return texts;
    }
};

// A remembered folder wins if the directory is marked StoreSystemDefaults and the folder still
// exists. Otherwise the default is proposed if it exists, then the first alternative that exists,
// and the default again when none does. A parent that exists is not enough for an alternative:
// with alt2 but no alt2/Product, apps/Product is proposed.
TEST_F(DirectoryPageTest, ProposesRememberedThenDefaultThenAlternatives)
{
    struct Case
    {
        const char* name;
        std::vector<std::string> folders; // made in the sandbox first
        std::string remembered;           // DefaultPaths.xml, empty: none
        std::string directory;            // attributes and content of the "directory", "@" the sandbox
        std::string expected;             // "@" the sandbox
    };
    // Two texts for "directory" occur: plain attributes, or attributes followed by content that
    // ends in "</directory" without its ">". The loop below completes both.
    const Case cases[] = {
        {"the default exists", {"apps/Product"}, "", "default=\"@/apps/Product\"", "@/apps/Product"},
        {"the default is proposed when nothing exists but its parent",
         {"apps"},
         "",
         "default=\"@/apps/Product\"><default>@/alt/Product</default></directory",
         "@/apps/Product"},
        {"the first existing alternative",
         {"alt2/Product", "alt3/Product"},
         "",
         "default=\"@/apps/Product\"><default>@/alt1/Product</default><default>@/alt2/Product</default>"
         "<default>@/alt3/Product</default></directory",
         "@/alt2/Product"},
        {"an alternative whose parent alone exists is not proposed",
         {"alt2", "alt3"},
         "",
         "default=\"@/apps/Product\"><default>@/alt1/Product</default><default>@/alt2/Product</default>"
         "<default>@/alt3/Product</default></directory",
         "@/apps/Product"},
        {"no parent anywhere keeps the default",
         {},
         "",
         "default=\"@/apps/Product\"><default>@/alt1/Product</default></directory",
         "@/apps/Product"},
        {"the default is normalised", {}, "", "default=\"@/apps/Product/\"", "@/apps/Product"},
        // Completed, it would lie below the folder the installer was started from: Next refuses it.
        {"a default that is no full path is proposed as written",
         {},
         "",
         "default=\"apps/Product\"",
         "apps/Product"},
        {"a default after a space is proposed as written",
         {},
         "",
         "default=\" @/apps/Product\"",
         " @/apps/Product"},
        {"a remembered existing folder",
         {"mine", "apps/Product"},
         "<DefaultPaths><Path id=\"DATA\">@/mine</Path></DefaultPaths>",
         "StoreSystemDefaults=\"1\" default=\"@/apps/Product\"",
         "@/mine"},
        {"a remembered folder that vanished",
         {"apps/Product"},
         "<DefaultPaths><Path id=\"data\">@/gone</Path></DefaultPaths>",
         "StoreSystemDefaults=\"1\" default=\"@/apps/Product\"",
         "@/apps/Product"},
        {"a remembered empty folder",
         {"apps/Product"},
         "<DefaultPaths><Path id=\"data\"></Path></DefaultPaths>",
         "StoreSystemDefaults=\"1\" default=\"@/apps/Product\"",
         "@/apps/Product"},
        {"remembered but not marked",
         {"mine", "apps/Product"},
         "<DefaultPaths><Path id=\"data\">@/mine</Path></DefaultPaths>",
         "default=\"@/apps/Product\"",
         "@/apps/Product"},
        {"a malformed store is ignored",
         {"apps/Product"},
         "<DefaultPaths><Path",
         "StoreSystemDefaults=\"1\" default=\"@/apps/Product\"",
         "@/apps/Product"},
        {"another directory's macro stays unexpanded",
         {},
         "",
         "default=\"@/{other}/Product\"",
         "@/{other}/Product"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The sandbox is shared by the whole table, so the folders and the store of the case
        // before are removed first; a leftover alt2/Product would otherwise be proposed in a later
        // case.
        std::filesystem::remove_all(At("apps"));
        for (const char* folder : {"alt1", "alt2", "alt3", "mine", "gone"})
            std::filesystem::remove_all(At(folder));
        std::filesystem::remove(PathsFile());
        for (const std::string& folder : c.folders)
            MakeFolder(folder);
        // Replaces each "@", not just the first, as one text may hold the default and several
        // alternatives.
        auto sandboxed = [&](std::string text) {
            for (size_t at = text.find('@'); at != std::string::npos; at = text.find('@', at + 1))
                text.replace(at, 1, sandbox.Path());
            return text;
        };
        // Without a remembered text no file is written at all, so the page also meets a store that
        // is not there.
        if (!c.remembered.empty())
            WriteFile(PathsFile(), sandboxed(c.remembered));
        std::string directory = "<directory id=\"data\" name=\"Data\" " + sandboxed(c.directory);
        // The last letter tells the two forms apart. default="@/apps/Product" ends in a quote and
        // gets "/" and then ">", which closes an empty element; a text ending in "</directory"
        // ends in "y" and lacks just the ">".
        if (directory.back() != 'y')
            directory += "/";
        directory += ">";
        // The enabled group installs into {data}, which puts the first row in use. The directory
        // "other" is there so that {other} names a real directory, which still must not be
        // expanded in the proposal.
        YSetupWindow window(Pack("name=\"Product\"",
                                 "<files name=\"Core\" enabled=\"1\" destination=\"{data}\"/>" + directory +
                                     "<directory id=\"other\" name=\"Other\" "
                                     "default=\"/x\"/>"),
                            WithoutInstalling());
        YDirectorySetupPage& page = Page(window);
        // False means that the page is to be shown; Activate answers true when it can be skipped.
        EXPECT_FALSE(page.Activate(YSetupPage::Forward));
        EXPECT_EQ(Texts(page).at(0), sandboxed(c.expected));
    }
}

// An installation is recognised by a "setup.state" in the folder below the maker's that bears the
// installation name, or the name if the definition gives no installation name. With name "Product"
// and installationname "Suite", a state file in Suite is found, while one in Product is not and
// the default is proposed.
TEST_F(DirectoryPageTest, DestinationProposesTheExistingInstallation)
{
    struct Case
    {
        const char* name;
        std::string rootAttributes;
        std::string installed; // folder with a "setup.state" below the maker's folder, empty: none
        std::string expected;  // below the maker's folder, or "@" the sandbox
    };
    const Case cases[] = {
        {"installed under its name", "name=\"Product\"", "Product", "Product"},
        {"installed under the installation name", "name=\"Product\" installationname=\"Suite\"", "Suite",
         "Suite"},
        {"not installed", "name=\"Product\"", "", "@/apps/Product"},
        {"installed under the name but looked up by installation name",
         "name=\"Product\" installationname=\"Suite\"", "Product", "@/apps/Product"},
    };
    const std::string maker = S(YFile::Combine(YFile::GetSystemPath(5), Y("Olvenworks")));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears the installation of the case before, which would otherwise still be found by a
        // case that expects the default.
        std::filesystem::remove_all(maker);
        // The content of the state file is a bare element: its being there is enough for the
        // proposal.
        if (!c.installed.empty())
            WriteFile(maker + "/" + c.installed + "/setup.state", "<state/>");
        YSetupWindow window(
            Pack(c.rootAttributes, "<files name=\"Core\" enabled=\"1\" destination=\"{destination}\"/>"
                                   "<directory id=\"Destination\" name=\"Program\" default=\"" +
                                       sandbox.Path() + "/apps/Product\"/>"),
            WithoutInstalling());
        YDirectorySetupPage& page = Page(window);
        page.Activate(YSetupPage::Forward);
        // "@/apps/Product" loses its first character and is put behind the sandbox's path; a plain
        // "Suite" is put behind the maker's folder.
        const std::string expected =
            c.expected[0] == '@' ? sandbox.Path() + c.expected.substr(1) : maker + "/" + c.expected;
        EXPECT_EQ(Texts(page).at(0), expected);
    }
}

// A row is in use when an enabled group or an enabled copy has the row's macro in its destination,
// whatever the case of its letters: {DATA}/x puts "data" in use. With no row in use the page is
// skipped.
TEST_F(DirectoryPageTest, RowsInUseFollowTheEnabledGroupsAndCopies)
{
    struct Case
    {
        const char* name;
        std::string files;
        std::vector<bool> enabled; // per row: data, docs
        bool skipped;
    };
    // A copy counts by itself: under a disabled group with {data}, an enabled copy to {docs}
    // leaves the first row off, turns the second on and keeps the page from being skipped.
    const Case cases[] = {
        {"an enabled group", "<files name=\"A\" on=\"1\" destination=\"{DATA}/x\"/>", {true, false}, false},
        {"a disabled group", "<files name=\"A\" on=\"0\" destination=\"{data}\"/>", {false, false}, true},
        {"a copy under a disabled group",
         "<files name=\"A\" on=\"0\" destination=\"{data}\"><copy on=\"1\" "
         "destination=\"{docs}/d\"/></files>",
         {false, true},
         false},
        {"a disabled copy",
         "<files name=\"A\" destination=\"{data}\"><copy destination=\"{docs}\"/></files>",
         {false, false},
         true},
        {"both",
         "<files name=\"A\" on=\"1\" destination=\"{data}\"/><files name=\"B\" on=\"1\" "
         "destination=\"{docs}\"/>",
         {true, true},
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        YSetupWindow window(
            Pack("name=\"Product\"", c.files + "<directory id=\"data\" name=\"Data\" default=\"/d\"/>"
                                               "<directory id=\"docs\" name=\"Docs\" default=\"/e\"/>"
                                               "<directory id=\"hidden\" name=\"Hidden\" windows=\"0\"/>"),
            WithoutInstalling());
        // The components page's choices, made here: "on" becomes "enabled".
        YList<YXmlItem*> items;
        // Groups and copies go into one list and are treated alike. This happens after the window
        // is built and before Activate, which is when the page looks at the choices. An element
        // without "on" gets "0".
        window.GetDefinition().FindDescendants(Y("files"), items);
        window.GetDefinition().FindDescendants(Y("copy"), items);
        for (int32_t i = 0; i < items.GetCount(); ++i)
            items[i]->SetAttribute(Y("enabled"), items[i]->GetAttribute(Y("on"), Y("0")));
        YDirectorySetupPage& page = Page(window);
        // The rows are there before Activate, and the directory with windows="0" has none. The
        // size is asserted because the loop below indexes both rows.
        ASSERT_EQ(page.GetRows().size(), 2u);
        EXPECT_EQ(page.Activate(YSetupPage::Forward), c.skipped);
        for (size_t i = 0; i < 2; ++i) {
            // The edit field and its Browse button go on and off together; a row that is not in
            // use can be changed through neither.
            EXPECT_EQ(page.GetRows()[i].edit->enabled, c.enabled[i]) << i;
            EXPECT_EQ(page.GetRows()[i].browse->enabled, c.enabled[i]) << i;
        }
    }
}

TEST_F(DirectoryPageTest, NextWritesPathsAndRemembersMarkedFoldersPerArchitecture)
{
    // The store starts with an unknown element, an entry of another directory and an entry whose
    // id is written "DATA". The first two must survive both saves, and the last is the one that
    // the 32-bit round replaces.
    WriteFile(PathsFile(),
              "<?xml version=\"1.0\"?><DefaultPaths><Keep a=\"1\">kept</Keep>"
              "<Path id=\"other\">/somewhere</Path><Path id=\"DATA\">/old32</Path></DefaultPaths>");
    // A run killed while it saved left its temporary file; that of a running writer stays.
    const std::string dead = PathsFile() + ".tmp-" + std::to_string(installtest::EndedProcessId()) + "-0";
    // The process id in the name tells whether the writer still runs. This one carries the id of
    // the test itself, so it counts as in use; the one above carries that of a process that has
    // ended.
    const std::string running = PathsFile() + ".tmp-" + std::to_string(getpid()) + "-7";
    WriteFile(dead, "<DefaultPaths");
    WriteFile(running, "<DefaultPaths");
    // Both rounds use the same store, without clearing it between them, so the second round also
    // shows that the 64-bit save leaves the 32-bit entry alone.
    for (const bool x64 : {false, true}) {
        SCOPED_TRACE(x64 ? "64-bit" : "32-bit");
        YSetupWindow window(Pack("name=\"Product\"",
                                 "<files name=\"A\" enabled=\"1\" destination=\"{data}\"/>"
                                 "<directory id=\"data\" name=\"Data\" StoreSystemDefaults=\"1\" "
                                 "default=\"/d\"/>"
                                 "<directory id=\"docs\" name=\"Docs\" default=\"/e\"/>"),
                            WithoutInstalling());
        // Set before OnNext, which picks the key by it: "data" for 32-bit, "data64" for 64-bit.
        window.GetPathMacros().SetX64(x64);
        YDirectorySetupPage& page = Page(window);
        page.Activate(YSetupPage::Forward);
        const std::string chosen = At(x64 ? "new64" : "new32");
        // Typed with a trailing slash and expected without one below: what is stored is the
        // normalised folder.
        page.GetRows()[0].edit->SetText(Y(chosen + "/"));
        // No group installs into {docs}, so this row is not in use and the empty text does not
        // stop Next. Its "path" is still written.
        page.GetRows()[1].edit->SetText(Y(""));
        EXPECT_TRUE(page.OnNext());
        const std::vector<YXmlItem*> elements = {page.GetRows()[0].element, page.GetRows()[1].element};
        EXPECT_EQ(S(elements[0]->GetAttribute(Y("path"), Y("(none)"))), chosen);
        // An unused row may stay empty.
        EXPECT_EQ(S(elements[1]->GetAttribute(Y("path"), Y("(none)"))), "");
        EXPECT_EQ(Remembered("other"), "/somewhere");
        // "docs" lacks StoreSystemDefaults, so its folder goes into the definition but not into
        // the store.
        EXPECT_EQ(Remembered("docs"), "(none)");
    }
    // Looked up after both rounds, when each architecture must have kept its own folder.
    EXPECT_EQ(Remembered("data"), At("new32"));
    EXPECT_EQ(Remembered("data64"), At("new64"));
    // Searched in the raw text, as Remembered looks at Path elements alone.
    EXPECT_NE(ReadFile(PathsFile()).find("<Keep a=\"1\">kept</Keep>"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(dead));
    EXPECT_TRUE(std::filesystem::exists(running));
}

TEST_F(DirectoryPageTest, ASkippedPageStillWritesAndANewStoreIsEmpty)
{
    // Starts without a store, so the file compared at the end was made by this run.
    std::filesystem::remove(PathsFile());
    YSetupWindow window(Pack("name=\"Product\"", "<files name=\"A\" destination=\"/elsewhere\"/>"
                                                 "<directory id=\"data\" name=\"Data\" default=\"" +
                                                     sandbox.Path() + "/d\"/>"),
                        WithoutInstalling());
    YDirectorySetupPage& page = Page(window);
    // No group uses the folder: the directories page is skipped.
    Steps({{"on the components page", OnPage("components"), [&] { Click(window.GetNextButton()); }},
           {"on the processing page", OnPage("processing"), [&] { RequestClose(&window); }}});
    window.ShowModal(nullptr);
    // The user never saw the page, yet the proposed folder was written to the element, which the
    // later stages can rely on.
    EXPECT_EQ(S(page.GetRows()[0].element->GetAttribute(Y("path"), Y("(none)"))), At("d"));
    // No directory is marked, so nothing is remembered, but the file is still created with an
    // empty root. It is compared byte for byte, including the declaration and the line ends.
    EXPECT_EQ(ReadFile(PathsFile()), "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<DefaultPaths/>\n");
}

// Activate proposes afresh in both directions, so a folder typed earlier does not last when the
// user comes back to the page. "/typed" gives way to the default "/d" each time.
TEST_F(DirectoryPageTest, GoingBackAndForthReplacesTypedFolders)
{
    YSetupWindow window(Pack("name=\"Product\"", "<files name=\"A\" enabled=\"1\" destination=\"{data}\"/>"
                                                 "<directory id=\"data\" name=\"Data\" default=\"/d\"/>"),
                        WithoutInstalling());
    YDirectorySetupPage& page = Page(window);
    for (const int32_t direction : {YSetupPage::Forward, YSetupPage::Backward}) {
        page.GetRows()[0].edit->SetText(Y("/typed"));
        page.Activate(direction);
        EXPECT_EQ(Texts(page).at(0), "/d") << direction;
    }
}

TEST_F(DirectoryPageTest, ReturnInAFolderFieldGoesOnAsNextDoes)
{
    YSetupWindow window(Pack("name=\"Product\"", "<files name=\"A\" enabled=\"1\" destination=\"{data}\"/>"
                                                 "<directory id=\"data\" name=\"Data\" default=\"" +
                                                     At("d") + "\"/>"),
                        WithoutInstalling());
    YDirectorySetupPage& page = Page(window);
    // The steps use this pointer later on; the window, which is declared before them, outlives the
    // loop that runs them.
    YEdit* field = page.GetRows()[0].edit;
    // The click only asks for the focus. Return is sent in a step of its own once the field has
    // it, as a key sent earlier could reach another control.
    Steps({{"on the components page", OnPage("components"), [&] { Click(window.GetNextButton()); }},
           {"on the page", OnPage("directories"), [&] { Click(field); }},
           {"in the field", [&] { return field->HasFocus(); }, [&] { Key(YKeyCodes::Return, u'\r'); }},
           {"on the next page", OnPage("processing"), [&] { RequestClose(&window); }}});
    window.ShowModal(nullptr);
    // The proposed folder was left as it was, so its being in "path" shows that Return stored the
    // row and did not merely change pages.
    EXPECT_EQ(S(page.GetRows()[0].element->GetAttribute(Y("path"), YString())), At("d"));
}

TEST_F(DirectoryPageTest, AFolderInUseThatCannotBeInstalledIntoIsRefusedWithABox)
{
    struct Case
    {
        const char* name;
        std::string folder;
        // The beginning of the expected text; the box may go on after it.
        std::string box;
        size_t row = 0; // 0 the main folder, 1 a second folder
    };
    // The box names the rule that refuses the folder, and no other.
    const std::string refused = "\" for \"Data\" cannot be used: the uninstaller would not remove the "
                                "installation from it, as ";
    // This text and the one above start with the quote that closes the folder's name, so that they
    // can be put straight behind a folder. The case "/Product" has that quote in its own literal
    // and therefore takes refused.substr(1).
    const std::string secondRefused = "\" for \"Samples\" cannot be used: the uninstaller would not remove "
                                      "the installation from it, as ";
    // The same rules do not apply to both rows: a main folder is refused directly below "/", while
    // a second folder is judged by whether it lies in the main folder or in the system's folders,
    // and by the hidden folders of the home folder.
    const Case cases[] = {
        {"an empty folder", "", "Please specify a folder for \"Data\"."},
        // It would land beside wherever the installer was started, out of the uninstaller's sight.
        {"a relative folder", "Apps/Product",
         "The folder \"Apps/Product\" for \"Data\" is not a full path: please give the whole path from "
         "\"/\"."},
        {"a folder after a space", " " + sandbox.Home() + "/Product",
         "The folder \" " + sandbox.Home() + "/Product\" for \"Data\" is not a full path"},
        {"the home folder itself", sandbox.Home(),
         "The folder \"" + sandbox.Home() + refused + "it is one of the system's folders."},
        {"a main folder directly below the root", "/Product",
         "The folder \"/Product\"" + refused.substr(1) + "it lies directly below \"/\"."},
        {"a second folder on another disk", "/mnt/disk/Samples",
         "The folder \"/mnt/disk/Samples" + secondRefused +
             "it lies outside the main folder and the system's folders",
         1},
        {"a second folder hidden in the home folder", sandbox.Home() + "/.samples",
         "The folder \"" + sandbox.Home() + "/.samples" + secondRefused +
             "it is a hidden folder of the home folder.",
         1},
        {"a second folder inside a hidden folder of the home folder", sandbox.Home() + "/.cache/samples",
         "The folder \"" + sandbox.Home() + "/.cache/samples" + secondRefused +
             "it lies inside a hidden folder of the home folder.",
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both directories are marked StoreSystemDefaults, so an accepted Next would write the
        // store. That gives the check for a missing file at the end its meaning.
        YSetupWindow window(Pack("name=\"Product\"",
                                 "<files name=\"A\" enabled=\"1\" destination=\"{data}/doc\"/>"
                                 "<files name=\"B\" enabled=\"1\" destination=\"{samples}\"/>"
                                 "<directory id=\"data\" name=\"Data\" StoreSystemDefaults=\"1\" "
                                 "default=\"/d/product\"/>"
                                 "<directory id=\"samples\" name=\"Samples\" StoreSystemDefaults=\"1\" "
                                 "default=\"/d/product/samples\"/>"),
                            WithoutInstalling());
        YDirectorySetupPage& page = Page(window);
        // Removed before the steps run, so a file found afterwards can only have been written by
        // this case.
        std::filesystem::remove(PathsFile());
        std::string box;
        Steps({{"on the components page", OnPage("components"), [&] { Click(window.GetNextButton()); }},
               {"on the page", OnPage("directories"),
                [&] {
                    page.GetRows()[c.row].edit->SetText(Y("  "));
                    page.GetRows()[c.row].edit->SetText(Y(c.folder));
                    Click(window.GetNextButton());
                }},
               {"the refusal", Shown<YMessageDialogWindow>(),
                [&] {
                    // The text is copied out before the click, which closes the box.
                    box = BoxText();
                    Click(Find<YMessageDialogWindow>()->GetButton(0));
                }},
               {"still on the page", [&] { return Find<YMessageDialogWindow>() == nullptr; },
                [&] {
                    EXPECT_EQ(CurrentId(window), "directories");
                    RequestClose(&window);
                }}});
        window.ShowModal(nullptr);
        // A search with rfind from position 0 can match nowhere but at the start, so this asks
        // whether the box begins with the expected text. If it does not, the result is npos and
        // the whole box is printed.
        EXPECT_EQ(box.rfind(c.box, 0), 0u) << box;
        // The refusal comes before anything is stored: neither the element nor the file on disk
        // has the folder.
        EXPECT_FALSE(page.GetRows()[c.row].element->HasAttribute(Y("path")));
        EXPECT_FALSE(std::filesystem::exists(PathsFile()));
    }
}

// A folder that would make the product take a name the installation keeps in its main folder is
// refused on Next, with the other folder rules, before anything runs. A chosen group without a
// folder (packed unchecked) does not keep the others from being judged.
TEST_F(DirectoryPageTest, AFolderThatWouldTakeTheInstallationsOwnNameIsRefusedWithABox)
{
    // The folder for the first row in each case. The names that the cases collide with lie
    // directly in it.
    const std::string main = At("chosen/product");
    struct Case
    {
        const char* name;
        std::string samples;
        // The full path that the box must name as taken.
        std::string own;
        const char* after = ""; // a group after the others
    };
    // In the first two cases the second row's folder is itself the reserved name, so the folder
    // and the name in the box are equal. In the third the folder is the main folder, and it is
    // group B's file that collides: chosen/product plus setup.lock gives the name in the box.
    const Case cases[] = {
        {"the setup program's name", main + "/setup", main + "/setup"},
        {"the record's name", main + "/setup.state", main + "/setup.state"},
        {"the main folder, where a group's file takes the lock's name", main, main + "/setup.lock"},
        {"the setup program's name, beside a later chosen group without a folder", main + "/setup",
         main + "/setup", "<files name=\"C\" enabled=\"1\"/>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Group B packs a file called setup.lock. Below the main folder's own "setup" it would do
        // no harm; it matters once {samples} is the main folder itself. The text in "after" adds a
        // chosen group that has no destination.
        YSetupWindow window(
            Pack("name=\"Product\"",
                 "<files name=\"A\" enabled=\"1\" destination=\"{data}/doc\"/>"
                 "<files name=\"B\" enabled=\"1\" destination=\"{samples}\">"
                 "<file name=\"setup.lock\" op=\"create\"/></files>" +
                     std::string(c.after) +
                     "<directory id=\"data\" name=\"Data\" default=\"/d/product\"/>"
                     "<directory id=\"samples\" name=\"Samples\" default=\"/d/product/samples\"/>",
                 {{"setup.lock", "a product's file"}}),
            WithoutInstalling());
        YDirectorySetupPage& page = Page(window);
        std::string box;
        Steps({{"on the components page", OnPage("components"), [&] { Click(window.GetNextButton()); }},
               {"on the page", OnPage("directories"),
                [&] {
                    // The main folder is typed first and the second row after it; Next is clicked
                    // when both are in place, as the rule compares one with the other.
                    page.GetRows()[0].edit->SetText(Y(main));
                    page.GetRows()[1].edit->SetText(Y(c.samples));
                    Click(window.GetNextButton());
                }},
               {"the refusal", Shown<YMessageDialogWindow>(),
                [&] {
                    box = BoxText();
                    Click(Find<YMessageDialogWindow>()->GetButton(0));
                }},
               {"still on the page", [&] { return Find<YMessageDialogWindow>() == nullptr; },
                [&] {
                    EXPECT_EQ(CurrentId(window), "directories");
                    RequestClose(&window);
                }}});
        window.ShowModal(nullptr);
        // The whole text is compared, so both the refused folder and the taken name must be right.
        EXPECT_EQ(box, "The folder \"" + c.samples +
                           "\" for \"Samples\" cannot be used: the product would be "
                           "installed as \"" +
                           c.own +
                           "\", a name the installation keeps for its own files in the "
                           "main folder (its setup program, its record or its lock).");
        EXPECT_FALSE(page.GetRows()[1].element->HasAttribute(Y("path")));
    }
}

TEST_F(DirectoryPageTest, BrowseKeepsTheProductFolderUnderTheChosenFolder)
{
    struct Case
    {
        const char* name;
        std::string start;  // the edit's text before Browse, "@" the sandbox
        std::string answer; // the chosen folder, "@" the sandbox; empty: cancelled
        std::string expected;
    };
    // The last part of the row's folder is the product folder. From apps/Product, choosing tools
    // gives tools/Product, while choosing tools/product is kept, as it ends in that name but for
    // the case of letters. An empty row has no last part to add.
    const Case cases[] = {
        {"a parent gets the product folder", "@/apps/Product", "@/tools", "@/tools/Product"},
        {"a folder with the name in other case is kept", "@/apps/Product", "@/tools/product",
         "@/tools/product"},
        {"a trailing slash still names the product folder", "@/apps/Product/", "@/tools", "@/tools/Product"},
        {"an empty edit takes the folder as chosen", "", "@/tools", "@/tools"},
        {"cancel leaves the edit", "@/apps/Product", "", "@/apps/Product"},
    };
    // Replaces an "@" at the very start only. The empty text, which stands for a cancelled dialog
    // or an empty row, passes through unchanged.
    auto sandboxed = [&](std::string text) {
        if (!text.empty() && text[0] == '@')
            text.replace(0, 1, sandbox.Path());
        return text;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The scripted responder answers in place of a folder dialog, so no dialog window has to
        // be driven. It is declared before the scope that installs it and so outlives that scope.
        YScriptedResponder answers;
        YMessageResponderScope scope(answers);
        // Exactly one answer is queued. The steps below take its being used up as the sign that
        // Browse has been answered.
        if (c.answer.empty())
            answers.QueueCancel();
        else
            answers.QueueText(Y(sandboxed(c.answer)));
        YSetupWindow window(Pack("name=\"Product\"",
                                 "<files name=\"A\" enabled=\"1\" destination=\"{data}\"/>"
                                 "<directory id=\"data\" name=\"Data\" default=\"/d\"/>"),
                            WithoutInstalling());
        YDirectorySetupPage& page = Page(window);
        const YDirectorySetupPage::Row& row = page.GetRows().at(0);
        Steps({{"on the components page", OnPage("components"), [&] { Click(window.GetNextButton()); }},
               {"on the page", OnPage("directories"),
                [&] {
                    row.edit->SetText(Y(sandboxed(c.start)));
                    Click(row.browse);
                }},
               {"answered", [&] { return answers.GetPendingAnswerCount() == 0; },
                [&] { RequestClose(&window); }}});
        window.ShowModal(nullptr);
        EXPECT_EQ(S(row.edit->GetText()), sandboxed(c.expected));
        const std::vector<YMessageRequest> requests = answers.GetRequests();
        // One request and no more, asserted because the lines below read requests[0].
        ASSERT_EQ(requests.size(), 1u);
        EXPECT_EQ(requests[0].type, YMessageRequestType::Folder);
        EXPECT_EQ(S(requests[0].caption), "Select directory");
        // The dialog starts from the row's folder, normalised.
        EXPECT_EQ(S(requests[0].text), S(YFile::NormalizePath(Y(sandboxed(c.start)))));
    }
}

TEST_F(DirectoryPageTest, BrowseThroughTheFolderDialog)
{
    MakeFolder("apps/Product");
    MakeFolder("tools");
    // The dialog responder passes on to this one what it does not show itself. Its list of
    // requests must be empty at the end, which proves that the folder was asked for through the
    // real dialog.
    YScriptedResponder fallback;
    YDialogResponder dialogs(fallback);
    YMessageResponderScope scope(dialogs);
    YSetupWindow window(Pack("name=\"Product\"", "<files name=\"A\" enabled=\"1\" destination=\"{data}\"/>"
                                                 "<directory id=\"data\" name=\"Data\" default=\"" +
                                                     At("apps/Product") + "\"/>"),
                        WithoutInstalling());
    YDirectorySetupPage& page = Page(window);
    const YDirectorySetupPage::Row& row = page.GetRows().at(0);
    std::string selected;
    std::string caption;
    Steps({{"on the components page", OnPage("components"), [&] { Click(window.GetNextButton()); }},
           {"on the page", OnPage("directories"), [&] { Click(row.browse); }},
           {"the dialog", Shown<YDirectoryDialog>(),
            [&] {
                // Caption and folder are copied while the dialog is open; by the time they are
                // compared it is gone. The folder is read before the tree's selection moves, so it
                // is the one the dialog opened with.
                YDirectoryDialog* dialog = Find<YDirectoryDialog>();
                caption = S(dialog->GetCaption());
                selected = S(dialog->GetDirectory());
                dialog->GetTree()->SelectPath(Y(At("tools")), false);
                Click(dialog->GetButtons().first);
            }},
           {"closed", [&] { return Find<YDirectoryDialog>() == nullptr; }, [&] { RequestClose(&window); }}});
    window.ShowModal(nullptr);
    EXPECT_EQ(caption, "Select directory");
    EXPECT_EQ(selected, At("apps/Product"));
    // The dialog returned "tools", and the page put the product folder behind it, as it does with
    // a scripted answer.
    EXPECT_EQ(S(row.edit->GetText()), At("tools/Product"));
    EXPECT_TRUE(fallback.GetRequests().empty());
}

// The dialog opens at the nearest folder that is there; Ok without choosing keeps the row's folder
// whole, for the program folder and for one below the documents alike.
TEST_F(DirectoryPageTest, BrowseThenOkWithNothingChosenKeepsTheFolder)
{
    // Only "home" is made here. The first two paths have parts that the test does not create, so
    // the dialog cannot select them as they stand; the third exists whole.
    MakeFolder("home");
    for (const std::string relative : {"opt/Olven Sampler", "home/Documents/Olven Sampler Banks", "home"}) {
        SCOPED_TRACE(relative);
        YScriptedResponder fallback;
        YDialogResponder dialogs(fallback);
        YMessageResponderScope scope(dialogs);
        YSetupWindow window(
            Pack("name=\"Product\"", "<files name=\"A\" enabled=\"1\" destination=\"{data}\"/>"
                                     "<directory id=\"data\" name=\"Data\" default=\"" +
                                         At(relative) + "\"/>"),
            WithoutInstalling());
        YDirectorySetupPage& page = Page(window);
        const YDirectorySetupPage::Row& row = page.GetRows().at(0);
        Steps({{"on the components page", OnPage("components"), [&] { Click(window.GetNextButton()); }},
               {"on the page", OnPage("directories"), [&] { Click(row.browse); }},
               {"the dialog", Shown<YDirectoryDialog>(),
                [&] { Click(Find<YDirectoryDialog>()->GetButtons().first); }},
               {"closed", [&] { return Find<YDirectoryDialog>() == nullptr; },
                [&] { RequestClose(&window); }}});
        window.ShowModal(nullptr);
        // The path must come back complete. Taking the nearest existing folder and adding just the
        // last name would turn home/Documents/X into home/X.
        EXPECT_EQ(S(row.edit->GetText()), At(relative));
    }
}

TEST_F(DirectoryPageTest, RunAsRootAFolderAnotherUserCouldTurnIsRefusedWithABox)
{
    // Changing a folder's owner needs root, and GTEST_SKIP returns from the test at once, so
    // nothing below runs for an ordinary user.
    if (geteuid() != 0)
        GTEST_SKIP() << "only root can give a folder to another user";
    constexpr uid_t Nobody = 65534;
    YFile::ResetRootDecision(0);
    struct Case
    {
        const char* name;
        uid_t targetOwner;  // owner of the folder "target"
        const char* link;   // linked to "target"; empty: no link
        const char* folder; // typed into the row
        bool refused;
        bool installation = false; // "target" holds its owner's installation
        // By default the owner alone may write. The cases widen this to the group (0775), to
        // everyone (0777), and to everyone with the sticky bit (01777).
        mode_t targetMode = 0755;
        const char* inside = ""; // a folder of root's in "target"
    };
    // A folder is refused when another user could replace a part of its path or owns what it leads
    // to. The sticky bit makes the difference in a shared folder: others cannot rename or remove
    // root's "own" there, so it and what lies below are accepted, but a name that does not exist
    // yet could be taken by anyone, so a new "product" is refused.
    const Case cases[] = {
        {"folder linked to another user's folder", Nobody, "product", "product", true},
        {"folder owned by another user", Nobody, "", "target", true},
        {"folder above linked to another user's folder", Nobody, "opt", "opt/product", true},
        {"folder above linked to root's folder", 0, "opt", "opt/product", false},
        {"another user's installation", Nobody, "", "target", true, true},
        {"folder in a folder of root's that everyone may write", 0, "", "target/product", true, false, 0777},
        {"folder in a folder of root's that its group may write", 0, "", "target/product", true, false, 0775},
        {"folder that everyone may write", 0, "", "target", true, false, 0777},
        {"folder of root's in a shared folder with the sticky bit", 0, "", "target/own", false, false, 01777,
         "own"},
        {"folder below one of root's in a shared folder", 0, "", "target/own/product", false, false, 01777,
         "own"},
        {"new folder in a shared folder with the sticky bit", 0, "", "target/product", true, false, 01777},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The address difference is the index in the table, so the cases work in case0, case1 and
        // so on, and owners, modes and links of one do not reach the next.
        const std::string base = At("case" + std::to_string(&c - cases));
        const std::string target = base + "/target";
        std::filesystem::create_directories(target);
        ASSERT_EQ(0, chown(target.c_str(), c.targetOwner, c.targetOwner));
        // The mode is set explicitly because the one given at creation is cut down by the
        // process's umask.
        ASSERT_EQ(0, chmod(target.c_str(), c.targetMode));
        // Made by the test as root after the owner and mode of "target" are set, so it belongs to
        // root.
        if (*c.inside != 0)
            std::filesystem::create_directory(target + "/" + c.inside);
        if (c.installation) {
            // The state file is given to the same user as the folder: the refusal names that user
            // as the owner of an installation.
            WriteFile(target + "/setup.state", "<install name=\"Product\" mainpath=\"" + target + "\"/>");
            ASSERT_EQ(0, chown((target + "/setup.state").c_str(), c.targetOwner, c.targetOwner));
        }
        if (*c.link != 0)
            std::filesystem::create_directory_symlink(target, base + "/" + c.link);
        // With the link "product" this is the link itself; with the link "opt" the path
        // opt/product goes through it to a folder that is not there yet.
        const std::string folder = base + "/" + c.folder;
        std::filesystem::remove(PathsFile());
        YSetupWindow window(Pack("name=\"Product\"",
                                 "<files name=\"A\" enabled=\"1\" destination=\"{data}\"/>"
                                 "<directory id=\"data\" name=\"Data\" default=\"/d\"/>"),
                            WithoutInstalling());
        YDirectorySetupPage& page = Page(window);
        std::string box;
        std::string after;
        Steps({{"on the components page", OnPage("components"), [&] { Click(window.GetNextButton()); }},
               {"on the page", OnPage("directories"),
                [&] {
                    page.GetRows()[0].edit->SetText(Y(folder));
                    Click(window.GetNextButton());
                }},
               {"the refusal or the next page",
                [&] { return Find<YMessageDialogWindow>() != nullptr || CurrentId(window) == "processing"; },
                [&] {
                    // Runs after either outcome. For an accepted folder there is no box, and the
                    // text is expected to be empty; the click is made only if a box is there.
                    box = BoxText();
                    if (YMessageDialogWindow* shown = Find<YMessageDialogWindow>())
                        Click(shown->GetButton(0));
                }},
               {"the box closed", [&] { return Find<YMessageDialogWindow>() == nullptr; },
                [&] {
                    // Noted before the close is requested, while the page the wizard settled on is
                    // still current.
                    after = CurrentId(window);
                    RequestClose(&window);
                }}});
        window.ShowModal(nullptr);
        std::string refusal;
        if (c.refused) {
            // The two refusals have different texts. Both name the folder in place of "{0}"; the
            // one for an installation also names its owner in place of "{1}", so the system must
            // know the user id 65534 as "nobody".
            refusal = c.installation ? I::UsersInstallation : I::ForeignFolder;
            refusal.replace(refusal.find("{0}"), 3, folder);
            if (c.installation)
                refusal.replace(refusal.find("{1}"), 3, "nobody");
        }
        EXPECT_EQ(box, refusal);
        EXPECT_EQ(after, c.refused ? "directories" : "processing");
        EXPECT_EQ(page.GetRows()[0].element->HasAttribute(Y("path")), !c.refused);
        // The store is written even though the directory is not marked, so its presence tells an
        // accepted Next from a refused one.
        EXPECT_EQ(std::filesystem::exists(PathsFile()), !c.refused);
        // Whatever the outcome, the page has put nothing on the disk there: the target holds just
        // what the case set up.
        if (c.installation)
            EXPECT_EQ(installtest::Tree(target), std::vector<std::string>{"setup.state"});
        else if (*c.inside != 0)
            EXPECT_TRUE(std::filesystem::is_empty(target + "/" + c.inside));
        else
            EXPECT_TRUE(std::filesystem::is_empty(target));
    }
}

// Root run with the home of the user who ran sudo remembers nothing on a way that another user
// could turn: neither another user's store nor a folder of root's that the user's link leads to
// is written or tidied.
TEST_F(DirectoryPageTest, RunAsRootTheFoldersAreRememberedOnlyOnAWayNoOtherUserCouldTurn)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "only root can give a folder to another user";
    constexpr uid_t Nobody = 65534;
    sandbox.RunAsRootBySudoFor(Nobody);
    struct Case
    {
        const char* name;
        bool linked;       // the user data folder is a link to a folder of its own
        uid_t targetOwner; // owner of that folder, or of the user data folder itself
        uid_t linkOwner;
        uid_t homeOwner;
        bool remembered;
    };
    // A single part of the way in another user's hands is enough to stop the saving. In the third
    // case the data folder belongs to root, but the owner of the home folder above it could
    // exchange what lies in it. Only the last case has root as the owner throughout.
    const Case cases[] = {
        {"a link of the user's to another user's folder", true, Nobody, Nobody, 0, false},
        {"a link of the user's to a folder of root's", true, 0, Nobody, 0, false},
        {"the home of the user who ran sudo", false, 0, 0, Nobody, false},
        {"a link of root's to a folder of root's", true, 0, 0, 0, true},
    };
    const std::string data = S(YFile::GetSystemPath(1));
    // Named after a process that has ended, so a save that goes ahead clears it away. If it is
    // still there, nothing was tidied.
    const std::string stale = "DefaultPaths.xml.tmp-" + std::to_string(installtest::EndedProcessId()) + "-0";
    const std::string theirs = "<DefaultPaths><Path id=\"data\">/theirs</Path></DefaultPaths>";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // For a link the files go to a folder of the case's own, target0 for the first; otherwise
        // they go straight into the user data folder.
        const std::string target = c.linked ? At("target" + std::to_string(&c - cases)) : data;
        // If the case before left a link here, remove_all takes away the link and not the folder
        // behind it. The parent is made again for the cases that put a new link in its place.
        std::filesystem::remove_all(data);
        std::filesystem::create_directories(std::filesystem::path(data).parent_path());
        WriteFile(target + "/DefaultPaths.xml", theirs);
        WriteFile(target + "/" + stale, "<DefaultPaths");
        for (const std::string& path : {target, target + "/DefaultPaths.xml", target + "/" + stale})
            ASSERT_EQ(0, chown(path.c_str(), c.targetOwner, c.targetOwner));
        if (c.linked) {
            std::filesystem::create_directory_symlink(target, data);
            // lchown changes the owner of the link itself; chown would follow it and change the
            // target, whose owner was set above.
            ASSERT_EQ(0, lchown(data.c_str(), c.linkOwner, c.linkOwner));
        }
        ASSERT_EQ(0, chown(sandbox.Home().c_str(), c.homeOwner, c.homeOwner));
        YSetupWindow window(Pack("name=\"Product\"",
                                 "<files name=\"A\" enabled=\"1\" destination=\"{data}\"/>"
                                 "<directory id=\"data\" name=\"Data\" StoreSystemDefaults=\"1\" "
                                 "default=\"/d\"/>"),
                            WithoutInstalling());
        YDirectorySetupPage& page = Page(window);
        page.Activate(YSetupPage::Forward);
        page.GetRows()[0].edit->SetText(Y(At("chosen")));
        // Next succeeds in all four cases: a folder that cannot be remembered does not hold up the
        // installation.
        EXPECT_TRUE(page.OnNext());
        // The home folder goes back to root at once, so that the next case starts from the same
        // state.
        ASSERT_EQ(0, chown(sandbox.Home().c_str(), 0, 0));
        if (c.remembered)
            EXPECT_EQ(Remembered("data"), At("chosen"));
        else
            EXPECT_EQ(ReadFile(target + "/DefaultPaths.xml"), theirs);
        // A save leaves the store alone and clears the stale file; without one, both files are
        // still there.
        const std::vector<std::string> left = c.remembered
                                                  ? std::vector<std::string>{"DefaultPaths.xml"}
                                                  : std::vector<std::string>{"DefaultPaths.xml", stale};
        EXPECT_EQ(installtest::Tree(target), left);
    }
}

} // namespace

namespace {

TEST_F(DirectoryPageTest, TheLabelsTakeTheirWidthAndTheEditFieldsTheRest)
{
    YSetupWindow window(
        Pack("name=\"Demo Synth\"",
             "<files name=\"Presets\" required=\"1\" destination=\"{presets}\"/>"
             "<directory id=\"presets\" name=\"Presets\" default=\"/opt/Demo Synth/Presets\">Where "
             "the sounds go.</directory>"
             "<directory id=\"docs\" name=\"Documents\" default=\"/usr/share/doc/Demo Synth\"/>"),
        WithoutInstalling());
    // Asks for the type of the current page. The wizard is checked for null first, as the
    // condition may be tried before there is one.
    const auto onDirectories = [this] {
        return Wizard() != nullptr &&
               dynamic_cast<YDirectorySetupPage*>(Wizard()->GetCurrentPage()) != nullptr;
    };
    // The first step waits for any page of the wizard, and the flag makes sure that Next is
    // pressed once.
    bool pressed = false;
    Steps({{"components", [&] { return Wizard() != nullptr && !pressed; },
            [&] {
                pressed = true;
                Click(window.GetNextButton());
            }},
           {"directories", onDirectories, [&] {
                YDirectorySetupPage& page = Page(window);
                int32_t widestLabel = 0;
                for (const auto& row : page.GetRows()) {
                    // A label is found by the directory's id with "label" behind it,
                    // "presetslabel" for "presets".
                    YControl* label =
                        Child(&page, (S(row.element->GetAttribute(Y("id"), Y(""))) + "label").c_str());
                    ASSERT_NE(label, nullptr);
                    widestLabel = std::max(widestLabel, label->minimalWidth);
                }
                // A second pass, because the bound for a row depends on the widest label of them
                // all.
                for (const auto& row : page.GetRows()) {
                    YControl* label =
                        Child(&page, (S(row.element->GetAttribute(Y("id"), Y(""))) + "label").c_str());
                    // The column runs from the left edge of the label to that of the field. If the
                    // widest label needs 60, the column may take at most 76, and a field beside
                    // such a column must be wider than 152.
                    const int32_t column = row.edit->originX - label->originX;
                    EXPECT_LE(column, widestLabel + 16) << "the labels' column holds the labels and a space";
                    EXPECT_GT(row.edit->GetEffectiveWidth(), 2 * column) << "the edit field takes the rest";
                }
                RequestClose(&window);
            }}});
    window.ShowModal(nullptr);
}

// A folder's long name leaves the path field the room: on a small screen the field is twice the
// labels' column, and the name ends with an ellipsis.
TEST_F(DirectoryPageTest, ALongFolderNameLeavesThePathFieldTheRoom)
{
    // The screen is set before the window is built, so that the window is laid out for it.
    ASSERT_TRUE(display.SetMonitors({fittest::Screens[1].monitor}));
    YSetupWindow window(
        Pack("name=\"Demo Synth\"",
             "<files name=\"Presets\" required=\"1\" destination=\"{presets}\"/>"
             "<directory id=\"presets\" name=\"Presets of the complete factory library with every looped "
             "wave\" default=\"/opt/Demo Synth/Presets\"/>"),
        WithoutInstalling());
    // Measured inside the step, while the page is laid out on the screen, and compared after the
    // window has closed.
    int32_t column = 0;
    int32_t field = 0;
    std::vector<std::string> faults;
    Steps({{"components", OnPage("components"), [&] { Click(window.GetNextButton()); }},
           {"directories", OnPage("directories"), [&] {
                YDirectorySetupPage& page = Page(window);
                const YControl* edit = page.GetRows().front().edit;
                column = edit->originX - Child(&page, "presetslabel")->originX;
                field = edit->GetEffectiveWidth();
                // Collected while the page is showing; the list must be empty, so the long name
                // may not cost the layout anything elsewhere either.
                faults = fittest::Faults(*system, window);
                RequestClose(&window);
            }}});
    window.ShowModal(nullptr);
    // Exactly twice the column is allowed here, as this is the share the field is left with when
    // the label would take more.
    EXPECT_GE(field, 2 * column);
    EXPECT_EQ(faults, std::vector<std::string>{});
}

} // namespace
