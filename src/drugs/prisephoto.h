#pragma once
// A drug's photo, taken from a picture of its box or tablet: the picture file
// is opened (only read: the pharmacist's file stays as it is), brought to 600
// pixels on its longer side and kept as "resultat.jpg" in the application
// folder; a frame of proportions 3 : 2 is placed over it and the part under
// it cut out; that part becomes the drug's photo, stored as
// "img/<CIP 13>.jpg", in the pharmacy's settings of the drug
// (T_BCBSUPP.PHOTOPERSO, kept through a reload of the base) and in its
// reference row (T_BCB.SURPRISE180, the picture the program shows), then sent
// with a three-line description to the maker's FTP server.
//
// The server comes from "serveurs.ini" of the application folder, group
// "Photos": "hote", "port" (21 when not given), "utilisateur", "motdepasse",
// and "certificats" for certificate authorities to trust beyond the system's.
// The files go to the account's login folder, passive and binary; the
// account goes encrypted whenever the server offers TLS. The pharmacy's proxy
// (T_MISC) is not used: the transfer goes direct.

#include "platform/net/net.h"
#include "platform/rtl/datetime.h"

#include <QByteArray>
#include <QImage>
#include <QRect>
#include <QSize>
#include <QString>

#include <optional>

class TDataModuleDib;
namespace db { class Connection; class Dataset; }

/// Longer side, in pixels, of an opened photo.
inline constexpr int TaillePhotoMedicament = 600;
/// The crop frame when the window opens.
inline constexpr QSize TailleCadreInitiale{400, 266};
/// The narrowest the wheel makes the frame (its height then 10).
inline constexpr int LargeurCadreMinimale = 15;

inline const QString MessageDossierPhotos =
    QStringLiteral("Impossible de créer le dossier img pour y stocker les photos");
inline const QString MessagePasRecadree = QStringLiteral("Vous n'avez pas encore recadré la photo");
inline const QString MessageFormatPhoto = QStringLiteral("Impossible d'affecter cette photo. Son format est incorrect");
inline const QString MessagePhotosNonConfigure = QStringLiteral(
    "La photo est enregistrée. Son envoi n'est pas configuré sur ce poste : le serveur des photos manque dans "
    "« serveurs.ini ».");

/// "<application folder>/img".
QString DossierPhotos();
/// Makes the folder of the photos when it is missing; false when it cannot.
bool CreeDossierPhotos();
/// "<application folder>/resultat.jpg": the last photo opened, as shown.
QString CheminResultat();

/// Opens a picture file for the frame: reads it (the file is never written
/// to, its read-only mark kept), brings it to TaillePhotoMedicament pixels on
/// its longer side, writes it as "resultat.jpg" and returns the picture read
/// back from there. Throws std::runtime_error with a French message when the
/// file cannot be read or "resultat.jpg" cannot be written; "resultat.jpg" is
/// then as it was.
QImage OuvrePhoto(const QString &chemin);

/// The frame after a turn of the wheel of `delta` (120 a usual step): its
/// width grows by Round(delta / 20), never below LargeurCadreMinimale; its
/// height is Round(width / 1.5).
QSize CadreApresMolette(QSize cadre, int delta);

/// The part of `photo` under `cadre` (in the picture's pixels), in the same
/// pixel format; what of the frame lies off the picture is left out. A null
/// picture when the frame does not cover any of it.
QImage Recadre(const QImage &photo, const QRect &cadre);

/// True when `code` is 13 digits, the only names the photo files take.
bool CodePhotoValide(const QString &code);

/// The photo's description sent with it: the pharmacy's customer code, its
/// name and the drug's label, each line ended by CR LF, in Windows-1252.
QByteArray DescriptionPhoto(const QString &codeClient, const QString &nomClient, const QString &libelle);
/// Its file name: "<code>-ddmmyyyy-hhnnss.txt" at `quand`.
QString NomDescriptionPhoto(const QString &code, rtl::TDateTime quand);

/// What AffectePhoto stored.
struct PhotoAffectee {
    QString code13;     // the drug's CIP 13, the name of its files
    QString libelle;    // its label, decoded
    QString fichier;    // "<application folder>/img/<code13>.jpg"
};

/// Gives the current drug of `qmed` (a query on T_BCB of the drug base) the
/// photo: writes "img/<CIP 13>.jpg", then in one transaction of the drug base
/// its PHOTOPERSO (a T_BCBSUPP row made with both codes when the drug has
/// none) and its SURPRISE180. Throws std::runtime_error with a French message
/// (the drug's CIP 13 not 13 digits, the file not written, a photo that does
/// not read back as a JPEG) before anything is stored, or the database's
/// error with nothing of the two rows changed.
PhotoAffectee AffectePhoto(TDataModuleDib &dib, db::Dataset &qmed, const QImage &photo);

/// The description of a stored photo, the pharmacy's code and name read
/// from T_PARAM of the drug base.
QByteArray DescriptionPhoto(db::Connection &dib, const PhotoAffectee &photo);

/// The photo server of "serveurs.ini"; nothing when its host, account or
/// password is missing or its port is not a number from 1 to 65535.
struct ServeurPhotos {
    net::CompteFtp compte;
    net::Options options;
};
std::optional<ServeurPhotos> LitServeurPhotos();

/// Sends the stored photo as "<CIP 13>.jpg", replacing one of that name,
/// then its description (written for the transfer in the folder of the
/// photos and removed afterwards). Returns the French text of a failure, the
/// photo being stored whatever happens; empty when both files went.
QString EnvoiePhoto(const ServeurPhotos &serveur, const PhotoAffectee &photo, const QByteArray &description,
                    rtl::TDateTime quand);
