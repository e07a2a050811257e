#include "platform/gtk/WindowStyle.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <set>
#include <vector>

#include "platform/paint/Colour.h"
#include "platform/paint/FontFace.h"
#include "platform/window/ZoomSteps.h"

namespace {

// The status labels' side padding at 100 %, as the style sheet below gives it.
constexpr int kSunkenPadding = 2;

void AddStyleSheet(const std::string& strCss) {
    GtkCssProvider* pProvider = gtk_css_provider_new();
    gtk_css_provider_load_from_data(pProvider, strCss.c_str(), -1, nullptr);
    gtk_style_context_add_provider_for_screen(gdk_screen_get_default(),
                                              GTK_STYLE_PROVIDER(pProvider),
                                              GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
    g_object_unref(pProvider);
}

// The close button's image inside a caption, or null.
GtkWidget* FindCloseImage(GtkWidget* pWidget, bool bInClose) {
    if (bInClose && GTK_IS_IMAGE(pWidget)) {
        return pWidget;
    }
    if (!GTK_IS_CONTAINER(pWidget)) {
        return nullptr;
    }
    bInClose =
        bInClose || (GTK_IS_BUTTON(pWidget) &&
                     gtk_style_context_has_class(gtk_widget_get_style_context(pWidget), "close"));
    std::vector<GtkWidget*> children;
    gtk_container_forall(
        GTK_CONTAINER(pWidget),
        [](GtkWidget* pChild, gpointer pData) {
            static_cast<std::vector<GtkWidget*>*>(pData)->push_back(pChild);
        },
        &children);
    for (GtkWidget* pChild : children) {
        if (GtkWidget* pImage = FindCloseImage(pChild, bInClose)) {
            return pImage;
        }
    }
    return nullptr;
}

// A layout face mapped to its installed font; a layout without one gets the dialog face.
std::string MapDialogFace(const std::string& strFace) {
    return MapFontFace(strFace.empty() ? kDialogFontFace : strFace);
}

} // namespace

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

std::string ZoomClass(const CWindowTemplate& layout, int nZoom) {
    if (nZoom == CZoomSteps::kNormal) {
        return std::string();
    }
    const std::string strFontClass = DialogFontClass(layout);
    const std::string strClass = strFontClass + "-zoom-" + std::to_string(nZoom);
    static std::set<std::string> s_Made;
    if (!s_Made.insert(strClass).second) {
        return strClass;
    }
    // Hundredths of a point, written without the locale's decimal sign.
    const int nCentiPoints = layout.m_nPointSize * nZoom;
    char szSize[32];
    std::snprintf(szSize, sizeof szSize, "%d.%02dpt", nCentiPoints / 100, nCentiPoints % 100);
    const std::string strInside = "." + strFontClass + " ." + strClass + " ";
    AddStyleSheet(strInside + "label, " + strInside + "button { font-size: " + szSize + "; }\n" +
                  strInside + "frame.tolvesk-sunken > border { border-width: " +
                  std::to_string(SunkenBorderWidth(nZoom)) + "px; }\n" + strInside +
                  "frame.tolvesk-sunken label { padding: 0 " +
                  std::to_string(SunkenLabelPadding(nZoom)) + "px; }\n");
    return strClass;
}

// The frame's line keeps to whole pixels, a pixel until the zoom doubles it; the padding
// grows with the text.
int SunkenBorderWidth(int nZoom) {
    return std::max(1, nZoom / CZoomSteps::kNormal);
}

int SunkenLabelPadding(int nZoom) {
    return (kSunkenPadding * nZoom + CZoomSteps::kNormal / 2) / CZoomSteps::kNormal;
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

// The first question to the icon theme makes GTK read the index of every theme it
// inherits from (hicolor's lists hundreds of folders): a tenth of the start-up, for one
// 16-pixel picture. Under the default theme at scale 1 the theme's answer is a fixed
// file in the first icon folder that has it, and an image given that file draws it the
// same way, recoloured for the button's state. Any other case asks the theme as usual.
void SetCloseIconFromFile(GtkWidget* pHeader) {
    constexpr int kMenuIconPixels = 16;
    gchar* pszTheme = nullptr;
    g_object_get(gtk_settings_get_default(), "gtk-icon-theme-name", &pszTheme, nullptr);
    const bool bDefaultTheme = pszTheme != nullptr && std::string(pszTheme) == "Adwaita";
    g_free(pszTheme);
    int nWidth = 0;
    int nHeight = 0;
    if (!bDefaultTheme || gtk_widget_get_scale_factor(pHeader) != 1 ||
        !gtk_icon_size_lookup(GTK_ICON_SIZE_MENU, &nWidth, &nHeight) || nWidth != kMenuIconPixels ||
        nHeight != kMenuIconPixels) {
        return;
    }
    GtkWidget* pImage = FindCloseImage(pHeader, false);
    const gchar* pszName = nullptr;
    if (pImage == nullptr || gtk_image_get_storage_type(GTK_IMAGE(pImage)) != GTK_IMAGE_ICON_NAME) {
        return;
    }
    gtk_image_get_icon_name(GTK_IMAGE(pImage), &pszName, nullptr);
    if (pszName == nullptr || std::string(pszName) != "window-close-symbolic") {
        return;
    }
    // The icon theme's search path, in its order.
    std::vector<std::string> bases{std::string(g_get_user_data_dir()) + "/icons",
                                   std::string(g_get_home_dir()) + "/.icons"};
    for (const gchar* const* p = g_get_system_data_dirs(); *p != nullptr; ++p) {
        bases.push_back(std::string(*p) + "/icons");
    }
    for (const std::string& strBase : bases) {
        const std::string strFolder = strBase + "/Adwaita/16x16/ui";
        if (!g_file_test(strFolder.c_str(), G_FILE_TEST_IS_DIR)) {
            continue;
        }
        const std::string strFile = strFolder + "/window-close-symbolic.symbolic.png";
        if (g_file_test(strFile.c_str(), G_FILE_TEST_IS_REGULAR)) {
            GFile* pFile = g_file_new_for_path(strFile.c_str());
            GIcon* pIcon = g_file_icon_new(pFile);
            gtk_image_set_from_gicon(GTK_IMAGE(pImage), pIcon, GTK_ICON_SIZE_MENU);
            g_object_unref(pIcon);
            g_object_unref(pFile);
        }
        return; // the first folder of that size decides
    }
}
