// Figures of the real window, each program started the same way on a private Xvfb
// display that this benchmark starts itself:
// - start-up time to the first painted frame, the game next to a bare GTK window of the
//   same size, with their ratio;
// - CPU use while a game runs, in percent of one core;
// - peak memory (resident set), the game next to the bare window.
// The first frame is the moment a patch of the play area (black in both programs)
// shows on the screen (the screen itself is white).
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using CClock = std::chrono::steady_clock;
namespace fs = std::filesystem;

// A patch inside the play area of the game's title screen and inside the bare window.
constexpr int kProbeX = 96;
constexpr int kProbeY = 296;
constexpr int kProbeSize = 8;
// The Start button's centre on the screen: client (331, 211) below the game's caption.
constexpr int kStartX = 336;
constexpr int kStartY = 262;
constexpr double kCpuSampleSeconds = 3.0;
constexpr auto kFrameTimeout = std::chrono::seconds(20);

struct CSamples {
    std::vector<double> m_FirstFrameMs;
    std::vector<double> m_PeakMiB;
};
CSamples s_Game;
CSamples s_Bare;
std::vector<double> s_CpuPercent;

double Median(std::vector<double> values) {
    if (values.empty()) {
        return 0.0;
    }
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Xvfb on a free display number, for the whole run.
class CDisplay {
public:
    CDisplay() {
        int fds[2];
        if (pipe(fds) != 0) {
            return;
        }
        m_pid = fork();
        if (m_pid == 0) {
            close(fds[0]);
            const std::string strFd = std::to_string(fds[1]);
            const int nNull = open("/dev/null", O_WRONLY);
            dup2(nNull, STDERR_FILENO);
            execlp("Xvfb", "Xvfb", "-displayfd", strFd.c_str(), "-screen", "0", "1024x768x24",
                   "-wr", "-nolisten", "tcp", static_cast<char*>(nullptr));
            _exit(127);
        }
        close(fds[1]);
        char szNumber[16] = {};
        const ssize_t n = read(fds[0], szNumber, sizeof szNumber - 1);
        close(fds[0]);
        if (n <= 0) {
            return;
        }
        m_strName = ":" + std::to_string(std::atoi(szNumber));
        m_pDisplay = XOpenDisplay(m_strName.c_str());
    }
    ~CDisplay() {
        if (m_pDisplay != nullptr) {
            XCloseDisplay(m_pDisplay);
        }
        if (m_pid > 0) {
            kill(m_pid, SIGTERM);
            waitpid(m_pid, nullptr, 0);
        }
    }

    bool IsOpen() const { return m_pDisplay != nullptr; }
    const std::string& GetName() const { return m_strName; }

    bool ProbeIsBlack() {
        XImage* pImage = XGetImage(m_pDisplay, DefaultRootWindow(m_pDisplay), kProbeX, kProbeY,
                                   kProbeSize, kProbeSize, AllPlanes, ZPixmap);
        if (pImage == nullptr) {
            return false;
        }
        bool bBlack = true;
        for (int y = 0; y < kProbeSize && bBlack; ++y) {
            for (int x = 0; x < kProbeSize && bBlack; ++x) {
                bBlack = (XGetPixel(pImage, x, y) & 0xFFFFFF) == 0;
            }
        }
        XDestroyImage(pImage);
        return bBlack;
    }

    // Milliseconds from tStart until the probe turns black; negative on a timeout.
    double WaitForFrame(CClock::time_point tStart) {
        while (!ProbeIsBlack()) {
            if (CClock::now() - tStart > kFrameTimeout) {
                return -1.0;
            }
            std::this_thread::sleep_for(std::chrono::microseconds(500));
        }
        return std::chrono::duration<double, std::milli>(CClock::now() - tStart).count();
    }

    void WaitForEmptyScreen() {
        const auto tStart = CClock::now();
        while (ProbeIsBlack() && CClock::now() - tStart < kFrameTimeout) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }

private:
    pid_t m_pid = -1;
    std::string m_strName;
    Display* m_pDisplay = nullptr;
};

CDisplay* s_pDisplay = nullptr;

// The game keeps Setting.ini beside itself, so it runs from a copy in a scratch directory.
std::string ScratchCopyOfGame() {
    static std::string s_strPath;
    if (s_strPath.empty()) {
        char szTemplate[] = "/tmp/tolvesk-bench-XXXXXX";
        if (mkdtemp(szTemplate) == nullptr) {
            return TOLVESK_GAME_PATH;
        }
        s_strPath = std::string(szTemplate) + "/tolvesk";
        fs::copy_file(TOLVESK_GAME_PATH, s_strPath, fs::copy_options::overwrite_existing);
    }
    return s_strPath;
}

pid_t Launch(const std::string& strProgram) {
    const pid_t pid = fork();
    if (pid == 0) {
        setenv("DISPLAY", s_pDisplay->GetName().c_str(), 1);
        setenv("GDK_BACKEND", "x11", 1);
        setenv("GDK_SCALE", "1", 1);
        setenv("GTK_THEME", "Adwaita", 1);
        setenv("NO_AT_BRIDGE", "1", 1);
        const int nNull = open("/dev/null", O_WRONLY);
        dup2(nNull, STDERR_FILENO);
        execl(strProgram.c_str(), strProgram.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    return pid;
}

// Ends the program and gives its peak resident set in MiB.
double Finish(pid_t pid) {
    kill(pid, SIGTERM);
    int nStatus = 0;
    struct rusage usage {};
    wait4(pid, &nStatus, 0, &usage);
    return usage.ru_maxrss / 1024.0;
}

double CpuSeconds(pid_t pid) {
    std::ifstream file("/proc/" + std::to_string(pid) + "/stat");
    std::string strLine;
    std::getline(file, strLine);
    // Fields after the command name, which is in parentheses and may hold blanks.
    std::istringstream fields(strLine.substr(strLine.rfind(')') + 2));
    std::string strField;
    unsigned long long nUser = 0;
    unsigned long long nSystem = 0;
    for (int i = 3; i <= 15 && fields >> strField; ++i) {
        if (i == 14) {
            nUser = std::stoull(strField);
        } else if (i == 15) {
            nSystem = std::stoull(strField);
        }
    }
    return static_cast<double>(nUser + nSystem) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

void MeasureStartup(benchmark::State& state, const std::string& strProgram, CSamples& samples) {
    if (s_pDisplay == nullptr || !s_pDisplay->IsOpen()) {
        state.SkipWithError("no Xvfb display");
        return;
    }
    for (auto _ : state) {
        s_pDisplay->WaitForEmptyScreen();
        const auto tStart = CClock::now();
        const pid_t pid = Launch(strProgram);
        const double dMs = s_pDisplay->WaitForFrame(tStart);
        const double dPeak = Finish(pid);
        if (dMs < 0) {
            state.SkipWithError("no frame appeared");
            return;
        }
        state.SetIterationTime(dMs / 1000.0);
        samples.m_FirstFrameMs.push_back(dMs);
        samples.m_PeakMiB.push_back(dPeak);
    }
    state.counters["peak_MiB"] = Median(samples.m_PeakMiB);
}

void BM_FirstFrameGame(benchmark::State& state) {
    MeasureStartup(state, ScratchCopyOfGame(), s_Game);
}

void BM_FirstFrameBareWindow(benchmark::State& state) {
    MeasureStartup(state, TOLVESK_BARE_WINDOW_PATH, s_Bare);
}

// One game on the play screen with nobody shooting: the game thread steps and the
// window repaints the play area about every 10 ms.
void BM_GameCpu(benchmark::State& state) {
    if (s_pDisplay == nullptr || !s_pDisplay->IsOpen()) {
        state.SkipWithError("no Xvfb display");
        return;
    }
    for (auto _ : state) {
        s_pDisplay->WaitForEmptyScreen();
        const pid_t pid = Launch(ScratchCopyOfGame());
        if (s_pDisplay->WaitForFrame(CClock::now()) < 0) {
            Finish(pid);
            state.SkipWithError("no frame appeared");
            return;
        }
        const std::string strClick = "DISPLAY=" + s_pDisplay->GetName() + " xdotool mousemove " +
                                     std::to_string(kStartX) + " " + std::to_string(kStartY) +
                                     " click 1";
        if (std::system(strClick.c_str()) != 0) {
            Finish(pid);
            state.SkipWithError("xdotool could not click Start");
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        const double dBefore = CpuSeconds(pid);
        const auto tBefore = CClock::now();
        std::this_thread::sleep_for(std::chrono::duration<double>(kCpuSampleSeconds));
        const double dCpu = CpuSeconds(pid) - dBefore;
        const double dWall = std::chrono::duration<double>(CClock::now() - tBefore).count();
        Finish(pid);
        const double dPercent = 100.0 * dCpu / dWall;
        s_CpuPercent.push_back(dPercent);
        state.SetIterationTime(dWall);
    }
    state.counters["cpu_percent_of_one_core"] = Median(s_CpuPercent);
}

BENCHMARK(BM_FirstFrameGame)->Iterations(10)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FirstFrameBareWindow)->Iterations(10)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GameCpu)->Iterations(3)->UseManualTime()->Unit(benchmark::kSecond);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    CDisplay display;
    s_pDisplay = &display;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    const double dGameMs = Median(s_Game.m_FirstFrameMs);
    const double dBareMs = Median(s_Bare.m_FirstFrameMs);
    const double dGameMiB = Median(s_Game.m_PeakMiB);
    const double dBareMiB = Median(s_Bare.m_PeakMiB);
    std::printf("\nMedians:\n");
    std::printf("  first painted frame: game %.1f ms, bare GTK window %.1f ms, ratio %.2f\n",
                dGameMs, dBareMs, dBareMs > 0 ? dGameMs / dBareMs : 0.0);
    std::printf("  CPU during a game:   %.1f %% of one core\n", Median(s_CpuPercent));
    std::printf("  peak memory:         game %.1f MiB, bare GTK window %.1f MiB, ratio %.2f\n",
                dGameMiB, dBareMiB, dBareMiB > 0 ? dGameMiB / dBareMiB : 0.0);
    return 0;
}
