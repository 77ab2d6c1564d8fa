// Gives the test its current folder back however it ends: tests that change the process's folder
// must not move every later test.
#pragma once

#include <filesystem>

class CurrentFolderGuard
{
public:
    CurrentFolderGuard() : m_folder(std::filesystem::current_path()) {}
    ~CurrentFolderGuard() { std::filesystem::current_path(m_folder); }
    CurrentFolderGuard(const CurrentFolderGuard&) = delete;
    CurrentFolderGuard& operator=(const CurrentFolderGuard&) = delete;

private:
    std::filesystem::path m_folder;
};
