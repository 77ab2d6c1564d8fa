// Points the system folders of the process into one temporary folder for the lifetime of the
// object: YSYSTEM_ROOT, HOME, XDG_DATA_HOME, XDG_CONFIG_HOME and TMPDIR, and the user id that
// decides between shared and per-user folders. Every test that touches system folders, the
// registry store or installations goes through it, so none of them reaches the real /opt or
// /usr/share (CI runs as root).
#pragma once

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "core/YString.h"
#include "io/YFile.h"

class SystemSandbox
{
public:
    // A user id of 0 makes the program run as root, any other as that user.
    explicit SystemSandbox(int64_t userId = 1000)
    {
        const char* base = std::getenv("TMPDIR");
        std::string pattern =
            std::string(base != nullptr && *base == '/' ? base : "/tmp") + "/ysandbox-XXXXXX";
        std::vector<char> buffer(pattern.begin(), pattern.end());
        buffer.push_back(0);
        if (mkdtemp(buffer.data()) == nullptr) {
            throw std::runtime_error("mkdtemp failed");
        }
        m_path = buffer.data();
        for (const char* folder : {"root", "home", "tmp"}) {
            std::filesystem::create_directories(m_path + "/" + folder);
        }
        Set("YSYSTEM_ROOT", Root());
        Set("HOME", Home());
        Set("XDG_DATA_HOME", Home() + "/.local/share");
        Set("XDG_CONFIG_HOME", Home() + "/.config");
        Set("TMPDIR", Temp());
        // Programs started by a test never reach the developer's desktop.
        Unset("DISPLAY");
        YFile::ResetRootDecision(userId);
    }

    ~SystemSandbox()
    {
        YFile::ResetRootDecision();
        for (auto it = m_saved.rbegin(); it != m_saved.rend(); ++it) {
            if (it->second.first) {
                setenv(it->first.c_str(), it->second.second.c_str(), 1);
            } else {
                unsetenv(it->first.c_str());
            }
        }
        std::error_code ignored;
        std::filesystem::remove_all(m_path, ignored);
    }

    SystemSandbox(const SystemSandbox&) = delete;
    SystemSandbox& operator=(const SystemSandbox&) = delete;

    // The whole temporary folder, and the folders the variables point to.
    const std::string& Path() const { return m_path; }
    std::string Root() const { return m_path + "/root"; }
    std::string Home() const { return m_path + "/home"; }
    std::string Temp() const { return m_path + "/tmp"; }

    // Changes or removes (null) one variable until the sandbox ends.
    void Set(const char* name, const std::string& value) { Change(name, value.c_str()); }
    void Unset(const char* name) { Change(name, nullptr); }

    // Runs the program as root started by sudo for the user, with the folders as they are.
    void RunAsRootBySudoFor(unsigned userId)
    {
        YFile::ResetRootDecision(0);
        Set("SUDO_UID", std::to_string(userId));
        Set("SUDO_GID", std::to_string(userId));
    }

    static YString Y(const std::string& text) { return YString::FromUtf8(text); }

private:
    void Change(const char* name, const char* value)
    {
        const char* old = std::getenv(name);
        m_saved.emplace_back(name, std::make_pair(old != nullptr, std::string(old != nullptr ? old : "")));
        if (value != nullptr) {
            setenv(name, value, 1);
        } else {
            unsetenv(name);
        }
    }

    std::string m_path;
    // In the order of change, restored backwards so the first saved value wins.
    std::vector<std::pair<std::string, std::pair<bool, std::string>>> m_saved;
};
