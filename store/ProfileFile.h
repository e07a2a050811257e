// Reads and writes values of one settings file the way the Windows profile functions do:
// the text rules are CIniText's, the file's reading and replacing CReplaceFile's.
#pragma once

#include <cstddef>
#include <functional>
#include <mutex>
#include <string>

#include "store/IniText.h"
#include "store/SettingsPlace.h"

class CProfileFile {
public:
    static constexpr std::size_t kMaxValueBytes = CIniText::kMaxValueBytes;
    static constexpr int kKeepComment = CIniText::kKeepComment;

    // 0 when a non-empty value was read, -1 otherwise; strValue is always assigned (empty
    // when the file, section or key is missing).
    int Read(const std::string& strSection, const std::string& strKey, std::string& strValue);
    // Replaces the key's entry, adds it to its section, the section at the end of the
    // file, or creates the file. With nKeepComment exactly 1, a ";" comment behind the old
    // value is kept behind the new one after two spaces. 0 on success, -1 otherwise.
    int Write(const std::string& strSection, const std::string& strKey, const std::string& strValue,
              int nKeepComment);

    // The whole text, and CReplaceFile::Read's result: a file too large counts as far as
    // its whole lines go, one that cannot be read as empty.
    int ReadText(CIniText& text);
    // Under the file's lock: the text as it is now, changed by edit, replaces the file.
    // 0 or CReplaceFile::Update's result.
    int Update(const std::function<void(CIniText&)>& edit);

    std::string m_strPath;

private:
    std::recursive_mutex m_cs;
};
