// The file dialog and the document reading that the preset file commands share.
#include "presets/YPresetFileCommands.h"

#include "controls/YControl.h"
#include "core/YException.h"
#include "core/YTranslate.h"
#include "io/YFileFilter.h"
#include "lists/YFileDialog.h"
#include "lists/YFileSelector.h"
#include "xml/XmlTexts.h"
#include "xml/YXmlItem.h"

bool YChoosePresetFile(const YString& id, bool save, const YString& title, const YString& filterName,
                       const YString& extensions, YControl* owner, YString& path)
{
    YFileFilterList filters;
    filters.Add(new YFileFilter(filterName, extensions));
    YFileDialog dialog(id, save, title, &filters, YString(), YFileSelector::StandardOptions);
    if (dialog.ShowModal(owner) != static_cast<int32_t>(YModalValue::Ok))
        return false;
    path = dialog.GetFilePath();
    return true;
}

void YReadDocumentFile(YXmlItem& root, const YString& path, bool zlibOrPlain)
{
    root.name = YString();
    if (zlibOrPlain)
        root.LoadFromFileZLibOrPlain(path);
    else
        root.LoadFromFile(path);
    // The reader gives an empty file back as no markup without a word; for a file the user chose
    // that is a failure like any other.
    if (root.name.IsEmpty())
        throw YException(YString::Empty, YTranslate(YString(XmlTexts::NoElements), YString::Empty), 0);
}
