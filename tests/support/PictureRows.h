// A sheet of pictures for a person to look at: rows laid top to bottom and the pictures of a row
// left to right, `gap` pixels of grey between them, written as a PNG. The error text, empty when
// written.
#pragma once

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/gfx/BitmapContext.h"
#include "platform/gfx/ImageIO.h"

namespace testing_support {

inline std::string writePictureRows(const std::vector<std::vector<gfx::ImageRef>>& rows,
                                    const std::filesystem::path& file, int gap = 8) {
    int width = 0, height = 0;
    for (const auto& row : rows) {
        int w = 0, h = 0;
        for (const auto& p : row) {
            w += p->width() + gap;
            h = std::max(h, p->height());
        }
        width = std::max(width, w);
        height += h + gap;
    }
    auto sheet = gfx::BitmapContext::makePixels(
        width, height, 1, gfx::PixelFormat::RGBA8Premultiplied, gfx::Origin::TopLeft);
    if (!sheet) return "no sheet of " + std::to_string(width) + " px";
    sheet->paint(gfx::Color::grey(0.5));
    double y = 0;
    for (const auto& row : rows) {
        double x = 0, h = 0;
        for (const auto& p : row) {
            sheet->drawImage(
                *p, {x, y, static_cast<double>(p->width()), static_cast<double>(p->height())});
            x += p->width() + gap;
            h = std::max(h, static_cast<double>(p->height()));
        }
        y += h + gap;
    }
    return gfx::writePNG(*sheet->makeImage(), file).error();
}

}  // namespace testing_support
