// The resources compiled into the program: layouts and icons by id. The
// program defines these lookups (the game's are in app/Resources.cpp); the window host
// asks them for what it shows.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "platform/WindowTemplate.h"

struct CWindowIconImage {
    int m_nSize = 0; // width and height in pixels
    const unsigned char* m_pPng = nullptr;
    std::size_t m_nBytes = 0;
};

// Null when the program has no layout with that id.
const CWindowTemplate* FindWindowTemplate(int nId);
// Every rendition of the icon, smallest first; empty when there is no such icon.
std::vector<CWindowIconImage> FindIconImages(int nId);
