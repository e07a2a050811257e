// The zoom the player picked, kept for that player in a small file of the game's own,
// $XDG_CONFIG_HOME/tolvesk/zoom (else ~/.config/tolvesk/zoom): the percent on one line.
// A missing or bad file means no zoom was picked. Failures to read or keep it are never
// shown to the player: standard error names the path and the reason.
#pragma once

#include <string>

class CZoomChoice {
public:
    explicit CZoomChoice(std::string strPath) : m_strPath(std::move(strPath)) {}

    // The player's file; empty without a home directory.
    static std::string DefaultPath();

    // The zoom picked, one of the zoom steps; 0 when none was.
    int Load() const;
    // Keeps nZoom, replacing the file whole through a temporary one, so a crash leaves
    // the old choice or the new one. Whether it was kept.
    bool Save(int nZoom) const;

    const std::string& GetPath() const { return m_strPath; }

private:
    std::string m_strPath;
};
