// Reads the settings file whole, without a lock, and changes it only by replacing it
// whole: under its lock, a reread, an edit, and a new file renamed over the old one.
#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <string>

class CReplaceFile {
public:
    static constexpr std::size_t kMaxBytes = 1 << 20;
    static constexpr std::chrono::seconds kLockWait{2};

    // Results besides 0 and errno values (ENOENT: nothing there).
    static constexpr int kNotRegular = -1;      // a FIFO, device, directory or link to nothing
    static constexpr int kTooLarge = -2;        // more than kMaxBytes
    static constexpr int kWouldBeTooLarge = -3; // the new bytes would be more than kMaxBytes
    static constexpr int kLockHeld = -4;        // another process held the lock past kLockWait
    static constexpr int kForeignLink = -5;     // another user's link in a directory others write

    // The new bytes, given the old ones ("" for a file not there yet).
    using Edit = std::function<std::string(const std::string& strOld)>;

    // The file's bytes, at most kMaxBytes of them (kTooLarge says there were more).
    static int Read(const std::string& strPath, std::string& strBytes);
    // Rereads the file under its lock and replaces it with what edit makes of it; fails
    // without calling edit where the file cannot be read whole or written.
    static int Update(const std::string& strPath, const Edit& edit);
    // 0 where Update may replace the file by what the file system allows us, else why not.
    static int CanReplace(const std::string& strPath);
    // What a result other than 0 means, for a message.
    static std::string Describe(int nResult);
};
