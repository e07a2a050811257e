// Decodes a picture the program carries as bytes (the icon's PNG renditions, the list of
// controls' SVG drawings) into an image the toolkit shows, on the calling thread.
#pragma once

#include <cstddef>

struct _GdkPixbuf;

// The picture of type pszType ("png", "svg") in these bytes: at nPixels square when
// nPixels is positive (a drawing is drawn at that size), else at its own size. A new
// reference; null when the bytes do not decode.
_GdkPixbuf* DecodePicture(const void* pBytes, std::size_t nBytes, const char* pszType,
                          int nPixels = 0);
