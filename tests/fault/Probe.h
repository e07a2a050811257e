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
    // A game's start on the table of strPath (an installed game's with bInstalled): the
    // best it shows.
    std::string Start(const std::string& strPath, bool bInstalled = false);
    // A game from start to close with a new best: "SHOWN-AT-START SHOWN-AFTER-SAVE".
    std::string Play(const std::string& strPath, int nBest, bool bInstalled = false);
    // Kills it at once.
    void Kill();
    // Ends it and gives what it wrote on standard error.
    std::string Finish();

private:
    pid_t m_pid = -1;
    int m_fdIn = -1;
    int m_fdOut = -1;
    int m_fdErr = -1;
};

// The settings that make the probe's first matching call fail (or pause, with strMark).
std::vector<std::string> Fault(const std::string& strCall, const std::string& strPath,
                               const std::string& strAction, const std::string& strMark = "");
