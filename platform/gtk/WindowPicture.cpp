/*
 * Decodes bytes in memory with a pixbuf loader of the named type, optionally forced to a square
 * size, and hands back a reference the caller owns.
 */
#include "platform/gtk/WindowPicture.h"

#include <gtk/gtk.h>

GdkPixbuf* DecodePicture(const void* pBytes, std::size_t nBytes, const char* pszType, int nPixels) {
    GdkPixbufLoader* pLoader = gdk_pixbuf_loader_new_with_type(pszType, nullptr);
    // An unknown type name yields no loader.
    if (pLoader == nullptr) {
        return nullptr;
    }
    if (nPixels > 0) {
        gdk_pixbuf_loader_set_size(pLoader, nPixels, nPixels);
    }
    const bool bWritten =
        gdk_pixbuf_loader_write(pLoader, static_cast<const guchar*>(pBytes), nBytes, nullptr);
    // Closed whether or not the bytes went in: the loader is not to go unclosed.
    const bool bClosed = gdk_pixbuf_loader_close(pLoader, nullptr);
    GdkPixbuf* pPixbuf = bWritten && bClosed ? gdk_pixbuf_loader_get_pixbuf(pLoader) : nullptr;
    if (pPixbuf != nullptr) {
        // The loader owns its pixbuf; this reference keeps it alive past the loader's release
        // below.
        g_object_ref(pPixbuf);
    }
    g_object_unref(pLoader);
    return pPixbuf;
}
