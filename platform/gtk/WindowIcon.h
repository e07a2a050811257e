// An icon resource for the whole run, in all its renditions, so the window, its menu
// button and the version box each take the size they show it at. A rendition is decoded
// the first time it is asked for, so start-up decodes only what it shows.
#pragma once

#include <mutex>
#include <vector>

#include "platform/window/WindowTemplate.h"

struct _GdkPixbuf;
struct _GtkWidget;

class CWindowIcon {
public:
    // The icon made of these renditions (the program's own data, which outlives every
    // window); null when there are none. Icons are shared and never freed.
    static const CWindowIcon* Load(const std::vector<CWindowIconImage>& images);

    // The rendition drawn at nPixels device pixels: an exact one when there is one,
    // otherwise the next larger one scaled down. Owned by the icon; null when no
    // rendition decodes.
    _GdkPixbuf* GetImage(int nPixels) const;
    // Every rendition of at most nLargest pixels that decodes, smallest first; the
    // smallest rendition alone when none is that small.
    std::vector<_GdkPixbuf*> GetImages(int nLargest) const;
    // Shows the icon in a GtkImage at nSize logical pixels, sharp at pWindow's scale.
    void ShowIn(_GtkWidget* pImage, int nSize, _GtkWidget* pWindow) const;

private:
    struct CRendition {
        CWindowIconImage m_png;
        bool m_bTried = false;          // decoded, or found not to decode
        _GdkPixbuf* m_pImage = nullptr; // null until decoded, or when it does not decode
    };

    CWindowIcon() = default;
    _GdkPixbuf* Decoded(CRendition& rendition) const;

    mutable std::mutex m_cs;
    mutable std::vector<CRendition> m_Renditions; // smallest first
};
