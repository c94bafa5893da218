#pragma once

#include <QString>

// Pictures of the web edition: each illustration rendered once into files a browser shows.
namespace ecat::web {

struct WebPicture {
    QString file;      // name in the pictures folder
    QString smallFile; // a smaller copy for narrow screens, or empty
    int width = 0;     // natural size: the positions are stored in these pixels
    int height = 0;
    int smallWidth = 0;
};

// Renders the picture file `source` into `folder` under the stem `stem`: a drawing as SVG (PNG
// when the SVG would be much larger), a raster as JPEG or PNG by its kind, with a copy at most
// `smallWidth` pixels wide when it is wider. An empty result (file empty) when it cannot be read.
WebPicture renderWebPicture(const QString &source, const QString &folder, const QString &stem, int smallWidth = 640);

} // namespace ecat::web
