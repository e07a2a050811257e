// A separate process for the store's fault tests, so a preloaded fault or a kill strikes
// it and not the test. Commands, one per line on standard input, each answered with one
// line on standard output:
//   replace PATH LENGTH   then LENGTH bytes: CReplaceFile::Update to them; answers its result
//   read PATH             CReplaceFile::Read; answers its result, the bytes' length and hash
//   table PATH            the table's file beside the executable is PATH
//   installed PATH        the same, for an installed game
//   load | save           the table's Load or Save; answers slot 0
//   set SCORE             slot 0 takes SCORE
#include <cstdio>
#include <functional>
#include <iostream>
#include <string>

#include "store/HighScores.h"
#include "store/ReplaceFile.h"

int main() {
    std::string strCommand;
    CHighScores& table = *CHighScores::GetInstance();
    while (std::cin >> strCommand) {
        std::string strPath;
        if (strCommand == "replace") {
            std::size_t nLength = 0;
            std::cin >> strPath >> nLength;
            std::cin.get();
            std::string strBytes(nLength, '\0');
            std::cin.read(strBytes.data(), static_cast<std::streamsize>(nLength));
            std::cout << CReplaceFile::Update(strPath, [&](const std::string&) { return strBytes; })
                      << std::endl;
        } else if (strCommand == "read") {
            std::cin >> strPath;
            std::string strBytes;
            const int nResult = CReplaceFile::Read(strPath, strBytes);
            std::cout << nResult << " " << strBytes.size() << " "
                      << std::hash<std::string>()(strBytes) << std::endl;
        } else if (strCommand == "table" || strCommand == "installed") {
            std::cin >> strPath;
            table.SetSettingsPath(strPath, strCommand == "installed");
            std::cout << "ok" << std::endl;
        } else if (strCommand == "load" || strCommand == "save") {
            strCommand == "load" ? table.Load() : table.Save();
            std::cout << table.GetScore(0) << std::endl;
        } else if (strCommand == "set") {
            int32_t nScore = 0;
            std::cin >> nScore;
            table.SetScore(0, nScore);
            std::cout << "ok" << std::endl;
        } else {
            return 2;
        }
    }
    return 0;
}
