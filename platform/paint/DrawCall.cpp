#include "platform/paint/DrawCall.h"

#include <algorithm>

CIntRect CDrawCall::Reach() const {
    CIntRect rcFigure = rc;
    if (eKind == EKind::kLine) {
        // A wide line's round ends reach half the pen's width past its end pixels.
        rcFigure = {std::min(pt1.x, pt2.x), std::min(pt1.y, pt2.y),
                    ClampToInt32(int64_t{std::max(pt1.x, pt2.x)} + 1),
                    ClampToInt32(int64_t{std::max(pt1.y, pt2.y)} + 1)};
        rcFigure = RectInflated(rcFigure, nPen, nPen);
    } else if (eKind == EKind::kArc) {
        rcFigure = RectInflated(rc, nPen, nPen);
    }
    return RectIntersection(rcFigure, rcClip);
}

std::vector<CIntRect> ChangedReach(const std::vector<CDrawCall>& last,
                                   const std::vector<CDrawCall>& now) {
    // Calls in the same order paint the same pixels over the same picture, so only the
    // calls between the alike beginning and end can change any.
    size_t nHead = 0;
    while (nHead < last.size() && nHead < now.size() && last[nHead] == now[nHead])
        ++nHead;
    size_t nTail = 0;
    while (nTail < last.size() - nHead && nTail < now.size() - nHead &&
           last[last.size() - 1 - nTail] == now[now.size() - 1 - nTail])
        ++nTail;
    std::vector<CIntRect> rects;
    for (const std::vector<CDrawCall>* pCalls : {&last, &now}) {
        for (size_t i = nHead; i < pCalls->size() - nTail; ++i)
            rects.push_back((*pCalls)[i].Reach());
    }
    return rects;
}
