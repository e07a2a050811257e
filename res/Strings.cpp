/*
 * Looks up each text by its id and passes it through the message catalogue, so every call answers
 * in the language chosen at that moment. It also fills a number into a text without printf. The
 * table holds the source texts; Translatable only marks which of them the catalogue collects, and
 * an unmarked name comes back as it is when the catalogue has no entry for it.
 */
#include "res/Strings.h"

#include <map>
#include <string_view>

#include "res/MessageCatalogue.h"
#include "res/VersionRecord.h"

namespace {

// Marks a text for the catalogue: po/ collects every Translatable("...") with xgettext.
// "Velmora" and "Tolvesk" are names and are never translated.
constexpr const char* Translatable(const char* pszText) {
    // Hands the pointer back unchanged; being constexpr, it can initialize a constant and feed a
    // static_assert.
    return pszText;
}

// The product's name in the version box. The build gives it to the desktop files as well.
constexpr const char* kProductNameText = Translatable("Tolvesk ｱﾌﾟﾘｹｰｼｮﾝ");
// The build fails when this text and kProductName differ, so the name in the version box and the
// one the build hands on stay the same.
static_assert(std::string_view(kProductNameText) == kProductName);

} // namespace

std::string LoadString(int nId) {
    // Built once on the first call. It stores only pointers to literals, and each lookup
    // translates anew.
    static const std::map<int, const char*> s_Strings = {
        {kStringAboutEntry, Translatable("Tolvesk のﾊﾞｰｼﾞｮﾝ情報(&A)...")},
        {kStringTitle, "Velmora"},
        {kStringMainCaption, "Tolvesk"},
        {kStringStart, Translatable("Start")},
        {kStringExit, Translatable("Exit")},
        {kStringStop, Translatable("Stop")},
        {kStringShaftsLeftFormat, Translatable("残り:%d 本です。")},
        {kStringScoreFormat, Translatable("スコア:%d 点")},
        {kStringHighScoreFormat, Translatable("ハイスコア：%d")},
        {kStringResultFormat, Translatable("スコア：%d 点")},
        {kStringNewBestFormat, Translatable("ハイスコアです。%d 点")},
        {kStringMenuClose, Translatable("閉じる(&C)")},
        {kStringMenuButton, Translatable("ウィンドウ メニュー")},
        {kStringAboutCaption, Translatable("Tolveskのﾊﾞｰｼﾞｮﾝ情報")},
        {kStringAboutName, Translatable("Tolvesk Version 1.0")},
        {kStringOk, Translatable("OK")},
        {kStringControlsCaption, Translatable("操作方法")},
        {kStringControlsMouse, Translatable("マウス")},
        {kStringControlsPull, Translatable("弓からドラッグして弦を引く")},
        {kStringControlsLoose, Translatable("離して矢を放つ")},
        {kStringControlsClick, Translatable("ボタンをクリックして押す")},
        {kStringControlsKeyboard, Translatable("キーボード")},
        {kStringControlsFocus, Translatable("ボタンの間でフォーカスを移す")},
        {kStringControlsPress, Translatable("フォーカスのあるボタンを押す、矢を放つ")},
        {kStringControlsAim, Translatable("弦を引いて狙う")},
        {kStringControlsAimFine, Translatable("1 ピクセルずつ狙う")},
        {kStringControlsNewGame, Translatable("ゲームを始める")},
        {kStringControlsQuit, Translatable("終了する")},
        {kStringControlsWindow, Translatable("ウィンドウ")},
        {kStringControlsClose, Translatable("ウィンドウを閉じる")},
        {kStringControlsMenu, Translatable("ウィンドウ メニューを開く")},
        {kStringControlsHelp, Translatable("この一覧を表示する")},
        {kStringMenuZoomIn, Translatable("拡大(&I)")},
        {kStringMenuZoomOut, Translatable("縮小(&O)")},
        {kStringMenuZoomNormal, Translatable("標準のサイズ(&N)")},
        {kStringControlsZoomIn, Translatable("拡大する")},
        {kStringControlsZoomOut, Translatable("縮小する")},
        {kStringControlsZoomNormal, Translatable("標準のサイズに戻す")},
    };
    // The version number is not a text; only the name before it is translated.
    if (nId == kStringAboutSecondLine)
        return std::string(CMessageCatalogue::Translate(kProductNameText)) + " " + kVersionText;
    // An id missing from the table gives an empty string, so Translate is never handed a null
    // pointer from here.
    auto it = s_Strings.find(nId);
    return it != s_Strings.end() ? CMessageCatalogue::Translate(it->second) : std::string();
}

std::string FormatNumber(const std::string& strFormat, int nValue) {
    const std::string strValue = std::to_string(nValue);
    std::string strOut;
    for (std::size_t i = 0; i < strFormat.size(); ++i) {
        // For "%d%%" and 7 this gives "7%", and for -5 "%d" gives "-5". A "%" last in the text, or
        // before any other character, is copied as it is. UTF-8 never uses the byte of "%" inside
        // a longer character, so going byte by byte cannot split one.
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
