// How every run mode takes its installation: the folder its record lies in, held by one run at a
// time from before the record is read until the run's last write, so that no run acts on a record
// that another run has changed meanwhile.
#pragma once

#include <vector>

#include "core/YString.h"
#include "io/YFileLock.h"

class YXmlItem;

class YInstallationHold
{
public:
    // Takes the installation's lock in its main folder without waiting. Whether it was had is told
    // by CheckRecord (the reason it was not needs the record). A folder or record that this run may
    // not change (run as root: another user's) gets no lock file: the run leaves nothing there.
    void Lock(const YString& folder);
    // Lets go of the installation; nothing when it is not held.
    void Release() { m_lock.Release(); }
    bool IsHeld() const noexcept { return m_lock.IsHeld(); }
    const YString& GetFolder() const noexcept { return m_folder; }

    // Throws, with its reason, when the lock was not had: another run holds it, or it could not be
    // taken.
    void CheckHeld() const;
    // For a record read from the locked folder: throws, with its reason, when this run may not
    // change the installation (made for all users and run as a plain user, held by another run, a
    // lock that could not be taken, and whatever CheckRecordFolder refuses).
    // A removal also refuses a main folder that it would not remove from.
    enum class Use
    {
        Change,
        Removal
    };
    void CheckRecord(YXmlItem& record, Use use) const;
    // Throws, with its reason, for a record in the folder that others may change, (for a removal) a
    // folder that no installation can have, or a record naming another folder that is there (a copy, or one
    // edited); a record naming a spelling that went (a link removed, the folder moved) is taken in
    // the folder it lies in: its paths there, its main folder among them, are rebased. A spelling of
    // the folder that is there (a link) stays as it is for a change; a removal takes its paths in the
    // folder the record lies in too, so that it follows no link on the recorded way.
    static void CheckRecordFolder(YXmlItem& record, const YString& folder, Use use);
    // Every path of the element and its children at or below the folder from (its groups' and
    // copies' folders, its directories) is moved to the folder to.
    static void Rebase(YXmlItem& element, const YString& from, const YString& to);
    // Throws, with its reason, when run as root the folder or the record in it belongs to another
    // user or others may change it.
    static void CheckTrusted(const YString& folder);
    // Reads the record in the folder as every run mode takes it. Throws the reason it cannot be
    // used: notFound when it is not there or is no record, else that others may change it or that
    // it is cut short.
    static void LoadRecord(const YString& folder, YXmlItem& record, const char* notFound);
    // Whether the record names as its main folder another folder that is there: a copy, or a record
    // edited to name it.
    static bool IsCopy(const YXmlItem& record, const YString& folder);
    // The installation's own files in its main folder: its setup program, its record and its lock.
    static std::vector<YString> OwnFiles(const YString& mainPath);
    // The first file or folder that the definition (its groups' current paths set) would put in
    // place of one of them, by any spelling; empty when none.
    static YString FindOwnFile(YXmlItem& definition, const YString& mainPath);
    // Throws the translated text with the path in its "{0}": a refusal that changed nothing.
    [[noreturn]] static void Refuse(const char* text, const YString& path);
    // Whether the record names the folder, by whatever spelling, or a spelling of it that went.
    static bool IsRecordOf(const YXmlItem& record, const YString& folder);

private:
    YFolderLock m_lock;
    YString m_folder;
    YString m_lockFailure;
};
