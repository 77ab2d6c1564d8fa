// One whole installation on a worker thread, while the wizard's processing page shows its
// progress: the files of the chosen groups, the installed setup program, the uninstall entry in
// the registry store, the links and the installation state "setup.state".
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "core/YString.h"
#include "core/YThread.h"

class YInstallationHold;
class YMemoryStream;
class YPathMacros;
class YProcessingPageFields;
class YSetupWindowFields;
class YXmlItem;

class YInstallThread : public YThread
{
public:
    YInstallThread();
    // Waits for a running installation to end.
    ~YInstallThread() override;

    // The installation; always 0. Any failure ends it with its message in errorText, and the
    // finish event follows as after success.
    int32_t Run() override;

    // Writes a record back as it was before a run (never throws), or deletes it when there was none.
    static void PutBackRecord(const YString& statePath, bool wasThere, YMemoryStream& content);
    // The file's bytes; false when it cannot be read.
    static bool ReadWhole(const YString& path, YMemoryStream& content);

    // The links of the element below the base folder, for the page's main path and macros; the
    // files of those that could not be made are added to notMade, those made to made. The call is
    // made once a folder the links made is noted (YInstallLinks::SetOnFolderMade).
    void CreateLinks(const YString& base, YXmlItem& element, std::vector<YString>& notMade,
                     std::vector<YString>& made, std::function<void()> folderMade = {});

    // The processing page's preparation: a path macro per "directory" of the definition from its
    // "path", and its folder created, noted as made only where this run's mkdir made it. The result
    // is the first one's path, the main path. The folders made for them go, when empty, at an end
    // of the process before the thread's run takes them over.
    static YString PrepareDirectories(YSetupWindowFields& window);

    // The group's or copy's "destination" expanded with the macros into its "currentpath", as the
    // engine writes to it; a name in braces left over, or a path that is no full path, throws.
    static void SetCurrentPath(YXmlItem& element, const YPathMacros& macros);

    // The uninstall entry's key: "installationname", else "name"; and whether it is there.
    static YString UninstallKeyName(const YXmlItem& root);
    static bool HasUninstallEntry(const YString& keyName);

    // The program whose part before its payload becomes the installed setup program. Empty (the
    // default) stands for the running program.
    void SetProgramPath(const YString& path) { m_programPath = path; }

    // Copied from the window when the run starts: non-zero for an installation for all users.
    int32_t adminRights = 0;
    // Set by the page before it starts the thread.
    YProcessingPageFields* page = nullptr;
    // Empty, or the message of the failure that ended the installation. Read after the finish event.
    YString errorText;
    // Whether errorText says what happened (a refusal before anything was written, a file that could
    // not be replaced, a step after the files were in place), so that the error page tells it rather
    // than guess at damaged files or rights.
    bool errorSaysWhatHappened = false;
    // After a successful run over an earlier installation: the files of the earlier one that it
    // could not remove; they stay named in the record.
    std::vector<YString> leftovers;

private:
    // The hold, then the checks before writing, the copy, and the steps after the files.
    void Install();
    // The chosen folders that this run made (the processing page made them), with those it made
    // above them: a failure before the files are in place takes them back.
    static std::vector<YString> ChosenFoldersMadeNow(YXmlItem& root);
    // Everything refused before the first write: the earlier record (see LoadEarlierRecord), the
    // folders it made noted on the definition, the groups' folders and names.
    std::unique_ptr<YXmlItem> CheckBeforeWriting(YXmlItem& root, const YInstallationHold& hold,
                                                 std::vector<YString>& earlierFolders);
    // The record before the first write, the files and the setup program; a failure takes back
    // what this run wrote, puts the earlier record back and lets go of the hold.
    void CopyFiles(YXmlItem& root, YXmlItem* earlier, const std::vector<YString>& earlierFolders,
                   const std::vector<YString>& chosenMade, YInstallationHold& hold);
    // The record, the uninstall entry and the links once the files are in place; a failure names
    // its step and takes nothing back.
    void FinishAfterFiles(YXmlItem& root, YXmlItem* earlier, const YString& setupPath);
    // The record in the held main folder of an earlier run of this installation, or null; with the
    // folders that its uninstallation would take. Throws, before anything is written, what the
    // installed uninstaller would refuse (a folder or record others may change, a record cut short,
    // an administrator's installation run as a plain user) and a hold that was not had.
    static std::unique_ptr<YXmlItem> LoadEarlierRecord(const YXmlItem& root, const YInstallationHold& hold,
                                                       std::vector<YString>& folders);
    // Removes each folder that is empty, the last first.
    static void RemoveEmptyFolders(const std::vector<YString>& folders);
    // Takes the folders that PrepareDirectories gave to the end back from it.
    static void ForgetFoldersAtEnd(const std::vector<YString>& folders);
    // Adds the paths of the files an optional package added below the folder to kept, and marks
    // them as left behind, so that they are carried into the new record.
    static void KeepPackageEntries(YXmlItem& item, const YString& folder, std::vector<YString>& kept);
    // Removes what the earlier record holds and this run neither installed nor left in place, as the
    // uninstaller would; notes in it and in leftovers what could not be removed.
    void RemoveDroppedFiles(YXmlItem& earlier, YXmlItem& root, const YString& mainPath);
    // Refuses a link's or a step's target that is no full path once expanded.
    static void CheckTargetPaths(const YXmlItem& root, const YPathMacros& macros);
    // Refuses a group or copy folder that the installed uninstaller would not remove files from.
    static void CheckRemovable(YXmlItem& root, const YString& mainPath);
    // Notes on the desktop links that the installation made the desktop folder, where an earlier
    // run did.
    void NoteDesktopMade(YXmlItem& root);
    // Removes the earlier record's links that this run did not make again (kept: those it made or
    // tried to make).
    void RemoveDroppedLinks(YXmlItem& earlier, const std::vector<YString>& kept);
    // A run over an earlier one of this installation: the folders its record says it made (and the
    // folders it made above them) stay recorded as made, by whatever spelling this run reaches them.
    static void NoteFoldersMadeBefore(YXmlItem& root, const YXmlItem* earlier,
                                      const std::vector<YString>& earlierFolders);
    // Notes on each link folder below the base whether an earlier run of the installation made it
    // ("foldermade" 1) or not (0), before the record that names it is saved: a folder that was
    // there stays when the installation goes. The links note those that this run makes.
    static void NoteMenuFoldersMade(YXmlItem& element, const std::vector<const YXmlItem*>& earlier,
                                    const YString& base);
    // What of the earlier record the saved one carries besides this run's: all its groups and
    // links; the file entries it could not remove and its links; those entries alone.
    enum class Carry
    {
        Everything,
        LeftoversAndLinks,
        Leftovers
    };
    void SaveRecord(const YXmlItem& root, YXmlItem* earlier, Carry carry);
    // Expands "destination" into "currentpath" for the enabled groups and copies.
    static void SetCurrentPaths(YXmlItem& root, YSetupWindowFields& window);
    // Writes the running program without its payload as the installed setup program.
    YString CopySetupProgram(const YString& mainPath, YSetupWindowFields& window);
    static void WriteUninstallEntry(const YXmlItem& root, const YString& keyName, const YString& setupPath);

    YString m_programPath;
    // The files that a failed run created and could not delete again.
    std::vector<YString> m_notTakenBack;
    bool m_desktopMadeBefore = false;
};
