// The fixture of the file list, selector and dialog tests: the dialog fixture with a folder of files
// in the sandbox, no icon theme of the machine, and helpers that make files and read a list's rows.
#pragma once

#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <string>
#include <vector>

#include "DialogTestSupport.h"
#include "io/YFile.h"
#include "io/YFileFilter.h"
#include "io/YIconTheme.h"
#include "lists/YFileListBox.h"

namespace filetest {

namespace fs = std::filesystem;

inline YString Y(const std::string& text)
{
    return YString::FromUtf8(text);
}

// A filter list built the way callers build one: names and ';'-separated extension texts.
struct Filters
{
    Filters(std::initializer_list<std::pair<const char*, const char*>> filters)
    {
        for (const auto& [name, extensions] : filters) {
            list.Add(new YFileFilter(YString(name), YString(extensions)));
        }
    }
    YFileFilterList list;
};

class FileTest : public dialogtest::DialogTest
{
protected:
    FileTest()
    {
        sandbox.Set("XDG_DATA_DIRS", sandbox.Temp() + "/no-share");
        YIconTheme::Reset();
        disk = fs::path(sandbox.Temp()) / "disk";
        fs::create_directories(disk);
    }
    ~FileTest() override
    {
        YFile::SetFaultHook(nullptr);
        YIconTheme::Reset();
    }

    std::string Disk() const { return disk.string(); }
    // Names below the disk: a name ending in '/' makes a folder, any other an empty file (and the
    // folders above it).
    void Make(std::initializer_list<const char*> names)
    {
        for (const std::string name : names) {
            if (name.back() == '/') {
                fs::create_directories(disk / name);
                continue;
            }
            fs::create_directories((disk / name).parent_path());
            std::ofstream(disk / name) << name;
        }
    }
    // The file names directly in a folder below the disk, sorted.
    std::vector<std::string> FilesIn(const std::string& folder = "") const
    {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(disk / folder)) {
            if (entry.is_regular_file()) {
                names.push_back(entry.path().filename().string());
            }
        }
        std::sort(names.begin(), names.end());
        return names;
    }
    // The rows as the list shows them, and the names behind them.
    static std::vector<std::string> Texts(YFileListBox& list)
    {
        std::vector<std::string> texts;
        for (int32_t i = 0; i < list.GetItemCount(); ++i) {
            texts.push_back(list.GetItem(i)->text.ToStdUtf8());
        }
        return texts;
    }
    static std::vector<std::string> Names(YFileListBox& list)
    {
        std::vector<std::string> names;
        for (int32_t i = 0; i < list.GetItemCount(); ++i) {
            names.push_back(list.GetItem(i)->name.ToStdUtf8());
        }
        return names;
    }

    // The middle of a list row on the screen.
    static YPoint RowPoint(YListBoxBase& list, int32_t index)
    {
        const YRect row = list.GetItemRectangle(index);
        const YControl* window = list.GetWindow();
        return YPoint{window->x + list.originX + (row.left + row.right) / 2,
                      window->y + list.originY + (row.top + row.bottom) / 2};
    }

    fs::path disk;
};

} // namespace filetest
