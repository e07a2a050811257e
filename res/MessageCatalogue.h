// The player's language. The game's texts are written in Japanese, and English comes from
// a gettext catalogue: Japanese where the player's languages name it before English,
// English everywhere else, the C and POSIX locales included.
#pragma once

#include <string>

class CMessageCatalogue {
public:
    static constexpr const char* kDomain = "tolvesk";
    // Beside the program in the build tree: <dir>/<lang>/LC_MESSAGES/tolvesk.mo.
    static constexpr const char* kBuildTreeDir = "locale";
    static constexpr const char* kJapanese = "ja";
    static constexpr const char* kEnglish = "en";

    // The language the game shows, from the environment's values (null or empty when
    // unset): the first of kJapanese and kEnglish among LANGUAGE's list, then the
    // language of the messages' locale (LC_ALL, else LC_MESSAGES, else LANG), or kEnglish
    // when neither names one. As gettext does, the C and POSIX locales read no LANGUAGE.
    static std::string ChooseLanguage(const char* pszLanguage, const char* pszLcAll,
                                      const char* pszLcMessages, const char* pszLang);

    // Sets the locale from the environment, chooses the language and binds the game's
    // catalogues in strLocaleDir (the share/locale layout); an empty directory leaves
    // gettext's own default. The toolkit's own words follow the same language. Texts come
    // back in UTF-8 whatever the locale's character set. Called before any thread starts:
    // it sets LANGUAGE in the environment.
    static void Open(const std::string& strLocaleDir);

    // Where a program in strProgramDir (ending with "/") finds its catalogues: beside it
    // in the build tree, else at strInstalledDir, relative to it, as installed. Empty when
    // strProgramDir is empty.
    static std::string FindLocaleDir(const std::string& strProgramDir,
                                     const std::string& strInstalledDir);

    // The text in the language chosen, or pszSource itself for Japanese, before Open, and
    // when the catalogue has none.
    static const char* Translate(const char* pszSource);
};
