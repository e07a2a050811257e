// Reading and replacing the settings file so that nothing the player keeps is lost, with
// other instances and other players at work on the same file.
//
// Only a regular file is read, opened without blocking, and only as far as kMaxBytes: a
// FIFO, a device, a directory or a link to nothing is no settings file, and a file larger
// than any settings file is left as it is. Nothing larger than kMaxBytes is written.
//
// Every change holds an exclusive lock (flock) on the file itself from its read to its
// replace, and every read a shared one, so an update reads the file as the last one left
// it and nobody reads a file half rewritten in place.
//
// A replace never tears the file: the new contents go to an unnamed file beside it,
// locked before it gets a name (".Setting.ini.tolvesk-XXXXXX.tmp"), flushed, given the
// old file's mode (and its group, where the player belongs to it) and renamed over it; a
// crash at any moment leaves the old file or the new one, and the next replace removes
// unlocked temporary files of that exact pattern. A symbolic link stays a link and the
// file it points to is replaced. Where the directory cannot take the new file, or will
// not let us rename over it (a sticky directory), but the file itself is writable, it is
// rewritten in place: first an undo record in the player's data directory (the file's
// path and identity, the old and the new bytes with their lengths and fingerprints),
// then room for the new length, then the bytes. A read or update of the file that finds
// a record puts the file back only when it is a cut-short rewrite of exactly those bytes
// over those bytes, and otherwise keeps the file and drops the record. A file that is
// read-only for us, or that is no regular file, is never replaced.
#pragma once

#include <cstddef>
#include <functional>
#include <string>

class CSafeFile {
public:
    static constexpr std::size_t kMaxBytes = 1 << 20;

    // Results of Read, Update and Replace besides 0 (success) and errno values.
    static constexpr int kMissing = -1;         // nothing there (Read only)
    static constexpr int kNotRegular = -2;      // a FIFO, device, directory or dangling link
    static constexpr int kTooLarge = -3;        // more than kMaxBytes
    static constexpr int kWouldBeTooLarge = -4; // the new bytes are more than kMaxBytes
    static constexpr int kNoUndo = -5;          // in place only, and no undo record can be kept
    static constexpr int kPutBack = -6;         // a rewrite in place failed; the old bytes are back
    static constexpr int kLeftTorn = -7;        // a rewrite in place failed; the next read restores

    // The new bytes, given the old ones ("" for a file not there yet).
    using Edit = std::function<std::string(const std::string& strOld)>;

    // The file's bytes, at most kMaxBytes of them (kTooLarge says there were more).
    static int Read(const std::string& strPath, std::string& strBytes);
    // Under the file's lock: reads it whole, and replaces it with what edit makes of it.
    // Fails without calling edit where the file cannot be read whole.
    static int Update(const std::string& strPath, const Edit& edit);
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
    // Whether a failed save with this result left the file as it was.
    static bool LeftUnchanged(int nResult) { return nResult != kLeftTorn; }

    // The whole target of a symbolic link, however long; empty when strPath is not a link.
    static std::string ReadLinkTarget(const std::string& strPath);
};
