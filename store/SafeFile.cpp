#include "store/SafeFile.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <random>
#include <string_view>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

#include "store/SettingsPlace.h"

namespace {

constexpr int kMaxLinkHops = 40;
constexpr mode_t kNewFileMode = 0666;
constexpr mode_t kDataDirMode = 0700;
constexpr int kMaxTries = 100;
// Temporary files are ".Setting.ini.tolvesk-XXXXXX.tmp": no other program's name.
constexpr std::string_view kTempTag = ".tolvesk-";
constexpr std::string_view kTempEnd = ".tmp";
constexpr std::size_t kTempRandom = 6;
constexpr std::string_view kUndoMagic = "tolvesk undo 2\n";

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
    int Release() { return std::exchange(m_fd, -1); }
    void Reset(int fd) {
        if (m_fd >= 0)
            close(m_fd);
        m_fd = fd;
    }
    // Closes now: the file is synced and renamed by then, and its lock ends here.
    void Close() { Reset(-1); }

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

bool WriteAllAt(int fd, std::string_view bytes) {
    for (off_t nAt = 0; !bytes.empty();) {
        const ssize_t nWritten = pwrite(fd, bytes.data(), bytes.size(), nAt);
        if (nWritten < 0 && errno == EINTR)
            continue;
        if (nWritten <= 0)
            return false;
        bytes.remove_prefix(static_cast<std::size_t>(nWritten));
        nAt += nWritten;
    }
    return true;
}

// Up to nLimit + 1 bytes of an open file from its start, so that a caller can tell a
// longer one.
int ReadFd(int fd, std::size_t nLimit, std::string& strBytes) {
    strBytes.clear();
    if (lseek(fd, 0, SEEK_SET) != 0)
        return errno;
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

// The file at strPath is still the one fd has open (and locked): no replace came between.
bool IsStillThere(int fd, const std::string& strPath) {
    struct stat stOpen;
    struct stat stNow;
    return fstat(fd, &stOpen) == 0 && stat(strPath.c_str(), &stNow) == 0 &&
           stOpen.st_dev == stNow.st_dev && stOpen.st_ino == stNow.st_ino;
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

bool IsOurTemp(std::string_view name, const std::string& strName) {
    const std::string strPrefix = "." + strName + std::string(kTempTag);
    if (name.size() != strPrefix.size() + kTempRandom + kTempEnd.size() ||
        name.substr(0, strPrefix.size()) != strPrefix || !name.ends_with(kTempEnd))
        return false;
    return std::all_of(name.begin() + static_cast<long>(strPrefix.size()),
                       name.end() - static_cast<long>(kTempEnd.size()), [](char c) {
                           return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
                                  (c >= '0' && c <= '9');
                       });
}

std::string RandomLetters() {
    static constexpr char kLetters[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    std::random_device random;
    std::string strLetters;
    for (std::size_t i = 0; i < kTempRandom; ++i)
        strLetters += kLetters[random() % (sizeof kLetters - 1)];
    return strLetters;
}

// Temporary files of replaces that a crash cut short. A replace locks its temporary
// file before the file has a name and holds it until the rename, so one that can be
// locked is nobody's.
void RemoveLeftovers(const std::string& strDir, const std::string& strName) {
    DIR* pDir = opendir(strDir.empty() ? "." : strDir.c_str());
    if (!pDir)
        return;
    const int dirFd = dirfd(pDir);
    while (const dirent* pEntry = readdir(pDir)) {
        if (!IsOurTemp(pEntry->d_name, strName))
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

std::string TempName(const std::string& strDir, const std::string& strName) {
    return strDir + "." + strName + std::string(kTempTag) + RandomLetters() + std::string(kTempEnd);
}

// Gives the unnamed file fd the name strPath, which must not exist yet.
int NameFile(int fd, const std::string& strPath) {
    const std::string strSelf = "/proc/self/fd/" + std::to_string(fd);
    return linkat(AT_FDCWD, strSelf.c_str(), AT_FDCWD, strPath.c_str(), AT_SYMLINK_FOLLOW) == 0
               ? 0
               : errno;
}

// A new file in strDir, locked, written, given its mode and group and flushed before any
// name points to it. Where the file system has no unnamed files, it is made under a
// temporary name (strTemp) and locked at once. -1 with errno on failure.
int MakeTempFile(const std::string& strDir, const std::string& strName, std::string_view bytes,
                 const struct stat* pOld, std::string& strTemp) {
    strTemp.clear();
    CFd file(open(strDir.empty() ? "." : strDir.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600));
    for (int nTry = 0;
         file.Get() < 0 && (errno == EOPNOTSUPP || errno == EISDIR || errno == EEXIST) &&
         nTry < kMaxTries;
         ++nTry) {
        strTemp = TempName(strDir, strName);
        file.Reset(open(strTemp.c_str(), O_CREAT | O_EXCL | O_RDWR | O_CLOEXEC, 0600));
    }
    if (file.Get() < 0) {
        strTemp.clear();
        return -1;
    }
    const mode_t mode = pOld ? (pOld->st_mode & 07777) : (kNewFileMode & ~CurrentUmask());
    if (pOld) {
        // The file keeps its group where we belong to it (root keeps its owner too), so a
        // shared file stays shared.
        const uid_t uid = geteuid() == 0 ? pOld->st_uid : static_cast<uid_t>(-1);
        if (pOld->st_gid != getegid() || uid != static_cast<uid_t>(-1)) [[maybe_unused]]
            const int nIgnored = fchown(file.Get(), uid, pOld->st_gid);
    }
    if (flock(file.Get(), LOCK_EX) != 0 || !WriteAll(file.Get(), bytes) ||
        fchmod(file.Get(), mode) != 0 || fsync(file.Get()) != 0) {
        const int nError = errno;
        if (!strTemp.empty())
            unlink(strTemp.c_str());
        errno = nError;
        return -1;
    }
    return file.Release();
}

// Temporary file, flush, rename: the old file or the new one, whatever happens; without
// pOld, the file is only made where nothing is (EEXIST otherwise). 0 or an errno value;
// bRefused tells that the directory takes no new file or will not let us replace this
// one (a sticky directory).
int ReplaceAtomically(const std::string& strTarget, std::string_view bytes, const struct stat* pOld,
                      bool& bRefused) {
    const std::string strDir = DirectoryOf(strTarget);
    const std::string strName = NameOf(strTarget);
    RemoveLeftovers(strDir, strName);
    std::string strTemp;
    CFd temp(MakeTempFile(strDir, strName, bytes, pOld, strTemp));
    bRefused = temp.Get() < 0 && (errno == EACCES || errno == EPERM);
    if (temp.Get() < 0)
        return errno ? errno : EIO;
    int nResult = 0;
    if (!pOld) {
        if (strTemp.empty())
            nResult = NameFile(temp.Get(), strTarget);
        else if (link(strTemp.c_str(), strTarget.c_str()) != 0)
            nResult = errno;
    } else {
        for (int nTry = 0; nTry < kMaxTries && strTemp.empty(); ++nTry) {
            strTemp = TempName(strDir, strName);
            nResult = NameFile(temp.Get(), strTemp);
            if (nResult == EEXIST)
                strTemp.clear();
            else if (nResult != 0)
                return nResult;
        }
        if (!strTemp.empty() && rename(strTemp.c_str(), strTarget.c_str()) == 0) {
            strTemp.clear();
        } else if (!strTemp.empty()) {
            nResult = errno;
            bRefused = nResult == EPERM || nResult == EACCES;
        }
    }
    if (!strTemp.empty())
        unlink(strTemp.c_str()); // the name we gave it, where it was not renamed away
    temp.Close();
    if (nResult == 0)
        SyncDirectory(strDir);
    return nResult;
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

// The undo record of an in-place rewrite of strTarget (absolute, links followed); empty
// without a data directory.
std::string UndoPath(const std::string& strTarget) {
    const std::string strDir = GetUserDataDirectory();
    return strDir.empty() ? std::string() : strDir + "/undo-" + Hex(Fingerprint(strTarget));
}

// What an undo record says: the file (path, device, inode) and the bytes before and
// after, each with its length and fingerprint, so a record cut short is known as one.
std::string UndoHeader(const std::string& strAbsolute, const struct stat& st, std::string_view old,
                       std::string_view bytes) {
    return std::string(kUndoMagic) + strAbsolute + '\0' + std::to_string(st.st_dev) + " " +
           std::to_string(st.st_ino) + " " + std::to_string(old.size()) + " " +
           Hex(Fingerprint(old)) + " " + std::to_string(bytes.size()) + " " +
           Hex(Fingerprint(bytes)) + "\n";
}

std::size_t CommonPrefix(std::string_view a, std::string_view b) {
    const std::size_t nMax = std::min(a.size(), b.size());
    return static_cast<std::size_t>(
        std::mismatch(a.begin(), a.begin() + static_cast<long>(nMax), b.begin()).first - a.begin());
}

// Whether now is old with a stretch of it overwritten by the same stretch of bytes: what
// a rewrite from the start (or a putting back) leaves when it is cut short.
bool IsCutShort(std::string_view now, std::string_view old, std::string_view bytes) {
    const std::size_t nOld = CommonPrefix(now, old);
    const std::size_t nNew =
        nOld + (nOld < bytes.size() ? CommonPrefix(now.substr(nOld), bytes.substr(nOld)) : 0);
    if (nNew == now.size())
        return now.size() >= old.size();
    return now.size() == old.size() && now.substr(nNew) == old.substr(nNew);
}

bool PutBytes(int fd, std::string_view bytes) {
    return WriteAllAt(fd, bytes) && ftruncate(fd, static_cast<off_t>(bytes.size())) == 0 &&
           fsync(fd) == 0;
}

// Under the file's exclusive lock: puts back the file that an in-place rewrite of ours
// left cut short, and drops the record. A record that does not describe the file as it
// is now (a hand edit, another player's save, a file replaced since, a record cut short)
// is dropped and the file kept.
void Recover(int fd, const std::string& strTarget) {
    const std::string strAbsolute = Absolute(strTarget);
    const std::string strUndo = UndoPath(strAbsolute);
    struct stat st;
    if (strUndo.empty() || lstat(strUndo.c_str(), &st) != 0 || fstat(fd, &st) != 0)
        return;
    std::string strRecord;
    if (ReadRegular(strUndo, 2 * CSafeFile::kMaxBytes + 4096 + strAbsolute.size(), strRecord) != 0)
        return;
    const std::size_t nPathEnd = strRecord.find('\0');
    const std::size_t nHeaderEnd =
        nPathEnd == std::string::npos ? nPathEnd : strRecord.find('\n', nPathEnd);
    if (nHeaderEnd != std::string::npos && strRecord.substr(0, kUndoMagic.size()) == kUndoMagic &&
        strRecord.compare(kUndoMagic.size(), nPathEnd - kUndoMagic.size(), strAbsolute) != 0)
        return; // another file's, by a freak of the fingerprint
    std::string strNow;
    if (ReadFd(fd, CSafeFile::kMaxBytes, strNow) != 0)
        return;
    unsigned long long nDev = 0, nIno = 0;
    std::size_t nOld = 0, nNew = 0;
    char szOldHash[17] = {}, szNewHash[17] = {};
    const bool bParsed =
        nHeaderEnd != std::string::npos &&
        std::sscanf(strRecord.c_str() + nPathEnd + 1, "%llu %llu %zu %16s %zu %16s", &nDev, &nIno,
                    &nOld, szOldHash, &nNew, szNewHash) == 6 &&
        strRecord.size() - nHeaderEnd - 1 == nOld + nNew;
    if (bParsed && nDev == st.st_dev && nIno == st.st_ino) {
        const std::string_view old = std::string_view(strRecord).substr(nHeaderEnd + 1, nOld);
        const std::string_view bytes = std::string_view(strRecord).substr(nHeaderEnd + 1 + nOld);
        if (Hex(Fingerprint(old)) == szOldHash && Hex(Fingerprint(bytes)) == szNewHash &&
            strNow != bytes && strNow != old && IsCutShort(strNow, old, bytes) &&
            !PutBytes(fd, old))
            return; // the record stays for the next try
    }
    unlink(strUndo.c_str());
}

// For a file we may write but not replace (its directory takes no new file, or a sticky
// directory keeps it its owner's), under the file's exclusive lock. The undo record is on
// disk and the room for the new bytes taken before the first byte changes.
int RewriteInPlace(int fd, const std::string& strTarget, const struct stat& st,
                   std::string_view old, std::string_view bytes) {
    const std::string strAbsolute = Absolute(strTarget);
    const std::string strUndo = UndoPath(strAbsolute);
    if (strUndo.empty())
        return CSafeFile::kNoUndo;
    CSafeFile::MakeParentDirectories(strUndo);
    std::string strRecord = UndoHeader(strAbsolute, st, old, bytes);
    strRecord.append(old);
    strRecord.append(bytes);
    bool bRefused = false;
    const int nRecord = ReplaceAtomically(strUndo, strRecord, nullptr, bRefused);
    if (nRecord == EEXIST) {
        // Ours from a crash, and the file was just recovered against it.
        unlink(strUndo.c_str());
        if (ReplaceAtomically(strUndo, strRecord, nullptr, bRefused) != 0)
            return CSafeFile::kNoUndo;
    } else if (nRecord != 0) {
        return CSafeFile::kNoUndo;
    }
    if (bytes.size() > old.size() &&
        fallocate(fd, FALLOC_FL_KEEP_SIZE, 0, static_cast<off_t>(bytes.size())) != 0) {
        const int nError = errno;
        unlink(strUndo.c_str());
        return nError;
    }
    if (PutBytes(fd, bytes)) {
        unlink(strUndo.c_str());
        return 0;
    }
    if (!PutBytes(fd, old))
        return CSafeFile::kLeftTorn;
    unlink(strUndo.c_str());
    return CSafeFile::kPutBack;
}

} // namespace

int CSafeFile::Read(const std::string& strPath, std::string& strBytes) {
    strBytes.clear();
    int nResult = 0;
    CFd file(OpenRegular(strPath, O_RDONLY, nResult));
    if (file.Get() < 0)
        return nResult;
    const std::string strTarget = ResolveLinks(strPath);
    struct stat st;
    const std::string strUndo = UndoPath(Absolute(strTarget));
    if (!strUndo.empty() && lstat(strUndo.c_str(), &st) == 0) {
        // Our own in-place rewrite was cut short: put right under the exclusive lock,
        // before the shared one below (two locks of ours on one file would wait for
        // each other).
        CFd repair(OpenRegular(strTarget, O_RDWR, nResult));
        if (repair.Get() >= 0 && flock(repair.Get(), LOCK_EX) == 0)
            Recover(repair.Get(), strTarget);
    }
    // A writer in place holds the exclusive lock: we read its file whole or not at all.
    flock(file.Get(), LOCK_SH);
    return ReadFd(file.Get(), kMaxBytes, strBytes);
}

int CSafeFile::Update(const std::string& strPath, const Edit& edit) {
    const std::string strTarget = ResolveLinks(strPath);
    for (int nTry = 0; nTry < kMaxTries; ++nTry) {
        int nResult = 0;
        CFd file(OpenRegular(strTarget, O_RDWR, nResult));
        if (file.Get() < 0 && nResult != kMissing)
            return nResult;
        if (file.Get() < 0) {
            // A link to nothing is not ours to bring to life.
            if (strTarget != strPath)
                return kNotRegular;
            const std::string strNew = edit(std::string());
            if (strNew.size() > kMaxBytes)
                return kWouldBeTooLarge;
            bool bRefused = false;
            nResult = ReplaceAtomically(strTarget, strNew, nullptr, bRefused);
            if (nResult == EEXIST)
                continue; // another save made it first: edit that one
            return nResult;
        }
        if (flock(file.Get(), LOCK_EX) != 0)
            return errno;
        if (!IsStillThere(file.Get(), strTarget))
            continue; // replaced while we waited for the lock
        Recover(file.Get(), strTarget);
        std::string strOld;
        nResult = ReadFd(file.Get(), kMaxBytes, strOld);
        if (nResult != 0)
            return nResult;
        const std::string strNew = edit(strOld);
        if (strNew.size() > kMaxBytes)
            return kWouldBeTooLarge;
        struct stat st;
        if (fstat(file.Get(), &st) != 0)
            return errno;
        bool bRefused = false;
        nResult = ReplaceAtomically(strTarget, strNew, &st, bRefused);
        return bRefused ? RewriteInPlace(file.Get(), strTarget, st, strOld, strNew) : nResult;
    }
    return EAGAIN;
}

int CSafeFile::Replace(const std::string& strPath, const std::string& strBytes) {
    return Update(strPath, [&](const std::string&) { return strBytes; });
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
    case kWouldBeTooLarge:
        return "it would grow past " + std::to_string(kMaxBytes / 1024) + " KiB";
    case kNoUndo:
        return "no undo record can be kept in the player's data directory for a rewrite in place";
    case kPutBack:
        return "the rewrite in place failed part-way and the old contents were put back";
    case kLeftTorn:
        return "the rewrite in place failed part-way; the old contents are put back at the "
               "next start";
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
