/*
 * Starts the store probe as a child process with pipes on its standard input, output and error,
 * and talks to it one line at a time. Ask sends a command and reads a one-line reply, and Start
 * and Play chain such commands. When the given environment names a fault, the fault shim is
 * preloaded into the child. Finish closes the input, drains standard error and reaps the child,
 * and the destructor kills the child before calling it.
 */
#include "tests/fault/Probe.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <poll.h>
#include <string_view>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

// This is how long each wait for a byte of an answer may last before the answer counts as empty.
constexpr int kAnswerMs = 60000;

void WriteAll(int fd, const std::string& strBytes) {
    std::size_t nDone = 0;
    while (nDone < strBytes.size()) {
        const ssize_t n = write(fd, strBytes.data() + nDone, strBytes.size() - nDone);
        // Any error other than EINTR abandons the rest of the write.
        if (n <= 0 && errno != EINTR)
            return;
        nDone += n > 0 ? static_cast<std::size_t>(n) : 0;
    }
}

} // namespace

CProbe::CProbe(const std::vector<std::string>& astrEnv) {
    int aIn[2], aOut[2], aErr[2];
    // O_CLOEXEC keeps the pipe ends out of the probe after execve. The ends moved onto descriptors
    // 0 to 2 by dup2 lose the flag, so they stay open.
    if (pipe2(aIn, O_CLOEXEC) != 0 || pipe2(aOut, O_CLOEXEC) != 0 || pipe2(aErr, O_CLOEXEC) != 0)
        return;
    std::vector<std::string> astrSet = astrEnv;
    const bool bFault = std::any_of(astrEnv.begin(), astrEnv.end(), [](const std::string& str) {
        return str.starts_with("TOLVESK_FAULT_");
    });
    if (bFault) {
        astrSet.push_back(std::string("LD_PRELOAD=") + TOLVESK_FAULT_SHIM);
        // Sanitizer builds: the preloaded library comes before the sanitizer's own.
        const char* pszAsan = std::getenv("ASAN_OPTIONS");
        astrSet.push_back(std::string("ASAN_OPTIONS=") + (pszAsan ? pszAsan : "") +
                          ":verify_asan_link_order=0");
    }
    std::vector<std::string> astrAll;
    for (char** pp = environ; *pp; ++pp) {
        const std::string_view entry = *pp;
        // The name keeps its '=', so "HOME=" cannot match "HOMEX=". An entry the test sets is
        // dropped here and added back with the test's value. An entry with no '=' gives an empty
        // name, matches everything and is dropped.
        const std::string_view name = entry.substr(0, entry.find('=') + 1);
        if (std::none_of(astrSet.begin(), astrSet.end(),
                         [&](const std::string& str) { return str.starts_with(name); }))
            astrAll.push_back(*pp);
    }
    astrAll.insert(astrAll.end(), astrSet.begin(), astrSet.end());
    // The pointers point into astrAll's strings, so astrAll must not change until execve.
    std::vector<char*> apszEnv;
    for (std::string& str : astrAll)
        apszEnv.push_back(str.data());
    apszEnv.push_back(nullptr);
    m_pid = fork();
    if (m_pid == 0) {
        dup2(aIn[0], STDIN_FILENO);
        dup2(aOut[1], STDOUT_FILENO);
        dup2(aErr[1], STDERR_FILENO);
        std::string strProbe = TOLVESK_STORE_PROBE;
        char* apszArgs[] = {strProbe.data(), nullptr};
        execve(strProbe.c_str(), apszArgs, apszEnv.data());
        // If execve fails the child exits with 127, and every Answer then comes back empty.
        _exit(127);
    }
    // The parent closes its copies of the child's ends so that reads see end of file once the
    // child is gone.
    close(aIn[0]);
    close(aOut[1]);
    close(aErr[1]);
    m_fdIn = aIn[1];
    m_fdOut = aOut[0];
    m_fdErr = aErr[0];
}

CProbe::~CProbe() {
    Kill();
    Finish();
}

void CProbe::Send(const std::string& strCommand) {
    WriteAll(m_fdIn, strCommand + "\n");
}

std::string CProbe::Answer() {
    std::string strLine;
    char c = 0;
    pollfd pfd = {m_fdOut, POLLIN, 0};
    // The answer is read byte by byte up to a newline. A timeout or end of file before the newline
    // throws away the partial line.
    while (poll(&pfd, 1, kAnswerMs) > 0 && read(m_fdOut, &c, 1) == 1 && c != '\n')
        strLine += c;
    return c == '\n' ? strLine : std::string();
}

std::string CProbe::Ask(const std::string& strCommand) {
    Send(strCommand);
    return Answer();
}

std::string CProbe::Start(const std::string& strPath, bool bInstalled) {
    // The path command comes first, and load is sent only if that command answers "ok"; otherwise
    // the result is "".
    return Ask((bInstalled ? "installed " : "table ") + strPath) == "ok" ? Ask("load") : "";
}

std::string CProbe::Play(const std::string& strPath, int nBest, bool bInstalled) {
    const std::string strStart = Start(strPath, bInstalled);
    Ask("set " + std::to_string(nBest));
    // The result is the start answer and the save answer joined by a space; the answer to set is
    // not kept.
    return strStart + " " + Ask("save");
}

void CProbe::Kill() {
    if (m_pid > 0)
        kill(m_pid, SIGKILL);
}

std::string CProbe::Finish() {
    if (m_fdIn >= 0)
        close(m_fdIn);
    m_fdIn = -1;
    std::string strErr;
    char buffer[4096];
    ssize_t n;
    // Standard error is read until end of file, which can arrive only once the child has exited or
    // closed it; closing the input first lets the probe see its commands end.
    while (m_fdErr >= 0 && (n = read(m_fdErr, buffer, sizeof buffer)) > 0)
        strErr.append(buffer, static_cast<std::size_t>(n));
    for (int* pfd : {&m_fdOut, &m_fdErr}) {
        if (*pfd >= 0)
            close(*pfd);
        *pfd = -1;
    }
    if (m_pid > 0)
        waitpid(m_pid, nullptr, 0);
    m_pid = -1;
    return strErr;
}

std::vector<std::string> Fault(const std::string& strCall, const std::string& strPath,
                               const std::string& strAction, const std::string& strMark) {
    // These four entries are the settings the fault shim reads from its environment.
    return {"TOLVESK_FAULT_CALL=" + strCall, "TOLVESK_FAULT_PATH=" + strPath,
            "TOLVESK_FAULT_ACTION=" + strAction, "TOLVESK_FAULT_MARK=" + strMark};
}
