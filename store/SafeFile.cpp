#include "store/SafeFile.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <string_view>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "store/SettingsPlace.h"

namespace {

constexpr int kMaxLinkHops = 40;
constexpr mode_t kNewFileMode = 0666;
constexpr mode_t kDataDirMode = 0700;
constexpr std::size_t kTempSuffix = 6; // mkstemp's "XXXXXX"
constexpr std::string_view kUndoMagic = "tolvesk undo 1\n";

class CFd {
public:
    explicit CFd(int fd) : m_fd(fd) {}
    ~CFd() {
        if (m_fd >= 0)
            close(m_fd);
    }
    CFd(const CFd&) = delete;
    CFd& operator=(const CFd&) = delete;
    int Get() const { return m_fd; }
    // Closes now: the file is synced and renamed by then, and its lock ends here.
    void Close() {
        close(m_fd);
        m_fd = -1;
    }

private:
    int m_fd;
};

bool WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t nWritten = write(fd, bytes.data(), bytes.size());
        if (nWritten < 0 && errno == EINTR)
            continue;
        if (nWritten <= 0)
            return false;
        bytes.remove_prefix(static_cast<std::size_t>(nWritten));
    }
    return true;
}

// Up to nLimit + 1 bytes of an open file, so that a caller can tell a longer one.
int ReadFd(int fd, std::size_t nLimit, std::string& strBytes) {
    strBytes.clear();
    char buffer[65536];
    while (strBytes.size() <= nLimit) {
        const std::size_t nWant = std::min(sizeof buffer, nLimit + 1 - strBytes.size());
        const ssize_t nRead = read(fd, buffer, nWant);
        if (nRead < 0 && errno == EINTR)
            continue;
        if (nRead < 0) {
            const int nError = errno;
            strBytes.clear();
            return nError;
        }
        if (nRead == 0)
            break;
        strBytes.append(buffer, static_cast<std::size_t>(nRead));
    }
    if (strBytes.size() > nLimit) {
        strBytes.resize(nLimit);
        return CSafeFile::kTooLarge;
    }
    return 0;
}

// Opens a regular file without blocking on whatever else the name may be.
int OpenRegular(const std::string& strPath, int nFlags, int& nResult) {
    const int fd = open(strPath.c_str(), nFlags | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        struct stat st;
        if (errno == ENOENT)
            nResult =
                lstat(strPath.c_str(), &st) == 0 ? CSafeFile::kNotRegular : CSafeFile::kMissing;
        else if (errno == ELOOP || errno == EISDIR || errno == ENXIO)
            nResult = CSafeFile::kNotRegular;
        else
            nResult = errno;
        return -1;
    }
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        close(fd);
        nResult = CSafeFile::kNotRegular;
        return -1;
    }
    // Back to ordinary blocking reads and writes, now that it is a plain file.
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    nResult = 0;
    return fd;
}

int ReadRegular(const std::string& strPath, std::size_t nLimit, std::string& strBytes) {
    strBytes.clear();
    int nResult = 0;
    CFd file(OpenRegular(strPath, O_RDONLY, nResult));
    if (file.Get() < 0)
        return nResult;
    return ReadFd(file.Get(), nLimit, strBytes);
}

std::string DirectoryOf(const std::string& strPath) {
    const std::size_t nSlash = strPath.rfind('/');
    return nSlash == std::string::npos ? std::string() : strPath.substr(0, nSlash + 1);
}

std::string NameOf(const std::string& strPath) {
    const std::size_t nSlash = strPath.rfind('/');
    return nSlash == std::string::npos ? strPath : strPath.substr(nSlash + 1);
}

// The file a write must change: strPath with every symbolic link followed. It need not
// exist.
std::string ResolveLinks(std::string strPath) {
    for (int nHop = 0; nHop < kMaxLinkHops; ++nHop) {
        struct stat st;
        if (lstat(strPath.c_str(), &st) != 0 || !S_ISLNK(st.st_mode))
            return strPath;
        const std::string strTarget = CSafeFile::ReadLinkTarget(strPath);
        if (strTarget.empty())
            return strPath;
        strPath = strTarget.front() == '/' ? strTarget : DirectoryOf(strPath) + strTarget;
    }
    return strPath;
}

std::string Absolute(const std::string& strPath) {
    if (!strPath.empty() && strPath.front() == '/')
        return strPath;
    std::vector<char> buffer(4096);
    while (!getcwd(buffer.data(), buffer.size())) {
        if (errno != ERANGE)
            return strPath;
        buffer.resize(buffer.size() * 2);
    }
    return std::string(buffer.data()) + "/" + strPath;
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

bool IsTempSuffix(std::string_view suffix) {
    if (suffix.size() != kTempSuffix)
        return false;
    for (const char c : suffix) {
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')))
            return false;
    }
    return true;
}

// Temporary files of replaces that a crash cut short. A replace holds its temporary
// file locked until it has been renamed, so one that can be locked is nobody's.
void RemoveLeftovers(const std::string& strDir, const std::string& strName) {
    DIR* pDir = opendir(strDir.empty() ? "." : strDir.c_str());
    if (!pDir)
        return;
    const std::string strPrefix = "." + strName + ".";
    const int dirFd = dirfd(pDir);
    while (const dirent* pEntry = readdir(pDir)) {
        const std::string_view name = pEntry->d_name;
        if (name.substr(0, strPrefix.size()) != strPrefix ||
            !IsTempSuffix(name.substr(strPrefix.size())))
            continue;
        CFd file(openat(dirFd, pEntry->d_name,
                        O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
        struct stat st;
        if (file.Get() >= 0 && fstat(file.Get(), &st) == 0 && S_ISREG(st.st_mode) &&
            flock(file.Get(), LOCK_EX | LOCK_NB) == 0)
            unlinkat(dirFd, pEntry->d_name, 0);
    }
    closedir(pDir);
}

// Temporary file, flush, rename: the old file or the new one, whatever happens. 0 or an
// errno value; bNoRoom tells that the directory takes no new file.
int ReplaceAtomically(const std::string& strTarget, const std::string& strBytes,
                      const struct stat* pOld, bool& bNoRoom) {
    const std::string strDir = DirectoryOf(strTarget);
    const std::string strName = NameOf(strTarget);
    RemoveLeftovers(strDir, strName);
    std::string strTemp = strDir + "." + strName + ".XXXXXX";
    CFd temp(mkostemp(strTemp.data(), O_CLOEXEC));
    bNoRoom = temp.Get() < 0 && (errno == EACCES || errno == EPERM);
    if (temp.Get() < 0)
        return errno;
    const mode_t mode = pOld ? (pOld->st_mode & 07777) : (kNewFileMode & ~CurrentUmask());
    bool bOk = flock(temp.Get(), LOCK_EX) == 0 && WriteAll(temp.Get(), strBytes) &&
               fchmod(temp.Get(), mode) == 0;
    if (bOk && pOld && (pOld->st_uid != geteuid() || pOld->st_gid != getegid())) {
        // Only possible for a privileged player; then the file stays its owner's.
        [[maybe_unused]] const int nIgnored = fchown(temp.Get(), pOld->st_uid, pOld->st_gid);
    }
    bOk = bOk && fsync(temp.Get()) == 0 && rename(strTemp.c_str(), strTarget.c_str()) == 0;
    const int nError = bOk ? 0 : (errno ? errno : EIO);
    if (!bOk)
        unlink(strTemp.c_str());
    temp.Close();
    if (bOk)
        SyncDirectory(strDir);
    return nError;
}

uint64_t Fingerprint(std::string_view bytes) {
    uint64_t nHash = 14695981039346656037ull; // FNV-1a
    for (const char c : bytes) {
        nHash ^= static_cast<unsigned char>(c);
        nHash *= 1099511628211ull;
    }
    return nHash;
}

std::string Hex(uint64_t nValue) {
    char szHex[17];
    std::snprintf(szHex, sizeof szHex, "%016llx", static_cast<unsigned long long>(nValue));
    return szHex;
}

// The undo copy of an in-place rewrite of strTarget (absolute, links followed); empty
// without a data directory.
std::string UndoPath(const std::string& strTarget) {
    const std::string strDir = GetUserDataDirectory();
    return strDir.empty() ? std::string() : strDir + "/undo-" + Hex(Fingerprint(strTarget));
}

int OverwriteInPlace(int fd, std::string_view bytes) {
    const bool bOk = lseek(fd, 0, SEEK_SET) == 0 && WriteAll(fd, bytes) &&
                     ftruncate(fd, static_cast<off_t>(bytes.size())) == 0 && fsync(fd) == 0;
    return bOk ? 0 : (errno ? errno : EIO);
}

// For a file in a directory we may not add to. The undo copy holds the path, the new
// contents' fingerprint and the old contents; it goes before the first byte is changed
// and after the last is flushed.
int RewriteInPlace(const std::string& strTarget, const std::string& strBytes) {
    int nResult = 0;
    CFd file(OpenRegular(strTarget, O_RDWR, nResult));
    if (file.Get() < 0)
        return nResult;
    std::string strOld;
    nResult = ReadFd(file.Get(), CSafeFile::kMaxBytes, strOld);
    if (nResult != 0)
        return nResult;
    const std::string strAbsolute = Absolute(strTarget);
    const std::string strUndo = UndoPath(strAbsolute);
    // Without a place for the undo copy the rewrite still goes ahead, as the only way
    // such a file can change at all.
    bool bUndo = false;
    if (!strUndo.empty()) {
        CSafeFile::MakeParentDirectories(strUndo);
        std::string strRecord(kUndoMagic);
        strRecord += strAbsolute;
        strRecord += '\0';
        strRecord += Hex(Fingerprint(strBytes));
        strRecord += '\0';
        strRecord += strOld;
        bool bNoRoom = false;
        bUndo = ReplaceAtomically(strUndo, strRecord, nullptr, bNoRoom) == 0;
    }
    nResult = OverwriteInPlace(file.Get(), strBytes);
    if (nResult == 0 && bUndo)
        unlink(strUndo.c_str());
    return nResult;
}

// Puts back the file that an in-place rewrite left half done.
void RecoverFromUndo(const std::string& strPath) {
    const std::string strAbsolute = Absolute(ResolveLinks(strPath));
    const std::string strUndo = UndoPath(strAbsolute);
    struct stat st;
    if (strUndo.empty() || lstat(strUndo.c_str(), &st) != 0)
        return;
    std::string strRecord;
    if (ReadRegular(strUndo, CSafeFile::kMaxBytes + 4096 + strAbsolute.size(), strRecord) != 0)
        return;
    const std::string_view record = strRecord;
    const std::size_t nPathEnd = record.find('\0', kUndoMagic.size());
    const std::size_t nHashEnd =
        nPathEnd == std::string_view::npos ? nPathEnd : record.find('\0', nPathEnd + 1);
    if (record.substr(0, kUndoMagic.size()) != kUndoMagic || nHashEnd == std::string_view::npos) {
        unlink(strUndo.c_str());
        return;
    }
    if (record.substr(kUndoMagic.size(), nPathEnd - kUndoMagic.size()) != strAbsolute)
        return; // another file's, by a freak of the fingerprint
    const std::string_view newHash = record.substr(nPathEnd + 1, nHashEnd - nPathEnd - 1);
    const std::string_view old = record.substr(nHashEnd + 1);

    int nResult = 0;
    CFd file(OpenRegular(strAbsolute, O_RDWR, nResult));
    if (file.Get() < 0)
        return;
    std::string strNow;
    if (ReadFd(file.Get(), CSafeFile::kMaxBytes, strNow) != 0)
        return;
    if (Hex(Fingerprint(strNow)) == newHash || strNow == old ||
        OverwriteInPlace(file.Get(), old) == 0)
        unlink(strUndo.c_str());
}

} // namespace

int CSafeFile::Read(const std::string& strPath, std::string& strBytes) {
    RecoverFromUndo(strPath);
    return ReadRegular(strPath, kMaxBytes, strBytes);
}

int CSafeFile::Replace(const std::string& strPath, const std::string& strBytes) {
    const std::string strTarget = ResolveLinks(strPath);
    struct stat st;
    if (stat(strTarget.c_str(), &st) != 0) {
        if (errno != ENOENT)
            return errno;
        // A link to nothing is not ours to bring to life.
        if (lstat(strPath.c_str(), &st) == 0)
            return kNotRegular;
        bool bNoRoom = false;
        return ReplaceAtomically(strTarget, strBytes, nullptr, bNoRoom);
    }
    if (!S_ISREG(st.st_mode))
        return kNotRegular;
    // A read-only file stays as it is, even where its directory would let us replace it.
    if (faccessat(AT_FDCWD, strTarget.c_str(), W_OK, AT_EACCESS) != 0)
        return errno;
    bool bNoRoom = false;
    const int nResult = ReplaceAtomically(strTarget, strBytes, &st, bNoRoom);
    return bNoRoom ? RewriteInPlace(strTarget, strBytes) : nResult;
}

bool CSafeFile::CanWrite(const std::string& strPath) {
    struct stat st;
    if (lstat(strPath.c_str(), &st) != 0) {
        const std::string strDir = DirectoryOf(strPath);
        return faccessat(AT_FDCWD, strDir.empty() ? "." : strDir.c_str(), W_OK | X_OK,
                         AT_EACCESS) == 0;
    }
    const std::string strTarget = ResolveLinks(strPath);
    return stat(strTarget.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
           faccessat(AT_FDCWD, strTarget.c_str(), W_OK, AT_EACCESS) == 0;
}

std::string CSafeFile::Describe(int nResult) {
    switch (nResult) {
    case 0:
        return "no error";
    case kMissing:
        return "no such file";
    case kNotRegular:
        return "not a regular file";
    case kTooLarge:
        return "larger than " + std::to_string(kMaxBytes / 1024) + " KiB";
    default:
        return std::strerror(nResult);
    }
}

std::string CSafeFile::ReadLinkTarget(const std::string& strPath) {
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

void CSafeFile::MakeParentDirectories(const std::string& strPath) {
    for (std::size_t nSlash = strPath.find('/', 1); nSlash != std::string::npos;
         nSlash = strPath.find('/', nSlash + 1))
        mkdir(strPath.substr(0, nSlash).c_str(), kDataDirMode);
}
