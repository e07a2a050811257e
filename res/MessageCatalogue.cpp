#include "res/MessageCatalogue.h"

#include <atomic>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <libintl.h>
#include <string_view>
#include <sys/stat.h>

namespace {
// The source texts until Open chooses English. Written before the game thread starts.
std::atomic<bool> s_bSourceTexts{true};

bool IsDirectory(const std::string& strPath) {
    struct stat st;
    return stat(strPath.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool IsSet(const char* psz) {
    return psz != nullptr && *psz != '\0';
}

bool IsPlainC(std::string_view strLocale) {
    return strLocale == "C" || strLocale == "POSIX";
}
} // namespace

std::string CMessageCatalogue::ChooseLanguage(const char* pszLanguage, const char* pszLcAll,
                                              const char* pszLcMessages, const char* pszLang) {
    const char* pszLocale = IsSet(pszLcAll)        ? pszLcAll
                            : IsSet(pszLcMessages) ? pszLcMessages
                            : IsSet(pszLang)       ? pszLang
                                                   : "C";
    if (IsPlainC(pszLocale))
        return kEnglish;
    // The locale's own language comes last: where the list names neither language, the
    // texts gettext would leave untranslated are the Japanese ones.
    const std::string strList = std::string(IsSet(pszLanguage) ? pszLanguage : "") + ":" + pszLocale;
    std::string_view rest = strList;
    while (!rest.empty()) {
        const std::size_t nEnd = rest.find(':');
        const std::string_view strEntry = rest.substr(0, nEnd);
        rest = nEnd == std::string_view::npos ? std::string_view() : rest.substr(nEnd + 1);
        // "ja", "ja_JP", "ja_JP.UTF-8" and "ja_JP@variant" all name Japanese.
        const std::string_view strCode = strEntry.substr(0, strEntry.find_first_of("_.@"));
        if (strCode == kJapanese || strCode == kEnglish)
            return std::string(strCode);
    }
    return kEnglish;
}

void CMessageCatalogue::Open(const std::string& strLocaleDir) {
    // A locale the system does not have leaves the C locale; the language is still the
    // one the environment asks for.
    std::setlocale(LC_ALL, "");
    const std::string strLanguage = ChooseLanguage(
        std::getenv("LANGUAGE"), std::getenv("LC_ALL"), std::getenv("LC_MESSAGES"), std::getenv("LANG"));
    s_bSourceTexts = strLanguage == kJapanese;
    // gettext, the game's and the toolkit's, takes the language from LANGUAGE, so the
    // toolkit's own words (the key names in the list of controls) speak the game's. It
    // reads LANGUAGE only where the messages' locale is not plain C.
    ::setenv("LANGUAGE", strLanguage.c_str(), 1);
    const char* pszMessages = std::setlocale(LC_MESSAGES, nullptr);
    if (pszMessages == nullptr || IsPlainC(pszMessages))
        std::setlocale(LC_MESSAGES, "C.UTF-8");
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
    if (s_bSourceTexts || pszSource == nullptr || *pszSource == '\0')
        return pszSource;
    return dgettext(kDomain, pszSource);
}
