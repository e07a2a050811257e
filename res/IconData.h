// The renditions of the game's icon, made from res/icons/tolvesk.svg and compiled in by
// the build (res/EmbedIcons.cmake), smallest first.
#pragma once

#include <cstddef>

#include "res/WindowResources.h"

extern const CWindowIconImage kMainIconImages[];
extern const std::size_t kMainIconImageCount;
