// What the file commands of the presets share: the file dialog with its one filter, and reading
// a document from a file the user chose, where an empty file is no document.
#pragma once

#include "core/YString.h"

class YControl;
class YXmlItem;

// Shows the file dialog of the id over the owner, with one filter made of the name and the
// ';'-separated extensions; the chosen path when it was answered with OK, else false.
bool YChoosePresetFile(const YString& id, bool save, const YString& title, const YString& filterName,
                       const YString& extensions, YControl* owner, YString& path);

// Reads the file into the item, zlib-compressed or plain when asked, else plain. A file without
// a root element (an empty one too) throws "The XML does not contain any elements.".
void YReadDocumentFile(YXmlItem& root, const YString& path, bool zlibOrPlain);
