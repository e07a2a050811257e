// The test's side of tolvesk_store_probe: starts it with the environment given (and the
// fault library preloaded where a fault is set), sends it commands and reads its answers.
#pragma once

#include <string>
#include <sys/types.h>
#include <vector>

class CProbe {
public:
    // astrEnv: "NAME=value" settings on top of ours.
    explicit CProbe(const std::vector<std::string>& astrEnv = {});
    ~CProbe();
    CProbe(const CProbe&) = delete;
    CProbe& operator=(const CProbe&) = delete;

    // Sends one command line and gives its answer ("" when the probe died or hung).
    std::string Ask(const std::string& strCommand);
    // Sends a command without waiting for its answer (which Answer() reads later).
    void Send(const std::string& strCommand);
    std::string Answer();
    // CSafeFile::Replace in the probe: its result.
    std::string Replace(const std::string& strPath, const std::string& strBytes);
    // Kills it at once.
    void Kill();
    // Ends it and gives what it wrote on standard error.
    std::string Finish();

    // Before probes run as another user: the build tree may lie in a directory only its
    // owner may enter (a clone under `mktemp -d`), so the probe and the fault library are
    // copied, once per test program, into a scratch directory everyone may read. Probes
    // made afterwards, in this process or its children, run those copies.
    static void ShareWithOtherUsers();

private:
    pid_t m_pid = -1;
    int m_fdIn = -1;
    int m_fdOut = -1;
    int m_fdErr = -1;
};

// The settings that make the probe's first matching call fail (or pause, with strMark).
std::vector<std::string> Fault(const std::string& strCall, const std::string& strPath,
                               const std::string& strAction, const std::string& strMark = "",
                               const std::string& strNot = "");
