// Paints every scene of the game into PNG files, at scale 1 and 2, so the pictures can
// be looked at without playing: tolvesk_scenes [output directory].
// tolvesk_scenes --layout prints the client area, the drawn controls and the labels in client
// pixels as JSON, [left, top, right, bottom] each, for the window tests and benchmarks.
#include <cstdio>
#include <cstring>
#include <string>

#include "field/PlayField.h"
#include "platform/paint/PaintDevice.h"
#include "tools/Scenes.h"

namespace {

void PrintLayout() {
    const struct {
        const char* pszName;
        CIntRect rc;
    } rects[] = {
        {"client", {0, 0, scenes::kClientWidth, scenes::kClientHeight}},
        {"play", scenes::kPlay},
        {"title", scenes::kTitle},
        {"start", scenes::kStart},
        {"exit", scenes::kExit},
        {"stop", scenes::kStop},
        {"best_label", GetLayoutRect(kTemplateMain, kIdHighScoreLabel)},
        {"left_label", GetLayoutRect(kTemplateMain, kIdShaftsLeftLabel)},
        {"score_label", GetLayoutRect(kTemplateMain, kIdScoreLabel)},
    };
    std::printf("{");
    const char* pszSeparator = "";
    for (const auto& r : rects) {
        std::printf("%s\"%s\":[%d,%d,%d,%d]", pszSeparator, r.pszName, r.rc.left, r.rc.top,
                    r.rc.right, r.rc.bottom);
        pszSeparator = ",";
    }
    std::printf("}\n");
}

} // namespace

int main(int argc, char** argv) {
    if (argc > 1 && std::strcmp(argv[1], "--layout") == 0) {
        PrintLayout();
        return 0;
    }
    const std::string strDir = argc > 1 ? argv[1] : ".";
    int nFailures = 0;
    for (const scenes::SSceneName& scene : scenes::kSceneNames) {
        for (int nScale : {1, 2}) {
            CPlayField field;
            const std::string strMessage = scenes::SetUp(field, scene.eScene);
            CPaintDevice dc(scenes::kClientWidth, scenes::kClientHeight, nScale);
            dc.FillSolid({0, 0, scenes::kClientWidth, scenes::kClientHeight},
                         scenes::kDialogBackground);
            field.Draw(dc, strMessage);
            const std::string strPath =
                strDir + "/" + scene.pszName + "@" + std::to_string(nScale) + "x.png";
            cairo_surface_flush(dc.GetPicture());
            if (cairo_surface_write_to_png(dc.GetPicture(), strPath.c_str()) !=
                CAIRO_STATUS_SUCCESS) {
                std::fprintf(stderr, "cannot write %s\n", strPath.c_str());
                ++nFailures;
                continue;
            }
            std::printf("%s\n", strPath.c_str());
        }
    }
    return nFailures == 0 ? 0 : 1;
}
