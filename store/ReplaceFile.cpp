#include "store/ReplaceFile.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <dirent.h>
#include <endian.h>
#include <fcntl.h>
#include <filesystem>
#include <random>
#include <string_view>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kMaxLinkHops = 40;
constexpr int kMaxTries = 20;
constexpr auto kLockPoll = std::chrono::milliseconds(10);
// Temporary files are ".Setting.ini.tolvesk-XXXXXX.tmp": no other program's name.
constexpr std::string_view kTempTag = ".tolvesk-";
constexpr std::string_view kTempEnd = ".tmp";
constexpr std::size_t kTempRandom = 6;

class CFd {
public:
    explicit CFd(int fd = -1) : m_fd(fd) {}
    ~CFd() { Reset(-1); }
    CFd(const CFd&) = delete;
    CFd& operator=(const CFd&) = delete;
    int Get() const { return m_fd; }
    void Reset(int fd) {
        if (m_fd >= 0)
            close(m_fd);
        m_fd = fd;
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

// The open file's bytes from its start, at most kMaxBytes of them.
int ReadFd(int fd, std::string& strBytes) {
    strBytes.clear();
    char buffer[65536];
    while (strBytes.size() <= CReplaceFile::kMaxBytes) {
        const std::size_t nWant =
            std::min(sizeof buffer, CReplaceFile::kMaxBytes + 1 - strBytes.size());
        const ssize_t nRead = read(fd, buffer, nWant);
        if (nRead < 0 && errno == EINTR)
            continue;
        if (nRead < 0) {
            strBytes.clear();
            return errno;
        }
        if (nRead == 0)
            return 0;
        strBytes.append(buffer, static_cast<std::size_t>(nRead));
    }
    strBytes.resize(CReplaceFile::kMaxBytes);
    return CReplaceFile::kTooLarge;
}

// Opens a regular file, and no link, without blocking on whatever else the name may be.
int OpenRegular(const std::string& strPath, int nFlags, int& nResult) {
    const int fd = open(strPath.c_str(), nFlags | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    nResult = fd >= 0                                               ? 0
              : errno == ELOOP || errno == EISDIR || errno == ENXIO ? CReplaceFile::kNotRegular
                                                                    : errno;
    struct stat st;
    if (fd >= 0 && (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))) {
        close(fd);
        nResult = CReplaceFile::kNotRegular;
        return -1;
    }
    // Back to ordinary blocking reads and writes, now that it is a plain file.
    if (fd >= 0)
        fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return nResult == 0 ? fd : -1;
}

std::string DirectoryOf(const std::string& strPath) {
    const std::size_t nSlash = strPath.rfind('/');
    return nSlash == std::string::npos ? std::string() : strPath.substr(0, nSlash + 1);
}

std::string NameOf(const std::string& strPath) {
    return strPath.substr(DirectoryOf(strPath).size());
}

const char* OrHere(const std::string& strDir) {
    return strDir.empty() ? "." : strDir.c_str();
}

// The file strPath stands for, every link followed; in a directory others may write
// (group or others, or sticky) only a link of ours or of the directory's owner, as the
// kernel's rule for sticky directories has it. A link to nothing gives kNotRegular.
int Resolve(const std::string& strPath, std::string& strTarget) {
    strTarget = strPath;
    for (int nHop = 0; nHop < kMaxLinkHops; ++nHop) {
        struct stat st;
        if (lstat(strTarget.c_str(), &st) != 0)
            return errno != ENOENT || nHop == 0 ? 0 : CReplaceFile::kNotRegular;
        if (!S_ISLNK(st.st_mode))
            return 0;
        const std::string strDir = DirectoryOf(strTarget);
        struct stat dir;
        if (stat(OrHere(strDir), &dir) != 0)
            return errno;
        if ((dir.st_mode & (S_IWGRP | S_IWOTH | S_ISVTX)) && st.st_uid != geteuid() &&
            st.st_uid != dir.st_uid)
            return CReplaceFile::kForeignLink;
        std::error_code error;
        const std::string strLink = std::filesystem::read_symlink(strTarget, error).string();
        if (error)
            return error.value();
        strTarget = strLink.front() == '/' ? strLink : strDir + strLink;
    }
    return ELOOP;
}

// The file at strPath is still the one fd has open (and locked): no replace came between.
bool IsStillThere(int fd, const std::string& strPath) {
    struct stat stOpen;
    struct stat stNow;
    return fstat(fd, &stOpen) == 0 && lstat(strPath.c_str(), &stNow) == 0 &&
           stOpen.st_dev == stNow.st_dev && stOpen.st_ino == stNow.st_ino;
}

int LockBefore(int fd, Clock::time_point deadline) {
    while (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        if (errno != EWOULDBLOCK && errno != EINTR)
            return errno;
        if (Clock::now() >= deadline)
            return CReplaceFile::kLockHeld;
        std::this_thread::sleep_for(kLockPoll);
    }
    return 0;
}

bool IsOurTemp(std::string_view name, const std::string& strName) {
    const std::string strPrefix = "." + strName + std::string(kTempTag);
    if (name.size() != strPrefix.size() + kTempRandom + kTempEnd.size() ||
        !name.starts_with(strPrefix) || !name.ends_with(kTempEnd))
        return false;
    const std::string_view letters = name.substr(strPrefix.size(), kTempRandom);
    return std::all_of(letters.begin(), letters.end(), [](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
    });
}

std::string TempName(const std::string& strDir, const std::string& strName) {
    static constexpr char kLetters[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    std::random_device random;
    std::string strTemp = strDir + "." + strName + std::string(kTempTag);
    for (std::size_t i = 0; i < kTempRandom; ++i)
        strTemp += kLetters[random() % (sizeof kLetters - 1)];
    return strTemp + std::string(kTempEnd);
}

// Temporary files of replaces that a crash cut short. A replace locks its temporary file
// as soon as it has made it and holds it until the rename, so one we can lock is
// nobody's; one taken in the moment before its lock makes its replace start again.
void RemoveLeftovers(const std::string& strDir, const std::string& strName) {
    DIR* pDir = opendir(OrHere(strDir));
    if (!pDir)
        return;
    while (const dirent* pEntry = readdir(pDir)) {
        if (!IsOurTemp(pEntry->d_name, strName))
            continue;
        CFd file(openat(dirfd(pDir), pEntry->d_name,
                        O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
        struct stat st;
        if (file.Get() >= 0 && fstat(file.Get(), &st) == 0 && S_ISREG(st.st_mode) &&
            flock(file.Get(), LOCK_EX | LOCK_NB) == 0)
            unlinkat(dirfd(pDir), pEntry->d_name, 0);
    }
    closedir(pDir);
}

// The access control list as the kernel stores it in "system.posix_acl_access".
struct SAclEntry {
    uint16_t nTag;
    uint16_t nPerm;
    uint32_t nId;
};
constexpr const char* kAclName = "system.posix_acl_access";
constexpr uint32_t kAclVersion = 2;
constexpr uint32_t kNoId = UINT32_MAX;
constexpr uint16_t kUserObj = 0x01, kUser = 0x02, kGroupObj = 0x04, kGroup = 0x08, kMask = 0x10;
constexpr uint16_t kOther = 0x20;

// The old file's list: its ACL where it has one, else its mode in that form.
std::vector<SAclEntry> AccessList(int fd, mode_t mode) {
    const ssize_t nSize = fgetxattr(fd, kAclName, nullptr, 0);
    std::string strAcl(nSize > 0 ? static_cast<std::size_t>(nSize) : 0, '\0');
    const ssize_t nGot = nSize > 0 ? fgetxattr(fd, kAclName, strAcl.data(), strAcl.size()) : -1;
    uint32_t nVersion = 0;
    std::vector<SAclEntry> list;
    if (nGot >= 4 && (std::memcpy(&nVersion, strAcl.data(), 4), le32toh(nVersion) == kAclVersion)) {
        for (std::size_t i = 4; i + sizeof(SAclEntry) <= static_cast<std::size_t>(nGot);
             i += sizeof(SAclEntry)) {
            SAclEntry entry;
            std::memcpy(&entry, strAcl.data() + i, sizeof entry);
            list.push_back({le16toh(entry.nTag), le16toh(entry.nPerm), le32toh(entry.nId)});
        }
        return list;
    }
    const auto perm = [&](int nShift) { return static_cast<uint16_t>((mode >> nShift) & 7); };
    return {{kUserObj, perm(6), kNoId}, {kGroupObj, perm(3), kNoId}, {kOther, perm(0), kNoId}};
}

// The new file gets the old one's group where we may give it, its mode and its ACL, and
// whoever could read and write the old file can the new one: where the new file's owner
// or group is another, the old owner and group get entries of their own.
int KeepSharing(int fd, int fdOld, const struct stat& old) {
    // Root keeps the owner too; a group we are not in stays behind, and the ACL serves it.
    [[maybe_unused]] const int nIgnored =
        fchown(fd, geteuid() == 0 ? old.st_uid : static_cast<uid_t>(-1), old.st_gid);
    struct stat now;
    if (fchmod(fd, old.st_mode & 07777) != 0 || fstat(fd, &now) != 0)
        return errno;
    std::vector<SAclEntry> list = AccessList(fdOld, old.st_mode);
    const auto find = [&](uint16_t nTag, uint32_t nId) {
        return std::find_if(list.begin(), list.end(),
                            [&](const SAclEntry& e) { return e.nTag == nTag && e.nId == nId; });
    };
    const auto grant = [&](uint16_t nTag, uint32_t nId, uint16_t nPerm) {
        const auto it = find(nTag, nId);
        it == list.end() ? list.push_back({nTag, nPerm, nId}) : void(it->nPerm |= nPerm);
        const auto mask = find(kMask, kNoId);
        mask == list.end()
            ? list.push_back(
                  {kMask, static_cast<uint16_t>(find(kGroupObj, kNoId)->nPerm | nPerm), kNoId})
            : void(mask->nPerm |= nPerm);
    };
    const auto mask = find(kMask, kNoId);
    const uint16_t nGroupPerm =
        find(kGroupObj, kNoId)->nPerm & (mask == list.end() ? 7 : mask->nPerm);
    if (now.st_uid != old.st_uid)
        grant(kUser, old.st_uid, find(kUserObj, kNoId)->nPerm);
    if (now.st_gid != old.st_gid) {
        find(kGroupObj, kNoId)->nPerm = 0; // our own group gains nothing
        grant(kGroup, old.st_gid, nGroupPerm);
    }
    std::sort(list.begin(), list.end(), [](const SAclEntry& a, const SAclEntry& b) {
        return a.nTag != b.nTag ? a.nTag < b.nTag : a.nId < b.nId;
    });
    const uint32_t nVersion = htole32(kAclVersion);
    std::string strAcl(reinterpret_cast<const char*>(&nVersion), 4);
    for (const SAclEntry& e : list) {
        const SAclEntry stored = {htole16(e.nTag), htole16(e.nPerm), htole32(e.nId)};
        strAcl.append(reinterpret_cast<const char*>(&stored), sizeof stored);
    }
    // Where the file system keeps no ACLs, the mode says everything.
    return fsetxattr(fd, kAclName, strAcl.data(), strAcl.size(), 0) == 0 || errno == EOPNOTSUPP
               ? 0
               : errno;
}

void SyncDirectory(const std::string& strDir) {
    CFd dir(open(OrHere(strDir), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.Get() >= 0)
        fsync(dir.Get());
}

// A new file beside strTarget, written and flushed, then renamed over the old one (fdOld,
// locked) or, without one, to where nothing is yet (EEXIST otherwise). A new file's mode
// is the umask's, as the kernel applies it; a replace starts private and then takes the
// old file's sharing. ENOENT: another save's sweep took the new file.
int Replace(const std::string& strTarget, std::string_view bytes, int fdOld,
            const struct stat* pOld) {
    const std::string strDir = DirectoryOf(strTarget);
    const std::string strName = NameOf(strTarget);
    RemoveLeftovers(strDir, strName);
    std::string strTemp;
    CFd temp;
    for (int nTry = 0; temp.Get() < 0 && nTry < kMaxTries; ++nTry) {
        strTemp = TempName(strDir, strName);
        temp.Reset(open(strTemp.c_str(), O_CREAT | O_EXCL | O_RDWR | O_NOFOLLOW | O_CLOEXEC,
                        pOld ? 0600 : 0666));
        if (temp.Get() < 0 && errno != EEXIST)
            return errno;
    }
    if (temp.Get() < 0)
        return EEXIST;
    int nResult = flock(temp.Get(), LOCK_EX) == 0 ? 0 : errno;
    if (nResult == 0 && pOld)
        nResult = KeepSharing(temp.Get(), fdOld, *pOld);
    if (nResult == 0 && (!WriteAll(temp.Get(), bytes) || fsync(temp.Get()) != 0))
        nResult = errno;
    // A new file takes its name only where nothing has it yet; where a rename cannot
    // refuse to replace (NFS), a link does that.
    const char* pszTemp = strTemp.c_str();
    if (nResult == 0 && pOld)
        nResult = rename(pszTemp, strTarget.c_str()) == 0 ? 0 : errno;
    else if (nResult == 0)
        nResult = renameat2(AT_FDCWD, pszTemp, AT_FDCWD, strTarget.c_str(), RENAME_NOREPLACE) == 0
                      ? 0
                      : errno;
    if (nResult == EINVAL && !pOld)
        nResult = link(pszTemp, strTarget.c_str()) == 0 ? 0 : errno;
    // The temporary name goes, unless it was renamed away or is no longer our file.
    if (IsStillThere(temp.Get(), strTemp))
        unlink(pszTemp);
    temp.Reset(-1);
    if (nResult == 0)
        SyncDirectory(strDir);
    return nResult;
}

} // namespace

int CReplaceFile::Read(const std::string& strPath, std::string& strBytes) {
    strBytes.clear();
    std::string strTarget;
    int nResult = Resolve(strPath, strTarget);
    CFd file(nResult == 0 ? OpenRegular(strTarget, O_RDONLY, nResult) : -1);
    return file.Get() < 0 ? nResult : ReadFd(file.Get(), strBytes);
}

int CReplaceFile::Update(const std::string& strPath, const Edit& edit) {
    const Clock::time_point deadline = Clock::now() + kLockWait;
    int nResult = EAGAIN;
    for (int nTry = 0; nTry < kMaxTries; ++nTry) {
        std::string strTarget;
        nResult = Resolve(strPath, strTarget);
        CFd file(nResult == 0 ? OpenRegular(strTarget, O_RDWR, nResult) : -1);
        if (file.Get() < 0 && nResult != ENOENT)
            return nResult;
        struct stat st;
        std::string strOld;
        if (file.Get() >= 0) {
            nResult = LockBefore(file.Get(), deadline);
            if (nResult != 0)
                return nResult;
            if (!IsStillThere(file.Get(), strTarget))
                continue; // replaced while we waited for the lock
            if (fstat(file.Get(), &st) != 0)
                return errno;
            nResult = ReadFd(file.Get(), strOld);
            if (nResult != 0)
                return nResult;
        }
        const std::string strNew = edit(strOld);
        if (strNew.size() > kMaxBytes)
            return kWouldBeTooLarge;
        nResult = Replace(strTarget, strNew, file.Get(), file.Get() >= 0 ? &st : nullptr);
        // EEXIST: another save made the file first, so edit that one.
        if (nResult != EEXIST && nResult != ENOENT)
            return nResult;
    }
    return nResult;
}

int CReplaceFile::CanReplace(const std::string& strPath) {
    std::string strTarget;
    const int nResult = Resolve(strPath, strTarget);
    if (nResult != 0)
        return nResult;
    struct stat st;
    const bool bThere = lstat(strTarget.c_str(), &st) == 0;
    if (bThere && !S_ISREG(st.st_mode))
        return kNotRegular;
    if (bThere && static_cast<std::size_t>(st.st_size) > kMaxBytes)
        return kTooLarge;
    const std::string strDir = DirectoryOf(strTarget);
    struct stat dir;
    if ((bThere && faccessat(AT_FDCWD, strTarget.c_str(), R_OK | W_OK, AT_EACCESS) != 0) ||
        faccessat(AT_FDCWD, OrHere(strDir), W_OK | X_OK, AT_EACCESS) != 0 ||
        stat(OrHere(strDir), &dir) != 0)
        return errno;
    // A sticky directory lets only the file's owner, its own owner or root rename over it.
    const uid_t uid = geteuid();
    return bThere && (dir.st_mode & S_ISVTX) && uid != 0 && st.st_uid != uid && dir.st_uid != uid
               ? EPERM
               : 0;
}

std::string CReplaceFile::Describe(int nResult) {
    const std::string strLimit = std::to_string(kMaxBytes / 1024) + " KiB";
    switch (nResult) {
    case kNotRegular:
        return "not a regular file";
    case kTooLarge:
        return "larger than " + strLimit;
    case kWouldBeTooLarge:
        return "the save would make it larger than " + strLimit;
    case kLockHeld:
        return "another process has held its lock for " + std::to_string(kLockWait.count()) + " s";
    case kForeignLink:
        return "a link another user made in a directory others may write to";
    default:
        return std::strerror(nResult);
    }
}
