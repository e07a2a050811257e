// The game's colours are 0x00BBGGRR; Cairo's pixels and most colour parameters want red
// high and blue low. Every conversion between the two goes through here.
#pragma once

#include <cstdint>

// 0x00BBGGRR to 0x00RRGGBB and back (the swap is its own inverse); the top byte is dropped.
constexpr uint32_t SwapRedAndBlue(uint32_t crColour) {
    return ((crColour & 0xFFu) << 16) | (crColour & 0xFF00u) | ((crColour >> 16) & 0xFFu);
}

// A colour's channels as fractions 0..1, and back, rounded to the nearest step.
constexpr double RedOf(uint32_t crColour) {
    return (crColour & 0xFFu) / 255.0;
}
constexpr double GreenOf(uint32_t crColour) {
    return ((crColour >> 8) & 0xFFu) / 255.0;
}
constexpr double BlueOf(uint32_t crColour) {
    return ((crColour >> 16) & 0xFFu) / 255.0;
}
constexpr uint32_t ColourFromFractions(double dRed, double dGreen, double dBlue) {
    auto channel = [](double d) { return static_cast<uint32_t>(d * 255.0 + 0.5) & 0xFFu; };
    return channel(dRed) | channel(dGreen) << 8 | channel(dBlue) << 16;
}
