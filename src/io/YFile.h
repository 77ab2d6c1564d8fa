// Static access to files and folders. Paths are YStrings in one normalised form: absolute,
// '/' as the only separator, no trailing separator; "/" is the root, 'X:' a drive root, and
// the empty path stands for the whole computer.
#pragma once

#include "core/YString.h"

class YFile
{
public:
    YFile() = delete;

    // ---- Paths -------------------------------------------------------------------------------
    // Pure text operations that never throw. The part operations split at the last backslash,
    // or at the last '/' when the path has no backslash; Combine and GetRelativePath know '/'
    // only. Callers pass normalised paths to Combine and GetRelativePath.

    static YString GetDirectoryPart(const YString& path);
    static YString GetFileNamePart(const YString& path);
    static YString GetFileNameWithoutExtension(const YString& path);
    static YString GetExtension(const YString& path);
    static YString GetPathWithoutExtension(const YString& path);
    static YString ChangeExtension(const YString& path, const YString& extension);

    // Joins with '/', resolving leading "../" steps of the relative path against the base.
    static YString Combine(const YString& base, const YString& relative);
    // The base's directory part combined with the relative path (links inside a document).
    static YString ResolveRelativePath(const YString& base, const YString& relative);
    static YString GetRelativePath(const YString& path, const YString& base);

    // Completes a relative path with the current folder; reads the process's current folder
    // for that and nothing else.
    static YString NormalizePath(const YString& path);

    // The process's current folder, normalised; empty when the system cannot tell it.
    static YString GetCurrentDirectory();
    // Changes the current folder of the whole process; a failure is ignored.
    static void SetCurrentDirectory(const YString& path);

    // ---- Names from data ---------------------------------------------------------------------
    // Names read from containers, definitions, indexes and state files reach the disk only
    // through SafeJoin, so that none of them can point outside its base folder.

    enum class NameSeparators
    {
        Slash,           // '/' separates folders; a backslash makes the name unsafe
        SlashOrBackslash // backslashes become '/' first
    };

    // One name without separators: not empty, not "." or "..", no '/', '\' or control character.
    static bool IsSafeName(const YString& name);
    // A relative name of one or more safe parts, none of them empty, not beginning with a drive.
    static bool IsSafeRelativeName(const YString& name, NameSeparators separators = NameSeparators::Slash);
    // base joined with the name; an unsafe name throws YException IoTexts::UnsafeName (code 0).
    // This checks the text alone: that no symbolic link below the base leads out of it is for
    // the file operations that open the result.
    static YString SafeJoin(const YString& base, const YString& name,
                            NameSeparators separators = NameSeparators::Slash);

private:
    // Backslashes to '/' and one trailing separator off: the steps that need no current folder.
    static YString NormalizeSeparators(const YString& path);
};
