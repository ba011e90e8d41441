#pragma once
// What an SVG picture of the renderer holds, read back with Qt's XML reader.

#include <cmath>
#include <string>
#include <vector>

#include <QPoint>
#include <QString>
#include <QStringList>
#include <QXmlStreamReader>

namespace quorvane {

struct SvgDocument {
    bool wellFormed = false;
    QString width, height, viewBox, background;
    std::vector<QString> paths;  // the d of each path, in order
    std::vector<QString> strokes;
    std::vector<QString> fills;
};

inline SvgDocument ReadSvg(const std::string& svg)
{
    SvgDocument document;
    QXmlStreamReader reader(QByteArray::fromStdString(svg));
    while (!reader.atEnd()) {
        if (reader.readNext() != QXmlStreamReader::StartElement)
            continue;
        const QXmlStreamAttributes a = reader.attributes();
        if (reader.name() == QStringLiteral("svg")) {
            document.width = a.value("width").toString();
            document.height = a.value("height").toString();
            document.viewBox = a.value("viewBox").toString();
        } else if (reader.name() == QStringLiteral("rect")) {
            document.background = a.value("fill").toString();
        } else if (reader.name() == QStringLiteral("path")) {
            document.paths.push_back(a.value("d").toString());
            document.strokes.push_back(a.value("stroke").toString());
            document.fills.push_back(a.value("fill").toString());
        }
    }
    document.wellFormed = !reader.hasError();
    return document;
}

// The pixels a path "Mx y Lx y Lx y ..." runs through the centres of, in order.
inline std::vector<QPoint> PathPixels(const QString& Path)
{
    const QStringList parts = Path.split(' ');
    std::vector<QPoint> points;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2)
        points.push_back(QPoint(int(std::floor(parts[i].mid(1).toDouble())), int(std::floor(parts[i + 1].toDouble()))));
    return points;
}

}  // namespace quorvane
