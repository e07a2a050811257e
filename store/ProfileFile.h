// Reads and writes one value of the settings file, "Setting.ini": INI text of
// "[Section]" lines and "Key=Value" entries below them.
//
// The file is bytes, not text: section and key names match without regard to ASCII
// case; the value is everything after the first "=" with blanks (space, tab, carriage
// return) trimmed at both ends; a line that starts with ";" is a comment. Where a
// section or a key appears twice, the first one counts, for reading and for writing. A
// "[" line without its "]" opens a section that matches no name, so the entries under
// it are never taken for those of the section above. A UTF-8 byte-order mark in front
// of the first line is passed over. A write changes only the entry's own line (or adds
// one); every other line stays byte for byte with its own line ending, Shift-JIS
// comments included. New lines take the file's first line ending, "\n" in a new file.
//
// A write never tears the file: the new contents go to a temporary file beside it,
// which is flushed to disk, given the old file's mode and owner and renamed over it; a
// crash at any moment leaves the old file or the new one. A symbolic link stays a link
// and the file it points to is replaced. Only where the directory cannot take the
// temporary file but the file itself is writable is it rewritten in place. A file that
// is read-only for us is never replaced. A write that cannot be done returns -1 and
// leaves the file as it was.
//
// Each accessor serialises its own calls with its re-entrant lock; two accessors on the
// same file do not exclude each other.
#pragma once

#include <cstddef>
#include <mutex>
#include <string>

class CProfileFile {
public:
    static constexpr std::size_t kMaxValueBytes = 399;
    static constexpr int kKeepComment = 1;

    // 0 when a non-empty value was read, -1 otherwise; strValue is always assigned (cut to
    // its first 399 bytes; empty when the file, section or key is missing).
    int Read(const std::string& strSection, const std::string& strKey, std::string& strValue);
    // Replaces the key's entry, adds it to its section, the section at the end of the
    // file, or creates the file. With nKeepComment exactly 1, a ";" comment behind the old
    // value is kept behind the new one after two spaces. 0 on success, -1 otherwise.
    int Write(const std::string& strSection, const std::string& strKey, const std::string& strValue,
              int nKeepComment);

    // Whether a write to strPath can succeed by what the file system allows us: the
    // (link-resolved) file is writable, or, while it does not exist, its directory takes
    // new files.
    static bool CanWrite(const std::string& strPath);
    // The whole file: 0, 1 when it is missing (empty), -1 when it cannot be read.
    static int ReadContents(const std::string& strPath, std::string& strBytes);
    // Replaces the whole file with strBytes, in the same safe way as Write.
    static int ReplaceContents(const std::string& strPath, const std::string& strBytes);

    std::string m_strPath;

private:
    std::recursive_mutex m_cs;
};

// The whole target of a symbolic link, however long; empty when strPath is not a link.
std::string ReadLinkTarget(const std::string& strPath);
// The running executable's directory, ending with "/"; empty when it cannot be found,
// which makes the settings file relative to the working directory.
std::string GetModuleDirectory();
// GetModuleDirectory() followed by "Setting.ini".
std::string GetSettingsPath();
