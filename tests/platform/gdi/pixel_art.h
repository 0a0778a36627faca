#pragma once
// Pictures of small image surfaces as text, one character per pixel, so that expected pixels are
// written as fixtures a reader can check against the drawing rules by eye; and the test
// artefacts (PNG files in the build tree) that show what was drawn.

#include <map>
#include <string>
#include <vector>

#include "platform/gdi/image_surface.h"

namespace gdi_test {

using platform::gdi::COLORREF;
using platform::gdi::Rgb;

// The characters of the fixtures: '.' white, '#' black, 'r' red, 'g' green, 'b' blue,
// 'y' yellow, 'm' magenta, 'c' cyan, 'o' grey (128); '?' any other colour.
inline const std::map<char, COLORREF>& Legend() {
    static const std::map<char, COLORREF> legend = {
        {'.', Rgb(255, 255, 255)}, {'#', Rgb(0, 0, 0)},     {'r', Rgb(255, 0, 0)},     {'g', Rgb(0, 255, 0)},
        {'b', Rgb(0, 0, 255)},     {'y', Rgb(255, 255, 0)}, {'m', Rgb(255, 0, 255)},   {'c', Rgb(0, 255, 255)},
        {'o', Rgb(128, 128, 128)},
    };
    return legend;
}

inline COLORREF ColourOf(char c) { return Legend().at(c); }

inline std::vector<std::string> PixelArt(const platform::gdi::ImageSurface& surface) {
    std::vector<std::string> rows;
    for (int y = 0; y < surface.Height(); ++y) {
        std::string row;
        for (int x = 0; x < surface.Width(); ++x) {
            const COLORREF c = surface.GetPixel(x, y);
            char ch = '?';
            for (const auto& [key, colour] : Legend()) {
                if (colour == c) ch = key;
            }
            row.push_back(ch);
        }
        rows.push_back(row);
    }
    return rows;
}

inline std::string Joined(const std::vector<std::string>& rows) {
    std::string out;
    for (const std::string& r : rows) out += r + "\n";
    return out;
}

// Folder of the gdi test pictures in the build tree (build/<preset>/artifacts/gdi).
std::string ArtifactDir();
// Writes a surface as <name>.png there, enlarged `scale` times so a reader sees single pixels.
void SaveArtifact(const platform::gdi::ImageSurface& surface, const std::string& name, int scale = 8);

}  // namespace gdi_test
