// Reads and writes one value of the settings file, "Setting.ini", the way the Windows
// profile functions do: the text rules are CIniText's, the file handling CSafeFile's.
//
// A read looks only at a regular file, and at no more than its first CSafeFile::kMaxBytes
// (whole lines of them). A write is one read, one edit in memory and one safe replace,
// all under the file's own lock (CSafeFile::Update); it fails, leaving everything as it
// was, where the file cannot be read whole (no regular file, too large, unreadable: its
// other lines would be lost), would grow past the read limit, or cannot be replaced.
//
// Each accessor serialises its own calls with its re-entrant lock; writes of two
// accessors, or of two processes, to the same file wait for each other on the file's lock.
#pragma once

#include <cstddef>
#include <mutex>
#include <string>

#include "store/IniText.h"
#include "store/SettingsPlace.h"

// What a read of a settings file (CSafeFile::Read's result and bytes) gives to read
// from: a file too large for a settings file counts as far as its whole lines go; one
// that could not be read gives nothing.
std::string UsableSettingsText(int nRead, std::string strBytes);

class CProfileFile {
public:
    static constexpr std::size_t kMaxValueBytes = CIniText::kMaxValueBytes;
    static constexpr int kKeepComment = CIniText::kKeepComment;

    // 0 when a non-empty value was read, -1 otherwise; strValue is always assigned (cut to
    // its first 399 bytes; empty when the file, section or key is missing).
    int Read(const std::string& strSection, const std::string& strKey, std::string& strValue);
    // Replaces the key's entry, adds it to its section, the section at the end of the
    // file, or creates the file. With nKeepComment exactly 1, a ";" comment behind the old
    // value is kept behind the new one after two spaces. 0 on success, -1 otherwise.
    int Write(const std::string& strSection, const std::string& strKey, const std::string& strValue,
              int nKeepComment);

    std::string m_strPath;

private:
    std::recursive_mutex m_cs;
};
