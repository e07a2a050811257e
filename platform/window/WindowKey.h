// The keys a window hands on to what it shows, whatever the keyboard's layout calls them,
// and the modifiers held with them, as bits.
#pragma once

enum class EWindowKey { kOther, kTab, kEnter, kSpace, kLeft, kRight, kUp, kDown, kN, kQ };

constexpr int kWindowModShift = 1;
constexpr int kWindowModCtrl = 2;
