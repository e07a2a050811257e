// The five best scores of the process, kept in section "Score" of the settings file as
// Score1 .. Score5. The game uses slot 0: the window shows it and a finished game may
// raise it. One instance, made on first use and never destroyed.
//
// Numbers are read as the C library's atoi reads them (leading blanks, an optional sign,
// the digits up to the first other character, 0 when there are none), except that a
// value beyond 32 bits saturates at INT32_MAX or INT32_MIN. They are written with "%d",
// keeping a ";" comment that followed the old value.
//
// Where the table lives: Setting.ini beside the executable, as long as it can be
// written there (or created). An install we may not write to keeps its table in the
// player's data directory instead, $XDG_DATA_HOME/tolvesk/Setting.ini or
// ~/.local/share/tolvesk/Setting.ini; until that file exists, a Setting.ini beside the
// executable that can only be read still gives the first load, and the first save
// starts from a copy of it. A Setting.ini that is no regular file (a FIFO, a device, a
// directory, a link to nothing) or that is larger than any settings file is never
// rewritten either: it is read as far as it can be and saves go to the player's file.
//
// A load is one read of the file (and one of the player's file where that takes over)
// and a save one read, five edits in memory and one safe replace, with the bytes that
// five CProfileFile::Write calls would leave. Nothing of this is shown to the player; a
// file left alone and a save that fails are said once on standard error, for whoever
// looks after the install.
#pragma once

#include <cstdint>
#include <string>

#include "support/SharedWord.h"

class CHighScores {
public:
    static constexpr int kSlots = 5;
    static constexpr const char* kSection = "Score";

    static CHighScores* GetInstance();
    virtual ~CHighScores() = default;

    // Both return 1: a missing or broken file gives zeros and a failed write keeps the
    // old entry, and neither is the player's concern.
    int Load();
    int Save();

    // Slots 0 .. 4, unchecked; read and written whole from either thread.
    int32_t GetScore(int nSlot) const { return m_anScore[nSlot]; }
    void SetScore(int nSlot, int32_t nScore) { m_anScore[nSlot] = nScore; }

    static int32_t ParseScore(const std::string& strText);
    // The per-player file of a read-only install; empty without a home directory.
    static std::string GetUserSettingsPath();

    // Tests only: the file that stands for Setting.ini beside the executable.
    void SetSettingsPath(const std::string& strPath) { m_strSettingsPath = strPath; }

private:
    CHighScores() = default;
    std::string GetPrimaryPath() const;
    // Writes the line on standard error, unless it was the last one written.
    void Tell(const std::string& strLine);

    CSharedWord<int32_t> m_anScore[kSlots];
    std::string m_strSettingsPath;
    std::string m_strTold;
};
