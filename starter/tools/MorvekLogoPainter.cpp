// Draws the maker's logo with its name, the picture at the top of the starter's information dialog: 260 x 70
// pixels with a transparent background, written as an 8-bit RGBA PNG.

#include <QColor>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QTextStream>

namespace
{
constexpr int kWidth = 260;
constexpr int kHeight = 70;

// An isometric cube standing for a scene: three faces in three shades of the maker's blue.
void drawCube(QPainter& painter)
{
    const QPointF top(35.0, 8.0);
    const QPointF left(11.0, 21.0);
    const QPointF right(59.0, 21.0);
    const QPointF centre(35.0, 34.0);
    const QPointF left_bottom(11.0, 49.0);
    const QPointF right_bottom(59.0, 49.0);
    const QPointF bottom(35.0, 62.0);

    painter.setPen(QPen(QColor(255, 255, 255, 220), 1.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(QColor(92, 170, 235));
    painter.drawPolygon(QPolygonF({top, right, centre, left}));
    painter.setBrush(QColor(26, 92, 168));
    painter.drawPolygon(QPolygonF({left, centre, bottom, left_bottom}));
    painter.setBrush(QColor(47, 128, 207));
    painter.drawPolygon(QPolygonF({centre, right, right_bottom, bottom}));
}

void drawName(QPainter& painter)
{
    QFont name_font(QStringLiteral("DejaVu Sans"));
    name_font.setPixelSize(34);
    name_font.setBold(true);
    QPainterPath name;
    name.addText(QPointF(72.0, 44.0), name_font, QStringLiteral("Morvek"));
    QLinearGradient shade(0.0, 14.0, 0.0, 46.0);
    shade.setColorAt(0.0, QColor(40, 110, 190));
    shade.setColorAt(1.0, QColor(16, 58, 112));
    painter.setPen(Qt::NoPen);
    painter.setBrush(shade);
    painter.drawPath(name);

    QFont tag_font(QStringLiteral("DejaVu Sans"));
    tag_font.setPixelSize(11);
    tag_font.setLetterSpacing(QFont::AbsoluteSpacing, 2.4);
    painter.setFont(tag_font);
    painter.setPen(QColor(90, 98, 110));
    painter.drawText(QPointF(75.0, 60.0), QStringLiteral("3D SCENE STUDIO"));
}
} // namespace

int main(int argc, char* argv[])
{
    // Fonts need the GUI application; no window is ever shown, so any platform plug-in will do.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() != 2)
    {
        QTextStream(stderr) << "usage: MorvekLogoPainter OUTPUT.png\n";
        return 2;
    }

    QImage logo(kWidth, kHeight, QImage::Format_ARGB32);
    logo.fill(Qt::transparent);
    {
        QPainter painter(&logo);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::TextAntialiasing);
        drawCube(painter);
        drawName(painter);
    }
    if (!logo.save(arguments.at(1), "PNG"))
    {
        QTextStream(stderr) << "cannot write " << arguments.at(1) << "\n";
        return 1;
    }
    return 0;
}
