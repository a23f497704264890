/*
 * Backs up every data file into one zip archive and restores one dossier from a file or from such
 * an archive. SauvegardeGenerale reads the backup settings, asks for the folder and name, and
 * closes both bases. EnvoiDisque then copies each file listed by FichiersASauvegarder through
 * CopieBase into a work folder beside the archive and zips the copies with EcritArchive, after
 * which the bases are reopened and the settings updated. Restitue and RestitueDossierEndommage
 * both go through Restitution: it takes a file, or extracts one with DossierDeLArchive, rejects it
 * unless RefusRestitution gives nothing, confirms twice, calls the close callback and lets
 * RemplaceDossier make a safety copy before the copy. TFechanges wires its buttons to these and
 * shows progress through the Progression callback.
 */
#include "data/echanges.h"

#include "data/datamodule1.h"
#include "data/datamoduledib.h"
#include "data/dossierschema.h"
#include "data/globals.h"
#include "data/routines.h"
#include "platform/archive/ziparchive.h"
#include "platform/db/comparateur.h"
#include "platform/db/connection.h"
#include "platform/db/databasefile.h"
#include "platform/rtl/format.h"
#include "platform/ui/commande.h"
#include "platform/ui/filedialogs.h"
#include "platform/ui/prompts.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>

namespace {

// Strips trailing slashes and backslashes but keeps at least one character, so a root "/" stays as
// it is; for example "C:\Data\\" becomes "C:\Data".
QString SansSeparateurFinal(QString chemin)
{
    while (chemin.size() > 1 && (chemin.endsWith(QLatin1Char('/')) || chemin.endsWith(QLatin1Char('\\'))))
        chemin.chop(1);
    return chemin;
}

// Canonical paths resolve links and ".." but are empty for a file that does not exist; then both
// sides fall back to cleaned absolute paths, so a file not yet created still compares by its
// spelling. Case is ignored only on Windows.
bool MemesChemins(const QString &a, const QString &b)
{
#ifdef Q_OS_WIN
    const Qt::CaseSensitivity casse = Qt::CaseInsensitive;
#else
    const Qt::CaseSensitivity casse = Qt::CaseSensitive;
#endif
    const QString ca = QFileInfo(a).canonicalFilePath();
    const QString cb = QFileInfo(b).canonicalFilePath();
    if (!ca.isEmpty() && !cb.isEmpty())
        return ca.compare(cb, casse) == 0;
    return QDir::cleanPath(QFileInfo(a).absoluteFilePath()).compare(QDir::cleanPath(QFileInfo(b).absoluteFilePath()),
                                                                    casse) == 0;
}

// Shows the wait cursor for as long as it lives, so it is restored on every return and on
// exceptions. Both ends make the same QApplication check, which keeps set and restore balanced and
// does nothing under a plain QCoreApplication.
class CurseurAttente {
public:
    CurseurAttente()
    {
        if (qobject_cast<QApplication *>(QCoreApplication::instance()))
            QApplication::setOverrideCursor(Qt::WaitCursor);
    }
    ~CurseurAttente()
    {
        if (qobject_cast<QApplication *>(QCoreApplication::instance()))
            QApplication::restoreOverrideCursor();
    }
};

} // namespace

bool MoteurEchanges::EstDossierApplication(const QString &dossier)
{
    // The trailing separator is removed first, so "dir/" still matches RepApplication.
    return MemesChemins(SansSeparateurFinal(dossier), RepApplication);
}

// No separator is added when the folder already ends with one. For example, "D:/Svg" gives
// "D:/Svg/Velmaquorin.zip", and with `avecDate` it gives "D:/Svg/Velmaquorin-" followed by the
// current date and time stamp and ".zip".
QString MoteurEchanges::NomArchive(const QString &dossier, bool avecDate)
{
    const QString sep = dossier.endsWith(QLatin1Char('/')) || dossier.endsWith(QLatin1Char('\\'))
                            ? QString() : QStringLiteral("/");
    if (avecDate)
        return dossier + sep + QStringLiteral("Velmaquorin-") +
               rtl::FormatDateTime(QStringLiteral("yyyymmddhhnn"), rtl::Now()) + QStringLiteral(".zip");
    return dossier + sep + QStringLiteral("Velmaquorin.zip");
}

bool MoteurEchanges::SauvegardeGenerale()
{
    // The settings are read only when m_dib is open; otherwise there is no start folder, the plain
    // name is used and the name is not confirmed.
    const bool paramLu = m_dib.Ouverte();
    QString depart;
    int nommage = 0;
    bool confirmation = false;
    if (paramLu) {
        db::Dataset &p = m_dib.ADOparam;
        // Closing and reopening re-reads the settings row, so values saved since the last read are
        // seen.
        p.Close();
        p.Open();
        p.First();
        depart = p.FieldByName(QStringLiteral("DESTINATIONSVG")).asString();
        // Only the value 1 gives the dated archive name (see NomArchive below); any other value
        // gives "Velmaquorin.zip".
        nommage = p.FieldByName(QStringLiteral("SVGNOMMAGE")).asInteger();
        confirmation = p.FieldByName(QStringLiteral("SVGDEMANDECONFIRMATION")).asBoolean();
    }

    const auto choisi = ui::fileDialogs().chooseFolder(
        QStringLiteral("Confirmez vous la création de la sauvegarde vers "), depart);
    // A cancelled dialog or an empty path ends the backup with nothing written and the progress
    // text cleared.
    if (!choisi || choisi->isEmpty()) {
        Progres(QString());
        return false;
    }
    const QString dossier = *choisi;
    // The archive may not be written into the application folder, which holds the very files being
    // backed up.
    if (EstDossierApplication(dossier)) {
        ui::prompts().error(QStringLiteral("Erreur, la source et la destination sont les mêmes"));
        Progres(QString());
        return false;
    }
    QString nom = NomArchive(dossier, nommage == 1);
    if (confirmation) {
        // The default offered is the file name alone; the folder stays the one chosen above.
        const auto saisi = ui::prompts().inputBox(QStringLiteral("Confirmation du nom de sauvegarde"),
                                                  QStringLiteral("Nom du fichier "), QFileInfo(nom).fileName());
        if (!saisi) {
            Progres(QString());
            return false;
        }
        // The archive goes into the chosen folder, nowhere else.
        if (!archive::isPlainFileName(saisi->trimmed())) {
            ui::prompts().error(QStringLiteral("Nom de fichier incorrect : « %1 »").arg(*saisi));
            Progres(QString());
            return false;
        }
        nom = QDir(dossier).filePath(saisi->trimmed());
    }

    // Both bases are closed before the copy and reopened afterwards, whether or not the archive
    // was written.
    m_dm.Ferme_baseSQL();
    m_dib.Ferme_Mybase();
    const bool ecrit = EnvoiDisque(nom);
    if (ecrit)
        ui::prompts().information(QStringLiteral("Transfert terminé"));

    // When the dossier does not reopen, m_dib stays closed and nothing is recorded, but the result
    // still tells whether the archive was written.
    if (!m_dm.Ouvre_BaseSQL()) {
        // The dossier module told the user and asked the program to end.
        Progres(QString());
        return ecrit;
    }
    m_dib.Ouvre_Mybase();

    if (ecrit) {
        if (m_dib.Ouverte()) {
            db::Dataset &p = m_dib.ADOparam;
            p.Close();
            p.Open();
            p.First();
            // On an empty settings table a row is appended, so the first backup creates it.
            if (p.IsEmpty())
                p.Append();
            else
                p.Edit();
            // Only the folder is stored, never a file name the user typed.
            p.FieldByName(QStringLiteral("DESTINATIONSVG")).setValue(dossier);
            p.FieldByName(QStringLiteral("DATEDERNIERESAUVEGARDE")).setValue(rtl::Now());
            p.Post();
        }
        m_dm.AjoutTrace(QStringLiteral("Sauvegarde toutes les bases sur ") + dossier);
    }
    Progres(QString());
    return ecrit;
}

std::vector<archive::ZipEntry> MoteurEchanges::FichiersASauvegarder()
{
    // Each entry pairs the name inside the archive with the source path. All ".vlq" files come
    // first, then all ".dib" files, each group sorted by name without regard to case.
    std::vector<archive::ZipEntry> fichiers;
    const QDir rep(RepApplication);
    for (const QString &extension : {QStringLiteral(".vlq"), QStringLiteral(".dib")})
        for (const QFileInfo &f : rep.entryInfoList(QDir::Files, QDir::Name | QDir::IgnoreCase))
            if (f.fileName().endsWith(extension, Qt::CaseInsensitive))
                fichiers.push_back({f.fileName(), f.absoluteFilePath()});

    // The open dossier, wherever it lies, under a name no other entry takes.
    if (CheminBase.isEmpty() || !QFileInfo(CheminBase).isFile())
        return fichiers;
    // The open dossier is added only when it is not already one of the folder's files.
    for (const archive::ZipEntry &f : fichiers)
        if (MemesChemins(f.sourcePath, CheminBase))
            return fichiers;
    const QFileInfo ouvert(CheminBase);
    const auto pris = [&](const QString &nom) {
        return std::any_of(fichiers.begin(), fichiers.end(),
                           [&](const archive::ZipEntry &f) { return f.name.compare(nom, Qt::CaseInsensitive) == 0; });
    };
    QString nom = ouvert.fileName();
    // Adds a number until no entry has that name, ignoring case. For example, an open
    // "Cabinet.vlq" kept elsewhere while the folder also has "Cabinet.vlq" goes in as "Cabinet
    // (2).vlq", or as "Cabinet (3).vlq" when that name is taken too.
    for (int n = 2; pris(nom); ++n)
        nom = QStringLiteral("%1 (%2).%3").arg(ouvert.completeBaseName()).arg(n).arg(ouvert.suffix());
    fichiers.push_back({nom, ouvert.absoluteFilePath()});
    return fichiers;
}

bool MoteurEchanges::EnvoiDisque(const QString &EDNomdufichierDestination)
{
    // The wait cursor stays until any return below.
    CurseurAttente attente;
    const QString erreurDestination = QStringLiteral("Erreur de sauvegarde, vérifiez la destination");
    const std::vector<archive::ZipEntry> sources = FichiersASauvegarder();
    Progres(QStringLiteral("Compression en cours..."));
    // The copies are made beside the archive, and removed with their folder.
    QTemporaryDir travail(QFileInfo(EDNomdufichierDestination).absolutePath() + QStringLiteral("/.velmaquorin-XXXXXX"));
    // With no file to save or no work folder, the generic destination error is shown and nothing
    // is written.
    if (sources.empty() || !travail.isValid()) {
        ui::prompts().information(erreurDestination);
        return false;
    }
    std::vector<archive::ZipEntry> copies;
    for (const archive::ZipEntry &f : sources) {
        // Copies are named by their index (0, 1, 2…), so source names cannot clash inside the work
        // folder; the archive keeps f.name.
        const QString copie = travail.filePath(QString::number(copies.size()));
        try {
            CopieBase(f.sourcePath, copie);
        } catch (const db::DbError &e) {
            // A data file SQLite cannot read as a database (a file of the
            // former program, a damaged dossier) is taken as it is.
            const bool illisible =
                e.kind() == db::DbError::Kind::NotADatabase || e.kind() == db::DbError::Kind::Damaged;
            // Any other failure, such as a lock, or a failed byte copy, stops the whole backup and
            // names the file and the error.
            if (!illisible || !CopieFichier(f.sourcePath, copie)) {
                ui::prompts().error(QStringLiteral("Erreur de sauvegarde : le fichier « %1 » n'a pas pu être copié "
                                                   "(%2). La sauvegarde n'a pas été faite.")
                                        .arg(QDir::toNativeSeparators(f.sourcePath), e.message()));
                return false;
            }
        }
        copies.push_back({f.name, copie});
    }
    QString erreur;
    // The writer's error text is not shown; the user gets only the destination message.
    if (!EcritArchive(EDNomdufichierDestination, copies, &erreur)) {
        ui::prompts().information(erreurDestination);
        return false;
    }
    return true;
}

// VerifieDossier runs first and throws for a missing file, a non-database or missing tables; only
// then does a read-only connection run the integrity check, and any finding means damage.
QString MoteurEchanges::RefusRestitution(const QString &chemin)
{
    const QString nom = QDir::toNativeSeparators(chemin);
    const QString endommage = QStringLiteral("Le fichier %1 est endommagé : la vérification de ses pages y trouve des "
                                             "erreurs. Récupération impossible, le dossier en place est gardé.")
                                  .arg(nom);
    try {
        VerifieDossier(chemin);
        db::Connection c;
        db::openForReading(c, chemin);
        if (!db::checkIntegrity(c, true).isEmpty())
            return endommage;
        return QString();
    } catch (const db::DbError &e) {
        // Damaged and Locked get their own messages; every other kind, including FileMissing and
        // ReadOnly, gets the "not a dossier" message.
        if (e.kind() == db::DbError::Kind::Damaged)
            return endommage;
        if (e.kind() == db::DbError::Kind::Locked)
            return QStringLiteral("Le fichier %1 est en cours d'utilisation sur un autre poste : récupération "
                                  "impossible pour l'instant.")
                .arg(nom);
        return QStringLiteral("Le fichier %1 n'est pas un dossier Velmaquorin : récupération impossible").arg(nom);
    }
}

bool MoteurEchanges::EstUnDossier(const QString &chemin)
{
    return RefusRestitution(chemin).isEmpty();
}

QString MoteurEchanges::RemplaceDossier(const QString &source, const QString &cible, const CopieBaseFn &copie)
{
    // Stays empty when there is no file at `cible`, which is what the caller receives.
    QString securite;
    if (QFileInfo::exists(cible)) {
        securite = db::CheminCopieSecurite(cible, rtl::Now());
        const QString echec = QStringLiteral("la copie de sécurité « %1 » du dossier remplacé n'a pas pu être faite, "
                                             "il est gardé tel quel")
                                  .arg(securite.isEmpty() ? QStringLiteral("BKP") : securite);
        // Without a safety copy path nothing is touched; the message then names "BKP" in place of
        // the path.
        if (securite.isEmpty())
            throw db::DbError(db::DbError::Kind::Other, echec);
        try {
            copie(cible, securite);
        } catch (const db::DbError &e) {
            // A dossier too damaged for SQLite to read it is kept as its bytes.
            const bool illisible =
                e.kind() == db::DbError::Kind::NotADatabase || e.kind() == db::DbError::Kind::Damaged;
            // Any other failure, or a failed byte copy, throws with the original kind and detail
            // while `cible` is still untouched.
            if (!illisible || !CopieFichier(cible, securite))
                throw db::DbError(e.kind(), echec + QStringLiteral(" (") + e.message() + QStringLiteral(")"),
                                  e.detail());
        }
    }
    // Its rows are in the safety copy: a journal of the replaced file must
    // not be played into the new one.
    if (!db::removeJournalFiles(cible))
        throw db::DbError(db::DbError::Kind::Other,
                          QStringLiteral("les fichiers de journal de « %1 » n'ont pas pu être effacés").arg(cible));
    // Runs only after the safety copy and the journal cleanup; a failure here propagates to the
    // caller.
    copie(source, cible);
    RetireLectureSeule(cible);
    return securite;
}

// These are the zip local file header and end-of-central-directory signatures, so an empty archive
// counts as well; a file that cannot be opened, or is shorter than four bytes, is not an archive.
bool MoteurEchanges::EstUneArchive(const QString &chemin)
{
    QFile f(chemin);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    const QByteArray debut = f.read(4);
    return debut == QByteArrayLiteral("PK\x03\x04") || debut == QByteArrayLiteral("PK\x05\x06");
}

QString MoteurEchanges::DossierDeLArchive(const QString &zip, const QString &travail, QString &refus)
{
    const QString nomZip = QDir::toNativeSeparators(zip);
    // A backup holds every dossier and the drug base: room for them, no more.
    archive::ExtractLimits limites;
    // 2 GiB per entry, 8 GiB in all and at most 200 entries.
    limites.maxEntrySize = qint64(2) << 30;
    limites.maxTotalSize = qint64(8) << 30;
    limites.maxEntries = 200;
    const archive::ExtractResult r = archive::extractZip(zip, travail, QString(), limites);
    // The checks run in this order: unreadable archive, an entry that is not a plain name, then an
    // entry that failed to extract; each sets `refus` and returns "".
    if (!r.opened || !r.error.isEmpty()) {
        refus = QStringLiteral("L'archive %1 n'a pas pu être lue%2 : récupération impossible, le dossier en place est "
                               "gardé.")
                    .arg(nomZip, r.error.isEmpty() ? QString() : QStringLiteral(" (") + r.error + QStringLiteral(")"));
        return QString();
    }
    if (!r.refused.isEmpty()) {
        refus = QStringLiteral("L'archive %1 contient « %2 », qui n'est pas un simple nom de fichier : ce n'est pas une "
                               "sauvegarde de Velmaquorin. Récupération impossible, le dossier en place est gardé.")
                    .arg(nomZip, r.refused.first());
        return QString();
    }
    if (!r.failed.isEmpty()) {
        refus = QStringLiteral("L'archive %1 est endommagée : « %2 » n'a pas pu en être extrait. Récupération "
                               "impossible, le dossier en place est gardé.")
                    .arg(nomZip, r.failed.first());
        return QString();
    }
    QStringList dossiers;
    for (const QString &n : r.extracted)
        if (n.endsWith(QStringLiteral(".vlq"), Qt::CaseInsensitive))
            dossiers << n;
    // Sorting without regard to case keeps both the list shown and the default answer stable.
    dossiers.sort(Qt::CaseInsensitive);
    if (dossiers.isEmpty()) {
        refus = QStringLiteral("L'archive %1 ne contient aucun dossier Velmaquorin : récupération impossible.")
                    .arg(nomZip);
        return QString();
    }
    // The loop keeps the last case-insensitive match. For example, with "A.vlq" and "B.vlq" in the
    // archive and "b.vlq" open, "B.vlq" is taken without asking.
    const QString ouvert = QFileInfo(CheminBase).fileName();
    QString nom;
    for (const QString &n : dossiers)
        if (n.compare(ouvert, Qt::CaseInsensitive) == 0)
            nom = n;
    if (nom.isEmpty() && dossiers.size() == 1)
        nom = dossiers.first();
    if (nom.isEmpty()) {
        const auto choisi = ui::prompts().inputBox(
            QStringLiteral("Restituer"),
            QStringLiteral("L'archive contient plusieurs dossiers : %1.\nNom du dossier à récupérer :")
                .arg(dossiers.join(QStringLiteral(", "))),
            dossiers.first());
        // Cancelling returns "" and leaves `refus` as the caller passed it; Restitution passes an
        // empty one and reads this as a cancel.
        if (!choisi)
            return QString();
        for (const QString &n : dossiers)
            if (n.compare(choisi->trimmed(), Qt::CaseInsensitive) == 0)
                nom = n;
        if (nom.isEmpty()) {
            refus = QStringLiteral("L'archive %1 ne contient pas de dossier « %2 ».").arg(nomZip, choisi->trimmed());
            return QString();
        }
    }
    return QDir(travail).filePath(nom);
}

MoteurEchanges::FinRestitution MoteurEchanges::Restitution(const QString &depart, const std::function<void()> &ferme,
                                                           const CopieBaseFn &copie)
{
    const auto choisi = ui::fileDialogs().openFile(QStringLiteral("Restituer"), depart,
                                                   QStringLiteral("Velmaquorin (*.vlq *.zip)"));
    if (!choisi || choisi->isEmpty())
        return FinRestitution::Annulee;
    QString source = *choisi;
    // A backup archive: its dossier is taken out into a work folder, removed
    // with it, and then checked like any dossier file.
    std::unique_ptr<QTemporaryDir> travail;
    if (EstUneArchive(source)) {
        travail = std::make_unique<QTemporaryDir>();
        if (!travail->isValid()) {
            ui::prompts().error(QStringLiteral("Pas de dossier de travail pour ouvrir l'archive : récupération "
                                               "impossible."));
            return FinRestitution::Refusee;
        }
        QString refus;
        source = DossierDeLArchive(source, travail->path(), refus);
        if (source.isEmpty()) {
            // An empty `refus` means the user cancelled the name prompt.
            if (refus.isEmpty())
                return FinRestitution::Annulee;
            ui::prompts().error(refus);
            return FinRestitution::Refusee;
        }
    }
    // The same name is used for the target in the open dossier's folder.
    const QString nom = QFileInfo(source).fileName();
    // A file that is not a sound dossier never replaces one.
    const QString refus = RefusRestitution(source);
    if (!refus.isEmpty()) {
        ui::prompts().error(refus);
        return FinRestitution::Refusee;
    }
    if (!ui::prompts().okCancel(QStringLiteral("Confirmez vous la récupération du dossier ") + nom +
                                QStringLiteral(" ?")))
        return FinRestitution::Annulee;
    // Only the file names are compared, and case counts.
    const bool memeNom = nom == QFileInfo(CheminBase).fileName();
    const QString question =
        memeNom ? QStringLiteral("La base à récupérer est celle utilisée actuellement. Confirmez vous le remplacement ?")
                : QStringLiteral("La base à récupérer n'est pas celle utilisée actuellement. Confirmez vous quand même "
                                 "la récupération ?");
    // Refusing here gives Refusee, so Restitue keeps the window open and RestitueDossierEndommage
    // offers the choice again.
    if (!ui::prompts().okCancel(question))
        return FinRestitution::Refusee;

    // Into the folder of the open dossier.
    const QString cible = QFileInfo(CheminBase).absoluteDir().filePath(nom);
    // The dossier is closed only after both confirmations; from here on it stays closed on failure
    // too, and the caller reopens it.
    if (ferme)
        ferme();
    const QString echec = QStringLiteral("Erreur de transfert du fichier");
    // A file cannot be restored onto itself.
    if (MemesChemins(source, cible)) {
        ui::prompts().error(echec);
        return FinRestitution::Echouee;
    }
    try {
        CurseurAttente attente;
        // The safety copy's path is not used here.
        RemplaceDossier(source, cible, copie);
    } catch (const db::DbError &e) {
        ui::prompts().error(echec + QStringLiteral("\n") + e.message());
        return FinRestitution::Echouee;
    }
    ui::prompts().information(QStringLiteral("Récupération terminée"));
    return FinRestitution::Faite;
}

bool MoteurEchanges::Restitue()
{
    QString depart;
    // The start folder comes from ADOmisc only when the dossier is open and the dataset is active.
    if (m_dm.Ouverte() && m_dm.ADOmisc.Active()) {
        m_dm.ADOmisc.First();
        depart = m_dm.ADOmisc.FieldByName(QStringLiteral("DESTINATION")).asString();
    }
    // Annulee closes the window and Refusee keeps it open; Faite and Echouee reopen the dossier,
    // ignoring the result of that reopen, and close it.
    switch (Restitution(depart, [this] { m_dm.Ferme_baseSQL(); }, CopieBase)) {
    case FinRestitution::Annulee:
        return true;
    case FinRestitution::Refusee:
        return false;
    case FinRestitution::Faite:
    case FinRestitution::Echouee:
        break;
    }
    m_dm.Ouvre_BaseSQL();
    return true;
}

bool MoteurEchanges::RestitueDossierEndommage(const CopieBaseFn &copie)
{
    for (;;) {
        // There is no start folder and no close callback, the dossier being already closed.
        // Refusee lets the user choose another file, while Annulee and Echouee end the loop.
        switch (Restitution(QString(), {}, copie)) {
        case FinRestitution::Faite:
            return true;
        case FinRestitution::Refusee:
            continue;
        case FinRestitution::Annulee:
        case FinRestitution::Echouee:
            return false;
        }
    }
}

TFechanges::TFechanges(TDatamodule1 &dm, TDataModuleDib &dib, QWidget *parent) : QDialog(parent), m_moteur(dm, dib)
{
    setObjectName(QStringLiteral("Fechanges"));
    setWindowTitle(QStringLiteral("Echange du dossier"));
    LabelProgression = new QLabel(this);
    LabelProgression->setObjectName(QStringLiteral("LabelProgression"));
    // repaint draws the label at once, so the text shows during long work that gives the event
    // loop no turn.
    m_moteur.Progression = [this](const QString &t) {
        LabelProgression->setText(t);
        LabelProgression->repaint();
    };
    auto *sauvegarde = new QPushButton(QStringLiteral("Sauvegarde générale"), this);
    sauvegarde->setObjectName(QStringLiteral("BtnSauvegarde"));
    auto *restituer = new QPushButton(QStringLiteral("Restituer"), this);
    restituer->setObjectName(QStringLiteral("BtnRestituer"));
    m_parametres = new QPushButton(QStringLiteral("Paramètres"), this);
    m_parametres->setObjectName(QStringLiteral("BtnParametres"));
    auto *fermer = new QPushButton(QStringLiteral("Fermer"), this);
    fermer->setObjectName(QStringLiteral("BtnFermer"));
    connect(sauvegarde, &QPushButton::clicked, this, [this] {
        // The window closes when ui::execute returns true; the result of SauvegardeGenerale itself
        // is not read.
        if (ui::execute([this] { m_moteur.SauvegardeGenerale(); }))
            accept();
    });
    connect(restituer, &QPushButton::clicked, this, [this] {
        bool fait = false;
        // `fait` stays false unless Restitue returns true, so the window stays open otherwise.
        ui::execute([&] { fait = m_moteur.Restitue(); });
        if (fait)
            accept();
    });
    connect(m_parametres, &QPushButton::clicked, this, [this] {
        // The button does nothing while Parametres is unset.
        if (Parametres)
            ui::execute(Parametres);
    });
    connect(fermer, &QPushButton::clicked, this, &QDialog::reject);

    auto *boutons = new QHBoxLayout;
    boutons->addWidget(sauvegarde);
    boutons->addWidget(restituer);
    boutons->addWidget(m_parametres);
    boutons->addStretch();
    boutons->addWidget(fermer);
    auto *l = new QVBoxLayout(this);
    l->addLayout(boutons);
    l->addWidget(LabelProgression);
}

void TFechanges::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    // Checked on each show, because Parametres may be assigned after construction.
    m_parametres->setVisible(bool(Parametres));
}
