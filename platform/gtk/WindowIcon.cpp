#include "platform/gtk/WindowIcon.h"

#include <gtk/gtk.h>

#include <map>
#include <memory>
#include <mutex>

#include "platform/WindowResources.h"

namespace {

GdkPixbuf* DecodePng(const CWindowIconImage& image) {
    GdkPixbufLoader* pLoader = gdk_pixbuf_loader_new_with_type("png", nullptr);
    if (pLoader == nullptr) {
        return nullptr;
    }
    GdkPixbuf* pPixbuf = nullptr;
    if (gdk_pixbuf_loader_write(pLoader, image.m_pPng, image.m_nBytes, nullptr) &&
        gdk_pixbuf_loader_close(pLoader, nullptr)) {
        pPixbuf = gdk_pixbuf_loader_get_pixbuf(pLoader);
        if (pPixbuf != nullptr) {
            g_object_ref(pPixbuf);
        }
    } else {
        gdk_pixbuf_loader_close(pLoader, nullptr);
    }
    g_object_unref(pLoader);
    return pPixbuf;
}

} // namespace

const CWindowIcon* CWindowIcon::Load(int nId) {
    static std::mutex s_cs;
    static std::map<int, std::unique_ptr<CWindowIcon>> s_Icons;

    std::lock_guard<std::mutex> hold(s_cs);
    if (auto it = s_Icons.find(nId); it != s_Icons.end()) {
        return it->second.get();
    }
    std::unique_ptr<CWindowIcon> pIcon(new CWindowIcon);
    for (const CWindowIconImage& image : FindIconImages(nId)) {
        // A rendition that does not decode is skipped; the others still serve.
        if (GdkPixbuf* pPixbuf = DecodePng(image)) {
            pIcon->m_Images.push_back(pPixbuf);
        }
    }
    if (pIcon->m_Images.empty()) {
        return nullptr;
    }
    return (s_Icons[nId] = std::move(pIcon)).get();
}

GdkPixbuf* CWindowIcon::GetImage(int nPixels) const {
    for (GdkPixbuf* pImage : m_Images) {
        if (gdk_pixbuf_get_width(pImage) == nPixels) {
            return pImage;
        }
    }
    // Scaled renditions are kept with the icon, so asking twice costs nothing more.
    static std::mutex s_cs;
    static std::map<std::pair<const CWindowIcon*, int>, GdkPixbuf*> s_Scaled;
    std::lock_guard<std::mutex> hold(s_cs);
    GdkPixbuf*& pScaled = s_Scaled[{this, nPixels}];
    if (pScaled == nullptr) {
        GdkPixbuf* pSource = m_Images.back();
        for (GdkPixbuf* pImage : m_Images) {
            if (gdk_pixbuf_get_width(pImage) > nPixels) {
                pSource = pImage;
                break;
            }
        }
        pScaled = gdk_pixbuf_scale_simple(pSource, nPixels, nPixels, GDK_INTERP_HYPER);
    }
    return pScaled;
}
