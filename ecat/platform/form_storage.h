#pragma once

#include <QString>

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

private:
    QString m_path;
};

} // namespace ecat::platform
