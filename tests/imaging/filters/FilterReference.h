// Slow, obviously right transcriptions of the filter arithmetic, step by step and pixel by pixel,
// against which the fast filters are checked byte for byte (also by the benchmark). Valid input
// only: the callers check geometry before calling.
#pragma once

#include "wintypes.h"

#include <cmath>
#include <vector>

namespace reference
{

inline std::vector<BYTE> LumiTable(int gamma, int offset)
{
    std::vector<BYTE> table(256);
    for (int i = 0; i < 256; ++i) {
        double e = std::pow(2.0, -gamma / 128.0);
        double x = std::pow(i / 255.0, e) * 255.0 + offset + 0.5;
        table[i] = x < 0 ? 0 : (x > 255 ? 255 : static_cast<BYTE>(static_cast<int>(x)));
    }
    return table;
}

// Memory rows of a frame, width x bpp bytes of picture data each.
struct Frame {
    int width, height, stride, bpp;
    std::vector<BYTE> bits;
    BYTE& at(int row, int k) { return bits[row * stride + k]; }
    BYTE at(int row, int k) const { return bits[row * stride + k]; }
};

inline Frame Deinterlace(const Frame& src, Frame dst, int mode, bool rgb)
{
    int H = src.height;
    auto prev = [](int r) { return r - 1 > 0 ? r - 1 : 0; };
    auto next = [H](int r) { return r + 1 < H - 1 ? r + 1 : H - 1; };
    if (mode == 1 || mode == 2) {
        for (int i = 0; i < src.stride * H; ++i)
            dst.bits[i] = src.bits[i];
        int start = (rgb && mode == 1) || (!rgb && mode == 2) ? H - 1 : H - 2;
        for (int r = start; r >= 0; r -= 2)
            for (int k = 0; k < src.width * src.bpp; ++k)
                dst.at(r, k) = static_cast<BYTE>((src.at(prev(r), k) + src.at(next(r), k) + 1) / 2);
    } else if (mode == 3) {
        for (int r = H - 1; r >= 0; --r)
            for (int k = 0; k < src.width * src.bpp; ++k)
                dst.at(r, k) =
                    static_cast<BYTE>((src.at(prev(r), k) + 2 * src.at(r, k) + src.at(next(r), k) + 2) / 4);
    }
    return dst;
}

struct Clip {
    int left, top, right, bottom;
};

inline Frame ResizeRgb24(const Frame& src, Frame dst, Clip c)
{
    int W = src.width, H = src.height, n = dst.width, m = dst.height;
    int cw = c.right - c.left, ch = c.bottom - c.top;
    double sx = (double)n / cw;
    if (n > 1 && cw > 1)
        sx = (double)(n - 1) / (cw - 1);
    double sy = (double)m / ch;
    if (m > 1 && ch > 1)
        sy = (double)(m - 1) / (ch - 1);
    if (sx == 1 && sy == 1) {
        for (int j = 0; j < m; ++j)
            for (int b = 0; b < n * 3; ++b)
                dst.at(j, b) = src.at(H - c.bottom + j, c.left * 3 + b);
        return dst;
    }
    std::vector<unsigned int> line((W + 1) * 3);
    for (int i = 0; i < m; ++i) {
        int fy = (int)((H - c.bottom + i / sy) * 256);
        int y0 = fy >> 8;
        int y1 = y0 + 1;
        if (y1 > H - c.top - 1)
            y1 = H - c.top - 1;
        int wy = fy & 255;
        for (int k = 0; k < W; ++k)
            for (int ch3 = 0; ch3 < 3; ++ch3)
                line[3 * k + ch3] = wy * src.at(y1, 3 * k + ch3) + (256 - wy) * src.at(y0, 3 * k + ch3);
        for (int ch3 = 0; ch3 < 3; ++ch3)
            line[3 * W + ch3] = line[3 * (W - 1) + ch3];
        for (int x = 0; x < n; ++x) {
            int fx = (int)((c.left + x / sx) * 256);
            int x0 = fx >> 8;
            int wx = fx & 255;
            for (int ch3 = 0; ch3 < 3; ++ch3)
                dst.at(i, 3 * x + ch3) =
                    (BYTE)(((256 - wx) * line[3 * x0 + ch3] + wx * line[3 * (x0 + 1) + ch3] + 32768) >> 16);
        }
    }
    return dst;
}

inline Frame ResizeYuy2(const Frame& src, Frame dst, Clip c)
{
    int W = src.width, n = dst.width, m = dst.height;
    int cw = c.right - c.left, ch = c.bottom - c.top;
    double sx = (double)n / cw;
    double sy = (double)m / ch;
    if (sx == 1 && sy == 1) {
        for (int j = 0; j < m; ++j)
            for (int b = 0; b < n * 2; ++b)
                dst.at(j, b) = src.at(j + c.top, c.left * 2 + b);
        return dst;
    }
    std::vector<unsigned int> line(W + 1);
    for (int i = 0; i < m; ++i) {
        int fy = (int)((c.top + i / sy) * 256);
        int y0 = fy >> 8;
        int y1 = y0 + 1;
        if (y1 > c.bottom - 1)
            y1 = c.bottom - 1;
        int wy = fy & 255;
        for (int k = 0; k < W; ++k)
            line[k] = wy * src.at(y1, 2 * k) + (256 - wy) * src.at(y0, 2 * k);
        line[W] = line[W - 1];
        for (int x = 0; x < n; ++x) {
            int fx = (int)((c.left + x / sx) * 256);
            int x0 = fx >> 8;
            int wx = fx & 255;
            dst.at(i, 2 * x) = (BYTE)(((256 - wx) * line[x0] + wx * line[x0 + 1] + 32768) >> 16);
            if (x % 2 == 0) {
                int p = x0 >> 1;
                dst.at(i, 2 * x + 1) =
                    (BYTE)((wy * src.at(y1, 4 * p + 1) + (256 - wy) * src.at(y0, 4 * p + 1) + 128) >> 8);
                dst.at(i, 2 * x + 3) =
                    (BYTE)((wy * src.at(y1, 4 * p + 3) + (256 - wy) * src.at(y0, 4 * p + 3) + 128) >> 8);
            }
        }
    }
    return dst;
}

} // namespace reference
