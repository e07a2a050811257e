// The launcher: a 10 x 50 sprite holding the quiver and the player's pull on the string.
// The window thread owns the drag and takes shafts out; the game thread refills the quiver.
#pragma once

#include <cstdint>

#include "game/Shaft.h"
#include "game/Sprite.h"
#include "support/LockedList.h"

class CPaintDevice;

class CBow : public CSprite {
public:
    static constexpr int kWidth = 10;
    static constexpr int kHeight = 50;
    static constexpr int kQuiverSize = 5;
    static constexpr double kPullFactor = 0.2;
    static constexpr uint32_t kBodyColour = 0xFAFAFA;
    static constexpr int kBodyWidth = 2;
    static constexpr int kBodyBulge = 10;
    static constexpr uint32_t kStringColour = 0x0000CC;
    static constexpr int kStringWidth = 3;

    CBow();
    ~CBow() override;

    void Reset();
    // Tops the quiver up to five with new shafts; shafts already in it stay.
    void Refill();
    int GetShaftsLeft() const { return m_Quiver.GetCount(); }
    // Unlinks the quiver's last shaft and hands it to the caller; null when empty.
    CShaft* TakeShaft();

    int IsDragging() const { return m_bDragging; }
    void SetDragging(int bDragging) { m_bDragging = bDragging; }
    CIntPoint GetDragPoint() const { return m_ptDrag; }

    // Opens a drag only when (x, y) lies on the bow; otherwise changes nothing.
    void BeginDrag(int x, int y);
    void SetDragPoint(int x, int y) { m_ptDrag = CIntPoint{x, y}; }
    // Takes the last shaft and launches it from the bow's centre, fully prepared before
    // it is returned; null when the quiver is empty.
    CShaft* Loose();

    // A near-white half ellipse bulging left, and the red string from both tips to the
    // drag point, or straight through the centre at rest.
    void Draw(CPaintDevice& dc) const;

    CLockedList<CShaft> m_Quiver;
    CSharedWord<int32_t> m_bDragging{0};
    CSharedWord<CIntPoint> m_ptDrag{CIntPoint{}};
};
