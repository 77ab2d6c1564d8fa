// The links of an installation from the definition's link tree: which shortcuts are made, which
// are refused, and what ends the creation or the removal of the tree.
#include <unistd.h>

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "InstallerTestSupport.h"
#include "core/YException.h"
#include "installer/YInstallLinks.h"
#include "installer/YPathMacros.h"
#include "io/YFile.h"
#include "support/SystemSandbox.h"
#include "xml/XmlTestSupport.h"

namespace {

using namespace installtest;
namespace fs = std::filesystem;

// Each test starts with its own sandbox holding an installed product, an empty menu folder and a
// macro table, so links made by one test cannot reach another.
class YInstallLinksTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        main = sandbox.Path() + "/product";
        menu = sandbox.Path() + "/menu";
        WriteText(main + "/setup", "#!/bin/sh\n");
        // The setup program is made executable like an installed one; the preset links name it in
        // their Exec line.
        fs::permissions(main + "/setup", fs::perms(0755));
        WriteText(main + "/readme.txt", "read me");
        fs::create_directories(menu);
        // With this macro "{destination}/readme.txt" in a definition stands for the file written
        // above.
        macros.AddPathMacro(Y("destination"), Y(main));
    }

    // The definition root holding the links.
    YXmlItem& Links(const std::string& links)
    {
        // The reference returned is to the one root of the fixture, so a further call changes what
        // an earlier result refers to. Use a tree before asking for the next.
        EXPECT_TRUE(xmltest::Parse(root, "<install name=\"Demo\">" + links + "</install>")) << links;
        return root;
    }

    SystemSandbox sandbox;
    YPathMacros macros;
    YXmlItem root;
    std::string main;
    std::string menu;
};

TEST_F(YInstallLinksTest, RefusedShortcutsAreSkippedAndTheRestIsMade)
{
    struct Case
    {
        const char* name;
        const char* shortcut;
    };
    // The reference &#10; survives XML attribute parsing as a real line feed. Written out
    // unchecked, "a&#10;Name=b" would put a second Name line into the desktop file.
    const Case cases[] = {
        {"unknown preset", "<shortcut name=\"Repair\" preset=\"repair\"/>"},
        {"target not installed", "<shortcut name=\"Gone\" destination=\"{destination}/gone.txt\"/>"},
        {"empty target", "<shortcut name=\"Empty\" destination=\"\"/>"},
        {"line feed in the name",
         "<shortcut name=\"Two&#10;Lines\" destination=\"{destination}/readme.txt\"/>"},
        {"name leading out of the folder",
         "<shortcut name=\"../Out\" destination=\"{destination}/readme.txt\"/>"},
        {"line feed in the description",
         "<shortcut name=\"Described\" destination=\"{destination}/readme.txt\">a&#10;Name=b</shortcut>"},
        {"line feed in a web address", "<shortcut name=\"Web\" destination=\"http://x.example/&#10;[x]\"/>"},
        {"control character in the arguments",
         "<shortcut name=\"Args\" destination=\"{destination}/setup\" arguments=\"a&#10;b\"/>"},
    };
    for (const Case& c : cases) {
        // The shortcut to be refused comes first, so a creation that stopped at it would leave
        // "Read me" unmade.
        const std::string links =
            std::string(c.shortcut) + "<shortcut name=\"Read me\" destination=\"{destination}/readme.txt\"/>";
        // The menu is emptied for each case, or the "Read me" link of the case before would
        // satisfy the check.
        fs::remove_all(menu);
        fs::create_directories(menu);
        YInstallLinks(Y(main), &macros, 0).CreateLinks(Y(menu), Links(links));
        EXPECT_EQ(std::vector<std::string>({"Read me.desktop"}), Tree(menu)) << c.name;
        // "../Out" seen from the menu folder is a file beside it, which the listing of the menu
        // cannot show.
        EXPECT_FALSE(IsThere(sandbox.Path() + "/Out.desktop")) << c.name;
    }
}

TEST_F(YInstallLinksTest, PresetLinksStartTheInstalledSetupWithTheWordAsWritten)
{
    // The presets are recognised whatever their case, yet the argument keeps the spelling of the
    // definition: "UnInstall" is not turned into "uninstall". The line feed in the searched text
    // makes sure nothing follows the word.
    YInstallLinks(Y(main), &macros, 0)
        .CreateLinks(
            Y(menu),
            Links("<shortcut name=\"U\" preset=\"UnInstall\"/><shortcut name=\"P\" preset=\"UPDATE\"/>"));
    EXPECT_NE(std::string::npos, ReadText(menu + "/U.desktop").find("Exec=" + main + "/setup UnInstall\n"));
    EXPECT_NE(std::string::npos, ReadText(menu + "/P.desktop").find("Exec=" + main + "/setup UPDATE\n"));
}

// A file address's link opens the file at its section or query, as written; a path that holds
// "://" further in is a file, linked as one.
TEST_F(YInstallLinksTest, AFileAddressKeepsItsSectionAndAPathHoldingASchemeMarkIsAFile)
{
    WriteText(main + "/doc/ab:/y.txt", "y");
    YInstallLinks(Y(main), &macros, 0)
        .CreateLinks(
            Y(menu),
            Links("<shortcut name=\"FAQ\" destination=\"file://{destination}/readme.txt#install\"/>"
                  "<shortcut name=\"Query\" destination=\"file://{destination}/readme.txt?q=start\"/>"
                  "<shortcut name=\"Y\" destination=\"{destination}/doc/ab://y.txt\"/>"));
    EXPECT_EQ(std::vector<std::string>({"FAQ.desktop", "Query.desktop", "Y.desktop"}), Tree(menu));
    // The # must stay unescaped: as %23 it would belong to the file name and the section would be
    // lost.
    EXPECT_NE(ReadText(menu + "/FAQ.desktop").find("URL=file://" + main + "/readme.txt#install\n"),
              std::string::npos)
        << ReadText(menu + "/FAQ.desktop");
    EXPECT_NE(ReadText(menu + "/Query.desktop").find("URL=file://" + main + "/readme.txt?q=start\n"),
              std::string::npos)
        << ReadText(menu + "/Query.desktop");
    // Here the colon is part of a path, so it is escaped as %3A, and the doubled slash stays as
    // written.
    EXPECT_NE(ReadText(menu + "/Y.desktop").find("URL=file://" + main + "/doc/ab%3A//y.txt\n"),
              std::string::npos)
        << ReadText(menu + "/Y.desktop");
}

TEST_F(YInstallLinksTest, MissingRequiredNamesEndTheTree)
{
    // The first tree has a shortcut with neither destination nor preset, the second a folder
    // without a name, the third a folder name leading upwards. A missing destination throws,
    // whereas the empty one in the test of refused shortcuts is merely skipped.
    const char* const trees[] = {
        "<shortcut name=\"X\"/>",
        ("<shortcutdirectory><shortcut name=\"X\" "
         "destination=\"{destination}/readme.txt\"/></shortcutdirectory>"),
        "<shortcutdirectory name=\"..\"/>",
    };
    for (const char* tree : trees) {
        EXPECT_THROW(YInstallLinks(Y(main), &macros, 0).CreateLinks(Y(menu), Links(tree)), YException)
            << tree;
    }
    // Removal also needs the folder's name, so the second tree throws here too. The first one
    // passes, although creation refuses it for its missing destination.
    EXPECT_THROW(YInstallLinks(Y(main), &macros, 0).RemoveLinks(Y(menu), Links(trees[1])), YException);
    EXPECT_NO_THROW(YInstallLinks(Y(main), &macros, 0).RemoveLinks(Y(menu), Links(trees[0])))
        << "a link that is not there is no failure";
}

TEST_F(YInstallLinksTest, ADesktopLinkMakesTheDesktopFolderThatIsMissingAndRemovesOnlyThatOne)
{
    struct Case
    {
        const char* name;
        const char* userDirs;  // the user's user-dirs.dirs; null: none
        std::string desktop;   // where the desktop folder is
        bool there;            // whether it is there before the installation
    };
    const std::string home = sandbox.Home();
    // The cases cross two questions: whether the user names a desktop folder, and whether it
    // exists beforehand. $HOME/Bureau has to resolve to Bureau in the sandbox's home.
    const Case cases[] = {
        {"no desktop folder yet", nullptr, home + "/Desktop", false},
        {"a desktop folder there", nullptr, home + "/Desktop", true},
        {"the user's own, not there yet", "XDG_DESKTOP_DIR=\"$HOME/Bureau\"\n", home + "/Bureau", false},
        {"the user's own, there", "XDG_DESKTOP_DIR=\"$HOME/Bureau\"\n", home + "/Bureau", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Wiping the home also removes the user-dirs.dirs and desktop folder of the case before,
        // which would otherwise decide where this case's link goes.
        fs::remove_all(home);
        fs::create_directories(home);
        if (c.userDirs != nullptr)
            WriteText(home + "/.config/user-dirs.dirs", c.userDirs);
        if (c.there)
            fs::create_directories(c.desktop);
        YXmlItem& links = Links("<shortcut name=\"Read me\" destination=\"{destination}/readme.txt\" desktop=\"1\"/>");
        YInstallLinks(Y(main), &macros, 0).CreateLinks(Y(menu), links);
        EXPECT_EQ(std::vector<std::string>({"Read me.desktop"}), Tree(c.desktop));

        // Removal runs on a new object, as a later uninstallation would, so it cannot rely on
        // fields of the object that made the folder.
        YInstallLinks(Y(main), &macros, 0).RemoveLinks(Y(menu), links);
        EXPECT_FALSE(IsThere(c.desktop + "/Read me.desktop"));
        EXPECT_EQ(IsThere(c.desktop), c.there) << "the folder goes only when the installation made it";
    }
}

// Root run with the home of the user who ran sudo writes and removes nothing in a desktop folder
// that another user could turn elsewhere: the link is named as not made, and what is there stays.
TEST_F(YInstallLinksTest, RunAsRootADesktopAnotherUserCouldTurnIsLeftAsItIs)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "only root can give a folder to another user";
    constexpr uid_t Nobody = 65534;
    // The sudo surroundings must be in place before the desktop folder is asked for below.
    sandbox.RunAsRootBySudoFor(Nobody);
    struct Case
    {
        const char* name;
        uid_t targetOwner; // owner of the folder the desktop is linked to
        uid_t linkOwner;   // owner of that link
        // All expectations below follow from this flag: a refused case leaves both files and
        // reports one link, an allowed one replaces or removes them and reports none.
        bool refused;
    };
    // The second case shows that a folder of root's is not enough: the owner of the link could
    // still point it elsewhere.
    const Case cases[] = {
        {"a link of the user's to another user's folder", Nobody, Nobody, true},
        {"a link of the user's to a folder of root's", 0, Nobody, true},
        {"a link of root's to a folder of root's", 0, 0, false},
    };
    const std::string desktop = S(YInstallLinks::GetDesktopFolder(1));
    // The name is that of a temporary left by a process that has ended. Creation and removal clear
    // such leftovers, but only in a folder they may touch.
    const std::string stale = "Read me.desktop.tmp-" + std::to_string(EndedProcessId()) + "-0";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The pointer difference is the index of the case, giving target0 to target2, so each case
        // has a folder of its own.
        const std::string target = sandbox.Path() + "/target" + std::to_string(&c - cases);
        // From the second round on, the desktop is a link. remove_all deletes the link itself and
        // leaves the folder it points to.
        fs::remove_all(desktop);
        fs::create_directories(fs::path(desktop).parent_path());
        WriteText(target + "/Read me.desktop", "theirs");
        WriteText(target + "/" + stale, "half written");
        for (const std::string& path : {target, target + "/Read me.desktop", target + "/" + stale})
            ASSERT_EQ(0, chown(path.c_str(), c.targetOwner, c.targetOwner));
        fs::create_directory_symlink(target, desktop);
        // lchown changes the owner of the link; chown would follow it and change the target
        // folder's owner instead.
        ASSERT_EQ(0, lchown(desktop.c_str(), c.linkOwner, c.linkOwner));
        YXmlItem& links =
            Links("<shortcut name=\"Read me\" destination=\"{destination}/readme.txt\" desktop=\"1\"/>");
        std::vector<YString> notMade;
        YInstallLinks(Y(main), &macros, 1).CreateLinks(Y(menu), links, &notMade);
        EXPECT_EQ(notMade.size(), c.refused ? 1u : 0u);
        // "theirs" is the content written before the creation, so it must survive exactly when the
        // case is refused.
        EXPECT_EQ(ReadText(target + "/Read me.desktop") == "theirs", c.refused);
        EXPECT_EQ(IsThere(target + "/" + stale), c.refused);

        std::vector<YString> stayed;
        // An allowed creation has just cleared the leftover, so it is put back to show that
        // removal clears it as well.
        WriteText(target + "/" + stale, "half written");
        YInstallLinks(Y(main), &macros, 1).RemoveLinks(Y(menu), links, nullptr, &stayed);
        const std::vector<std::string> left =
            c.refused ? std::vector<std::string>{"Read me.desktop", stale} : std::vector<std::string>{};
        EXPECT_EQ(Tree(target), left);
        // Two files stay in a refused case but only one entry is reported: the link counts, the
        // leftover does not.
        EXPECT_EQ(stayed.size(), c.refused ? 1u : 0u);
    }
}

} // namespace
