// The module object: initialisation, global resources, data folders, documentation and services.
#include "io/YModule.h"

#include <atomic>

#include "core/YException.h"
#include "core/YLock.h"
#include "core/YMemoryHookTable.h"
#include "core/YTranslate.h"
#include "io/YBuiltinResources.h"
#include "io/YDynamicLibrary.h"
#include "io/YFile.h"
#include "io/YMemoryStream.h"
#include "io/YStdFileStream.h"

namespace {

// Holds the process-wide module pointer and carries a module from start-up through service calls
// to teardown. YSetModuleInstance has to come before Initialize, because resource loading goes
// through the global pointer and not through the object being initialised. Initialize then derives
// the name and the fallback resource file from the program path. Wherever these functions catch, a
// YException is dropped silently and anything else goes to YReportUnexpectedException, so callers
// see only an empty or partial result.
std::atomic<YModule*> moduleInstance{nullptr};

constexpr const char* RegisterAllPluginsService = "YRegisterAllPlugins";

// The ASCII case-insensitive comparison of service names.
bool SameServiceName(const char* a, const char* b)
{
    // Only the 26 ASCII capitals are shifted, so 'R' (82) becomes 'r' (114), while bytes from 128
    // up compare exactly, whatever the locale.
    const auto fold = [](unsigned char ch) { return ch >= 'A' && ch <= 'Z' ? ch + ('a' - 'A') : int(ch); };
    for (;; ++a, ++b) {
        if (fold(static_cast<unsigned char>(*a)) != fold(static_cast<unsigned char>(*b)))
            return false;
        // Both bytes match here, so a zero in one ends both. "Run" against "Runner" already
        // differs at index 3, zero against 'n', and neither string is read past its end.
        if (*a == 0)
            return true;
    }
}

// The folder variable is assigned step by step outside the try block, so a failure in CreatePath
// still leaves the finished path to return. If Combine itself throws, the result is empty.
YString DataFolder(const YString& name, const char* place, bool normalize)
{
    YString folder;
    try {
        folder = YFile::Combine(YFile::GetSystemPath(1), name);
        if (normalize)
            folder = YFile::NormalizePath(folder);
        YFile::CreatePath(folder);
    } catch (const YException&) {
        // The path comes back all the same; the first write into it fails where the writer is.
    } catch (...) {
        YReportUnexpectedException(place);
    }
    return folder;
}

} // namespace

YModule* YGetModuleInstance() noexcept
{
    return moduleInstance.load();
}

void YSetModuleInstance(YModule* module) noexcept
{
    moduleInstance.store(module);
}

void YReleaseModuleInstance() noexcept
{
    YModule* module = moduleInstance.load();
    if (module == nullptr)
        return;
    try {
        // The pointer stays published during the delete because ~YModule compares it with this to
        // decide whether to tear down the translator. Clearing it first would skip that cleanup.
        delete module;
    } catch (const YException&) {
    } catch (...) {
        YReportUnexpectedException("YCreateModuleInstance");
        return;
    }
    moduleInstance.store(nullptr);
}

void YLoadGlobalResources() noexcept
{
    try {
        YModule* module = YGetModuleInstance();
        const void* address = YGetBuiltinResourcesAddress();
        if (module == nullptr || address == nullptr)
            return;
        YMemoryStream stream;
        stream.Attach(address, YGetBuiltinResourcesSize());
        module->resources.LoadFromMemory(stream);
    } catch (const YException&) {
    } catch (...) {
        YReportUnexpectedException("YLoadGlobalResources");
    }
}

YModule::YModule() : documentationFolder("Doc") {}

YModule::~YModule()
{
    // Process-wide state belongs to the program's own module, not to a plug-in library's.
    if (YGetModuleInstance() != this)
        return;
    try {
        if (YTranslator* translator = YGetTranslator()) {
            // Unregisters the translator before destroying it, so YGetTranslator no longer hands
            // out an object that is being deleted.
            YSetTranslator(nullptr);
            translator->Clear();
            delete translator;
        }
    } catch (const YException&) {
    } catch (...) {
        YReportUnexpectedException("YModule::YModule");
    }
}

void YModule::DLLLoaded(YDynamicLibrary& library)
{
    try {
        // The parameter block lives only for this call, so the library must not keep its address.
        // A library without the entry point leaves library.module as it was.
        YLibraryInitParams params;
        params.hooks = &YGetMemoryHookTable();
        params.lock = &YFrameworkLock();
        params.path = library.path;
        if (void* function = library.GetFunction("YLibraryDLLInitialize")) {
            library.module = reinterpret_cast<YLibraryInitializeFunction>(function)(&params);
        }
    } catch (const YException&) {
    } catch (...) {
        YReportUnexpectedException("YModule::DLLLoaded");
    }
}

void YModule::Initialize()
{
    try {
        path = YFile::NormalizePath(QueryProgramPath());
        YLoadGlobalResources();
        // A name set before Initialize is kept; only an empty one is taken from the program file.
        if (name.IsEmpty())
            name = YFile::GetFileNameWithoutExtension(path);
        const YXmlItem& root = resources.GetIndexRoot();
        // An index root with neither sub-items nor attributes means that nothing was loaded from
        // the built-in resources. Only then is the "yrf" file beside the program tried.
        if (root.GetSubItemCount() == 0 && root.GetAttributeCount() == 0) {
            const YString resourceFile = YFile::ChangeExtension(path, "yrf");
            if (YFile::Exists(resourceFile))
                resources.LoadFromFile(resourceFile);
        }
    } catch (const YException&) {
    } catch (...) {
        YReportUnexpectedException("YModule::Initialize");
    }
}

int32_t YModule::Run()
{
    return 0;
}

void YModule::RegisterAllPlugins(const YString&) {}

intptr_t YModule::CallService(const char* serviceName, YServiceParams* params)
{
    // Tested before the table, so a service registered under this same name is never reached. Null
    // params pass an empty text.
    if (SameServiceName(serviceName, RegisterAllPluginsService)) {
        RegisterAllPlugins(params != nullptr ? params->GetFirstText() : YString());
        return 0;
    }
    // Entries are searched in order of registration, so of two with the same name the first one
    // answers.
    for (int32_t i = 0; i < serviceCount; ++i) {
        if (SameServiceName(serviceName, services[i].name))
            return services[i].function(*this, params);
    }
    return -1;
}

void YModule::RegisterService(const char* serviceName, YServiceFunction function)
{
    // The table is fixed; a program registers a handful of services.
    if (serviceCount >= MaxServices)
        return;
    services[serviceCount].name = serviceName;
    services[serviceCount].function = function;
    ++serviceCount;
}

YString YModule::GetDataPath(const YString& folderName)
{
    return DataFolder(folderName, "YModule::GetDataPath", true);
}

YString YModule::GetOwnDataPath() const
{
    return GetDataPath(name);
}

YString YModule::GetGlobalDataPath()
{
    return DataFolder("Data", "YModule::GetGlobalDataPath", false);
}

YString YModule::LoadDocumentation(const YString& documentName) const
{
    try {
        const YString fileName = YString::Concat(documentName, ".txt");
        // For "Guide" and the default folder this ends in Data/Doc/Guide.txt. Asking for the
        // global path also creates the Data folder, but not Doc.
        const YString file = YFile::Combine(YFile::Combine(GetGlobalDataPath(), documentationFolder), fileName);
        if (YFile::Exists(file)) {
            YStdFileStream stream(file, YStdFileStream::OpenRead);
            return stream.ReadAllText(true);
        }
        // Without a file of its own the program's resources may carry the text.
        for (int32_t i = 0; i < resources.GetCount(); ++i) {
            YResource& resource = resources.GetResource(i);
            // The resource name must include the ".txt" ending; case is ignored and the first
            // match wins.
            if (YString::CompareNoCase(resource.GetName(), fileName) == 0) {
                return resource.OpenContent().ReadAllText(false);
            }
        }
        return YString();
    } catch (const YException&) {
    } catch (...) {
        YReportUnexpectedException("YModule::LoadDocumentation");
    }
    return YString();
}

YString YModule::QueryProgramPath()
{
    return YGetProgramFilePath();
}
