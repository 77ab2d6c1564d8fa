// Documentation pages: a window's controls written as an XHTML page with pictures cut from a capture
// of the window, the help markup turned into XHTML, and window screenshots.
#include "lists/YDocumentation.h"

#include <algorithm>
#include <string>
#include <vector>

#include "controls/ControlsTexts.h"
#include "controls/YContent.h"
#include "controls/YControl.h"
#include "controls/YTextLayout.h"
#include "core/YEnumNames.h"
#include "core/YException.h"
#include "core/YFormatter.h"
#include "core/YTranslate.h"
#include "io/YFile.h"
#include "io/YFileFilter.h"
#include "io/YMessageService.h"
#include "io/YModule.h"
#include "io/YStdFileStream.h"
#include "lists/ListsTexts.h"
#include "lists/YFileDialog.h"
#include "lists/YFileSelector.h"
#include "lists/YMessageDialogWindow.h"
#include "raster/YBlitRaster.h"
#include "raster/YDrawerToYBitmap.h"
#include "styles/YCaptionButton.h"
#include "styles/YDrawerUsingStyle.h"
#include "styles/YStyle.h"
#include "windowing/YBitmap.h"
#include "windowing/YWindowSystem.h"
#include "windowing/YWindows.h"
#include "windowing/YWindowsModule.h"
#include "xml/YXmlItem.h"

namespace {

// Layout for the text in ShowFailure's error box: a single line, centred vertically.
constexpr uint8_t OneLine = YTextLayout::SingleLine | YTextLayout::CenterV;
constexpr char16_t LineFeed = u'\n';

// Gives the lambdas passed to ReplaceIconTags a YString to return, made from a text constant.
YString Text(const char* text)
{
    return YString(text);
}

// Both ExportDocumentation and SaveScreenshot end their catch blocks here, so a YException raised
// there becomes an error box owned by the control and does not reach the caller.
void ShowFailure(const YException& error, YControl* owner)
{
    YShowError(YContent::FromText(error.GetMessage(), OneLine), owner, YString());
}

// The text between the first "<name>" and the "</name>" after it (the rest of the text when that is
// missing); empty without "<name>".
YString FindTitle(const YString& help)
{
    const YString open(ListsTexts::NameTagOpen);
    const int32_t start = help.FindNoCase(open);
    if (start < 0) {
        return YString();
    }
    const int32_t from = start + open.GetLength();
    int32_t end = help.FindNoCase(YString(ListsTexts::NameTagClose), from);
    if (end < 0) {
        end = help.GetLength();
    }
    // Mid takes a start and a length. For "<name>Open</name>" start is 0, from is 6 and end is 10,
    // so the four characters "Open" are returned.
    return help.Mid(from, end - from);
}

// Each "<img icon" tag, up to and including its ">", replaced by what the picture call gives; a tag
// without ">" runs to the end of the text. Whether any was replaced.
template <class Replacement> bool ReplaceIconTags(YString& text, Replacement replacement)
{
    const YString tag(ListsTexts::IconTag);
    bool replaced = false;
    for (int32_t start = text.FindNoCase(tag); start >= 0; start = text.FindNoCase(tag, start)) {
        const int32_t close = text.Find(u'>', start);
        const int32_t end = close >= 0 ? close + 1 : text.GetLength();
        // Called once per tag found, not once per text: a replacement that renders a picture saves
        // a new file for each tag.
        const YString by = replacement();
        text.Remove(start, end - start);
        text.Insert(start, by);
        // The search goes on behind the inserted text, so a replacement that itself contains the
        // tag is not found again and the loop ends. With a tag from 5 to 20, 16 characters go; a
        // replacement of 10 characters moves start to 15.
        start += by.GetLength();
        replaced = true;
    }
    return replaced;
}

// Takes the bare file name as the Render methods return it; the folder part of the link has to
// come from the PictureStart constant.
YString PictureTag(const YString& file)
{
    YString tag(ListsTexts::PictureStart);
    tag.Append(file);
    tag.Append(ListsTexts::PictureEnd);
    return tag;
}

// These kinds get the large heading with the picture below it in WriteDocumentation even without
// help of their own; other controls need hasHelp for that.
bool IsFrame(const YControl* control)
{
    const auto type = static_cast<YControlType>(control->controlType);
    return type == YControlType::Window || type == YControlType::Panel || type == YControlType::Control;
}

// The name of a picture file in the folder that no file has yet: the base, then the base with 0 to
// 999; the last one is taken again when all are.
YString FreePictureName(const YString& folder, const YString& base)
{
    const YString extension(ListsTexts::PictureExtension);
    YString name = YString::Concat(base, extension);
    // The name is tested before the next number is tried. If "Ok" and "Ok0" are taken, the first
    // pass makes "Ok0", the second "Ok1", and the test then finds that one free.
    for (int32_t i = 0; YFile::Exists(YFile::Combine(folder, name)) && i <= ListsTexts::MaxPictureNumber; ++i) {
        name = YString::Concat(YString::Concat(base, YString::FromInt(i)), extension);
    }
    return name;
}

// The pictures an export wrote into a folder are listed in a manifest there, so that the next
// export removes those and leaves every other file of the folder alone.
YString ManifestPath(const YString& folder)
{
    return YFile::Combine(folder, YString(ListsTexts::PictureManifest));
}

// The picture is written before its name is added to the manifest, so a picture that fails to save
// is not listed. The manifest lies in the same folder as the picture, which is why each picture
// folder has its own.
void SavePicture(const YBitmap& picture, const YString& folder, const YString& name)
{
    picture.SavePNGFile(YFile::Combine(folder, name));
    YStdFileStream manifest;
    manifest.OpenForAppend(ManifestPath(folder), YStdFileStream::OpenNoLink);
    manifest.WriteLine(name);
}

// Works from the manifest alone: without one nothing in the folder is deleted, whatever pictures
// it holds.
void RemoveListedPictures(const YString& folder)
{
    const YString manifest = ManifestPath(folder);
    if (!YFile::Exists(manifest)) {
        return;
    }
    std::string bytes;
    {
        // The inner block ends the stream's life before the manifest itself is deleted at the end.
        YStdFileStream stream(manifest, YStdFileStream::OpenRead | YStdFileStream::OpenNoLink);
        char buffer[4096];
        for (int32_t got = stream.Read(buffer, sizeof buffer); got > 0; got = stream.Read(buffer, sizeof buffer)) {
            bytes.append(buffer, static_cast<size_t>(got));
        }
    }
    YList<YString> names;
    // Decoded only after all blocks are joined, since a character of several bytes may be split
    // between two reads of 4096.
    YString::FromUtf8(bytes).Split(LineFeed, names);
    const YString extension(ListsTexts::PictureExtension);
    for (int32_t i = 0; i < names.GetCount(); ++i) {
        const YString& name = names[i];
        // Only plain names of pictures: the manifest is a file like any other in the folder.
        const bool picture = name.GetLength() > extension.GetLength() &&
                             name.Mid(name.GetLength() - extension.GetLength(), extension.GetLength())
                                 .EqualsNoCase(extension);
        const YString path = YFile::Combine(folder, name);
        // All three tests must hold before a file is deleted. The existence test also covers a
        // name listed twice, which happens when FreePictureName runs out of numbers and gives its
        // last name again.
        if (picture && YFile::IsSafeName(name) && YFile::Exists(path)) {
            YFile::Delete(path);
        }
    }
    // Comes last: if deleting a picture throws, the manifest stays and the next export can try the
    // remaining names again.
    YFile::Delete(manifest);
}

// The pictures of an earlier export, then the folder made; failures are passed over, the writes
// that follow then fail with their own message.
void PrepareImagesFolder(const YString& images)
{
    for (const YString& folder : {images, YFile::Combine(images, YString(ListsTexts::ControlsFolder))}) {
        // The try is inside the loop so that a failure in the images folder does not keep the
        // controls folder from being cleared.
        try {
            RemoveListedPictures(folder);
        } catch (const YException&) {
        }
    }
    try {
        // Makes only the images folder; BuildTypeChapter makes the controls folder below it when
        // the first chapter needs it.
        YFile::CreatePath(images);
    } catch (const YException&) {
    }
}

// The capture of the control's window: repainted, alpha 255. Empty outside a window-system run.
void CaptureWindow(YControl* control, YBitmap& capture)
{
    YWindows* windows = YGetWindows();
    YWindowSystem* system = windows != nullptr ? windows->GetWindowSystem() : nullptr;
    // Without a window system the bitmap stays empty. RenderDocumentationImage then returns an
    // empty name and saves nothing, while the text of the page is still written.
    if (system != nullptr) {
        system->CaptureWindowImage(control->GetWindow(), capture);
    }
}

// The chapter of a control type: its name, its picture, its description and usage lines.
YString BuildTypeChapter(YControl* control, YXmlItem& item, const YString& typeName, const YBitmap& capture,
                         const YString& images)
{
    const YString folder = YFile::Combine(images, YString(ListsTexts::ControlsFolder));
    YFile::CreatePath(folder);
    YString text("<h2>");
    text.Append(typeName);
    text.Append("</h2>\n\n<img src=\"images/controls/");
    // Saves the picture into the controls folder and returns only its file name, so the
    // "images/controls/" written before it has to match the folder used here.
    text.Append(control->RenderDocumentationImage(capture, folder));
    text.Append("\" align=\"center\" />\n\n<div class=\"controltypeinfo\">");
    text.Append(item.GetAttribute(YString(ControlsTexts::DescriptionText), YString()));
    text.Append("</div>\n\n<ul>");
    for (int32_t i = 0; i < item.GetSubItemCount(); ++i) {
        const YXmlItem* usage = item.GetSubItem(i);
        if (usage->name == ControlsTexts::DescriptionUsage) {
            text.Append("<li>");
            text.Append(usage->text);
            text.Append("</li>\n");
        }
    }
    text.Append("</ul>");
    // Runs once over the finished chapter, so the description and the usage lines are converted
    // together, and the chapter's own tags pass through the same replacements.
    YHelpMarkupToHtml(text);
    return text;
}

// The section of one of the control's caption buttons; empty when its help names no title.
YString BuildCaptionButtonSection(YControl* control, const YCaptionButton& button, const YBitmap& capture,
                                  const YString& images)
{
    YString help = button.GetHelp();
    // Taken from the help before that is converted; the title itself does not go through
    // YHelpMarkupToHtml.
    YString title = FindTitle(help);
    if (title.IsEmpty()) {
        return title;
    }
    YHelpMarkupToHtml(help);
    // An icon tag in the title is where the button's picture goes. Only when there is none does
    // the branch below render a picture and put it before the title, so no needless file is saved.
    const bool iconTitle = ReplaceIconTags(
        title, [&] { return PictureTag(control->RenderCaptionButtonImage(button, capture, images)); });
    // In the running text the icon becomes a word, as the heading already shows the picture.
    ReplaceIconTags(help, [] { return Text(ListsTexts::IconWord); });
    YString section;
    if (iconTitle) {
        section.Append("\n<h3>");
        section.Append(title);
        section.Append("</h3>\n");
    } else {
        section.Append("\n\n<h3>");
        section.Append(PictureTag(control->RenderCaptionButtonImage(button, capture, images)));
        section.Append("\n");
        section.Append(title);
        section.Append("</h3>");
    }
    YHelpMarkupToHtml(help);
    section.Append("\n<p>\n");
    section.Append(help);
    section.Append("\n</p>");
    return section;
}

// The picture of the bitmap under a free name made from the base; the file name.
YString SaveUnderFreeName(const YBitmap& picture, const YString& folder, const YString& base)
{
    const YString name = FreePictureName(folder, base);
    SavePicture(picture, folder, name);
    return name;
}

// The qualified name of the control as a picture's base name: each id cut to 56 characters,
// without "/".
YString PictureBase(YControl* control)
{
    YString base = control->GetQualifiedName(ListsTexts::PictureNamePartLength);
    // A "/" left in the name would act as a folder separator once the name is combined with the
    // folder.
    base.ReplaceChar(u'/', YString());
    return base;
}

// Leaves the body element open; ExportDocumentation closes it after the last insert. Without a
// module the title is empty and a blank line stands for the documentation tags.
void WriteHead(YStream& page, const YModule* module)
{
    page.WriteLine(YString(ListsTexts::PageDoctype));
    page.WriteLine(YString(ListsTexts::PageXmlAndHtml));
    page.WriteLine(YString("<head>"));
    YString title("<title>");
    title.Append(module != nullptr ? module->name : YString());
    title.Append("</title>");
    page.WriteLine(title);
    page.WriteLine(module != nullptr ? module->LoadDocumentation(YString(ListsTexts::DocumentationTags)) : YString());
    page.WriteLine(YString(ListsTexts::PageStyleSheet));
    page.WriteLine(YString("</head>"));
    page.WriteLine(YString("<body>"));
}

// Writes the chapters that WriteDocumentation collected while it walked the controls. They come
// out bucket by bucket and sorted only within each, so the page as a whole is not in alphabetical
// order.
void WriteControlTypes(YStream& page, const YDocumentationTypes& types)
{
    for (int32_t i = 0; i < 4; ++i) {
        page.WriteLine(YString());
    }
    page.WriteLine(YString(ListsTexts::ControlSpecificationHeading));
    page.WriteLine(YString());
    page.WriteLine(YTranslate(ListsTexts::ControlSpecificationIntroduction));
    for (int32_t bucket = 0; bucket < YDocumentationTypes::BucketCount; ++bucket) {
        const YList<YStringPair>& entries = types.GetBucket(bucket);
        for (int32_t i = 0; i < entries.GetCount(); ++i) {
            page.WriteLine(entries[i].value);
            page.WriteLine(YString());
            page.WriteLine(YString());
        }
    }
}

} // namespace

// The sorted search depends on Insert keeping each bucket in order; a negative index means the
// type has no chapter yet.
bool YDocumentationTypes::Contains(const YString& typeName) const
{
    return m_buckets[BucketOf(typeName)].FindSorted(typeName) >= 0;
}

// Does not look for an existing entry: WriteDocumentation asks Contains first, which keeps each
// type to one chapter.
void YDocumentationTypes::Insert(const YString& typeName, const YString& text)
{
    m_buckets[BucketOf(typeName)].InsertSorted(YStringPair{typeName, text});
}

// The mask reaches every bucket only if BucketCount is a power of two. With 8 buckets, for
// example, a hash of 13 gives 13 & 7 = 5, and a negative hash still gives an index from 0 to 7.
int32_t YDocumentationTypes::BucketOf(const YString& typeName) noexcept
{
    return typeName.Hash() & (BucketCount - 1);
}

// Applies the pairs in table order, each over the whole text and ignoring case. A later pair
// therefore also sees what earlier ones put in, so the order of the table matters, as does calling
// this twice on one text.
void YHelpMarkupToHtml(YString& text)
{
    for (const auto& [markup, html] : ListsTexts::HelpMarkupToHtml) {
        text.ReplaceNoCase(YString(markup), YString(html));
    }
}

// A missing file is passed over, which makes every insert optional. The content is copied as it
// is, without markup conversion, so it must already be valid inside the page.
void YInsertFile(const YString& path, YStream& stream)
{
    if (!YFile::Exists(path)) {
        return;
    }
    YStdFileStream file(path, YStdFileStream::OpenRead);
    file.CopyTo(stream);
}

// The module set on the windows object goes before the module instance. Callers test the result
// for null.
YModule* YDocumentationModule()
{
    YWindows* windows = YGetWindows();
    if (windows != nullptr && windows->GetModule() != nullptr) {
        return windows->GetModule();
    }
    return YGetModuleInstance();
}

// The match ignores case and is not tied to the start of the name.
YString YWithoutMakerName(const YString& name)
{
    YString result = name;
    result.ReplaceNoCase(YString(ListsTexts::MakerNamePrefix), YString());
    return result;
}

// Writes the page from top to bottom: head, intro insert, opening text, the sections of the
// control tree, numbered inserts, type chapters, closing text and outro insert. An exception on
// the way is shown to the user, and what was written up to then is not removed.
void YControl::ExportDocumentation(const YString& pagePath)
{
    try {
        YStdFileStream page(pagePath, YStdFileStream::OpenReadWrite | YStdFileStream::OpenCreate);
        // The folder lies beside the page, so that the relative "images/" links in the sections
        // find the pictures.
        const YString images = YFile::Combine(YFile::GetDirectoryPart(pagePath), YString(ListsTexts::ImagesFolder));
        // Has to run before any picture is saved, because it deletes whatever the manifests list.
        PrepareImagesFolder(images);
        YBitmap capture;
        // One capture serves the whole export; each control later cuts its own part out of it.
        CaptureWindow(this, capture);

        const YModule* module = YDocumentationModule();
        // The insert files lie in the program's data folder.
        const YString inserts = module != nullptr ? module->GetOwnDataPath() : YString();
        WriteHead(page, module);
        if (!inserts.IsEmpty()) {
            YInsertFile(YFile::Combine(inserts, YString(ListsTexts::InsertIntro)), page);
        }
        page.WriteLine(module != nullptr ? module->LoadDocumentation(YString(ListsTexts::DocumentationBegin))
                                         : YString());
        YDocumentationTypes types;
        WriteDocumentation(page, capture, images, types);
        // Without a data folder the loop does not run at all. Numbers without a file are skipped
        // by YInsertFile, so gaps in the numbering do no harm.
        for (int32_t number = 1; number <= ListsTexts::NumberedInsertCount && !inserts.IsEmpty(); ++number) {
            YFormatter name{YString(ListsTexts::InsertNumbered)};
            name << static_cast<int64_t>(number);
            YInsertFile(YFile::Combine(inserts, name.ToString()), page);
        }
        // The same test decides in WriteDocumentation whether types are collected; for an owned
        // window the collection is empty and its heading would stand alone.
        if (GetWindow()->GetOwner() == nullptr) {
            WriteControlTypes(page, types);
        }
        page.WriteLine(module != nullptr ? module->LoadDocumentation(YString(ListsTexts::DocumentationEnd))
                                         : YString());
        if (!inserts.IsEmpty()) {
            YInsertFile(YFile::Combine(inserts, YString(ListsTexts::InsertOutro)), page);
        }
        page.WriteLine(YString("</body>"));
        // Closed inside the try, so that an exception from closing is shown like any other
        // failure.
        page.Close();
    } catch (const YException& error) {
        ShowFailure(error, this);
    }
}

// Writes this control's section, then those of its caption buttons, then calls itself for the
// children, so the page follows the control tree from parent to child. The page, the capture and
// the collected types are shared by the whole walk.
void YControl::WriteDocumentation(YStream& page, const YBitmap& capture, const YString& imagesFolder,
                                  YDocumentationTypes& types)
{
    YXmlItem item;
    Describe(item);
    YString info = item.GetAttribute(YString(ControlsTexts::DescriptionInfo), YString());
    const bool window = controlType == static_cast<int32_t>(YControlType::Window);
    YString title = FindTitle(info);
    // Only a window falls back to its id; another control without title and info gets no section,
    // though its caption buttons, type and children are still handled.
    if (title.IsEmpty() && window) {
        title = GetId();
    }
    if (!title.IsEmpty() || !info.IsEmpty()) {
        YHelpMarkupToHtml(info);
        const bool iconTitle =
            ReplaceIconTags(title, [&] { return PictureTag(RenderDocumentationImage(capture, imagesFolder)); });
        ReplaceIconTags(info, [] { return Text(ListsTexts::IconWord); });
        YString section;
        // The longer side counts, so a wide but low control can still reach the extent for a large
        // heading.
        const int32_t extent = std::max(GetEffectiveWidth(), GetEffectiveHeight());
        if ((IsFrame(this) || hasHelp) && extent >= ListsTexts::MinimalHeadingExtent) {
            // The closing bracket is part of the level, so the same string completes both the
            // opening "<" and the ending "</".
            const char* level = window ? "h1>" : "h2>";
            section.Append("\n\n<");
            section.Append(level);
            section.Append(title);
            section.Append("</");
            section.Append(level);
            section.Append("\n<img src=\"images/");
            section.Append(RenderDocumentationImage(capture, imagesFolder));
            section.Append("\" align=\"center\" />\n");
        } else if (iconTitle) {
            section.Append("\n\n<h3>");
            section.Append(title);
            section.Append("</h3>");
        } else {
            section.Append("\n\n<h3>");
            section.Append(PictureTag(RenderDocumentationImage(capture, imagesFolder)));
            section.Append("\n");
            section.Append(title);
            section.Append("</h3>");
        }
        if (!info.IsEmpty()) {
            section.Append("\n<p>\n");
            section.Append(info);
            section.Append("\n</p>");
        }
        // Written in one go after its pictures are saved, so a picture that fails leaves no half
        // section in the page.
        page.WriteText(section);
    }

    if (captionType != 0) {
        for (const auto& object : GetCaptionButtons()) {
            const auto* button = dynamic_cast<const YCaptionButton*>(object.get());
            // Hidden buttons and those without help are left out. A button whose help has no title
            // passes here, but its section comes back empty.
            if (button != nullptr && (button->flags & YCaptionButton::Visible) != 0 &&
                !button->GetHelp().IsEmpty()) {
                page.WriteText(BuildCaptionButtonSection(this, *button, capture, imagesFolder));
            }
        }
    }

    if (GetWindow()->GetOwner() == nullptr) {
        const YString typeName = item.GetAttribute(YString(ControlsTexts::DescriptionName), YString());
        // The first control met of a type supplies the chapter and its picture. Testing before
        // BuildTypeChapter is called avoids saving a picture for every further control of that
        // type.
        if (!typeName.IsEmpty() && !types.Contains(typeName)) {
            types.Insert(typeName, BuildTypeChapter(this, item, typeName, capture, imagesFolder));
        }
    }

    for (YControl* child : GetChildren()) {
        // Skipping a child skips everything below it as well.
        if (child->visible && !child->captionPanel) {
            child->WriteDocumentation(page, capture, imagesFolder, types);
        }
    }
}

// Cuts the control's area out of the window capture, saves it under a free name and returns that
// name without the folder. Each call saves another file, so callers should call it only where they
// use the result.
YString YControl::RenderDocumentationImage(const YBitmap& capture, const YString& folder)
{
    if (capture.GetWidth() == 0 || capture.GetHeight() == 0) {
        return YString();
    }
    YBitmap picture;
    picture.Create(GetEffectiveWidth(), GetEffectiveHeight(), false);
    // What lies outside the capture stays transparent.
    picture.Fill(YColor{});
    // The rectangle includes its last column and row: a picture of 100 by 20 is filled from 0, 0
    // to 99, 19. The control's origin is the place in the capture to copy from.
    YRaster::BitBltScaleAlpha(picture, YRect{0, 0, picture.GetWidth() - 1, picture.GetHeight() - 1}, capture,
                              originX, originY, 255);
    YString base = PictureBase(this);
    const int32_t room = ListsTexts::MaxPicturePathLength - folder.GetLength();
    // A long folder path shortens the base name. With a limit of 200 and a folder of 150
    // characters, 50 are kept; a folder beyond the limit leaves an empty base instead of a
    // negative length.
    base = base.Mid(0, std::max(room, 0));
    return SaveUnderFreeName(picture, folder, base);
}

// When the style shows the button as a control, the picture is cut from the capture like any
// other. Otherwise the button's content is drawn into a bitmap of its own, independent of the
// capture.
YString YControl::RenderCaptionButtonImage(const YCaptionButton& button, const YBitmap& capture,
                                           const YString& folder)
{
    YStyle* style = GetStyle();
    if (YControl* shown = style != nullptr ? style->GetCaptionButtonControl(
                                                 this, const_cast<YObject*>(static_cast<const YObject*>(&button)))
                                           : nullptr) {
        return shown->RenderDocumentationImage(capture, folder);
    }
    const YContent content = button.GetContent();
    YDrawerUsingStyle<YDrawerToYBitmap> drawer(this, style);
    int32_t width = 0;
    int32_t height = 0;
    if (!content.IsNull()) {
        // Measured before the drawer has a target, since the bitmap can only be created once the
        // size is known. Null content leaves both sizes at 0, and the drawing below is skipped.
        content->Measure(content, drawer, width, height);
    }
    YBitmap picture;
    picture.Create(width, height, false);
    if (width > 0 && height > 0) {
        picture.Fill(YColor{});
        drawer.SetTarget(&picture);
        content->Draw(content, drawer, YRect{0, 0, width - 1, height - 1});
    }
    YString base = PictureBase(this);
    base.Append("_");
    // The button's name is added to the control's, which tells the pictures of several buttons on
    // one control apart.
    base.Append(button.GetName());
    return SaveUnderFreeName(picture, folder, base);
}

// Saves the capture as a PNG in the module's data folder, under the module's name without the
// maker prefix and with a number.
void YControl::SaveScreenshot()
{
    YWindows* windows = YGetWindows();
    // The wait cursor while the picture is taken and written, none afterwards whatever happens.
    struct WaitCursor
    {
        explicit WaitCursor(YWindows* windows) : windows(windows)
        {
            if (windows != nullptr) {
                windows->SetForcedCursor(static_cast<int32_t>(YStdCursor::Wait));
                YCursorOverrideGuard::RefreshForeground();
            }
        }
        ~WaitCursor()
        {
            // Tests the same stored pointer as the constructor, so the cursor is reset only if it
            // was set.
            if (windows != nullptr) {
                YWindows::ResetForcedCursor();
            }
        }
        YWindows* windows;
    } cursor(windows);
    try {
        YBitmap capture;
        CaptureWindow(this, capture);
        const YModule* module = YDocumentationModule();
        // Without a module there is neither a folder nor a name, so nothing is saved and no
        // message appears.
        if (module == nullptr) {
            return;
        }
        // The program's data folder takes the place of a drive's root folder.
        const YString folder = module->GetOwnDataPath();
        const YString name = YWithoutMakerName(module->name);
        YString path;
        for (int32_t i = 0; i <= ListsTexts::MaxScreenshotNumber; ++i) {
            // The number is padded to two digits, so 7 gives "07". The first path without a file
            // is taken; if all numbers are used, path still holds the last one and that file is
            // written again.
            path = YFile::Combine(folder, YString::Concat(YString::Concat(name, YString::FromInt(i, 10, 2, u'0')),
                                                          YString(ListsTexts::PictureExtension)));
            if (!YFile::Exists(path)) {
                break;
            }
        }
        YStdFileStream file(path, YStdFileStream::OpenReadWrite | YStdFileStream::OpenCreate);
        capture.SavePNG(file);
    } catch (const YException& error) {
        ShowFailure(error, this);
    }
}

// The system folder kind of the user's documents.
constexpr int32_t DocumentsFolder = 4;

// Asks for the page's file name and hands it to ExportDocumentation, which reports its own
// failures.
void YGenerateDocumentation(YControl* window)
{
    // The dialog is given the address of this list, so the list is declared first and outlives it.
    YFileFilterList filters;
    filters.Add(new YFileFilter(YTranslate(ListsTexts::HtmFiles),
                                YString(ListsTexts::HtmExtension)));
    YFileDialog dialog(YString(ListsTexts::GenerateDocumentationId), true,
                       YTranslate(ListsTexts::GenerateDocumentation), &filters, YString(),
                       YFileSelector::StandardOptions);
    // The documents folder unless the dialog remembers another one; a desktop without one keeps
    // the dialog's own start rather than showing an error first.
    const YString documents = YFile::GetSystemPath(DocumentsFolder);
    if (YFile::DirectoryExists(documents)) {
        dialog.SetDirectory(documents, false);
    }
    // Any other result of the dialog leaves without writing anything.
    if (dialog.ShowModal(window) == static_cast<int32_t>(YModalValue::Ok)) {
        window->ExportDocumentation(dialog.GetFilePath());
    }
}
