/*
 * Helpers for tests that touch files, the environment and user rights: a self-removing temporary
 * directory, whole-file reads and writes, UTF-16 bytes with a byte order mark and a scoped
 * environment variable. A function can also run in a child process as another user, with its
 * failure text carried back over a pipe.
 */
#include "tests/TestSupport.h"

#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <grp.h>
#include <stdexcept>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr uid_t kNobody = 65534;
constexpr int kExitNoRights = 77;

} // namespace

CTempDir::CTempDir() {
    const char* pszBase = std::getenv("TMPDIR");
    std::string strTemplate =
        std::string(pszBase && pszBase[0] ? pszBase : "/tmp") + "/tolvesk-test-XXXXXX";
    if (!mkdtemp(strTemplate.data()))
        throw std::runtime_error("mkdtemp failed");
    m_strPath = strTemplate;
    // The directory is opened to everyone so a child running as another user through RunAsUser can
    // work inside it.
    chmod(m_strPath.c_str(), 0777);
}

CTempDir::~CTempDir() {
    namespace fs = std::filesystem;
    std::error_code error;
    // Scenarios make directories read-only; open them again so everything can go.
    for (auto it = fs::recursive_directory_iterator(m_strPath, error);
         !error && it != fs::recursive_directory_iterator(); it.increment(error)) {
        // Symlinks are skipped because chmod follows them and would change whatever they point at.
        // The error codes keep the destructor from throwing.
        if (it->is_directory(error) && !it->is_symlink(error))
            chmod(it->path().c_str(), 0777);
    }
    fs::remove_all(m_strPath, error);
}

std::string ReadWholeFile(const std::string& strPath) {
    std::string strBytes;
    const int fd = open(strPath.c_str(), O_RDONLY);
    // A file that cannot be opened reads the same as an empty one.
    if (fd < 0)
        return strBytes;
    char buffer[65536];
    ssize_t n;
    while ((n = read(fd, buffer, sizeof buffer)) > 0)
        strBytes.append(buffer, static_cast<size_t>(n));
    close(fd);
    return strBytes;
}

std::string Utf16Bytes(std::u16string_view text, bool bBigEndian) {
    std::string strBytes;
    // The U+FEFF mark goes first. For 'A', big-endian gives the bytes 00 41 after FE FF, and
    // little-endian gives 41 00 after FF FE.
    for (const char16_t c : std::u16string(1, u'\uFEFF') + std::u16string(text)) {
        const char acUnit[2] = {static_cast<char>(c & 0xFF), static_cast<char>(c >> 8)};
        strBytes += acUnit[bBigEndian ? 1 : 0];
        strBytes += acUnit[bBigEndian ? 0 : 1];
    }
    return strBytes;
}

CScopedEnv::CScopedEnv(const char* pszName, const char* pszValue) : m_strName(pszName) {
    const char* pszWas = std::getenv(pszName);
    m_bWasSet = pszWas != nullptr;
    m_strWas = pszWas ? pszWas : "";
    // A null value unsets the variable. The destructor restores the earlier value, or unsets the
    // variable if there was none.
    pszValue ? setenv(pszName, pszValue, 1) : unsetenv(pszName);
}

CScopedEnv::~CScopedEnv() {
    m_bWasSet ? setenv(m_strName.c_str(), m_strWas.c_str(), 1) : unsetenv(m_strName.c_str());
}

void WriteWholeFile(const std::string& strPath, const std::string& strBytes) {
    const int fd = open(strPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0)
        throw std::runtime_error("cannot write " + strPath);
    size_t nDone = 0;
    while (nDone < strBytes.size()) {
        const ssize_t n = write(fd, strBytes.data() + nDone, strBytes.size() - nDone);
        if (n <= 0)
            break;
        nDone += static_cast<size_t>(n);
    }
    close(fd);
}

std::pair<bool, std::string> RunAsOrdinaryUser(const std::function<std::string()>& fn) {
    if (geteuid() != 0)
        return {true, fn()};
    // Without root the function runs in this process; with root it runs as kNobody with no
    // supplementary groups.
    return RunAsUser(kNobody, kNobody, {}, fn);
}

std::pair<bool, std::string> RunAsUser(uid_t uid, gid_t gid, const std::vector<gid_t>& groups,
                                       const std::function<std::string()>& fn) {
    if (geteuid() != 0)
        return {false, "only root can become another user"};
    int aPipe[2];
    if (pipe2(aPipe, O_CLOEXEC) != 0)
        return {false, "no pipe"};
    const pid_t pid = fork();
    if (pid < 0)
        return {false, "no fork"};
    if (pid == 0) {
        close(aPipe[0]);
        // Groups and gid are dropped before the uid, since after setuid the process can no longer
        // change them. An effective uid still at 0 counts as failure too.
        if (setgroups(groups.size(), groups.data()) != 0 || setgid(gid) != 0 || setuid(uid) != 0 ||
            geteuid() == 0)
            _exit(kExitNoRights);
        const std::string strFailure = fn();
        size_t nDone = 0;
        while (nDone < strFailure.size()) {
            const ssize_t n = write(aPipe[1], strFailure.data() + nDone, strFailure.size() - nDone);
            if (n <= 0)
                break;
            nDone += static_cast<size_t>(n);
        }
        _exit(0);
    }
    // The parent closes its write end so that read sees end of file once the child exits.
    close(aPipe[1]);
    std::string strFailure;
    char buffer[4096];
    ssize_t n;
    while ((n = read(aPipe[0], buffer, sizeof buffer)) > 0)
        strFailure.append(buffer, static_cast<size_t>(n));
    close(aPipe[0]);
    int nStatus = 0;
    waitpid(pid, &nStatus, 0);
    // The first member says whether the function ran. Exit code kExitNoRights means it never did,
    // while a crash or any other exit status still counts as a run and is reported as a failure.
    if (WIFEXITED(nStatus) && WEXITSTATUS(nStatus) == kExitNoRights)
        return {false, "could not drop root rights"};
    if (!WIFEXITED(nStatus) || WEXITSTATUS(nStatus) != 0)
        return {true, "scenario process died: " + strFailure};
    return {true, strFailure};
}
