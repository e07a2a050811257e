#include "app/ZoomChoice.h"

#include <glib.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/window/ZoomSteps.h"
#include "store/ReplaceFile.h"

namespace {

constexpr const char* kAppDir = "tolvesk";
constexpr const char* kFileName = "zoom";
// "300\n" with room to spare; anything longer is no zoom of ours.
constexpr size_t kMaxBytes = 16;

void Tell(const std::string& strLine) {
    std::fprintf(stderr, "tolvesk: %s\n", strLine.c_str());
}

// The percent, alone on its line; 0 for anything else.
int ParseZoom(const std::string& strText) {
    if (strText.size() > kMaxBytes) {
        return 0;
    }
    size_t nEnd = strText.size();
    while (nEnd > 0 &&
           (strText[nEnd - 1] == '\n' || strText[nEnd - 1] == '\r' || strText[nEnd - 1] == ' ')) {
        --nEnd;
    }
    if (nEnd == 0 || nEnd > 3) {
        return 0;
    }
    int nZoom = 0;
    for (size_t i = 0; i < nEnd; ++i) {
        if (strText[i] < '0' || strText[i] > '9') {
            return 0;
        }
        nZoom = nZoom * 10 + (strText[i] - '0');
    }
    return CZoomSteps::IsStep(nZoom) ? nZoom : 0;
}

} // namespace

std::string CZoomChoice::DefaultPath() {
    // A relative $XDG_CONFIG_HOME is no place, as the directory rules say.
    const char* pszConfig = std::getenv("XDG_CONFIG_HOME");
    std::string strBase;
    if (pszConfig != nullptr && pszConfig[0] == '/') {
        strBase = pszConfig;
    } else {
        // $HOME first, read afresh; without one, the account's home as GLib finds it.
        const char* pszHome = std::getenv("HOME");
        if (pszHome == nullptr || pszHome[0] != '/') {
            pszHome = g_get_home_dir();
        }
        if (pszHome == nullptr || pszHome[0] != '/') {
            return std::string();
        }
        strBase = std::string(pszHome) + "/.config";
    }
    return strBase + "/" + kAppDir + "/" + kFileName;
}

int CZoomChoice::Load() const {
    if (m_strPath.empty()) {
        return 0;
    }
    std::string strText;
    if (const int nResult = CReplaceFile::Read(m_strPath, strText); nResult != 0) {
        if (nResult != ENOENT) {
            Tell(m_strPath + " cannot be read (" + CReplaceFile::Describe(nResult) +
                 "); the desktop's text size sets the zoom");
        }
        return 0;
    }
    const int nZoom = ParseZoom(strText);
    if (nZoom == 0) {
        Tell(m_strPath + " holds no zoom of the game's; the desktop's text size sets the zoom");
    }
    return nZoom;
}

bool CZoomChoice::Save(int nZoom) const {
    if (m_strPath.empty()) {
        Tell("the zoom is not kept: there is no home directory");
        return false;
    }
    const size_t nSlash = m_strPath.rfind('/');
    const std::string strDir = nSlash == std::string::npos ? "." : m_strPath.substr(0, nSlash);
    // The directory is the player's alone, as configuration directories are made.
    if (g_mkdir_with_parents(strDir.c_str(), 0700) != 0) {
        Tell("the zoom cannot be kept in " + m_strPath + ": " + std::strerror(errno));
        return false;
    }
    // Written as the scores are: a new file renamed over the old one.
    const std::string strText = std::to_string(nZoom) + "\n";
    const int nResult =
        CReplaceFile::Update(m_strPath, [&](const std::string&) { return strText; });
    if (nResult != 0) {
        Tell("the zoom cannot be kept in " + m_strPath + ": " + CReplaceFile::Describe(nResult));
    }
    return nResult == 0;
}
