#include "korvel/gui/Scaling.h"

#include <cmath>

int ScaledLength(int Length, double Dpi, int PixelsPerInch) {
    if (Dpi <= 0 || PixelsPerInch <= 0) return Length;
    // Exact for whole densities: the product is a whole number a double
    // holds, and a quotient that ends in a half is held as such.
    return static_cast<int>(std::lround(static_cast<double>(Length) * Dpi / PixelsPerInch));
}

TBounds ScaledSize(const TBounds& Bounds, double Dpi, int PixelsPerInch) {
    return {Bounds.Left, Bounds.Top, ScaledLength(Bounds.Width, Dpi, PixelsPerInch),
            ScaledLength(Bounds.Height, Dpi, PixelsPerInch)};
}
