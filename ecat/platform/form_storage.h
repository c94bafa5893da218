#pragma once

#include <QRect>
#include <QString>
#include <optional>

namespace ecat::platform {

// The view toggles remembered between runs.
struct ViewToggles {
    bool externalViewButton = false;      // BtnVnVid down
    bool installationSiteButton = false;  // BtnMeUst down
    bool descriptionButton = false;       // BtnViewKO down
    bool externalViewMenu = false;        // mnuVnVid checked
    bool installationSiteMenu = false;    // mnuMeUst checked
    bool descriptionMenu = false;         // mnuKO checked
    bool operator==(const ViewToggles &) const = default;
};

// The form-storage file "2": an INI file in the user's configuration folder.
class FormStorage {
public:
    // `folder` empty: the user's configuration folder for this program.
    explicit FormStorage(const QString &folder = QString());
    QString filePath() const { return m_path; }
    ViewToggles load() const;
    void save(const ViewToggles &toggles) const;
    // A window's place and size in its own section (named after the window); none when never
    // kept or when the kept one is not a usable size.
    std::optional<QRect> loadGeometry(const QString &window) const;
    void saveGeometry(const QString &window, const QRect &geometry) const;
    // A text of a window's control kept in the window's section (empty when none), e.g. the key
    // "EdtNamePar.Text".
    QString loadText(const QString &window, const QString &key) const;
    void saveText(const QString &window, const QString &key, const QString &text) const;

private:
    QString m_path;
};

} // namespace ecat::platform
