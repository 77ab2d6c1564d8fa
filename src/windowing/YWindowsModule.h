// A module that runs windows: it creates and deletes the global windows object and offers the
// services through which a plug-in library shares its host's windows and styles.
#pragma once

#include <cstdint>
#include <memory>

#include "io/YModule.h"

class YStyle;
class YWindows;
class YWindowSystem;

class YWindowsModule : public YModule
{
public:
    static constexpr const char* ConfigurationService = "YWindowsConfiguration";
    static constexpr const char* CreateStyleService = "YWindowsCreateStyle";
    static constexpr const char* RegisterStyleService = "YWindowsRegisterStyle";

    YWindowsModule();
    // Deletes the windows object it created, if that still lives.
    ~YWindowsModule() override;

    // The module's own start-up, then the three services.
    void Initialize() override;

    // When no global windows object exists, makes one with this module and the given parts and
    // marks this module as its creator; otherwise the parts are dropped.
    void CreateWindows(std::unique_ptr<YStyle> style = nullptr,
                       std::unique_ptr<YWindowSystem> windowSystem = nullptr);
    // Only the creator deletes the windows object.
    void DeleteWindows();
    bool CreatedWindows() const noexcept { return m_created != nullptr; }

    // The style services; the plain module makes no style and registers none.
    virtual intptr_t CreateStyle(const YString& name);
    virtual void RegisterStyle(bool registered);

private:
    YWindows* m_created = nullptr;
};
