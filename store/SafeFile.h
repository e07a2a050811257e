// Reading and replacing the settings file so that nothing the player keeps is lost.
//
// Only a regular file is read, opened without blocking, and only as far as kMaxBytes: a
// FIFO, a device, a directory or a link to nothing is no settings file, and a file larger
// than any settings file is left as it is.
//
// A replace never tears the file: the new contents go to a temporary file beside it
// (".Setting.ini.XXXXXX", locked while it is written), which is flushed to disk, given
// the old file's mode and owner and renamed over it; a crash at any moment leaves the
// old file or the new one, and the next replace removes what a crash left behind. A
// symbolic link stays a link and the file it points to is replaced. Where the directory
// cannot take the temporary file but the file itself is writable, the file is rewritten
// in place, with an undo copy kept in the player's data directory until the rewrite is
// done; a read of the file finds an undo copy that a crash left and puts the file back
// as it was. A file that is read-only for us, or that is no regular file, is never
// replaced.
#pragma once

#include <cstddef>
#include <string>

class CSafeFile {
public:
    static constexpr std::size_t kMaxBytes = 1 << 20;

    // Results of Read and Replace besides 0 (success) and errno values.
    static constexpr int kMissing = -1;    // nothing there (Read only)
    static constexpr int kNotRegular = -2; // a FIFO, device, directory or dangling link
    static constexpr int kTooLarge = -3;   // more than kMaxBytes

    // The file's bytes, at most kMaxBytes of them (kTooLarge says there were more).
    static int Read(const std::string& strPath, std::string& strBytes);
    // Replaces the whole file with strBytes.
    static int Replace(const std::string& strPath, const std::string& strBytes);
    // Whether a replace of strPath can succeed by what the file system allows us: the
    // (link-resolved) regular file is writable, or, while nothing is there, its directory
    // takes new files.
    static bool CanWrite(const std::string& strPath);
    // Makes every missing directory above the file, private to the player.
    static void MakeParentDirectories(const std::string& strPath);
    // What a result other than 0 means, for a message.
    static std::string Describe(int nResult);

    // The whole target of a symbolic link, however long; empty when strPath is not a link.
    static std::string ReadLinkTarget(const std::string& strPath);
};
