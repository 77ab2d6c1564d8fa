#!/usr/bin/env python3
"""The product author's reference names every element, attribute and folder macro that the
installer and its windows read, and every caption and control id that a walk of its windows needs:
the names are taken from their texts tables, so a name added to the code and not to
docs/definition.md, docs/updates.md or docs/walks.md fails here."""
import pathlib
import re
import sys
import unittest

ROOT = pathlib.Path(__file__).resolve().parents[2]
TABLES = [
    "src/installer/InstallerTexts.h",
    "src/installer/ThreadTexts.h",
    "src/installer/RunModeTexts.h",
    "src/installer/DownloaderTexts.h",
    "src/installer_ui/InstallerUiTexts.h",
]
REFERENCES = ["docs/definition.md", "docs/updates.md"]
WINDOWS_TABLE = "src/installer_ui/InstallerUiTexts.h"
WALKS = "docs/walks.md"

NAME = re.compile(r'constexpr const char\* \w+(?:Element|Attribute) = "([^"]+)";')
MACROS = re.compile(r'SystemFolderMacros\[\d+\] = \{([^}]*)\}', re.S)
EXECUTABLE_MACRO = re.compile(r'constexpr const char\* ExecutableMacro = "([^"]+)";')
CONTROL_ID = re.compile(r'constexpr const char\* \w+(?:Id|Page) = "([^"]+)";')
# Ids numbered from a prefix: "option" and ReasonCount 7 make option0 to option6.
NUMBERED_ID = re.compile(r'constexpr const char\* (\w+)IdPrefix = "([^"]+)";')
CAPTION = re.compile(r'constexpr const char\* (?:CaptionSuffix|UninstallHeaderSuffix|UpdateHeaderSuffix) = "([^"]+)";')


def names_read(tables):
    """The quoted forms the reference must hold: "name" for elements and attributes, {name} for
    the folder macros."""
    wanted = set()
    for text in tables:
        wanted.update('"%s"' % name for name in NAME.findall(text))
        for block in MACROS.findall(text):
            wanted.update("{%s}" % name for name in re.findall(r'"([^"]+)"', block))
        wanted.update("{%s}" % name for name in EXECUTABLE_MACRO.findall(text))
    return wanted


def missing(tables, references):
    text = "\n".join(references)
    return sorted(name for name in names_read(tables) if name not in text)


def walk_names(table):
    """The forms the walks' reference must hold: `id` for the windows', pages' and controls' ids,
    "{name} installer" and the like for the windows' captions."""
    wanted = set("`%s`" % name for name in CONTROL_ID.findall(table))
    for stem, prefix in NUMBERED_ID.findall(table):
        count = re.search(r'constexpr int %sCount = (\d+);' % stem, table)
        if count is None:
            raise ValueError("no %sCount for the ids of %sIdPrefix" % (stem, stem))
        wanted.update("`%s%d`" % (prefix, i) for i in range(int(count.group(1))))
    wanted.update('"{name}%s"' % suffix for suffix in CAPTION.findall(table))
    return wanted


def missing_in_walks(table, walks):
    return sorted(name for name in walk_names(table) if name not in walks)


class DocumentedWalks(unittest.TestCase):
    def setUp(self):
        self.table = (ROOT / WINDOWS_TABLE).read_text(encoding="utf-8")
        self.walks = (ROOT / WALKS).read_text(encoding="utf-8")

    def test_the_table_gives_ids_and_captions(self):
        wanted = walk_names(self.table)
        for name in ("`YSetupWindow`", "`Next`", "`licenceagree`", "`uninstaller`", "`Process`",
                     "`PackagesListBox`", "`option0`", "`option6`", '"{name} installer"', '"{name} uninstaller"',
                     '"{name} update manager"'):
            self.assertIn(name, wanted)

    def test_every_id_and_caption_is_in_the_reference(self):
        self.assertEqual(missing_in_walks(self.table, self.walks), [])

    def test_an_id_taken_out_is_missed(self):
        for name in ("`licenceagree`", "`option3`", '"{name} uninstaller"'):
            self.assertEqual(missing_in_walks(self.table, self.walks.replace(name, "")), [name])


class DocumentedNames(unittest.TestCase):
    def setUp(self):
        self.tables = [(ROOT / path).read_text(encoding="utf-8") for path in TABLES]
        self.references = [(ROOT / path).read_text(encoding="utf-8") for path in REFERENCES]

    def test_the_tables_give_names(self):
        wanted = names_read(self.tables)
        for name in ('"install"', '"files"', '"destination"', '"shortcut"', '"updateaddress"',
                     '"sha256"', '"Mirror"', "{programfiles}", "{.exe}"):
            self.assertIn(name, wanted)

    def test_every_name_is_in_the_reference(self):
        self.assertEqual(missing(self.tables, self.references), [])

    def test_a_name_taken_out_is_missed(self):
        for name in ('"rewritable"', '"removelastfilefrompath"', "{userdocuments}"):
            cut = [text.replace(name, "") for text in self.references]
            self.assertEqual(missing(self.tables, cut), [name])


if __name__ == "__main__":
    sys.exit(unittest.main())
