// A client-sized drawing target over a Cairo image surface, drawn the way the game's
// pictures are specified: whole pixels, right and bottom edges left out, solid pens and
// brushes, single lines of centred text.
//
// It keeps the selection model the game's drawing code is written against: pens,
// brushes and fonts are made, selected (getting back the one that was in use) and
// discarded. The device starts with stock objects of its own, which are never freed by
// DiscardPen and friends; neither is an object that is still selected.
//
// The surface is nWidth x nHeight client pixels at nScale device pixels each, so a
// HiDPI window paints the same picture at twice the resolution. It starts transparent
// black; the window erases what it needs. Shapes are drawn without antialiasing so they
// land on whole client pixels (lines are set client pixel by client pixel, the same at
// every scale); text is antialiased and drawn at the device's full resolution.
//
// One thread paints a device at a time.
#pragma once

#include <cairo.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/paint/ArcRuns.h"
#include "platform/paint/Geometry.h"
#include "platform/paint/PaintObjects.h"
#include "platform/paint/SurfacePixels.h"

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

    CPaintDevice(int nWidth, int nHeight, int nScale = 1);
    // The same over a surface made elsewhere: an ARGB32 image surface of nWidth x nHeight
    // client pixels at nScale, cleared, which the device takes over. A window hands one
    // in shared memory, so that showing the picture needs no copy of it.
    CPaintDevice(cairo_surface_t* pSurface, int nWidth, int nHeight, int nScale);
    ~CPaintDevice();
    CPaintDevice(const CPaintDevice&) = delete;
    CPaintDevice& operator=(const CPaintDevice&) = delete;

    // The surface, with every pixel written so far; whoever takes it may draw on it.
    cairo_surface_t* GetSurface();
    // The same, only to be read (shown or copied from): the device still knows what it
    // drew, so the next frame need only write what changes.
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
    // The pixels a line of text left on a plain background, kept so that the same line
    // in the same place on the same colour is put back without composing its glyphs.
    struct STextStamp {
        CIntRect rcDevice{};
        uint32_t nInk = 0;
        uint32_t nGround = 0;
        std::vector<uint32_t> pixels;
    };
    // A line of text shaped once and kept: the same few labels are painted on every
    // frame, and shaping them is most of what text costs.
    struct SLaidOutLine {
        std::string strText;
        PangoFontDescription* pDescription = nullptr;
        PangoLayout* pLayout = nullptr;
        int nX = 0; // logical extents, client pixels
        int nY = 0;
        int nWidth = 0;
        int nHeight = 0;
        CIntRect rcInk{}; // from the layout's origin, client pixels
        STextStamp stamp;
    };
    static constexpr size_t kLaidOutLines = 8;
    SLaidOutLine& LayOutLine(const std::string& strText);
    void PaintLaidOutLine(SLaidOutLine& line, const CIntRect& rc, int64_t x, int64_t y);
    void SetSourceColour(uint32_t crColour);
    uint32_t MixColour(uint32_t crColour) const;
    // A plain block of colour inside the clip, straight into the surface.
    void FillRect(int64_t left, int64_t top, int64_t right, int64_t bottom, uint32_t crColour);
    // Narrows the current clip to rc (saved and restored by the caller).
    void ClipTo(const CIntRect& rc);
    // Whether nothing of rc lies inside the clip.
    bool IsClippedAway(const CIntRect& rc) const;
    void StrokeThinLine(CIntPoint ptFrom, CIntPoint ptTo);
    void StrokeWideLine(CIntPoint ptFrom, CIntPoint ptTo, int nWidth);
    static uint32_t OpaquePixel(uint32_t crColour);

    int m_nWidth;
    int m_nHeight;
    int m_nScale;
    cairo_surface_t* m_pSurface = nullptr;
    cairo_t* m_pCairo = nullptr;
    CSurfacePixels m_Pixels;
    PangoFontMap* m_pFontMap = nullptr;
    PangoContext* m_pPango = nullptr;
    cairo_font_options_t* m_pFontOptions = nullptr; // what the text is drawn with now
    PangoLayout* m_pLayout = nullptr;
    std::vector<SLaidOutLine> m_LaidOut;
    CArcRuns m_KeptArcs;
    // The visible part of the clip, kept for drawing that writes pixels directly.
    std::vector<CIntRect> m_ClipRects;
    std::vector<std::vector<CIntRect>> m_PushedClips;
    size_t m_nNextToReplace = 0;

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
