#include "windowing/YWindowsModule.h"

#include "styles/YStyle.h"
#include "windowing/YWindowSystem.h"
#include "windowing/YWindows.h"

namespace {

// The argument of a service: the value of the record's first pair.
intptr_t Argument(const YServiceParams* params)
{
    return params != nullptr ? params->values[0].value : 0;
}

intptr_t Configuration(YModule&, YServiceParams* params)
{
    // A null object would leave the module without windows; it is ignored.
    if (auto* windows = reinterpret_cast<YWindows*>(Argument(params))) {
        YSetWindows(windows);
    }
    return 0;
}

intptr_t CreateStyleCall(YModule& module, YServiceParams* params)
{
    const YString name = params != nullptr ? params->GetFirstText() : YString();
    return static_cast<YWindowsModule&>(module).CreateStyle(name);
}

intptr_t RegisterStyleCall(YModule& module, YServiceParams* params)
{
    static_cast<YWindowsModule&>(module).RegisterStyle(Argument(params) != 0);
    return 0;
}

} // namespace

YWindowsModule::YWindowsModule() = default;

YWindowsModule::~YWindowsModule()
{
    DeleteWindows();
}

void YWindowsModule::Initialize()
{
    YModule::Initialize();
    RegisterService(ConfigurationService, &Configuration);
    RegisterService(CreateStyleService, &CreateStyleCall);
    RegisterService(RegisterStyleService, &RegisterStyleCall);
}

void YWindowsModule::CreateWindows(std::unique_ptr<YStyle> style, std::unique_ptr<YWindowSystem> windowSystem)
{
    if (YGetWindows() != nullptr) {
        return;
    }
    m_created = new YWindows(this, std::move(style), std::move(windowSystem));
    YSetWindows(m_created);
}

void YWindowsModule::DeleteWindows()
{
    if (m_created == nullptr) {
        return;
    }
    // The object this module made goes; the global pointer only when it still names that object.
    YWindows* windows = m_created;
    m_created = nullptr;
    if (YGetWindows() == windows) {
        YSetWindows(nullptr);
    }
    delete windows;
}

intptr_t YWindowsModule::CreateStyle(const YString&)
{
    return 0;
}

void YWindowsModule::RegisterStyle(bool) {}
