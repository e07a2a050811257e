// The three drawing objects a paint device hands out: a solid pen, a solid brush and a
// font. They are plain records kept together because they only make sense as a set
// selected into one device; the device makes, uses and discards them.
#pragma once

#include <cstdint>
#include <string>

// Lines and outlines. Width in client pixels; colours are 0x00BBGGRR.
struct CPaintPen {
    int32_t nWidth = 1;
    uint32_t crColour = 0;
};

// Insides of boxes.
struct CPaintBrush {
    uint32_t crColour = 0;
};

// An installed face at an em height in client pixels.
struct CPaintFont {
    int32_t nEmHeight = 0;
    std::string strFamily;
};
