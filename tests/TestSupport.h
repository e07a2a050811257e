// Shared pieces of the core tests: a recording owner window, a temporary directory that
// cleans up after itself, waiting for a condition, and running a scenario as an
// ordinary user (file modes mean nothing to root).
#pragma once

#include <chrono>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <thread>
#include <utility>
#include <vector>

#include "platform/window/OwnerWindow.h"

class CFakeOwnerWindow : public COwnerWindow {
public:
    struct SEnable {
        int nId;
        bool bEnable;
        bool operator==(const SEnable&) const = default;
    };

    void InvalidateRect(const CIntRect& rc, bool bErase) override {
        std::lock_guard<std::mutex> hold(m_mx);
        m_rects.push_back(rc);
        m_rectThreads.push_back(std::this_thread::get_id());
        m_bAnyRectErase = m_bAnyRectErase || bErase;
    }
    void InvalidateClient(bool bErase) override {
        std::lock_guard<std::mutex> hold(m_mx);
        m_clientErases.push_back(bErase);
    }
    bool EnableControl(int nId, bool bEnable) override {
        std::lock_guard<std::mutex> hold(m_mx);
        m_enables.push_back({nId, bEnable});
        return true;
    }

    int RectCount() const {
        std::lock_guard<std::mutex> hold(m_mx);
        return static_cast<int>(m_rects.size());
    }
    int ClientCount() const {
        std::lock_guard<std::mutex> hold(m_mx);
        return static_cast<int>(m_clientErases.size());
    }
    // Whether each whole-client invalidation asked for an erase, in order.
    std::vector<bool> ClientErases() const {
        std::lock_guard<std::mutex> hold(m_mx);
        return m_clientErases;
    }
    bool AnyRectErase() const {
        std::lock_guard<std::mutex> hold(m_mx);
        return m_bAnyRectErase;
    }
    std::vector<CIntRect> Rects() const {
        std::lock_guard<std::mutex> hold(m_mx);
        return m_rects;
    }
    std::vector<std::thread::id> RectThreads() const {
        std::lock_guard<std::mutex> hold(m_mx);
        return m_rectThreads;
    }
    std::vector<SEnable> TakeEnables() {
        std::lock_guard<std::mutex> hold(m_mx);
        return std::exchange(m_enables, {});
    }

private:
    mutable std::mutex m_mx;
    std::vector<CIntRect> m_rects;
    std::vector<std::thread::id> m_rectThreads;
    std::vector<SEnable> m_enables;
    std::vector<bool> m_clientErases;
    bool m_bAnyRectErase = false;
};

// Polls until fn() holds or the time is up; says whether it held.
inline bool WaitUntil(const std::function<bool()>& fn,
                      std::chrono::milliseconds timeout = std::chrono::seconds(10)) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!fn()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return true;
}

// A fresh directory under $TMPDIR (or /tmp), open to every user so that a scenario run
// as an ordinary user can work in it; removed with everything in it.
class CTempDir {
public:
    CTempDir();
    ~CTempDir();
    CTempDir(const CTempDir&) = delete;
    CTempDir& operator=(const CTempDir&) = delete;

    const std::string& Path() const { return m_strPath; }
    std::string File(const std::string& strName) const { return m_strPath + "/" + strName; }

private:
    std::string m_strPath;
};

std::string ReadWholeFile(const std::string& strPath);
// The text as a Windows editor saves it as "Unicode": UTF-16LE behind its byte-order mark
// (or as "Unicode big endian").
std::string Utf16Bytes(std::u16string_view text, bool bBigEndian = false);
void WriteWholeFile(const std::string& strPath, const std::string& strBytes);

// An environment variable set to a value (unset for null) while the object lives; as
// XDG_DATA_HOME, it makes the player's own settings file one of the test's.
class CScopedEnv {
public:
    CScopedEnv(const char* pszName, const char* pszValue);
    CScopedEnv(const char* pszName, const std::string& strValue)
        : CScopedEnv(pszName, strValue.c_str()) {}
    ~CScopedEnv();
    CScopedEnv(const CScopedEnv&) = delete;
    CScopedEnv& operator=(const CScopedEnv&) = delete;

private:
    std::string m_strName;
    bool m_bWasSet;
    std::string m_strWas;
};

// Runs fn with the rights of an ordinary user: in a child process that has dropped to
// "nobody" when we are root, in this process otherwise. fn returns "" when all is well,
// else what went wrong. Gives {ran, failure}; ran is false when the rights could not be
// dropped.
std::pair<bool, std::string> RunAsOrdinaryUser(const std::function<std::string()>& fn);
// The same as a user of the given ids, with the given supplementary groups (root only:
// {false, ...} otherwise). No such user need exist.
std::pair<bool, std::string> RunAsUser(uid_t uid, gid_t gid, const std::vector<gid_t>& groups,
                                       const std::function<std::string()>& fn);
