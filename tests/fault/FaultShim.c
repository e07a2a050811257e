/* Preloaded into a store probe: makes one chosen call on one chosen file fail with a
 * chosen errno, or wait until the test lets it go on. Set by the environment:
 *   TOLVESK_FAULT_CALL    write, fsync, flock, rename or renameat2
 *   TOLVESK_FAULT_PATH    the call acts when its file's path contains this
 *   TOLVESK_FAULT_ACTION  an errno name (ENOSPC, EIO, EPERM, EINVAL) or "pause"
 *   TOLVESK_FAULT_MARK    for "pause": made when the call stops, and the call goes on once
 *                         the test removes it
 * The fault strikes once: the first matching call. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/file.h>
#include <time.h>
#include <unistd.h>

static int s_bStruck;

static void FdPath(int fd, char* pszPath, size_t nSize) {
    char szLink[64];
    snprintf(szLink, sizeof szLink, "/proc/self/fd/%d", fd);
    const ssize_t n = readlink(szLink, pszPath, nSize - 1);
    pszPath[n > 0 ? n : 0] = '\0';
}

/* 0: no fault; -1: fail (errno set); 1: pause. */
static int Strikes(const char* pszCall, const char* pszPath) {
    const char* pszWant = getenv("TOLVESK_FAULT_CALL");
    const char* pszMatch = getenv("TOLVESK_FAULT_PATH");
    const char* pszAction = getenv("TOLVESK_FAULT_ACTION");
    if (s_bStruck || !pszWant || !pszMatch || !pszAction || strcmp(pszWant, pszCall) != 0 ||
        !strstr(pszPath, pszMatch))
        return 0;
    s_bStruck = 1;
    if (strcmp(pszAction, "pause") == 0)
        return 1;
    errno = strcmp(pszAction, "ENOSPC") == 0   ? ENOSPC
            : strcmp(pszAction, "EPERM") == 0  ? EPERM
            : strcmp(pszAction, "EINVAL") == 0 ? EINVAL
                                               : EIO;
    return -1;
}

static void Pause(void) {
    const char* pszMark = getenv("TOLVESK_FAULT_MARK");
    if (!pszMark)
        return;
    close(open(pszMark, O_CREAT | O_WRONLY, 0666));
    const struct timespec tick = {0, 2000000};
    for (int i = 0; i < 15000 && access(pszMark, F_OK) == 0; ++i)
        nanosleep(&tick, NULL);
}

#define NEXT(name) ((__typeof__(&name))dlsym(RTLD_NEXT, #name))

static int FdStrikes(const char* pszCall, int fd) {
    char szPath[4096];
    FdPath(fd, szPath, sizeof szPath);
    return Strikes(pszCall, szPath);
}

ssize_t write(int fd, const void* pData, size_t nSize) {
    const int nFault = FdStrikes("write", fd);
    if (nFault < 0)
        return -1;
    if (nFault)
        Pause();
    return NEXT(write)(fd, pData, nSize);
}

int fsync(int fd) {
    const int nFault = FdStrikes("fsync", fd);
    if (nFault < 0)
        return -1;
    if (nFault)
        Pause();
    return NEXT(fsync)(fd);
}

int flock(int fd, int nOperation) {
    const int nFault = FdStrikes("flock", fd);
    if (nFault < 0)
        return -1;
    if (nFault)
        Pause();
    return NEXT(flock)(fd, nOperation);
}

int rename(const char* pszFrom, const char* pszTo) {
    const int nFault = Strikes("rename", pszTo);
    if (nFault < 0)
        return -1;
    if (nFault)
        Pause();
    return NEXT(rename)(pszFrom, pszTo);
}

int renameat2(int fdFrom, const char* pszFrom, int fdTo, const char* pszTo, unsigned int nFlags) {
    const int nFault = Strikes("renameat2", pszTo);
    if (nFault < 0)
        return -1;
    if (nFault)
        Pause();
    return NEXT(renameat2)(fdFrom, pszFrom, fdTo, pszTo, nFlags);
}
