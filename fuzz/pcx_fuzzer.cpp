#include "picture/pcx_codec.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

// Any input gives a picture or an error. A picture that was read must also come back whole
// through the encoder.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // No copy: a read past the input then lands outside libFuzzer's buffer and is caught.
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    QString error;
    const QImage image = ecat::picture::decodePcx(bytes, &error);
    if (image.isNull()) {
        if (error.isEmpty())
            std::abort();
        return 0;
    }
    const QImage again = ecat::picture::decodePcx(ecat::picture::encodePcx(image));
    if (again.convertToFormat(QImage::Format_RGB32) != image.convertToFormat(QImage::Format_RGB32))
        std::abort();
    return 0;
}
