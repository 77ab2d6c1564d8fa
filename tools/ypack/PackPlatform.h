// The few services of the operating system that the packer needs.
#pragma once

#include <string>
#include <vector>

#include "core/YString.h"

namespace ypack {

// The folder that holds the running program.
YString GetProgramFolder();
// Creates every missing folder of the relative path below the base, refusing to pass through a
// symbolic link; throws std::runtime_error.
void CreateFoldersBelow(const YString& base, const YString& relative);
// Creates the folder and its missing parents; throws std::runtime_error. Those it made are added
// to made, when given, outermost first.
void CreateFolder(const YString& path, std::vector<std::string>* made = nullptr);

// The folder of an output, made as CreateFolder makes it. The folders it made go again, each while
// empty, unless the output is kept: when the process is ended by a signal, and when it fails.
class MadeFolders
{
public:
    explicit MadeFolders(const YString& path);
    ~MadeFolders();
    MadeFolders(const MadeFolders&) = delete;
    MadeFolders& operator=(const MadeFolders&) = delete;

    // The output is complete: its folders stay.
    void Keep();

private:
    void Discard() noexcept;

    std::vector<std::string> m_made;
};

// Mode 0755, as a copy of the setup program gets.
void MakeExecutable(const YString& path);
// The file has an execute bit for anyone: the installer is to install it as a program.
bool IsExecutable(const YString& path);
// Past a file-size limit a write fails like any other, and the output stays as it was.
void FailWritesPastTheSizeLimit();

} // namespace ypack
