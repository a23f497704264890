/*
 * Runs the prescription import in three stages. Demande turns the window's options into a
 * DemandeImport: it checks the format and the NetSoins connection string, asks the replace
 * confirmation, may run the prior transfer, and then downloads, scans a folder or asks for files
 * before the reader's own questions. Lance passes the request to Execute. Execute reads every file
 * first, then writes the files inside outer transactions on the dossier and the drug base, with a
 * nested level per file, and commits only when at least one file went in. Lance may then load the
 * Berger-Levrault photos and re-reads the shared cursors when anything changed, and AnnonceBilan
 * turns the BilanImportation into prompts.
 */
#include "exchange/importation.h"

#include "data/datamodule1.h"
#include "data/datamoduledib.h"
#include "exchange/ecrivain.h"
#include "exchange/formats.h"
#include "exchange/medicaments.h"
#include "exchange/telechargement.h"
#include "exchange/transfert.h"
#include "data/globals.h"
#include "platform/db/connection.h"
#include "platform/db/dataset.h"
#include "platform/ui/filedialogs.h"
#include "platform/ui/prompts.h"

#include "exchange/lecteursxml.h"
#include "exchange/photosresidents.h"
#include "platform/rtl/format.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

// Asked only when options.remplacer is set; a No makes Demande return nothing, so the window stays
// open and nothing is erased.
const QString kConfirmationEffacement =
    QStringLiteral("Avant d'importer les données, un effacement complet des patients et prescriptions sera "
                   "effectué.\nConfirmez vous ?");
const QString kImportEmail = QStringLiteral("Import email non encore traité");
const QString kChaineNetSoins =
    QStringLiteral("La chaine de connexion n'a pas été initialisée. Connexion impossible (préférences)");
// The answer is stored in TousLesJoursNetSoins() before the download starts, so it is kept even
// when the download then fails.
const QString kQuestionTousLesJours =
    QStringLiteral("ATTENTION\nVoulez vous que toutes les prescriptions soient importées en fréquence \"Tous les "
                   "jours\"\n(Sinon, affectation manuelle selon saisie dans Netsoins sur 31 jours maximum)");
const QString kIllisible = QStringLiteral("Le fichier est occupé ou illisible");
const QString kImporte = QStringLiteral("Fichier importé correctement");
const QString kImportes = QStringLiteral("Fichier(s) importé(s) correctement");
// Chosen instead of kImporte or kImportes whenever the reader flagged posologieDouteuse on an
// imported file.
const QString kImporte999 =
    QStringLiteral("Fichier importé correctement, mais certaines valeurs de posologie peuvent être erronées ou "
                   "manquantes.\nCertaines d'entre elles seront notées 999 dans la posologie");

/// The sentences that count the lines a file could not give.
QString Refus(const ResultatFichier &r)
{
    // Each counter gives at most one sentence: singular for 1, plural for more, nothing for 0. For
    // example, sansIdentifiant 2 and horsFormat 1 give two sentences joined by a newline, and all
    // zero gives an empty string.
    QStringList s;
    if (r.sansIdentifiant == 1)
        s << QStringLiteral("1 ligne sans identifiant de patient n'a pas été importée.");
    else if (r.sansIdentifiant > 1)
        s << QStringLiteral("%1 lignes sans identifiant de patient n'ont pas été importées.").arg(r.sansIdentifiant);
    if (r.identifiantInvalide == 1)
        s << QStringLiteral("1 ligne dont le numéro de patient n'est pas un nombre entier positif n'a pas été importée.");
    else if (r.identifiantInvalide > 1)
        s << QStringLiteral("%1 lignes dont le numéro de patient n'est pas un nombre entier positif n'ont pas été "
                            "importées.")
                 .arg(r.identifiantInvalide);
    if (r.horsFormat == 1)
        s << QStringLiteral("1 ligne qui n'est pas au format attendu n'a pas été importée.");
    else if (r.horsFormat > 1)
        s << QStringLiteral("%1 lignes qui ne sont pas au format attendu n'ont pas été importées.").arg(r.horsFormat);
    return s.join(QLatin1Char('\n'));
}

QString AvecRefus(const QString &texte, const ResultatFichier &r)
{
    const QString refus = Refus(r);
    // The newline is added only when there is something to append, so a clean file's message has
    // no trailing blank line.
    return refus.isEmpty() ? texte : texte + QLatin1Char('\n') + refus;
}

} // namespace

int BilanImportation::importes() const
{
    // Only Importe counts; Vide, Illisible and Echec files add nothing. This number decides
    // whether Execute commits and whether Lance refreshes the cursors.
    int n = 0;
    for (const ResultatFichier &r : fichiers)
        n += r.etat == ResultatFichier::Etat::Importe;
    return n;
}

QVariant Importation::Misc(const QString &colonne)
{
    // The shared cursor of the dossier's one T_MISC row, open with the dossier.
    db::Dataset &misc = m_dm.ADOmisc;
    // A closed or empty cursor gives an invalid QVariant, which reads as an empty string or 0. The
    // NetSoins check then refuses, and the transfer switch falls to its default case.
    if (misc.Active() && !misc.IsEmpty())
        return misc.FieldByName(colonne).value();
    return QVariant();
}

std::optional<DemandeImport> Importation::Demande(const OptionsImport &options)
{
    const std::vector<FormatImport> &formats = FormatsImport();
    // An index outside FormatsImport() cancels without any message.
    if (options.format < 0 || options.format >= int(formats.size()))
        return std::nullopt;
    const FormatImport &format = formats[size_t(options.format)];

    // Checked before the reader is created and before the erase confirmation, so a missing string
    // never reaches the user's other questions.
    if (format.source == FormatImport::Source::NetSoins && Misc(QStringLiteral("CHAINENETSOINS")).toString().isEmpty()) {
        ui::prompts().error(kChaineNetSoins);
        return std::nullopt;
    }
    DemandeImport demande;
    demande.options = options;
    demande.lecteur = LecteurDuFormat(options.format);
    // No reader for this format: the user is told, and Demande returns nothing.
    if (!demande.lecteur) {
        ui::prompts().information(kPasDisponible);
        return std::nullopt;
    }

    if (options.remplacer && !ui::prompts().yesNo(kConfirmationEffacement))
        return std::nullopt;

    if (options.transfertPrealable) {
        // Methods 1 and 2 run the transfer, method 3 (email) cancels the import, and any other
        // value, including 0 from an empty T_MISC, skips the transfer.
        switch (Misc(QStringLiteral("METHODETRANSFERT")).toInt()) {
        case 1:
        case 2: {
            // The files are brought in first; whatever went wrong is told,
            // and the import goes on with what is there.
            TransfertPrealable transfert;
            transfert.Progression = Progression;
            TransfertPrealable::Annonce(transfert.Execute(ParametresTransfert::DuDossier(m_dm.ADOConnection1)));
            break;
        }
        case 3:
            ui::prompts().warning(kImportEmail);
            return std::nullopt;
        default:
            break;
        }
    }

    if (format.source == FormatImport::Source::NetSoins) {
        ui::prompts().beep();
        TousLesJoursNetSoins() = ui::prompts().yesNo(kQuestionTousLesJours);
        // Fetched beside under a temporary name: the previous file goes only
        // when the new one is whole, and nothing is imported after a failure.
        const QString fichier = QDir(RepApplication).filePath(kFichierNetSoins);
        // The download window exists only for the download. Any net::Erreur cancels the import, so
        // no older local file is imported in its place.
        try {
            FenetreTelechargement fenetre(kFichierNetSoins);
            TelechargeNetSoins(Misc(QStringLiteral("CHAINENETSOINS")).toString(), fichier, fenetre.progression());
        } catch (const net::Erreur &e) {
            ui::prompts().error(QStringLiteral("Les prescriptions NetSoins n'ont pas pu être téléchargées : rien n'a "
                                               "été importé.\n%1").arg(e.message()));
            return std::nullopt;
        }
        demande.fichiers = QStringList{fichier};
    } else if (format.source == FormatImport::Source::Dossier && !demande.lecteur->MotifDossier().isEmpty()) {
        // Every file of the default folder with the format's extension, in
        // name order; none when no folder is set.
        if (!options.dossier.trimmed().isEmpty()) {
            const QDir dossier(options.dossier);
            // Unlike the XML branch below, an empty list is not refused here: Execute then finds
            // nothing to read and the summary is empty.
            for (const QString &nom : dossier.entryList({demande.lecteur->MotifDossier()}, QDir::Files, QDir::Name))
                demande.fichiers << dossier.filePath(nom);
        }
    } else if (format.source == FormatImport::Source::Dossier) {
        // Every XML file of the default folder, in the order of their names.
        demande.fichiers = FichiersDuDossier(options.dossier);
        if (demande.fichiers.isEmpty()) {
            ui::prompts().information(
                QStringLiteral("Aucun fichier XML à importer dans le dossier « %1 ».").arg(options.dossier));
            return std::nullopt;
        }
    } else {
        // A format with filter 0 keeps the filter chosen in the previous import.
        if (format.filtre != 0)
            m_filtre = format.filtre;
        // The reader decides whether the dialog allows several files; cancelling the multi-file
        // dialog always cancels the import.
        if (demande.lecteur->PlusieursFichiers()) {
            const std::optional<QStringList> fichiers =
                ui::fileDialogs().openFiles(kTitreDialogue, options.dossier, FiltreDialogue(m_filtre));
            if (!fichiers || fichiers->isEmpty())
                return std::nullopt;
            demande.fichiers = *fichiers;
        } else {
            const std::optional<QString> fichier =
                ui::fileDialogs().openFile(kTitreDialogue, options.dossier, FiltreDialogue(m_filtre));
            // When no file is chosen, only a Lecteur-source format goes on, with an empty file
            // list.
            if (fichier)
                demande.fichiers = QStringList{*fichier};
            else if (format.source != FormatImport::Source::Lecteur)
                return std::nullopt;
            // Berger-Levrault: without a file, the residents' photos are still loaded.
        }
    }

    // The reader's questions come before anything changes.
    demande.lecteur->etablissement = Misc(QStringLiteral("RESNOM")).toString();
    // The establishment name is set before Questions runs; a refusal there cancels, and the
    // dossier is still untouched.
    if (!demande.lecteur->Questions())
        return std::nullopt;
    return demande;
}

BilanImportation Importation::Lance(const DemandeImport &demande)
{
    // Photos are loaded only for a LecteurResidents reporting bergerLevrault(). They are loaded
    // after Execute even when no file was imported, for example with an empty file list.
    const auto *residents = dynamic_cast<const LecteurResidents *>(demande.lecteur.get());
    const bool photos = residents && residents->bergerLevrault();
    const rtl::TDateTime debut = rtl::Now();
    BilanImportation bilan = Execute(*demande.lecteur, demande.fichiers, demande.options);
    // A run that only loaded photos still counts as a change, so the cursors are refreshed.
    bool change = bilan.importes() > 0;
    if (photos) {
        const PhotosImportees ph =
            ImportePhotosResidents(m_dm.ADOConnection1, Misc(QStringLiteral("DOSSIERPHOTO")).toString(), Progression);
        change = change || ph.chargees > 0;
        if (!ph.message.isEmpty())
            bilan.messagesFinaux << ph.message;
        // The start time is taken before Execute, so the span covers both the file import and the
        // photo loading, shown as hh:nn:ss.
        bilan.messagesFinaux << QStringLiteral("Heure de début du travail %1\nHeure de fin du travail %2")
                                    .arg(rtl::FormatDateTime(QStringLiteral("hh:nn:ss"), debut),
                                         rtl::FormatDateTime(QStringLiteral("hh:nn:ss"), rtl::Now()));
    }
    if (change)
        RafraichitCurseurs();
    return bilan;
}

QStringList Importation::FichiersDuDossier(const QString &dossier)
{
    QStringList fichiers;
    // An empty path gives no files, rather than letting QDir scan the current directory.
    if (dossier.isEmpty())
        return fichiers;
    const QDir d(dossier);
    // Sorted by name ignoring case, and returned as absolute paths.
    for (const QFileInfo &f : d.entryInfoList({QStringLiteral("*.xml")}, QDir::Files, QDir::Name | QDir::IgnoreCase))
        fichiers << f.absoluteFilePath();
    return fichiers;
}

bool Importation::Importer(const OptionsImport &options)
{
    const std::optional<DemandeImport> demande = Demande(options);
    if (!demande)
        return false;
    // A db::DbError from Lance is not caught here. True is returned once a run happened, even if
    // no file was imported.
    AnnonceBilan(Lance(*demande));
    return true;
}

BilanImportation Importation::Execute(const LecteurImport &lecteur, const QStringList &fichiers,
                                      const OptionsImport &options)
{
    BilanImportation bilan;
    bilan.messageUnique = lecteur.MessageUnique();

    // Every file is read before anything changes.
    const OptionsLecture lecture{options.automatiserHP, FenetresPrise::DesPreferences()};
    std::vector<FichierLu> lus;
    for (const QString &chemin : fichiers) {
        ResultatFichier r;
        r.chemin = chemin;
        QFile f(chemin);
        QByteArray octets;
        // A file that fails to open or read is marked Illisible and is never given to the reader.
        if (f.open(QIODevice::ReadOnly)) {
            octets = f.readAll();
            if (f.error() != QFileDevice::NoError)
                r.etat = ResultatFichier::Etat::Illisible;
        } else {
            r.etat = ResultatFichier::Etat::Illisible;
        }
        FichierLu lu;
        // A readable file keeps the default Vide state until the write loop marks it Importe or
        // Echec.
        if (r.etat != ResultatFichier::Etat::Illisible) {
            lu = lecteur.Lit(octets, lecture);
            r.posologieDouteuse = lu.posologieDouteuse;
            r.sansIdentifiant = lu.sansIdentifiant;
            r.horsFormat = lu.horsFormat;
            r.identifiantInvalide = lu.identifiantInvalide;
            r.avertissements = lu.avertissements;
            r.messageFin = lu.messageFin;
            r.messageRien = lu.messageRien;
            if (!lu.erreur.isEmpty()) {
                // Not a file of its format: nothing of it is imported, it stays where it is.
                r.etat = ResultatFichier::Etat::Echec;
                r.erreur = lu.erreur;
                lu = FichierLu();
            }
        }
        // bilan.fichiers and lus grow together, so index i names the same file in both during the
        // write loop.
        bilan.fichiers.push_back(r);
        lus.push_back(std::move(lu));
    }
    bool rienALire = true;
    for (const FichierLu &lu : lus)
        rienALire = rienALire && lu.rien();
    // When no file has content, the function returns before any transaction is opened or any erase
    // is done.
    if (rienALire)
        return bilan;

    db::Connection &dossier = m_dm.ADOConnection1;
    ReferentielMedicaments medicaments(m_dib.ADOMyConnection, dossier);
    db::Transaction run(dossier);
    // The drugs a format adds to the drug base go in with the dossier's rows, or not at all.
    db::Connection &base = m_dib.ADOMyConnection;
    db::Transaction runBase(base);
    {
        EcrivainDossier ecrivain(dossier, medicaments);
        ecrivain.Progression = Progression;
        // The erase runs inside the outer transactions, before any file, so it disappears with
        // them when no file is imported.
        if (options.remplacer)
            ecrivain.Efface();
        for (size_t i = 0; i < lus.size(); ++i) {
            ResultatFichier &r = bilan.fichiers[i];
            if (lus[i].rien())
                continue;
            // Each file gets its own nested level on both connections. A throw from these two
            // calls happens before the try block and ends the whole run.
            dossier.beginTransaction();
            base.beginTransaction();
            try {
                r.lignes = ecrivain.Ecrit(lus[i]);
                r.avertissements += ecrivain.Avertissements();
                base.commit();
                dossier.commit();
                r.etat = ResultatFichier::Etat::Importe;
            } catch (const db::DbError &e) {
                // This file alone is undone; a failed undo ends the whole run.
                if (base.transactionDepth() > 1)
                    base.rollback();
                // Checking for a depth above 1 means the base is rolled back only if its per-file
                // level was really opened; otherwise only the outer level remains, and that must
                // survive for the other files.
                dossier.rollback();
                ecrivain.AnnuleFichier();
                r.etat = ResultatFichier::Etat::Echec;
                r.erreur = e.message();
            } catch (...) {
                // Any other exception rolls back the per-file levels as best it can, ignoring
                // errors from the rollbacks themselves, and rethrows the original exception.
                try { if (base.transactionDepth() > 1) base.rollback(); } catch (...) {}
                try { dossier.rollback(); } catch (...) {}
                throw;
            }
            // The file's read data is dropped once written, so memory does not hold every file
            // until the end.
            lus[i] = FichierLu();
        }
    }
    if (bilan.importes() == 0)
        return bilan;   // the erase is rolled back with the rest
    // The drug base first: should it fail, the dossier is rolled back too.
    runBase.commit();
    run.commit();
    // Set only after both commits, so the summary never reports an erase that was rolled back.
    bilan.efface = options.remplacer;

    // Files are deleted only after the commit, and only those marked Importe. A failed delete is
    // flagged in the summary, not thrown.
    if (options.supprimerFichiers) {
        for (ResultatFichier &r : bilan.fichiers)
            if (r.etat == ResultatFichier::Etat::Importe && !QFile::remove(r.chemin))
                r.effacementEchoue = true;
    } else if (lecteur.RenommeEnBak()) {
        // Kept under another name, so that the next scan does not import it again.
        for (ResultatFichier &r : bilan.fichiers) {
            if (r.etat != ResultatFichier::Etat::Importe)
                continue;
            // Any older .bak is removed first, because QFile::rename does not overwrite an
            // existing target.
            const QString bak = r.chemin + QStringLiteral(".bak");
            if (QFile::exists(bak))
                QFile::remove(bak);
            if (!QFile::rename(r.chemin, bak))
                r.effacementEchoue = true;
        }
    }
    return bilan;
}

QString Importation::MessageFin(const ResultatFichier &r)
{
    // For example, a file with posologieDouteuse and one line without an identifier gives
    // kImporte999 followed by the one-line refusal sentence.
    return AvecRefus(r.posologieDouteuse ? kImporte999 : kImporte, r);
}

void Importation::AnnonceBilan(const BilanImportation &bilan)
{
    ui::Prompts &p = ui::prompts();
    // In this mode the refusal counts of imported files are summed into cumul. Vide files still
    // report their own refusals straight away.
    if (bilan.messageUnique) {
        // Each file's trouble as it comes, then one end message for the run.
        ResultatFichier cumul;
        bool importe = false;
        for (const ResultatFichier &r : bilan.fichiers) {
            const QString nom = QFileInfo(r.chemin).fileName();
            switch (r.etat) {
            case ResultatFichier::Etat::Importe:
                for (const QString &a : r.avertissements)
                    p.warning(QStringLiteral("« %1 » : %2").arg(nom, a));
                importe = true;
                cumul.posologieDouteuse = cumul.posologieDouteuse || r.posologieDouteuse;
                cumul.sansIdentifiant += r.sansIdentifiant;
                cumul.horsFormat += r.horsFormat;
                cumul.identifiantInvalide += r.identifiantInvalide;
                break;
            case ResultatFichier::Etat::Illisible:
                p.beep();
                p.warning(QStringLiteral("Le fichier ") + r.chemin + QStringLiteral(" est occupé ou illisible"));
                break;
            case ResultatFichier::Etat::Vide:
                p.warning(AvecRefus(
                    QStringLiteral("Le fichier « %1 » ne contient aucune prescription à importer : rien n'en a été "
                                   "importé.")
                        .arg(nom),
                    r));
                break;
            case ResultatFichier::Etat::Echec:
                p.error(QStringLiteral("Le fichier « %1 » n'a pas été importé : rien de ce fichier n'a été "
                                       "enregistré.\n%2")
                            .arg(nom, r.erreur));
                break;
            }
            // A file that should have been deleted or renamed but is still there only produces a
            // beep.
            if (r.effacementEchoue)
                p.beep();
        }
        if (importe) {
            p.beep();
            // For example, two imported files with 1 and 2 lines without an identifier give
            // "Fichier(s) importé(s) correctement" followed by "3 lignes sans identifiant…".
            p.information(AvecRefus(cumul.posologieDouteuse ? kImporte999 : kImportes, cumul));
        }
        return;
    }
    // File names prefix the messages only when the run had several files.
    const bool plusieurs = bilan.fichiers.size() > 1;
    for (const ResultatFichier &r : bilan.fichiers) {
        const QString nom = QFileInfo(r.chemin).fileName();
        auto nomme = [&](const QString &texte) {
            return plusieurs ? QStringLiteral("« %1 » : %2").arg(nom, texte) : texte;
        };
        switch (r.etat) {
        case ResultatFichier::Etat::Importe:
            for (const QString &a : r.avertissements)
                p.warning(nomme(a));
            p.beep();
            // The format's own end message is preferred when it has one; the refusal sentences are
            // appended in either case.
            p.information(nomme(r.messageFin.isEmpty() ? MessageFin(r) : AvecRefus(r.messageFin, r)));
            break;
        case ResultatFichier::Etat::Illisible:
            p.beep();
            p.warning(nomme(kIllisible));
            break;
        case ResultatFichier::Etat::Vide:
            if (!r.messageRien.isEmpty()) {
                // The format's message is followed directly by the file name, with no separator,
                // and is never prefixed by nomme.
                p.warning(AvecRefus(r.messageRien + nom, r));
                break;
            }
            p.warning(AvecRefus(
                QStringLiteral("Le fichier « %1 » ne contient aucune prescription à importer : rien n'en a été "
                               "importé.")
                    .arg(nom),
                r));
            break;
        case ResultatFichier::Etat::Echec:
            p.error(QStringLiteral("Le fichier « %1 » n'a pas été importé : rien de ce fichier n'a été "
                                   "enregistré.\n%2")
                        .arg(nom, r.erreur));
            break;
        }
        if (r.effacementEchoue)
            p.beep();
    }
    for (const QString &m : bilan.messagesFinaux)
        p.information(m);
}

void Importation::RafraichitCurseurs()
{
    // Only open cursors are re-read, in the order misc, patient, orders, prescriptions.
    for (db::Dataset *d : {&m_dm.ADOmisc, &m_dm.ADOpatient, &m_dm.ADOordo, &m_dm.ADOprescription})
        if (d->Active())
            d->Refresh();
}
