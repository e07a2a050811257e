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

void MergeOverlapping(std::vector<CIntRect>& rects) {
    std::erase_if(rects, RectIsEmpty);
    // A grown rectangle may meet one it missed before: round again until none meet.
    for (bool bMerged = true; bMerged;) {
        bMerged = false;
        for (size_t i = 0; i < rects.size(); ++i) {
            for (size_t j = rects.size() - 1; j > i; --j) {
                if (!RectsIntersect(rects[i], rects[j]))
                    continue;
                const CIntRect& b = rects[j];
                rects[i] = {std::min(rects[i].left, b.left), std::min(rects[i].top, b.top),
                            std::max(rects[i].right, b.right), std::max(rects[i].bottom, b.bottom)};
                rects.erase(rects.begin() + static_cast<std::ptrdiff_t>(j));
                bMerged = true;
            }
        }
    }
}
