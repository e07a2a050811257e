#include "res/MessageCatalogue.h"

#include <clocale>
#include <libintl.h>
#include <sys/stat.h>

namespace {
bool IsDirectory(const std::string& strPath) {
    struct stat st;
    return stat(strPath.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}
} // namespace

void CMessageCatalogue::Open(const std::string& strLocaleDir) {
    // A locale the system does not have leaves the C locale, and so the source texts.
    std::setlocale(LC_ALL, "");
    if (!strLocaleDir.empty())
        bindtextdomain(kDomain, strLocaleDir.c_str());
    // Pango and GTK take UTF-8 only, even in a locale with another character set.
    bind_textdomain_codeset(kDomain, "UTF-8");
    textdomain(kDomain);
}

std::string CMessageCatalogue::FindLocaleDir(const std::string& strProgramDir,
                                             const std::string& strInstalledDir) {
    if (strProgramDir.empty())
        return std::string();
    const std::string strBuildTree = strProgramDir + kBuildTreeDir;
    if (IsDirectory(strBuildTree))
        return strBuildTree;
    return strProgramDir + strInstalledDir;
}

const char* CMessageCatalogue::Translate(const char* pszSource) {
    // gettext hands back the empty string's catalogue header for "".
    if (pszSource == nullptr || *pszSource == '\0')
        return pszSource;
    return dgettext(kDomain, pszSource);
}
