// The player's language. The game's texts are written in Japanese and looked up in a
// gettext catalogue for the player's locale; where there is none (the C locale, ja_*, a
// language nobody has translated yet) they stay exactly as written.
#pragma once

#include <string>

class CMessageCatalogue {
public:
    static constexpr const char* kDomain = "tolvesk";
    // Beside the program in the build tree: <dir>/<lang>/LC_MESSAGES/tolvesk.mo.
    static constexpr const char* kBuildTreeDir = "locale";

    // Takes the player's locale from the environment and binds the game's catalogues in
    // strLocaleDir (the share/locale layout); an empty directory leaves gettext's own
    // default. Texts come back in UTF-8 whatever the locale's character set.
    static void Open(const std::string& strLocaleDir);

    // Where a program in strProgramDir (ending with "/") finds its catalogues: beside it
    // in the build tree, else at strInstalledDir, relative to it, as installed. Empty when
    // strProgramDir is empty.
    static std::string FindLocaleDir(const std::string& strProgramDir,
                                     const std::string& strInstalledDir);

    // The text in the player's language, or pszSource itself when the catalogue has none.
    static const char* Translate(const char* pszSource);
};
