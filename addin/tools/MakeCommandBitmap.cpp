// Draws the add-in's command strip: a 224 x 32, 24-bit BMP file with seven 32 x 32 images on white, one per
// command in command order:
//   MakeCommandBitmap <output.bmp>
// Each image is drawn in its own 32 x 32 frame with its origin at the frame's top left.

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QPolygonF>
#include <QRectF>
#include <QString>

#include <cmath>
#include <cstdio>
#include <numbers>

namespace
{
// Seven drawing functions share one signature, so the table kImages can hold them and main can
// call them in turn. For each, main moves the painter's origin to the next 32-pixel frame and
// clips to it, so the functions work in coordinates from 0 to 32 and know nothing of their place
// in the strip. They set pen and brush freely and restore neither; main's save and restore around
// each call keeps one image's settings from reaching the next.
constexpr int kImageSize = 32;
constexpr int kImageCount = 7;

const QColor kBlue(30, 90, 180);
const QColor kLightBlue(92, 170, 235);
const QColor kRed(200, 30, 30);
const QColor kGray(90, 90, 90);
const QColor kOrange(240, 150, 20);
const QColor kGreen(40, 150, 60);

// The stroke is centred on the path, so a width of 2 reaches 1 unit to either side: a page edge at
// x = 4 covers 3 to 5.
QPen Outline(const QColor& color, qreal width = 2.0)
{
    return QPen(color, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

// A right-pointing arrow along y from x0 to its tip at x1.
void DrawArrow(QPainter& painter, qreal x0, qreal x1, qreal y, const QColor& color)
{
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    // The shaft stops 6 short of the tip while the head starts 8 short, so they overlap by 2 and
    // no seam shows. With x0 = 10 and x1 = 29 the shaft runs from 10 to 23 and the head from 21 to
    // 29. An arrow must be longer than 6, or the shaft's width is not positive.
    painter.drawRect(QRectF(x0, y - 2.0, x1 - x0 - 6.0, 4.0));
    painter.drawPolygon(QPolygonF({QPointF(x1 - 8.0, y - 7.0), QPointF(x1, y), QPointF(x1 - 8.0, y + 7.0)}));
}

// A page with its top right corner folded.
QPainterPath Page(const QRectF& frame)
{
    // The corner is only cut off, with no crease drawn; the frame must be larger than this both
    // ways.
    constexpr qreal kFold = 6.0;
    QPainterPath page;
    page.moveTo(frame.topLeft());
    page.lineTo(frame.right() - kFold, frame.top());
    page.lineTo(frame.right(), frame.top() + kFold);
    page.lineTo(frame.bottomRight());
    page.lineTo(frame.bottomLeft());
    page.closeSubpath();
    return page;
}

void DrawExport(QPainter& painter)
{
    painter.setPen(Outline(kGray));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(Page(QRectF(4.0, 4.0, 15.0, 23.0)));
    // Drawn after the page, so that the arrow covers its right edge at x = 19 on the way out.
    DrawArrow(painter, 10.0, 29.0, 16.0, kBlue);
}

void DrawTablet(QPainter& painter)
{
    painter.setPen(Outline(kGray));
    painter.setBrush(Qt::white);
    painter.drawRoundedRect(QRectF(7.0, 3.0, 18.0, 26.0), 3.0, 3.0);
    painter.setPen(Qt::NoPen);
    painter.setBrush(kBlue);
    painter.drawRect(QRectF(10.0, 6.0, 12.0, 17.0));
    painter.setBrush(kGray);
    // The button sits midway in the band between the screen's end at 23 and the body's at 29.
    painter.drawEllipse(QPointF(16.0, 26.0), 1.3, 1.3);
}

void DrawPdf(QPainter& painter)
{
    painter.setPen(Qt::NoPen);
    painter.setBrush(kRed);
    painter.drawPath(Page(QRectF(7.0, 4.0, 18.0, 24.0)));
    painter.setPen(Outline(Qt::white));
    painter.drawLine(QPointF(11.0, 11.0), QPointF(21.0, 11.0));
    painter.drawLine(QPointF(11.0, 16.0), QPointF(21.0, 16.0));
    painter.drawLine(QPointF(11.0, 21.0), QPointF(17.0, 21.0));
}

void DrawGear(QPainter& painter, const QPointF& centre, qreal radius, const QColor& color)
{
    constexpr int kTeeth = 8;
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    for (int i = 0; i < kTeeth; ++i)
    {
        // Each tooth turns from the unrotated state; without the restore the shifts and turns
        // would add up and the teeth would leave the rim.
        painter.save();
        painter.translate(centre);
        painter.rotate(360.0 * i / kTeeth);
        // Half of the tooth lies beyond the radius: with radius 6 it spans 4 to 8 from the centre.
        // The disc drawn afterwards hides the inner half.
        painter.drawRect(QRectF(-1.6, -radius - 2.0, 3.2, 4.0));
        painter.restore();
    }
    painter.drawEllipse(centre, radius, radius);
    // The hole is painted white, not left open, so in DrawPdfSettings the page's outline does not
    // show through it.
    painter.setBrush(Qt::white);
    painter.drawEllipse(centre, radius * 0.4, radius * 0.4);
}

void DrawPdfSettings(QPainter& painter)
{
    painter.setPen(Outline(kRed));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(Page(QRectF(4.0, 4.0, 15.0, 23.0)));
    DrawGear(painter, QPointF(21.0, 20.0), 6.0, kGray);
}

void DrawTransfer(QPainter& painter)
{
    DrawArrow(painter, 3.0, 29.0, 10.0, kGreen);
    // The two heads overlap slightly near x = 21, between y = 15 and 17; the blue one, drawn
    // later, lies on top.
    DrawArrow(painter, 3.0, 29.0, 22.0, kBlue);
}

void DrawRender(QPainter& painter)
{
    const QPointF centre(16.0, 13.0);
    painter.setPen(Outline(kOrange, 1.8));
    for (int i = 0; i < 8; ++i)
    {
        // Steps of 45 degrees, with y growing downwards: i = 2 gives the ray pointing down, from y
        // = 21.5 to 24, which ends above the bar at 26.
        const qreal angle = std::numbers::pi * i / 4.0;
        const QPointF direction(std::cos(angle), std::sin(angle));
        painter.drawLine(centre + 8.5 * direction, centre + 11.0 * direction);
    }
    painter.setPen(Qt::NoPen);
    painter.setBrush(kOrange);
    painter.drawEllipse(centre, 6.5, 6.5);
    painter.setBrush(kGray);
    painter.drawRect(QRectF(3.0, 26.0, 26.0, 2.5));
}

// A triangle mesh: a square grid, each cell cut along its diagonal, the cells shaded alternately.
void DrawTessellate(QPainter& painter)
{
    constexpr qreal kOrigin = 4.0;
    constexpr qreal kCell = 8.0;
    constexpr int kCells = 3;
    painter.setPen(Outline(kBlue, 1.2));
    for (int row = 0; row < kCells; ++row)
    {
        for (int column = 0; column < kCells; ++column)
        {
            const qreal left = kOrigin + column * kCell;
            const qreal top = kOrigin + row * kCell;
            const QPointF top_left(left, top);
            const QPointF top_right(left + kCell, top);
            const QPointF bottom_left(left, top + kCell);
            const QPointF bottom_right(left + kCell, top + kCell);
            // Neighbouring cells swap the two shades, so triangles that meet at a cell's side
            // match, while the two halves of one cell differ.
            painter.setBrush((row + column) % 2 == 0 ? kLightBlue : QColor(Qt::white));
            painter.drawPolygon(QPolygonF({top_left, top_right, bottom_left}));
            painter.setBrush((row + column) % 2 == 0 ? QColor(Qt::white) : kLightBlue);
            painter.drawPolygon(QPolygonF({top_right, bottom_right, bottom_left}));
        }
    }
}

using DrawImage = void (*)(QPainter&);
// The position here is the position in the strip. An entry too few would leave a null pointer for
// main to call; one too many does not compile.
constexpr DrawImage kImages[kImageCount] = {DrawExport,   DrawTablet, DrawPdf,       DrawPdfSettings,
                                            DrawTransfer, DrawRender, DrawTessellate};
} // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: MakeCommandBitmap <output.bmp>\n");
        return 2;
    }
    // Without an alpha channel the BMP is written with 24 bits per pixel.
    QImage strip(kImageSize * kImageCount, kImageSize, QImage::Format_RGB32);
    // A new QImage has undefined pixels, and the drawings leave much of their frames untouched.
    strip.fill(Qt::white);
    {
        // The inner block ends the painter before the strip is saved, so that drawing is finished
        // by then.
        QPainter painter(&strip);
        painter.setRenderHint(QPainter::Antialiasing);
        for (int image = 0; image < kImageCount; ++image)
        {
            painter.save();
            painter.translate(image * kImageSize, 0);
            // Set after the translation, since the rectangle is taken in the shifted coordinates:
            // image 3 is held to x = 96 to 127 of the strip.
            painter.setClipRect(0, 0, kImageSize, kImageSize);
            kImages[image](painter);
            painter.restore();
        }
    }
    // The format is named, so the output's extension does not matter.
    if (!strip.save(QString::fromLocal8Bit(argv[1]), "BMP"))
    {
        std::fprintf(stderr, "MakeCommandBitmap: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
