/*
 * Gives each set of renditions one shared icon for the whole run, found again by its first
 * rendition's bytes in a process-wide map under a static mutex. Renditions are kept smallest first
 * and decoded only when first needed, through Decoded, which callers reach while holding the
 * icon's own mutex. GetImages collects decoded renditions up to a size, GetImage picks or scales
 * one for an exact size, and ShowIn draws GetImage's result at the widget's scale.
 */
#include "platform/gtk/WindowIcon.h"

#include <gtk/gtk.h>

#include <algorithm>
#include <map>
#include <memory>
#include <mutex>

#include "platform/gtk/WindowPicture.h"

const CWindowIcon* CWindowIcon::Load(const std::vector<CWindowIconImage>& given) {
    static std::mutex s_cs;
    static std::map<const unsigned char*, std::unique_ptr<CWindowIcon>> s_Icons;

    if (given.empty()) {
        return nullptr;
    }
    // The renditions' bytes are the program's own and never move, so they name the icon.
    const unsigned char* pKey = given.front().m_pPng;
    std::lock_guard<std::mutex> hold(s_cs);
    // A later call whose first rendition has the same bytes gets this icon back, whatever its
    // other renditions are.
    if (auto it = s_Icons.find(pKey); it != s_Icons.end()) {
        return it->second.get();
    }
    // The caller's list stays as given; the sorted copy puts renditions smallest first, which both
    // searches in GetImage and the early stop in GetImages depend on.
    std::vector<CWindowIconImage> images = given;
    std::sort(
        images.begin(), images.end(),
        [](const CWindowIconImage& a, const CWindowIconImage& b) { return a.m_nSize < b.m_nSize; });
    std::unique_ptr<CWindowIcon> pIcon(new CWindowIcon);
    for (const CWindowIconImage& image : images) {
        pIcon->m_Renditions.push_back(CRendition{image});
    }
    return (s_Icons[pKey] = std::move(pIcon)).get();
}

GdkPixbuf* CWindowIcon::Decoded(CRendition& rendition) const {
    if (!rendition.m_bTried) {
        // Set before decoding, so a rendition that fails to decode is not tried again on later
        // calls.
        rendition.m_bTried = true;
        rendition.m_pImage = DecodePicture(rendition.m_png.m_pPng, rendition.m_png.m_nBytes, "png");
    }
    return rendition.m_pImage;
}

std::vector<GdkPixbuf*> CWindowIcon::GetImages(int nLargest) const {
    std::lock_guard<std::mutex> hold(m_cs);
    std::vector<GdkPixbuf*> images;
    for (CRendition& rendition : m_Renditions) {
        // With renditions 16, 32 and 48 and nLargest 24, only 16 is taken; with nLargest 8 it is
        // still 16, since the list is empty; if 16 does not decode, 32 is tried next.
        if (rendition.m_png.m_nSize > nLargest && !images.empty()) {
            break;
        }
        // A rendition that does not decode is skipped; the others still serve.
        if (GdkPixbuf* pImage = Decoded(rendition)) {
            images.push_back(pImage);
        }
    }
    return images;
}

void CWindowIcon::ShowIn(GtkWidget* pImage, int nSize, GtkWidget* pWindow) const {
    // Asks in device pixels: 16 logical pixels at scale 2 wants a 32-pixel rendition, which the
    // surface's scale then draws back at 16.
    const int nScale = gtk_widget_get_scale_factor(pWindow);
    GdkPixbuf* pPixbuf = GetImage(nSize * nScale);
    if (pPixbuf == nullptr) {
        return;
    }
    cairo_surface_t* pSurface =
        gdk_cairo_surface_create_from_pixbuf(pPixbuf, nScale, gtk_widget_get_window(pWindow));
    gtk_image_set_from_surface(GTK_IMAGE(pImage), pSurface);
    cairo_surface_destroy(pSurface);
}

GdkPixbuf* CWindowIcon::GetImage(int nPixels) const {
    std::lock_guard<std::mutex> hold(m_cs);
    for (CRendition& rendition : m_Renditions) {
        if (rendition.m_png.m_nSize == nPixels) {
            if (GdkPixbuf* pImage = Decoded(rendition)) {
                return pImage;
            }
        }
    }
    // Scaled renditions are kept with the icon, so asking twice costs nothing more.
    static std::map<std::pair<const CWindowIcon*, int>, GdkPixbuf*> s_Scaled;
    // The first ask makes a null entry; if no rendition decodes it stays null, so a later call
    // searches again.
    GdkPixbuf*& pScaled = s_Scaled[{this, nPixels}];
    if (pScaled == nullptr) {
        // The smallest larger rendition that decodes, else the largest that does.
        GdkPixbuf* pSource = nullptr;
        for (CRendition& rendition : m_Renditions) {
            // With renditions 16, 32 and 48, asking 24 scales 32 down; asking 64 finds none
            // larger, so the loop below scales 48 up.
            if (rendition.m_png.m_nSize > nPixels && (pSource = Decoded(rendition))) {
                break;
            }
        }
        for (auto it = m_Renditions.rbegin(); pSource == nullptr && it != m_Renditions.rend();
             ++it) {
            pSource = Decoded(*it);
        }
        if (pSource == nullptr) {
            return nullptr;
        }
        pScaled = gdk_pixbuf_scale_simple(pSource, nPixels, nPixels, GDK_INTERP_HYPER);
    }
    return pScaled;
}
