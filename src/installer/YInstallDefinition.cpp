// The install definition's value rules and the installation state file.
#include "installer/YInstallDefinition.h"

#include "core/YException.h"
#include "core/YFormatter.h"
#include "core/YTranslate.h"
#include "installer/InstallerTexts.h"
#include "installer/YUninstallThread.h"
#include "io/YFile.h"
#include "xml/YXmlItem.h"

int64_t YInstallDefinition::GetNumber(const YXmlItem& item, const char* name, int64_t defaultValue)
{
    // A sentinel that no decimal text gives tells an absent attribute from a present one.
    const YString value = item.GetAttribute(name, YString("\x01"));
    if (value.GetLength() == 1 && value[0] == 1)
        return defaultValue;
    return value.ToInt64();
}

bool YInstallDefinition::IsOn(const YXmlItem& item, const char* name, bool defaultValue)
{
    return GetNumber(item, name, defaultValue ? 1 : 0) != 0;
}

bool YInstallDefinition::IsElement(const YXmlItem& item, const char* name)
{
    return YString::CompareNoCase(item.name, YString(name)) == 0;
}

YString YInstallDefinition::GetStatePath(const YString& folder)
{
    return YFile::Combine(folder, InstallerTexts::StateFileName);
}

void YInstallDefinition::SaveState(const YXmlItem& root, const YString& folder)
{
    root.SaveToFile(GetStatePath(folder), false, InstallerTexts::StateEncoding);
}

void YInstallDefinition::LoadState(const YString& folder, YXmlItem& root)
{
    root.LoadFromFile(GetStatePath(folder));
}

void YInstallDefinition::LoadTrustedState(const YString& folder, YXmlItem& root)
{
    if (!YUninstallThread::IsTrustedState(folder)) {
        YFormatter message(YTranslate(YString(InstallerTexts::UntrustedState), YString::Empty));
        message << folder;
        throw YException(YString::Empty, message.ToString(), 0);
    }
    LoadState(folder, root);
}
