// Draws the application icon at 16, 32 and 48 pixels into the folder given
// as the first argument (rendalix-small-<size>.png). The PNG files in
// resources/icons were made with it; rebuild them with the
// rendalix_draw_icon target after changing the drawing.
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <cstdio>

namespace {

// Drawn on a 48 x 48 grid and scaled: a sheet with a folded corner and a
// few lines of text, and a round arrow that turns it into a new one.
void DrawIcon(QPainter& painter, int size) {
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(size / 48.0, size / 48.0);

    QPainterPath sheet;
    sheet.moveTo(8, 3);
    sheet.lineTo(29, 3);
    sheet.lineTo(38, 12);
    sheet.lineTo(38, 44);
    sheet.lineTo(8, 44);
    sheet.closeSubpath();
    painter.setPen(QPen(QColor(0x3a, 0x4a, 0x5c), size < 32 ? 3.0 : 2.0));
    painter.setBrush(QColor(0xfb, 0xfb, 0xf4));
    painter.drawPath(sheet);

    QPainterPath fold;
    fold.moveTo(29, 3);
    fold.lineTo(29, 12);
    fold.lineTo(38, 12);
    painter.setBrush(QColor(0xd5, 0xdc, 0xe4));
    painter.drawPath(fold);

    painter.setPen(
        QPen(QColor(0x2f, 0x6d, 0xb5), size < 32 ? 4.0 : 2.5, Qt::SolidLine, Qt::FlatCap));
    const int lines = size < 32 ? 2 : 4;
    for (int i = 0; i < lines; ++i) {
        const double y = size < 32 ? 16 + i * 9 : 16 + i * 6;
        painter.drawLine(QPointF(13, y), QPointF(i == 0 ? 26 : 33, y));
    }

    // The round arrow in the lower right corner.
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0xe8, 0x7a, 0x1e));
    painter.drawEllipse(QPointF(34, 34), 13, 13);
    painter.setPen(QPen(Qt::white, 3.5, Qt::SolidLine, Qt::RoundCap));
    painter.setBrush(Qt::NoBrush);
    painter.drawArc(QRectF(27, 27, 14, 14), 100 * 16, 250 * 16);
    QPainterPath head;
    head.moveTo(32, 22.5);
    head.lineTo(39, 27.5);
    head.lineTo(31.5, 31.5);
    head.closeSubpath();
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    painter.drawPath(head);
}

}  // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: rendalix_draw_icon FOLDER\n");
        return 2;
    }
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    for (const int size : {16, 32, 48}) {
        QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        DrawIcon(painter, size);
        painter.end();
        const QString file = folder.filePath(QStringLiteral("rendalix-small-%1.png").arg(size));
        if (!image.save(file)) {
            std::fprintf(stderr, "can't write %s\n", qPrintable(file));
            return 1;
        }
    }
    return 0;
}
