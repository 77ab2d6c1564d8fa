// Presets during an installation: preset files that exist already are merged with the stored
// ones instead of being replaced, and preset files and data folders that earlier versions kept
// in the folder above the user data folder move into it. Every failure here is swallowed: a
// YException silently, anything else through the silent reporter.
#pragma once

#include "core/YString.h"

class YLargeResourceLibrary;
class YXmlItem;

class YPresetInstallation
{
public:
    YPresetInstallation() = delete;

    // Adds the presets of the stored file that the existing target lacks. When any were added,
    // the merged file replaces the target, and with `backup` (the target is the user's own file,
    // not one the installation wrote) the old content is kept as "<target>backup". A target that cannot be
    // read is set aside instead (the user is told); then the result is true and the caller writes the stored
    // file in its place.
    static bool MergePresetFile(const YString& target, YXmlItem& file, YLargeResourceLibrary& library,
                                bool backup);
    // Moves the old preset files and the standard data folders from the folder that contains the
    // user data folder into it. A file never replaces one that is already there.
    static void MoveOldPresetFiles(const YString& userDataFolder);

private:
    static void MergeInto(const YString& target, YXmlItem& file, YLargeResourceLibrary& library, bool backup);
    static void KeepBackup(const YString& target);
    static void MoveFile(const YString& from, const YString& to);
    static void MoveFolder(const YString& from, const YString& to);
};
