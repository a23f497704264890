#pragma once
// The residents' photos of the Berger-Levrault import: for every patient with
// an outside key, "<folder>/<key>/ID<key>.jpg" when it exists, shrunk into the
// patient's record. The photo files are only read.

#include <QString>

#include <functional>

namespace db { class Connection; }

struct PhotosImportees {
    int chargees = 0;
    QString message;   // what the user is to be told (keys refused, photos unreadable); empty when nothing
};

/// Loads the photos in one transaction of the dossier; nothing when the
/// folder is not set. Throws db::DbError (nothing of it then stays).
PhotosImportees ImportePhotosResidents(db::Connection &dossier, const QString &dossierPhotos,
                                       const std::function<void(const QString &)> &progression = {});
