#pragma once

#include <QString>
#include <QTemporaryDir>

namespace ecat::test {

// A temporary program folder, removed with the object.
class TempFolder {
public:
    TempFolder();
    QString path() const { return m_dir.path(); }
    QString file(const QString &relative) const;
    // Writes a file (creating its folders) with the given bytes.
    void write(const QString &relative, const QByteArray &bytes) const;

private:
    QTemporaryDir m_dir;
};

// A temporary folder holding a workspace made by initWorkspace.
class TempWorkspace : public TempFolder {
public:
    TempWorkspace();
    QString dataFolder() const;
};

} // namespace ecat::test
