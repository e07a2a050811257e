#include "store/ProfileFile.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
constexpr int kMaxLinkHops = 40;
constexpr mode_t kNewFileMode = 0666;

struct SLine {
    std::size_t nBegin; // first byte the parser looks at (after a byte-order mark)
    std::size_t nEnd;   // end of the content, before "\r\n" or "\n"
    std::size_t nNext;  // start of the next line
};

enum class ELine { Other, Section, Entry };

struct SParsed {
    ELine eKind = ELine::Other;
    std::string_view name;  // section or key
    std::string_view value; // entries only
};

// A stray carriage return counts as a blank: a value must read back the same whatever
// line ending it is written with.
bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r';
}

std::string_view Trim(std::string_view text) {
    while (!text.empty() && IsBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

bool SameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        unsigned char ca = static_cast<unsigned char>(a[i]);
        unsigned char cb = static_cast<unsigned char>(b[i]);
        if (ca >= 'A' && ca <= 'Z')
            ca = static_cast<unsigned char>(ca - 'A' + 'a');
        if (cb >= 'A' && cb <= 'Z')
            cb = static_cast<unsigned char>(cb - 'A' + 'a');
        if (ca != cb)
            return false;
    }
    return true;
}

std::vector<SLine> SplitLines(const std::string& strBytes) {
    std::vector<SLine> lines;
    std::size_t nPos = 0;
    if (std::string_view(strBytes).substr(0, kByteOrderMark.size()) == kByteOrderMark)
        nPos = kByteOrderMark.size();
    while (nPos < strBytes.size()) {
        const std::size_t nNewline = strBytes.find('\n', nPos);
        const std::size_t nNext = nNewline == std::string::npos ? strBytes.size() : nNewline + 1;
        std::size_t nEnd = nNewline == std::string::npos ? strBytes.size() : nNewline;
        if (nEnd > nPos && strBytes[nEnd - 1] == '\r')
            --nEnd;
        lines.push_back({nPos, nEnd, nNext});
        nPos = nNext;
    }
    return lines;
}

// A section header that has no "]" is a section all the same, but one whose name no
// lookup can match (the flag bMatchable).
SParsed ParseLine(const std::string& strBytes, const SLine& line, bool& bMatchable) {
    SParsed parsed;
    const std::string_view text =
        Trim(std::string_view(strBytes).substr(line.nBegin, line.nEnd - line.nBegin));
    if (text.empty() || text.front() == ';')
        return parsed;
    if (text.front() == '[') {
        parsed.eKind = ELine::Section;
        const std::size_t nClose = text.find(']');
        bMatchable = nClose != std::string_view::npos;
        if (bMatchable)
            parsed.name = Trim(text.substr(1, nClose - 1));
        return parsed;
    }
    const std::size_t nEquals = text.find('=');
    if (nEquals == std::string_view::npos)
        return parsed;
    parsed.eKind = ELine::Entry;
    parsed.name = Trim(text.substr(0, nEquals));
    parsed.value = Trim(text.substr(nEquals + 1));
    return parsed;
}

// Where a section and its key lie in the file: indexes into the lines, or -1.
struct SLocation {
    long nSection = -1;  // the section's header line
    long nKey = -1;      // the key's entry line
    long nLastText = -1; // the section's last line that is not blank
};

SLocation Locate(const std::string& strBytes, const std::vector<SLine>& lines,
                 std::string_view section, std::string_view key) {
    SLocation where;
    bool bInSection = false;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        bool bMatchable = false;
        const SParsed parsed = ParseLine(strBytes, lines[i], bMatchable);
        if (parsed.eKind == ELine::Section) {
            if (bInSection)
                break;
            if (bMatchable && SameName(parsed.name, section)) {
                bInSection = true;
                where.nSection = where.nLastText = static_cast<long>(i);
            }
            continue;
        }
        if (!bInSection)
            continue;
        if (parsed.eKind == ELine::Entry && SameName(parsed.name, key)) {
            where.nKey = static_cast<long>(i);
            break;
        }
        const std::string_view text(strBytes.data() + lines[i].nBegin,
                                    lines[i].nEnd - lines[i].nBegin);
        if (!Trim(text).empty())
            where.nLastText = static_cast<long>(i);
    }
    return where;
}

// The file's first line ending; "\n" for a file that has none.
std::string_view LineEnding(const std::string& strBytes) {
    const std::size_t nNewline = strBytes.find('\n');
    if (nNewline != std::string::npos && nNewline > 0 && strBytes[nNewline - 1] == '\r')
        return "\r\n";
    return "\n";
}

// A file without a final line ending gets one before a line is added behind it.
void EndLastLine(std::string& strBytes, std::string_view eol) {
    if (strBytes.empty() || strBytes.back() == '\n')
        return;
    if (strBytes.back() == '\r' && eol == "\r\n")
        strBytes += '\n';
    else
        strBytes += eol;
}

// 0 with the contents, 1 for a missing file (empty contents), -1 when it cannot be read.
int ReadBytes(const std::string& strPath, std::string& strBytes) {
    strBytes.clear();
    const int fd = open(strPath.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return errno == ENOENT ? 1 : -1;
    char buffer[65536];
    for (;;) {
        const ssize_t nRead = read(fd, buffer, sizeof buffer);
        if (nRead < 0 && errno == EINTR)
            continue;
        if (nRead < 0) {
            close(fd);
            strBytes.clear();
            return -1;
        }
        if (nRead == 0)
            break;
        strBytes.append(buffer, static_cast<std::size_t>(nRead));
    }
    close(fd);
    return 0;
}

bool WriteAll(int fd, const std::string& strBytes) {
    std::size_t nDone = 0;
    while (nDone < strBytes.size()) {
        const ssize_t nWritten = write(fd, strBytes.data() + nDone, strBytes.size() - nDone);
        if (nWritten < 0 && errno == EINTR)
            continue;
        if (nWritten <= 0)
            return false;
        nDone += static_cast<std::size_t>(nWritten);
    }
    return true;
}

std::string DirectoryOf(const std::string& strPath) {
    const std::size_t nSlash = strPath.rfind('/');
    return nSlash == std::string::npos ? std::string() : strPath.substr(0, nSlash + 1);
}

// The file a write must change: strPath with every symbolic link followed. It need not
// exist yet.
std::string ResolveLinks(std::string strPath) {
    for (int nHop = 0; nHop < kMaxLinkHops; ++nHop) {
        struct stat st;
        if (lstat(strPath.c_str(), &st) != 0 || !S_ISLNK(st.st_mode))
            return strPath;
        const std::string strTarget = ReadLinkTarget(strPath);
        if (strTarget.empty())
            return strPath;
        strPath = strTarget.front() == '/' ? strTarget : DirectoryOf(strPath) + strTarget;
    }
    return strPath;
}

mode_t CurrentUmask() {
    // Read, not set: setting it to find it out would race with other threads' files.
    mode_t mask = 022;
    if (FILE* pStatus = std::fopen("/proc/self/status", "r")) {
        char szLine[256];
        while (std::fgets(szLine, sizeof szLine, pStatus)) {
            unsigned int nMask = 0;
            if (std::sscanf(szLine, "Umask: %o", &nMask) == 1) {
                mask = static_cast<mode_t>(nMask);
                break;
            }
        }
        std::fclose(pStatus);
    }
    return mask;
}

void SyncDirectory(const std::string& strDir) {
    const int fd = open(strDir.empty() ? "." : strDir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        fsync(fd);
        close(fd);
    }
}

// Last resort for a file in a directory we may not add to: not proof against a crash in
// the middle, but the only way such a file can change at all.
int RewriteInPlace(const std::string& strPath, const std::string& strBytes) {
    const int fd = open(strPath.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd < 0)
        return -1;
    const bool bOk = WriteAll(fd, strBytes) &&
                     ftruncate(fd, static_cast<off_t>(strBytes.size())) == 0 && fsync(fd) == 0;
    close(fd);
    return bOk ? 0 : -1;
}

} // namespace

int CProfileFile::Read(const std::string& strSection, const std::string& strKey,
                       std::string& strValue) {
    std::lock_guard<std::recursive_mutex> hold(m_cs);
    strValue.clear();
    std::string strBytes;
    if (ReadBytes(m_strPath, strBytes) == 0) {
        const std::vector<SLine> lines = SplitLines(strBytes);
        const SLocation where = Locate(strBytes, lines, strSection, strKey);
        if (where.nKey >= 0) {
            bool bMatchable = false;
            const SParsed parsed = ParseLine(strBytes, lines[where.nKey], bMatchable);
            strValue.assign(parsed.value.substr(0, kMaxValueBytes));
        }
    }
    return strValue.empty() ? -1 : 0;
}

int CProfileFile::Write(const std::string& strSection, const std::string& strKey,
                        const std::string& strValue, int nKeepComment) {
    std::lock_guard<std::recursive_mutex> hold(m_cs);
    std::string strText = strValue;
    if (nKeepComment == kKeepComment) {
        std::string strOld;
        if (Read(strSection, strKey, strOld) == 0) {
            const std::size_t nComment = strOld.find(';');
            if (nComment != std::string::npos)
                strText += "  " + strOld.substr(nComment);
        }
    }

    std::string strOldBytes;
    // A file we cannot read is not rewritten: its other lines would be lost.
    if (ReadBytes(m_strPath, strOldBytes) < 0)
        return -1;
    const std::vector<SLine> lines = SplitLines(strOldBytes);
    const SLocation where = Locate(strOldBytes, lines, strSection, strKey);
    const std::string strEntry = strKey + "=" + strText;
    const std::string_view eol = LineEnding(strOldBytes);

    std::string strNew;
    strNew.reserve(strOldBytes.size() + strEntry.size() + strSection.size() + 8);
    if (where.nKey >= 0) {
        const SLine& line = lines[where.nKey];
        strNew.append(strOldBytes, 0, line.nBegin);
        strNew += strEntry;
        strNew.append(strOldBytes, line.nEnd);
    } else if (where.nSection >= 0) {
        const SLine& line = lines[where.nLastText];
        strNew.append(strOldBytes, 0, line.nNext);
        if (line.nNext == strOldBytes.size())
            EndLastLine(strNew, eol);
        strNew += strEntry;
        strNew += eol;
        strNew.append(strOldBytes, line.nNext);
    } else {
        strNew = strOldBytes;
        if (strNew != kByteOrderMark)
            EndLastLine(strNew, eol);
        strNew += "[" + strSection + "]";
        strNew += eol;
        strNew += strEntry;
        strNew += eol;
    }
    return ReplaceContents(m_strPath, strNew);
}

int CProfileFile::ReplaceContents(const std::string& strPath, const std::string& strBytes) {
    const std::string strTarget = ResolveLinks(strPath);
    struct stat st;
    const bool bExists = stat(strTarget.c_str(), &st) == 0;
    // A read-only file stays as it is, even where its directory would let us replace it.
    if (bExists &&
        (!S_ISREG(st.st_mode) || faccessat(AT_FDCWD, strTarget.c_str(), W_OK, AT_EACCESS) != 0))
        return -1;
    const std::string strDir = DirectoryOf(strTarget);
    const std::size_t nSlash = strTarget.rfind('/');
    const std::string strName =
        nSlash == std::string::npos ? strTarget : strTarget.substr(nSlash + 1);

    std::string strTemp = strDir + "." + strName + ".XXXXXX";
    const int fd = mkostemp(strTemp.data(), O_CLOEXEC);
    if (fd < 0)
        return bExists ? RewriteInPlace(strTarget, strBytes) : -1;

    const mode_t mode = bExists ? (st.st_mode & 07777) : (kNewFileMode & ~CurrentUmask());
    bool bOk = WriteAll(fd, strBytes) && fchmod(fd, mode) == 0;
    if (bOk && bExists && (st.st_uid != geteuid() || st.st_gid != getegid())) {
        // Only possible for a privileged player; then the file stays its owner's.
        [[maybe_unused]] const int nIgnored = fchown(fd, st.st_uid, st.st_gid);
    }
    bOk = bOk && fsync(fd) == 0;
    bOk = close(fd) == 0 && bOk;
    if (bOk && rename(strTemp.c_str(), strTarget.c_str()) == 0) {
        SyncDirectory(strDir);
        return 0;
    }
    unlink(strTemp.c_str());
    return -1;
}

int CProfileFile::ReadContents(const std::string& strPath, std::string& strBytes) {
    return ReadBytes(strPath, strBytes);
}

bool CProfileFile::CanWrite(const std::string& strPath) {
    const std::string strTarget = ResolveLinks(strPath);
    struct stat st;
    if (stat(strTarget.c_str(), &st) == 0)
        return faccessat(AT_FDCWD, strTarget.c_str(), W_OK, AT_EACCESS) == 0;
    const std::string strDir = DirectoryOf(strTarget);
    return faccessat(AT_FDCWD, strDir.empty() ? "." : strDir.c_str(), W_OK | X_OK, AT_EACCESS) == 0;
}

std::string ReadLinkTarget(const std::string& strPath) {
    std::vector<char> buffer(256);
    for (;;) {
        const ssize_t nLength = readlink(strPath.c_str(), buffer.data(), buffer.size());
        if (nLength < 0)
            return std::string();
        if (static_cast<std::size_t>(nLength) < buffer.size())
            return std::string(buffer.data(), static_cast<std::size_t>(nLength));
        buffer.resize(buffer.size() * 2);
    }
}

std::string GetModuleDirectory() {
    return DirectoryOf(ReadLinkTarget("/proc/self/exe"));
}

std::string GetSettingsPath() {
    return GetModuleDirectory() + "Setting.ini";
}
