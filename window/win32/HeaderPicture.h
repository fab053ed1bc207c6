#pragma once
// The header picture: a PNG resource decoded once through the Windows Imaging Component, and
// drawn scaled to fit a box with its proportions kept, centred, blended over what lies
// behind it.

#include <windows.h>

#include <cstdint>
#include <vector>

class THeaderPicture {
public:
    THeaderPicture() = default;
    ~THeaderPicture();
    THeaderPicture(const THeaderPicture&) = delete;
    THeaderPicture& operator=(const THeaderPicture&) = delete;

    // Decodes the RCDATA resource Name of Module. False (and nothing to draw) when the
    // resource is missing or WIC cannot decode it.
    bool Load(HMODULE Module, const wchar_t* Name);
    void Draw(HDC Target, const RECT& Box);

private:
    void Scale(int Width, int Height);

    int FWidth = 0;
    int FHeight = 0;
    std::vector<std::uint8_t> FPixels; // premultiplied BGRA, top-down
    HBITMAP FScaled = nullptr;
    int FScaledWidth = 0;
    int FScaledHeight = 0;
};
