#include "platform/paint/FontFace.h"

#include <fontconfig/fontconfig.h>

#include <mutex>
#include <thread>

namespace {

// The helper reading the configuration, until someone waits for it; a run that ends
// without waiting (no display, say) still lets it finish.
struct SLoader {
    std::mutex cs;
    bool bStarted = false; // a helper was started, or someone read it in place
    std::thread thread;
    ~SLoader() {
        if (thread.joinable()) {
            thread.join();
        }
    }
} s_Loader;

void LoadFontConfiguration() {
    static std::once_flag s_once;
    std::call_once(s_once, [] { FcInit(); });
}

struct SFaceMapping {
    const char* pszAsked;
    const char* pszInstalled;
};
constexpr SFaceMapping kFaceMappings[] = {
    {"ＭＳ ゴシック", "IPAGothic"},
    {"ＭＳ Ｐゴシック", "IPAPGothic"},
};

} // namespace

std::string MapFontFace(const std::string& strFace) {
    for (const SFaceMapping& mapping : kFaceMappings) {
        if (strFace == mapping.pszAsked)
            return mapping.pszInstalled;
    }
    return strFace;
}

void StartLoadingFontConfiguration() {
    std::lock_guard<std::mutex> hold(s_Loader.cs);
    if (!s_Loader.bStarted) {
        s_Loader.bStarted = true;
        s_Loader.thread = std::thread(LoadFontConfiguration);
    }
}

void WaitForFontConfiguration() {
    std::thread loader;
    {
        std::lock_guard<std::mutex> hold(s_Loader.cs);
        s_Loader.bStarted = true;
        loader = std::move(s_Loader.thread);
    }
    if (loader.joinable()) {
        loader.join();
    }
    LoadFontConfiguration();
}
