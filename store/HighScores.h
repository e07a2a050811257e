// The five best scores of the process, Score1 .. Score5 in section "Score" of the file
// beside the program and of the player's own file (the README says which counts when).
// One instance, made on first use and never destroyed.
#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <string>

#include "support/SharedWord.h"

class CIniText;

class CHighScores {
public:
    static constexpr int kSlots = 5;
    static constexpr const char* kSection = "Score";

    static CHighScores* GetInstance();
    virtual ~CHighScores() = default;

    // Both return 1: a missing or broken file gives zeros and a failed save is said on
    // standard error, neither being the player's concern. Either thread may call them.
    int Load();
    int Save();

    // Slots 0 .. 4, unchecked; read and written whole from either thread.
    int32_t GetScore(int nSlot) const { return m_anScore[nSlot]; }
    void SetScore(int nSlot, int32_t nScore) { m_anScore[nSlot] = nScore; }

    // As atoi reads it, except that a value beyond 32 bits saturates.
    static int32_t ParseScore(const std::string& strText);

    // Tests only: the file that stands for Setting.ini beside the executable, and
    // whether the game counts as installed. Forgets what was loaded.
    void SetSettingsPath(const std::string& strPath, bool bInstalled = false);

private:
    // What one file held when it was last loaded or saved.
    struct SFileScores {
        int32_t anScore[kSlots] = {};
        bool abHas[kSlots] = {};
    };

    CHighScores() = default;
    void Remember(const std::string& strPath, const CIniText& text);
    // The highest of the files' scores for the slot; nNone where none has one.
    int32_t Best(int nSlot, int32_t nNone) const;
    int SaveTo(const std::string& strPath, const std::string& strSeed, const int32_t* pnMine);
    // Writes the line on standard error, unless it was the last one written.
    void Tell(const std::string& strLine);

    CSharedWord<int32_t> m_anScore[kSlots];
    std::mutex m_mx; // orders loads and saves; guards everything below
    std::map<std::string, SFileScores> m_Files;
    bool m_bBaseKnown = false;
    std::string m_strSettingsPath;
    bool m_bTestInstalled = false;
    std::string m_strTold;
};
