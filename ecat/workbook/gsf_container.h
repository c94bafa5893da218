#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <memory>

namespace ecat::workbook {

// A zip or OLE2 compound file opened with libgsf over bytes held in memory. Parts are named by
// their paths ("xl/workbook.xml"; an OLE2 stream by its name). Throws WorkbookError.
class GsfContainer {
public:
    enum class Kind { Zip, Ole2 };
    GsfContainer(const QByteArray &bytes, Kind kind);
    ~GsfContainer();
    GsfContainer(const GsfContainer &) = delete;
    GsfContainer &operator=(const GsfContainer &) = delete;

    bool has(const QString &path) const;
    // The whole part; throws when it is missing, claims more than maxBytes or cannot be read.
    QByteArray read(const QString &path, qint64 maxBytes) const;
    // Names of the top-level entries.
    QStringList topLevelNames() const;

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

// The most a single part may unpack to, so that a small hostile file cannot take the memory.
inline constexpr qint64 maxPartBytes = 256LL * 1024 * 1024;

} // namespace ecat::workbook
