#pragma once

namespace KW50
{

// The rasterizer that draws vector-font text into textures; one per process, calibrated for the
// current device.
class TMwMiniVecDraw
{
public:
    // The rasterizer, made and calibrated on first use.
    static TMwMiniVecDraw* GetInstance();
    static void DeleteInstance();

    TMwMiniVecDraw(const TMwMiniVecDraw&) = delete;
    TMwMiniVecDraw& operator=(const TMwMiniVecDraw&) = delete;
    ~TMwMiniVecDraw();

    void Calibrate();

private:
    TMwMiniVecDraw();
};

} // namespace KW50
