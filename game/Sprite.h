// The base of everything in the play area: a whole-pixel box around a centre held in
// doubles, in shared words, as the game thread moves it while the window thread paints.
#pragma once

#include <cstdint>

#include "platform/paint/Geometry.h"
#include "support/SharedWord.h"

class CPaintDevice;

class CSprite {
public:
    CSprite() = default;
    CSprite(const CSprite&) = delete;
    CSprite& operator=(const CSprite&) = delete;
    virtual ~CSprite() = default;

    virtual CIntRect GetRect() const;
    virtual CIntPoint GetPoint() const;
    virtual double GetX() const { return m_dX; }
    virtual double GetY() const { return m_dY; }
    virtual double GetTop() const { return m_dY - m_nHeight * 0.5; }
    virtual double GetBottom() const { return m_dY + m_nHeight * 0.5; }
    virtual double GetLeft() const { return m_dX - m_nWidth * 0.5; }
    virtual double GetRight() const { return m_dX + m_nWidth * 0.5; }
    virtual void SetPos(double x, double y);
    virtual void SetPos(int x, int y);
    virtual void SetX(double x) { m_dX = x; }
    virtual void SetY(double y) { m_dY = y; }
    virtual void MoveBy(double dx, double dy);
    virtual void StepLeft() { m_dX = m_dX - m_dStepX; }
    virtual void StepRight() { m_dX = m_dX + m_dStepX; }
    virtual void StepUp() { m_dY = m_dY - m_dStepY; }
    virtual void StepDown() { m_dY = m_dY + m_dStepY; }
    virtual void StepBoth();
    virtual int GetWidth() const { return m_nWidth; }
    virtual void SetWidth(int nWidth) { m_nWidth = nWidth; }
    virtual int GetHeight() const { return m_nHeight; }
    virtual void SetHeight(int nHeight) { m_nHeight = nHeight; }

    // Left and top edges inside, right and bottom outside.
    bool PtInSprite(int x, int y) const;

    // Paints the compiled-in bitmap with that id stretched over GetRect; an id with no
    // bitmap paints nothing.
    virtual void DrawBitmap(CPaintDevice& dc, uint16_t nId) const;

    CSharedWord<double> m_dX{0.0};
    CSharedWord<double> m_dY{0.0};
    CSharedWord<int32_t> m_nWidth{10};
    CSharedWord<int32_t> m_nHeight{10};
    CSharedWord<double> m_dVx{0.0};
    CSharedWord<double> m_dVy{0.0};
    CSharedWord<double> m_dGravity{0.0};
    CSharedWord<double> m_dStepX{1.0};
    CSharedWord<double> m_dStepY{1.0};
};
