/*
 * Looks up the game's texts by id in a fixed table and puts one number into a format string,
 * knowing only %d and %%.
 */
#include "app/Strings.h"

#include <map>

#include "app/VersionRecord.h"

std::string LoadString(int nId) {
    // Built on the first call only; every later lookup reuses it.
    static const std::map<int, std::string> s_Strings = {
        {kStringAboutEntry, "Tolvesk のﾊﾞｰｼﾞｮﾝ情報(&A)..."},
        {kStringTitle, "Velmora"},
        {kStringMainCaption, "Tolvesk"},
        {kStringStart, "Start"},
        {kStringExit, "Exit"},
        {kStringStop, "Stop"},
        {kStringShaftsLeftFormat, "残り:%d 本です。"},
        {kStringScoreFormat, "スコア:%d 点"},
        {kStringHighScoreFormat, "ハイスコア：%d"},
        {kStringResultFormat, "スコア：%d 点"},
        {kStringNewBestFormat, "ハイスコアです。%d 点"},
        {kStringMenuClose, "閉じる(&C)"},
        {kStringMenuButton, "ウィンドウ メニュー"},
        {kStringAboutCaption, "Tolveskのﾊﾞｰｼﾞｮﾝ情報"},
        {kStringAboutName, "Tolvesk Version 1.0"},
        {kStringAboutSecondLine, kAboutSecondLine},
        {kStringOk, "OK"},
    };
    auto it = s_Strings.find(nId);
    // An id missing from the table gives an empty string, which AddAboutEntry takes as no menu
    // entry.
    return it != s_Strings.end() ? it->second : std::string();
}

std::string FormatNumber(const std::string& strFormat, int nValue) {
    const std::string strValue = std::to_string(nValue);
    std::string strOut;
    for (std::size_t i = 0; i < strFormat.size(); ++i) {
        // Every %d takes the same value, %% gives one %, and any other or trailing % is copied
        // unchanged: "%d%%" with 7 gives "7%", "%d/%d" with 5 gives "5/5".
        if (strFormat[i] == '%' && i + 1 < strFormat.size()) {
            if (strFormat[i + 1] == 'd') {
                strOut += strValue;
                ++i;
                continue;
            }
            if (strFormat[i + 1] == '%') {
                strOut += '%';
                ++i;
                continue;
            }
        }
        strOut += strFormat[i];
    }
    return strOut;
}
