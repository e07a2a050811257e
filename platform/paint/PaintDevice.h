// A client-sized drawing target over a Cairo image surface, with the selection model the
// game's drawing code is written against: pens, brushes and fonts made, selected and
// discarded. Shapes land on whole client pixels at any integer scale; text is antialiased.
// A frame's calls can be kept and drawn only where they differ from the last frame's.
#pragma once

#include <cairo.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/paint/DrawCall.h"
#include "platform/paint/Geometry.h"
#include "platform/paint/LineRuns.h"
#include "platform/paint/PaintObjects.h"

typedef struct _PangoFontDescription PangoFontDescription;
typedef struct _PangoFontMap PangoFontMap;
typedef struct _PangoContext PangoContext;
typedef struct _PangoLayout PangoLayout;

class CPaintDevice {
public:
    // Text sizes in tenths of a point turn into pixels against this resolution.
    static constexpr int kPixelsPerInch = 96;

    // How a pen or brush colour lands: as it is, or inverted.
    enum class EMix { kCopy, kInverse };
    // Whether text paints only its glyphs or a box of the backing colour behind them.
    enum class EBacking { kClear, kFilled };

    // nWidth x nHeight client pixels at nScale device pixels each, transparent at first.
    CPaintDevice(int nWidth, int nHeight, int nScale = 1);
    ~CPaintDevice();
    CPaintDevice(const CPaintDevice&) = delete;
    CPaintDevice& operator=(const CPaintDevice&) = delete;

    // The surface, flushed: every pixel drawn so far is in its data.
    cairo_surface_t* GetPicture();
    int GetWidth() const { return m_nWidth; }
    int GetHeight() const { return m_nHeight; }
    int GetScale() const { return m_nScale; }
    int GetPixelsPerInch() const { return kPixelsPerInch; }

    // Text is drawn with grey antialiasing and slight hinting unless the desktop's font
    // options (hinting, antialiasing, subpixel order), as its widgets take them, say
    // otherwise; null gives those defaults back. Metrics stay unhinted, so a line of text
    // keeps its width at every scale. A change lays the text out anew.
    void SetFontOptions(const cairo_font_options_t* pDesktop);

    // Everything drawn afterwards is cut to the union of the rectangles.
    void SetClipRects(const std::vector<CIntRect>& rects);
    void ResetClip();

    // The drawing calls up to EndFrame are kept rather than drawn. EndFrame draws them
    // within rects, only where they may paint other pixels than the last frame's calls
    // did, and gives those rectangles; all of rects at the first frame, after ForgetFrame
    // and after a change of the font options. Where the calls changed outside rects is
    // drawn by the first later frame whose rects take it in.
    void BeginFrame();
    std::vector<CIntRect> EndFrame(const std::vector<CIntRect>& rects);
    void ForgetFrame() { m_bFrameKnown = false; }
    // Narrows the clip to rc until the matching PopClip; pairs nest.
    void PushClip(const CIntRect& rc);
    void PopClip();
    // A plain block of colour, no pen, no mix: for erasing.
    void FillSolid(const CIntRect& rc, uint32_t crColour);

    // Made objects belong to the caller until discarded. Making never fails; a null
    // object passed to a Use call leaves the current one in use and gives back null.
    CPaintPen* MakePen(int nWidth, uint32_t crColour);
    CPaintBrush* MakeBrush(uint32_t crColour);
    // Faces the game names are mapped onto installed ones; nEmHeight in client pixels.
    CPaintFont* MakeFont(const std::string& strFace, int nEmHeight);
    CPaintPen* UsePen(CPaintPen* pPen);
    CPaintBrush* UseBrush(CPaintBrush* pBrush);
    CPaintFont* UseFont(CPaintFont* pFont);
    CPaintPen* GetPen() const { return m_pPen; }
    CPaintBrush* GetBrush() const { return m_pBrush; }
    CPaintFont* GetFont() const { return m_pFont; }
    void DiscardPen(CPaintPen* pPen);
    void DiscardBrush(CPaintBrush* pBrush);
    void DiscardFont(CPaintFont* pFont);

    EMix SetMix(EMix eMix);
    EMix GetMix() const { return m_eMix; }
    uint32_t SetTextInk(uint32_t crColour);
    uint32_t GetTextInk() const { return m_crTextInk; }
    EBacking SetTextBacking(EBacking eBacking);
    EBacking GetTextBacking() const { return m_eBacking; }
    uint32_t SetBackingColour(uint32_t crColour);

    // A box over columns left .. right - 1 and rows top .. bottom - 1: its outline with
    // the pen (the pen's width, inside the box), the rest with the brush. A box with no
    // width or no height paints nothing.
    void PaintBox(const CIntRect& rc);
    // A dotted 1-pixel outline along the edges of rc, every other pixel set, starting at
    // its top-left corner: the mark of a drawn button that has the keyboard's focus. No
    // pen, no mix.
    void PaintDottedFrame(const CIntRect& rc, uint32_t crColour);
    void MovePenTo(int x, int y);
    // A line from the pen's position to (x, y), which becomes the new position. A 1-pixel
    // pen leaves out the end point; a wider pen paints a band with round ends. A line
    // of no length paints nothing.
    void StrokeTo(int x, int y);
    // Part of the ellipse inscribed in rcBox, from where the ray from the centre through
    // ptStart meets it, counter-clockwise on the screen, to the ray through ptEnd.
    void StrokeArc(const CIntRect& rcBox, CIntPoint ptStart, CIntPoint ptEnd);
    // One line of text centred both ways in rc and cut at its edges; line breaks in the
    // text are shown as they are, never as new lines.
    void PaintCentredLine(const CIntRect& rc, const std::string& strText);
    // Whether the selected font, with the faces it falls back on, has a glyph for every
    // character of the text (no box in place of a letter).
    bool HasEveryGlyph(const std::string& strText);
    // Pixels 0x00BBGGRR, row by row, stretched into rcDest (nearest pixel).
    void PaintBitmap(const CIntRect& rcDest, int nWidth, int nHeight, const uint32_t* pPixels);

private:
    // Draws the call now, or keeps it for the frame.
    void Submit(CDrawCall&& call);
    // Draws the call, within one rectangle of a frame when pFrameRect is given.
    void Draw(const CDrawCall& call, const CIntRect* pFrameRect);
    // With pPixels, fills, boxes and lines are set straight into the picture's pixels, cut
    // to *pPixels: Cairo's general path would cost a frame several times the pixels.
    void DrawShape(const CDrawCall& call, const CIntRect* pPixels);
    void DrawBox(const CDrawCall& call, const CIntRect* pPixels);
    void FillBlock(const CIntRect& rc, uint32_t crColour, const CIntRect* pPixels);
    void DrawDots(const CDrawCall& call);
    void DrawArc(const CDrawCall& call);
    void DrawText(const CDrawCall& call);
    void DrawBitmap(const CDrawCall& call);
    // Lays strText out in the face at the em height.
    void LayOut(const std::string& strFamily, int nEmHeight, const std::string& strText);
    void SetSourceColour(uint32_t crColour);
    uint32_t MixColour(uint32_t crColour) const;
    // Adds rc, cut to a margin around the surface, to the path: Cairo's fixed-point
    // coordinates cannot hold the far ends of the 32-bit range.
    void AddRect(int64_t left, int64_t top, int64_t right, int64_t bottom);
    void FillRect(int64_t left, int64_t top, int64_t right, int64_t bottom, uint32_t crColour);
    // Narrows the current clip to rc (saved and restored by the caller).
    void ClipTo(const CIntRect& rc);
    // Whether nothing of rc lies inside the clip.
    bool IsClippedAway(const CIntRect& rc);
    // Fills the runs of pixels a line walk gives, each pixel nUnit device pixels square.
    void FillRuns(const std::function<void(const CLineRuns::FRun&)>& walk, int nUnit,
                  uint32_t crColour, const CIntRect* pPixels);

    int m_nWidth;
    int m_nHeight;
    int m_nScale;
    cairo_surface_t* m_pSurface = nullptr;
    cairo_t* m_pCairo = nullptr;
    PangoFontMap* m_pFontMap = nullptr;
    PangoContext* m_pPango = nullptr;
    cairo_font_options_t* m_pFontOptions = nullptr; // what the text is drawn with now
    PangoLayout* m_pLayout = nullptr;
    PangoFontDescription* m_pLayoutFont = nullptr;
    CIntRect m_rcClip;                   // the pushed clips' overlap, within the surface
    std::vector<CIntRect> m_PushedClips; // the clip before each push

    bool m_bRecording = false;
    std::vector<CDrawCall> m_Frame;
    std::vector<CDrawCall> m_LastFrame;
    bool m_bFrameKnown = false; // whether the picture shows the last frame's calls
    // Where the picture may not show the last frame's calls: changes outside what a frame
    // was asked to draw.
    std::vector<CIntRect> m_Stale;

    CPaintPen m_StockPen{1, 0x000000};
    CPaintBrush m_StockBrush{0xFFFFFF};
    CPaintFont m_StockFont;
    CPaintPen* m_pPen = &m_StockPen;
    CPaintBrush* m_pBrush = &m_StockBrush;
    CPaintFont* m_pFont = &m_StockFont;

    CIntPoint m_ptPen{};
    EMix m_eMix = EMix::kCopy;
    uint32_t m_crTextInk = 0x000000;
    EBacking m_eBacking = EBacking::kFilled;
    uint32_t m_crBacking = 0xFFFFFF;
};
