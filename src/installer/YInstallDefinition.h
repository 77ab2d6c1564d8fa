// Reading the install definition and its saved form "setup.state": flags and numbers as decimal
// text, and the state file in the main installation folder.
#pragma once

#include <cstdint>
#include <vector>

#include "core/YString.h"

class YXmlItem;

class YInstallDefinition
{
public:
    YInstallDefinition() = delete;

    // The attribute read as a 64-bit decimal number, or the default when it is absent.
    static int64_t GetNumber(const YXmlItem& item, const char* name, int64_t defaultValue);
    // How the flag of that name written as the text is read: on when its decimal number (its
    // digits up to the first that is none) is not 0; of "required" only the low byte counts.
    static bool IsFlagOn(const char* name, const YString& text);
    // The attribute read as IsFlagOn reads it; the default when it is absent.
    static bool IsOn(const YXmlItem& item, const char* name, bool defaultValue);
    // Whether the element's name is this one, without regard to case.
    static bool IsElement(const YXmlItem& item, const char* name);

    // "yyyy-mm-dd hh:mm:ss" with an optional fraction of at most microseconds, a real day of a
    // year from 1 to 9999: what an installation may record as its time and compare others with.
    static bool IsBuildTime(const YString& text);

    // Whether a group, copy, configuration or row is for this system ("windows" not 0). One that is
    // not is neither offered nor installed here, whatever else it says. A copy without a name of its
    // own goes with its group, here or not.
    static bool IsForThisSystem(const YXmlItem& item);
    // Whether a group or copy is installed without being offered: for this system and "required",
    // or a copy without a name of a group that is.
    static bool IsRequired(const YXmlItem& item);
    // The elements whose "destination" the installation opens or links to: each link without a
    // preset and each step of the information pages, in document order.
    static std::vector<const YXmlItem*> FindTargets(const YXmlItem& root);

    // Takes from a product's definition what only a run writes into its record (the folders it
    // made, what stayed, a package's files and packages, an earlier run's groups and links): a
    // definition never decides what the uninstaller removes.
    static void RemoveRunNotes(YXmlItem& root);

    // "setup.state" in the folder.
    static YString GetStatePath(const YString& folder);
    // Saves the whole tree as "setup.state" in the folder (indented, "utf-8"), replacing an
    // earlier state only once the new one is complete.
    static void SaveState(const YXmlItem& root, const YString& folder);
    // Replaces the tree with the state saved in the folder; throws what reading the file throws,
    // and StateIncomplete for a file that ends before its root element does (cut short).
    static void LoadState(const YString& folder, YXmlItem& root);
    // Whether the state file ends with its root element's end: a state cut short names only part
    // of what is installed.
    static bool IsStateWhole(const YString& folder);
    // Whether the state file begins as a document does ("<"): one cut short, not one that never was.
    static bool IsStateBegun(const YString& folder);
    // Whether the state is of an installation made for all users by the administrator and this
    // run is not the administrator's: it could change none of it.
    static bool NeedsAdministrator(const YXmlItem& state);
    // The same for the update manager and the uninstaller: run as root, a state or folder that
    // others than root may write is refused (UntrustedState) before it is read.
    static void LoadTrustedState(const YString& folder, YXmlItem& root);
};
