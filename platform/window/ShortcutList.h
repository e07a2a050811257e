// The controls a window lists for the player, as data the program hands to the window
// host with its texts already in the player's language: groups of rows, each row the keys
// that do something (or a mouse action) and what they do.
#pragma once

#include <string>
#include <vector>

struct CShortcutRow {
    // Keys in the toolkit's accelerator notation ("<Primary>n", "Left Right"; a space
    // between alternatives, "..." for a run of keys); empty for a mouse action.
    std::string m_strKeys;
    std::string m_strTitle;
    // A mouse action's picture, an SVG document; without one it is shown with a mouse.
    std::string m_strPicture;
};

struct CShortcutGroup {
    std::string m_strTitle;
    std::vector<CShortcutRow> m_Rows;
};

struct CShortcutList {
    std::string m_strCaption;
    std::vector<CShortcutGroup> m_Groups;
};
