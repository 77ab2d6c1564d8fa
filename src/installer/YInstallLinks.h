// The links of an installation: the "shortcut" and "shortcutdirectory" elements of the install
// definition become link files in folders of the programs menu, or on the desktop, and are
// removed again from the installation state.
#pragma once

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "core/YString.h"

class YPathMacros;
class YXmlItem;

class YInstallLinks
{
public:
    // The main installation folder (where the installed setup program lies), the path macros
    // that expand link targets (null: none) and whether the links are for all users.
    YInstallLinks(const YString& mainPath, const YPathMacros* macros, int32_t adminRights);

    // Creates the element's links, then, recursively, its link folders below the base. A missing
    // required attribute or a folder that cannot be made ends it with YException; the failure of
    // one link, or a link refused (an unknown preset, control characters, an unsafe name), does
    // not: the link's file is added to notMade, when given. A desktop folder or link folder that is
    // missing is made, and its link or link folder records that its mkdir made it. Run as root, a desktop
    // folder that the installation would refuse (YInstallEngine::CheckTargetFolder) gets no link: it is named
    // in notMade. The paths of the links made (as ListLinks gives them) are added to made, when given: a link
    // whose target this run did not install is not made.
    void CreateLinks(const YString& base, YXmlItem& element, std::vector<YString>* notMade = nullptr,
                     std::vector<YString>* made = nullptr) const;
    // Removes what CreateLinks made for the element, the desktop folder only when it made it, and a
    // link folder unless its "foldermade" says it was there before.
    // Links and folders that cannot be removed stay; a link folder without "name" ends it with
    // YException.
    // Links whose path (as ListLinks gives it) is among the kept ones stay, with their folders.
    // The files of links that could not be removed are added to stayed, when given; run as root,
    // a desktop folder that the installation would refuse is left as it is, its link files named.
    void RemoveLinks(const YString& base, const YXmlItem& element, const std::vector<YString>* kept = nullptr,
                     std::vector<YString>* stayed = nullptr) const;
    // The paths of the links that CreateLinks would make for the element below the base (before
    // the link's own extension), made or not; with a preset, only the links of that preset.
    void ListLinks(const YString& base, const YXmlItem& element, std::vector<YString>& links,
                   const char* preset = nullptr) const;

    // The system folders of links, by the all-users flag: the base of the link tree (the
    // programs menu) and the desktop.
    static YString GetMenuFolder(int32_t adminRights);
    static YString GetDesktopFolder(int32_t adminRights);

    // An earlier run of this installation made the desktop folder: found again, it counts as made.
    void SetDesktopMadeBefore(bool made) noexcept { m_desktopMadeBefore = made; }
    // Called once a folder that the links' own mkdir made is noted, before any link goes into it:
    // the record is saved then, so that it names the folder whenever the process ends.
    void SetOnFolderMade(std::function<void()> call) { m_onFolderMade = std::move(call); }
    // Whether a record's desktop links say that their installation made the desktop folder.
    static bool IsDesktopMade(const YXmlItem& root);

private:
    void CreateLink(const YString& base, YXmlItem& shortcut, std::vector<YString>* notMade,
                    std::vector<YString>* made) const;

    YString m_mainPath;
    const YPathMacros* m_macros;
    int32_t m_adminRights;
    // Once this run has made the desktop folder, each of its desktop links records that.
    mutable bool m_desktopMadeBefore = false;
    std::function<void()> m_onFolderMade;
};
