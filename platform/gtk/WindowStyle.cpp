#include "platform/gtk/WindowStyle.h"

#include <map>

#include "platform/Colour.h"
#include "platform/FontFace.h"

namespace {

void AddStyleSheet(const std::string& strCss) {
    GtkCssProvider* pProvider = gtk_css_provider_new();
    gtk_css_provider_load_from_data(pProvider, strCss.c_str(), -1, nullptr);
    gtk_style_context_add_provider_for_screen(gdk_screen_get_default(),
                                              GTK_STYLE_PROVIDER(pProvider),
                                              GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
    g_object_unref(pProvider);
}

} // namespace

std::string MapDialogFace(const std::string& strFace) {
    return MapFontFace(strFace.empty() ? kDialogFontFace : strFace);
}

uint32_t ToColourRef(const GdkRGBA& rgba) {
    return ColourFromFractions(rgba.red, rgba.green, rgba.blue);
}

std::string DialogFontClass(const CWindowTemplate& layout) {
    static std::map<std::string, std::string> s_Classes;
    const std::string strKey =
        MapDialogFace(layout.m_strFace) + "/" + std::to_string(layout.m_nPointSize);
    if (auto it = s_Classes.find(strKey); it != s_Classes.end()) {
        return it->second;
    }
    const std::string strClass = "tolvesk-font-" + std::to_string(s_Classes.size());
    const std::string strCss = "." + strClass + " label, ." + strClass +
                               " button { font-family: \"" + MapDialogFace(layout.m_strFace) +
                               "\"; font-size: " + std::to_string(layout.m_nPointSize) + "pt; }\n";
    AddStyleSheet(strCss);
    return s_Classes[strKey] = strClass;
}

void InstallWindowStyles() {
    static bool s_bDone = false;
    if (s_bDone) {
        return;
    }
    s_bDone = true;
    static const char kCss[] =
        "frame.tolvesk-sunken > border { border-style: solid; border-width: 1px;"
        " border-color: #a0a0a0 #ffffff #ffffff #a0a0a0; border-radius: 0; }\n"
        "frame.tolvesk-sunken label { padding: 0 2px; min-height: 0; }\n"
        "button.tolvesk-menu-button { padding: 2px; min-width: 0; min-height: 0; }\n";
    AddStyleSheet(kCss);
}
