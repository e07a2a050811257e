// An icon resource decoded once for the whole run, in all its renditions, so the window,
// its menu button and the version box each take the size they show it at.
#pragma once

#include <vector>

struct _GdkPixbuf;

class CWindowIcon {
public:
    // Null when the program has no icon with that id. Icons are shared and never freed.
    static const CWindowIcon* Load(int nId);

    // The rendition drawn at nPixels device pixels: an exact one when there is one,
    // otherwise the next larger one scaled down. Owned by the icon.
    _GdkPixbuf* GetImage(int nPixels) const;
    const std::vector<_GdkPixbuf*>& GetImages() const { return m_Images; }

private:
    CWindowIcon() = default;

    std::vector<_GdkPixbuf*> m_Images; // smallest first
};
