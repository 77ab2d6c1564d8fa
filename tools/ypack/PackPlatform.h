// The few services of the operating system that the packer needs.
#pragma once

#include "core/YString.h"

namespace ypack {

// The folder that holds the running program.
YString GetProgramFolder();
// Creates every missing folder of the relative path below the base, refusing to pass through a
// symbolic link; throws std::runtime_error.
void CreateFoldersBelow(const YString& base, const YString& relative);
// Creates the folder and its missing parents; throws std::runtime_error.
void CreateFolder(const YString& path);
// Mode 0755, as a copy of the setup program gets.
void MakeExecutable(const YString& path);
// The file has an execute bit for anyone: the installer is to install it as a program.
bool IsExecutable(const YString& path);

} // namespace ypack
