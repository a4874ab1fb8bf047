// What the element sources share: the angle conversion and the pen/brush frame of one drawing.
#pragma once

#include <memory>

#include "ostevan/Elements.h"

namespace ostevan_detail {

// π as the symbols have always taken it.
constexpr double kPi = 3.14159265359;
inline double Radians(int degrees) { return degrees * kPi * 0.005555555555555556; }

// Selects the pen (and for filled figures the fill brush and background colour) of one element
// drawing, kept for their description; selects the previous objects back when it goes.
class DrawFrame {
 public:
  DrawFrame(CDC* dc, int penStyle, int penWidth, COLORREF penColor);
  DrawFrame(CDC* dc, int penStyle, int penWidth, COLORREF penColor, int fillStyle, COLORREF fill, COLORREF back);
  ~DrawFrame();
  DrawFrame(const DrawFrame&) = delete;
  DrawFrame& operator=(const DrawFrame&) = delete;

 private:
  CDC* m_dc;
  CPen m_pen;
  std::unique_ptr<CFillBrush> m_brush;
  CPen* m_oldPen = nullptr;
  CBrush* m_oldBrush = nullptr;
  bool m_hasBrush = false;
};

void WidenRect(CRect* rect, int x, int y);

}  // namespace ostevan_detail
