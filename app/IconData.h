// The renditions of the game's icon, made from app/icons/tolvesk.svg and compiled in by
// the build (app/EmbedIcons.cmake), smallest first.
#pragma once

#include <cstddef>

#include "platform/WindowResources.h"

extern const CWindowIconImage kMainIconImages[];
extern const std::size_t kMainIconImageCount;
