// The wizard's directories page: one row per "directory" of the definition, each proposing a folder
// (an existing installation, a remembered folder, or the first usable default) on every
// activation; rows that no enabled group uses are disabled. Next writes each folder into its
// element as "path" and remembers the marked ones per user in DefaultPaths.xml.
#pragma once

#include <cstdint>
#include <vector>

#include "installer_ui/YSetupPage.h"

class YButton;
class YEdit;
class YXmlItem;
struct YOnClickParams;

class YDirectorySetupPage : public YSetupPage
{
public:
    // Throws when a shown "directory" has no "id" or "name".
    YDirectorySetupPage(YSetupWindow* window, const YString& id);
    ~YDirectorySetupPage() override;

    // Proposes the folders afresh and skips the page when no row is in use.
    bool Activate(int32_t direction) override;
    // Refuses a row in use with an empty folder (error box); else writes the folders.
    bool OnNext() override;

    // Fills the edits with the proposals.
    virtual void LoadDirectories();
    // Enables the rows in use; true when none is.
    virtual bool EnableUsedDirectories();

    // The Browse button's click: the folder dialog, starting from the row's folder. A chosen folder
    // that does not end with the row's last folder name gets it appended, so that picking a parent
    // keeps the product's own folder.
    void OnBrowse(YOnClickParams& params);

    // The per-user file of remembered folders.
    static YString GetDefaultPathsFile();

    struct Row
    {
        YXmlItem* element;
        YEdit* edit;
        YButton* browse;
    };
    const std::vector<Row>& GetRows() const noexcept { return m_rows; }

private:
    // The key of the element's remembered folder: its id, with "64" for a 64-bit configuration.
    YString StoreKey(const YXmlItem& element) const;
    YString Proposal(const YXmlItem& element, YXmlItem& remembered) const;
    YString ExpandedDefault(const YString& text) const;
    bool IsInUse(const YXmlItem& element) const;

    std::vector<Row> m_rows;
};
