// Draws the add-in's command strip: a 224 x 32, 24-bit BMP file with seven 32 x 32 images on white, one per
// command in command order:
//   MakeCommandBitmap <output.bmp>
#include <array>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <vector>

namespace
{
constexpr int kImageSize = 32;
constexpr int kImageCount = 7;
constexpr int kWidth = kImageSize * kImageCount;
constexpr int kHeight = kImageSize;

struct Color
{
    std::uint8_t r, g, b;
};

constexpr Color kWhite{255, 255, 255};
constexpr Color kBlue{30, 90, 180};
constexpr Color kRed{200, 30, 30};
constexpr Color kGray{90, 90, 90};
constexpr Color kOrange{240, 150, 20};
constexpr Color kGreen{40, 150, 60};

class Canvas
{
public:
    Canvas() : m_pixels(static_cast<std::size_t>(kWidth * kHeight), kWhite) {}

    // Coordinates of image `image`, origin at its top left.
    void Set(int image, int x, int y, Color color)
    {
        if (x < 0 || y < 0 || x >= kImageSize || y >= kImageSize)
        {
            return;
        }
        m_pixels[static_cast<std::size_t>(y * kWidth + image * kImageSize + x)] = color;
    }
    void FillRect(int image, int x0, int y0, int x1, int y1, Color color)
    {
        for (int y = y0; y <= y1; ++y)
        {
            for (int x = x0; x <= x1; ++x)
            {
                Set(image, x, y, color);
            }
        }
    }
    void FrameRect(int image, int x0, int y0, int x1, int y1, Color color)
    {
        FillRect(image, x0, y0, x1, y0 + 1, color);
        FillRect(image, x0, y1 - 1, x1, y1, color);
        FillRect(image, x0, y0, x0 + 1, y1, color);
        FillRect(image, x1 - 1, y0, x1, y1, color);
    }
    void FillCircle(int image, int cx, int cy, int radius, Color color)
    {
        for (int y = cy - radius; y <= cy + radius; ++y)
        {
            for (int x = cx - radius; x <= cx + radius; ++x)
            {
                if ((x - cx) * (x - cx) + (y - cy) * (y - cy) <= radius * radius)
                {
                    Set(image, x, y, color);
                }
            }
        }
    }
    // A right-pointing arrow with its shaft from x0 to the head at x1, centred on y.
    void ArrowRight(int image, int x0, int x1, int y, Color color)
    {
        FillRect(image, x0, y - 2, x1 - 6, y + 2, color);
        for (int i = 0; i <= 6; ++i)
        {
            FillRect(image, x1 - 6 + i, y - 6 + i, x1 - 6 + i, y + 6 - i, color);
        }
    }

    std::vector<std::uint8_t> Bmp() const
    {
        constexpr int row_size = kWidth * 3; // already a multiple of 4
        constexpr int data_size = row_size * kHeight;
        std::vector<std::uint8_t> bytes;
        const auto put16 = [&](std::uint32_t v)
        {
            bytes.push_back(static_cast<std::uint8_t>(v));
            bytes.push_back(static_cast<std::uint8_t>(v >> 8));
        };
        const auto put32 = [&](std::uint32_t v)
        {
            put16(v & 0xFFFF);
            put16(v >> 16);
        };
        bytes.push_back('B');
        bytes.push_back('M');
        put32(14 + 40 + data_size);
        put32(0);
        put32(14 + 40);
        put32(40);
        put32(kWidth);
        put32(kHeight);
        put16(1);
        put16(24);
        put32(0);
        put32(data_size);
        put32(2835);
        put32(2835);
        put32(0);
        put32(0);
        // Rows bottom-up, pixels as blue, green, red.
        for (int y = kHeight - 1; y >= 0; --y)
        {
            for (int x = 0; x < kWidth; ++x)
            {
                const Color& c = m_pixels[static_cast<std::size_t>(y * kWidth + x)];
                bytes.push_back(c.b);
                bytes.push_back(c.g);
                bytes.push_back(c.r);
            }
        }
        return bytes;
    }

private:
    std::vector<Color> m_pixels;
};

void Draw(Canvas& canvas)
{
    // 0 export: a page with an arrow leaving it.
    canvas.FrameRect(0, 4, 4, 18, 27, kGray);
    canvas.ArrowRight(0, 10, 28, 16, kBlue);
    // 1 export to a tablet: a tablet with its screen.
    canvas.FrameRect(1, 7, 3, 24, 28, kGray);
    canvas.FillRect(1, 10, 6, 21, 23, kBlue);
    canvas.FillCircle(1, 15, 26, 1, kGray);
    // 2 export to pdf: a red page.
    canvas.FillRect(2, 7, 4, 24, 27, kRed);
    canvas.FillRect(2, 10, 9, 21, 10, kWhite);
    canvas.FillRect(2, 10, 14, 21, 15, kWhite);
    canvas.FillRect(2, 10, 19, 17, 20, kWhite);
    // 3 pdf settings: a red page with a gear.
    canvas.FrameRect(3, 4, 4, 19, 27, kRed);
    canvas.FillCircle(3, 21, 20, 7, kGray);
    canvas.FillCircle(3, 21, 20, 3, kWhite);
    // 4 transfer: two arrows.
    canvas.ArrowRight(4, 3, 28, 10, kGreen);
    canvas.ArrowRight(4, 3, 28, 22, kBlue);
    // 5 render: a sun over a ground line.
    canvas.FillCircle(5, 16, 13, 8, kOrange);
    canvas.FillRect(5, 3, 25, 28, 27, kGray);
    // 6 tessellate: a grid of triangles.
    for (int k = 0; k <= 3; ++k)
    {
        canvas.FillRect(6, 4, 4 + 8 * k, 28, 4 + 8 * k, kBlue);
        canvas.FillRect(6, 4 + 8 * k, 4, 4 + 8 * k, 28, kBlue);
    }
    for (int i = 0; i <= 24; ++i)
    {
        canvas.Set(6, 4 + i, 28 - i, kBlue);
    }
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: MakeCommandBitmap <output.bmp>\n");
        return 2;
    }
    Canvas canvas;
    Draw(canvas);
    const std::vector<std::uint8_t> bytes = canvas.Bmp();
    std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    out.close();
    return out ? 0 : 1;
}
