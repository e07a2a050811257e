/*
 * Finds a requested face in a fixed table by exact match and returns its installed family; any
 * other face, empty included, is returned unchanged.
 */
#include "platform/FontFace.h"

namespace {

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
