// The framework's own modal file chooser: a path line, a file selector, a filter button with its
// menu, in save mode a name line, a custom area and OK and Cancel. It remembers its folder, filter
// and file in its window-state file, and tests can have it answer without a window.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "controls/YControl.h"
#include "io/YFileFilter.h"

class YButton;
class YContainer;
class YEdit;
class YFileSelector;
class YMenu;

class YFileDialog : public YControl
{
public:
    using Filter = YFileFilter;

    // The id names the window-state file; the caller translates the caption and keeps the filters
    // (none for every file) alive until the dialog is gone; an empty root is the whole computer.
    YFileDialog(const YString& id, bool saveMode, const YString& caption, const YFileFilterList* filters,
                const YString& rootPath, uint16_t options);
    ~YFileDialog() override;

    // "name (ext;ext)", or the name alone for a filter without extensions; empty without filters.
    YString GetFilterText(int32_t index);
    // Save mode: the typed name, with "." and the current filter's one extension unless the name
    // already ends with it; an empty name stays empty. Open mode: the selected file's name.
    YString GetFileName();
    // The current folder relative to the root.
    YString GetDirectory();
    YString GetRootPath();
    // The chosen file's full path.
    YString GetFilePath();
    // With keep, the folder (or file) given here wins over the one in the saved state.
    void SetDirectory(const YString& relativePath, bool keep);
    void SetFileName(const YString& name, bool keep);
    // The current filter becomes the list's one filter and the filter button's text.
    void ApplyFilter();
    // Save mode with an existing file asks before it is rewritten; No keeps the dialog open.
    void Finish(int32_t result);

    void SaveState(YXmlItem& item) override;
    void LoadState(YXmlItem& item) override;
    // While scripted answers are set, records the request and answers without a window.
    int32_t ShowModal(YControl* owner) override;

    // Handlers.
    void OnOk(YOnClickParams& params);
    void ShowFilterMenu(YOnClickParams& params);
    void OnFilterChosen(YOnNotifyParams& params);
    void OnPathEntered(YOnNotifyParams& params);
    void OnFileActivated(YOnNotifyParams& params);
    void OnDirectoryChanged(YOnNotifyParams& params);
    void OnFileClicked(YOnNotifyParams& params);
    // The selected file's name into the name line, without the current filter's one extension.
    void TakeSelectedFileName();

    bool IsSaveMode() const noexcept { return m_saveMode; }
    int32_t GetCurrentFilter() const noexcept { return m_currentFilter; }
    const YFileFilterList& GetActiveFilters() const noexcept { return m_activeFilters; }
    YEdit* GetPathEdit() const noexcept { return m_pathEdit; }
    YFileSelector* GetSelector() const noexcept { return m_selector; }
    // Null in open mode.
    YEdit* GetNameEdit() const noexcept { return m_nameEdit; }
    // Null without filters.
    YButton* GetFilterButton() const noexcept { return m_filterButton; }
    YContainer* GetCustomArea() const noexcept { return m_custom; }
    YButton* GetOkButton() const noexcept { return m_ok; }
    YButton* GetCancelButton() const noexcept { return m_cancel; }
    // The last filter menu; null before the first.
    YMenu* GetFilterMenu() const noexcept { return m_filterMenu.get(); }

    // OK in save mode asks before an existing file is rewritten.
    bool askOverwrite = true;

private:
    int32_t FilterCount() const noexcept;
    // The filter in use; null without filters.
    const YFileFilter* CurrentFilter() const noexcept;
    // The current filter's extension when it has exactly one that is not empty; else empty.
    YString OneExtension() const;
    // The name without the current filter's one extension (case ignored).
    YString WithoutFilterExtension(const YString& name) const;
    // The name line shows the name, all of it selected.
    void ShowName(const YString& name);
    // The path with the one extension appended unless it ends with it.
    YString WithFilterExtension(const YString& name) const;

    YEdit* m_pathEdit = nullptr;
    YFileSelector* m_selector = nullptr;
    YEdit* m_nameEdit = nullptr;
    YButton* m_filterButton = nullptr;
    YContainer* m_custom = nullptr;
    YButton* m_ok = nullptr;
    YButton* m_cancel = nullptr;
    std::unique_ptr<YMenu> m_filterMenu;
    const YFileFilterList* m_filters;
    int32_t m_currentFilter = 0;
    YFileFilterList m_activeFilters;
    bool m_saveMode;
    // The path a scripted answer gave; GetFilePath gives it then.
    bool m_scripted = false;
    YString m_scriptedPath;
};

// What a file dialog asked for while scripted answers were set.
struct YFileDialogRequest
{
    YString identifier;
    bool saveMode = false;
    YString caption;
    std::vector<YFileFilter> filters;
    // The folder it would have opened in, relative to its root.
    YString directory;
};

// While one lives, every file dialog's ShowModal records its request and ends at once without a
// window: with 1 and the next queued path (which GetFilePath then gives, its filter's one extension
// appended in save mode when it lacks it), or with 2 for a queued cancel or an empty queue. One at a
// time, on any thread.
class YFileDialogScript
{
public:
    YFileDialogScript();
    ~YFileDialogScript();
    YFileDialogScript(const YFileDialogScript&) = delete;
    YFileDialogScript& operator=(const YFileDialogScript&) = delete;

    void AnswerPath(const YString& path);
    void AnswerCancel();
    std::vector<YFileDialogRequest> GetRequests() const;
    size_t GetPendingAnswerCount() const;

    // The dialog's side: records the request; true with a path, false for a cancel.
    bool Answer(YFileDialogRequest request, YString& path);
    // The script in use; null when none.
    static YFileDialogScript* Current();

private:
    struct State;
    std::unique_ptr<State> m_state;
};
