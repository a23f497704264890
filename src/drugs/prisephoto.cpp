/*
 * Takes a drug's photo from a picture file through to the server. OuvrePhoto resizes the file into
 * the working picture "resultat.jpg", and CadreApresMolette and Recadre size and apply the framing
 * rectangle. AffectePhoto saves the chosen picture as img/<CIP 13>.jpg and stores it in
 * T_BCBSUPP.PHOTOPERSO and T_BCB.SURPRISE180 in one transaction. EnvoiePhoto then sends the JPEG
 * and a CP1252 description to the FTP server from the "Photos" settings. It reports failure as
 * returned text rather than as an exception, because the photo is already saved by then.
 */
#include "drugs/prisephoto.h"

#include "data/bcb.h"
#include "data/datamoduledib.h"
#include "data/globals.h"
#include "data/pictures.h"
#include "drugs/commandes.h"
#include "drugs/envoiemail.h"
#include "platform/db/connection.h"
#include "platform/db/dataset.h"
#include "platform/rtl/cp1252.h"
#include "platform/rtl/math.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <exception>
#include <stdexcept>

namespace {

const QString kGroupe = QStringLiteral("Photos");

[[noreturn]] void echoue(const QString &message)
{
    throw std::runtime_error(message.toStdString());
}

QString Champ(db::Dataset &q, const char *nom)
{
    return q.FieldByName(QString::fromLatin1(nom)).asString();
}

// Leaves a cursor in browse mode after a failed write.
void Annule(db::Dataset &q)
{
    if (q.state() == db::Dataset::State::Edit || q.state() == db::Dataset::State::Insert)
        q.Cancel();
}

} // namespace

QString DossierPhotos()
{
    return QDir(RepApplication).filePath(QStringLiteral("img"));
}

bool CreeDossierPhotos()
{
    return QDir(RepApplication).mkpath(QStringLiteral("img"));
}

QString CheminResultat()
{
    return QDir(RepApplication).filePath(QStringLiteral("resultat.jpg"));
}

QImage OuvrePhoto(const QString &chemin)
{
    // Only read: the pharmacist's file keeps its content and its marks.
    const QImage lue = ChargeImageFichier(chemin);
    if (lue.isNull())
        echoue(QStringLiteral("Impossible de lire la photo « %1 » : son format est incorrect.")
                   .arg(QDir::toNativeSeparators(chemin)));
    QImage ajustee;
    // The picture is brought to TaillePhotoMedicament and saved as JPEG. The image returned
    // therefore carries the JPEG quality and size that will later be stored.
    RedimensionneJpeg(lue, ajustee, TaillePhotoMedicament);
    const QByteArray jpeg = EncodeJpeg(ajustee);
    if (jpeg.isEmpty() || !EcritFichierTravail(CheminResultat(), jpeg))
        echoue(QStringLiteral("Impossible d'écrire la photo de travail « %1 ».")
                   .arg(QDir::toNativeSeparators(CheminResultat())));
    // What is shown is what was written.
    const QImage relue = ChargeImageFichier(CheminResultat());
    if (relue.isNull())
        echoue(QStringLiteral("Impossible de relire la photo de travail « %1 ».")
                   .arg(QDir::toNativeSeparators(CheminResultat())));
    return relue;
}

QSize CadreApresMolette(QSize cadre, int delta)
{
    // The wheel changes the width by delta/20 and the height follows at a 3:2 ratio. For example,
    // width 200 and delta 120 give width 206 and height 137 (206/1.5 = 137.33); delta −120 gives
    // width 194. The width never drops below LargeurCadreMinimale.
    const int largeur = qMax<int>(LargeurCadreMinimale, int(cadre.width() + rtl::Round(delta / 20.0)));
    return QSize(largeur, int(rtl::Round(largeur / 1.5)));
}

QImage Recadre(const QImage &photo, const QRect &cadre)
{
    // Only the part of the frame inside the photo is copied. A frame lying wholly outside, or a
    // null photo, gives a null image.
    const QRect partie = cadre.intersected(photo.rect());
    if (photo.isNull() || partie.isEmpty())
        return QImage();
    return photo.copy(partie);
}

bool CodePhotoValide(const QString &code)
{
    // Exactly 13 characters, each an ASCII digit from 0 to 9. Spaces, signs or other digit scripts
    // are refused.
    if (code.size() != 13)
        return false;
    for (const QChar c : code)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}

QByteArray DescriptionPhoto(const QString &codeClient, const QString &nomClient, const QString &libelle)
{
    // Three lines, in this order: client code, client name and drug label, encoded in CP1252.
    return rtl::toCp1252Lines({codeClient, nomClient, libelle});
}

QByteArray DescriptionPhoto(db::Connection &dib, const PhotoAffectee &photo)
{
    const CoordonneesBdc pharmacie = CoordonneesBdc::Lit(dib);
    return DescriptionPhoto(pharmacie.codeClient, pharmacie.nomClient, photo.libelle);
}

QString NomDescriptionPhoto(const QString &code, rtl::TDateTime quand)
{
    // The name is the 13-digit code, a dash, the time as ddMMyyyy-HHmmss, then ".txt". Sends from
    // the same drug at different seconds therefore do not overwrite each other on the server.
    return code + QLatin1Char('-') + rtl::toDateTime(quand).toString(QStringLiteral("ddMMyyyy-HHmmss"))
        + QStringLiteral(".txt");
}

PhotoAffectee AffectePhoto(TDataModuleDib &dib, db::Dataset &qmed, const QImage &photo)
{
    if (!qmed.Active() || qmed.IsEmpty())
        echoue(QStringLiteral("Aucun médicament n'est choisi pour cette photo."));
    PhotoAffectee r;
    const QString cip = DecodeBcb(Champ(qmed, "CODECIP"));
    r.code13 = DecodeBcb(Champ(qmed, "CODECIP13"));
    r.libelle = DecodeBcb(Champ(qmed, "LIBELLEMEDOC"));
    // The code names the files on this workstation and on the server.
    if (!CodePhotoValide(r.code13))
        echoue(QStringLiteral("Le code CIP 13 de ce médicament (« %1 ») n'a pas 13 chiffres : les fichiers de sa "
                              "photo (« %2 » et sa description « <code CIP 13>-<date>.txt ») ne peuvent pas être "
                              "nommés. Corrigez d'abord le code du médicament.")
                   .arg(r.code13, QDir::toNativeSeparators(QStringLiteral("img/<code CIP 13>.jpg"))));

    // The JPEG is decoded again before anything is written. Data that does not read back as a
    // picture with rows stops here, leaving both the file and the base untouched.
    const QByteArray jpeg = EncodeJpeg(photo);
    QImage controle;
    ChargeJpegChamp(jpeg, controle);
    if (controle.isNull() || controle.height() == 0)
        echoue(MessageFormatPhoto);
    CreeDossierPhotos();
    r.fichier = QDir(DossierPhotos()).filePath(r.code13 + QStringLiteral(".jpg"));
    if (!EcritFichierTravail(r.fichier, jpeg))
        echoue(QStringLiteral("Impossible d'enregistrer la photo « %1 ».").arg(QDir::toNativeSeparators(r.fichier)));

    // The pharmacy's settings of the drug and its reference row, together.
    db::Dataset &supp = dib.QbcbSupp;
    std::exception_ptr echec;
    {
        db::Transaction tr(dib.ADOMyConnection);
        try {
            supp.Close();
            supp.setParam(QStringLiteral("code"), cip);
            supp.Open();
            // A drug without settings gets a row with plain codes and both flags false, as
            // GestionSupp would create it, before the photo is added.
            if (supp.IsEmpty()) {
                supp.Append();
                supp.FieldByName(QStringLiteral("CODECIP")).setValue(cip);
                supp.FieldByName(QStringLiteral("CODECIP13")).setValue(r.code13);
                supp.FieldByName(QStringLiteral("HPSUPP")).setValue(false);
                supp.FieldByName(QStringLiteral("FAVORIS")).setValue(false);
            } else {
                supp.Edit();
            }
            supp.FieldByName(QStringLiteral("PHOTOPERSO")).setValue(jpeg);
            supp.Post();
            // QbcbSupp is closed inside the transaction so that the shared query is not left open
            // on the settings row.
            supp.Close();
            qmed.Edit();
            qmed.FieldByName(QStringLiteral("SURPRISE180")).setValue(jpeg);
            qmed.Post();
            tr.commit();
        } catch (...) {
            Annule(supp);
            supp.Close();
            Annule(qmed);
            echec = std::current_exception();
        }
    }
    if (echec) {
        // Rolled back: the row shown becomes the stored one again.
        qmed.Refresh();
        std::rethrow_exception(echec);
    }
    return r;
}

std::optional<ServeurPhotos> LitServeurPhotos()
{
    const std::optional<CompteServeurFtp> c = LitServeurFtp(kGroupe);
    if (!c)
        return std::nullopt;
    ServeurPhotos s;
    s.compte = c->compte;
    s.options = c->options;
    // No proxy: the transfer goes direct, whatever the workstation's settings.
    s.options.proxy.clear();
    return s;
}

QString EnvoiePhoto(const ServeurPhotos &serveur, const PhotoAffectee &photo, const QByteArray &description,
                    rtl::TDateTime quand)
{
    const QString prefixe = QStringLiteral("La photo est enregistrée, mais son envoi au serveur des photos a échoué : ");
    try {
        // The JPEG goes first under "<CIP 13>.jpg". If it fails, no description is written or
        // sent.
        net::envoieFtp(serveur.compte, photo.fichier, photo.code13 + QStringLiteral(".jpg"), {}, serveur.options);
    } catch (const net::Erreur &e) {
        return prefixe + e.message();
    }
    const QString nom = NomDescriptionPhoto(photo.code13, quand);
    const QString texte = QDir(DossierPhotos()).filePath(nom);
    if (!EcritFichierTravail(texte, description))
        return prefixe + QStringLiteral("sa description « %1 » n'a pas pu être écrite.")
                             .arg(QDir::toNativeSeparators(texte));
    QString erreur;
    try {
        net::envoieFtp(serveur.compte, texte, nom, {}, serveur.options);
    } catch (const net::Erreur &e) {
        erreur = prefixe + e.message();
    }
    // The local description file is deleted whether or not its send succeeded. An empty return
    // means both files reached the server.
    QFile::remove(texte);
    return erreur;
}
