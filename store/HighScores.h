// The five best scores of the process, kept in section "Score" of the settings file as
// Score1 .. Score5. The game uses slot 0: the window shows it and a finished game may
// raise it. One instance, made on first use and never destroyed.
//
// Numbers are read as the C library's atoi reads them (leading blanks, an optional sign,
// the digits up to the first other character, 0 when there are none), except that a
// value beyond 32 bits saturates at INT32_MAX or INT32_MIN. They are written with "%d",
// keeping a ";" comment that followed the old value.
//
// Where the table lives (ChooseSettingsFile, one rule for load and save): Setting.ini
// beside the executable, for a game run from its build tree or a copy outside an install, as
// long as it can be written there (or created). An installed game, and one whose
// directory we may not write to, keeps its table in the player's data directory instead,
// $XDG_DATA_HOME/tolvesk/Setting.ini or ~/.local/share/tolvesk/Setting.ini; until that
// file exists, a Setting.ini beside the executable still gives the first load, and the
// first save starts from a copy of it (when it is within the read limit; else from the
// scores alone). A Setting.ini that is no regular file (a FIFO, a device, a directory, a
// link to nothing) or that is larger than any settings file is never rewritten either.
//
// A load is one read of the file (and one of the player's file where that takes over)
// and a save one update under the file's lock: it reads the file again and changes only
// the scores this game changed since it last read or saved them; a score that another
// game saved meanwhile stays, and where both changed it the higher one stays. The table
// then holds what was saved. For scores this game changed, the bytes are those five
// CProfileFile::Write calls would leave; a save that would take the file past the read
// limit is refused. Nothing of this is shown to the player; a file left alone and a save
// that fails are said once on standard error, for whoever looks after the install.
//
// Load and Save may be called from either thread, one at a time or not (a mutex orders
// them), as often as needed.
#pragma once

#include <cstdint>
#include <mutex>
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
    // The player's own file, of an installed game or a read-only install; empty
    // without a home directory.
    static std::string GetUserSettingsPath();

    // Tests only: the file that stands for Setting.ini beside the executable, and
    // whether the game counts as installed. Forgets what was loaded.
    void SetSettingsPath(const std::string& strPath, bool bInstalled = false);

private:
    CHighScores() = default;
    std::string GetPrimaryPath() const;
    bool IsInstalled() const;
    // The file's bytes with the scores to save, which go to pnSaved.
    std::string Merge(const std::string& strOld, const int32_t* pnMine, int32_t* pnSaved) const;
    int SaveTo(const std::string& strFile, const std::string& strSeed, const int32_t* pnMine,
               int32_t* pnSaved) const;
    // Writes the line on standard error, unless it was the last one written.
    void Tell(const std::string& strLine);

    CSharedWord<int32_t> m_anScore[kSlots];
    std::mutex m_mx;               // orders loads and saves; guards everything below
    int32_t m_anBase[kSlots] = {}; // the scores as last loaded or saved
    bool m_bBaseKnown = false;
    std::string m_strSettingsPath;
    bool m_bTestInstalled = false;
    std::string m_strTold;
};
