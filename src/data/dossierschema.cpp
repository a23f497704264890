/*
 * Declares every table and column of a dossier database through chained builder calls and holds
 * that declaration in one static object built on first use. The file also lists the tables
 * TablesSondees returns, fills a new dossier with its first T_MISC and T_USER rows, and writes an
 * empty dossier file from the declaration. It also checks that an existing file looks like a
 * dossier before use. EcritBaseVide needs SchemaDossier's tables created before RemplitBaseVide
 * inserts into them.
 */
#include "data/dossierschema.h"

#include "platform/db/connection.h"
#include "platform/db/databasefile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

using db::serie;

namespace {

// Tables are added in the order written, each begun by its counter column, and within a table the
// columns follow the order of the builder calls.
db::Schema construit()
{
    // CODAGEPRESCRIPTION, FREQUENCEJOUR, DateDebut, DateFin, QTEDIV1 and INDEXDEBUT of
    // T_PRESCRIPTION are the raw values RegleJour and PriseDuJour take; COMPTAGELITERAL and
    // COMPTAGE3QUARTS of T_MISC are the two flags CompteCachet takes.
    db::Schema s;

    // One row per patient.
    {
        // The names built with suffix 1, RES11 to RES71, are the weekday presence flags
        // PresenceSemaine is made from; suffix 1 with day 3 gives RES31.
        QStringList presence;   // RES + weekday 1..7 + 1, 2, 3 or 4
        // The suffix is the outer loop, so the list holds 28 names with all seven days of suffix 1
        // before any of suffix 2.
        for (int suffix = 1; suffix <= 4; ++suffix)
            for (int day = 1; day <= 7; ++day)
                presence << QStringLiteral("RES%1%2").arg(day).arg(suffix);
        // The presence flags go in as one yesno group, after PHOTOPATIENT and the HDIV dates and
        // before MESSAGEALERTE.
        s.table(QStringLiteral("T_PATIENT"))
            .counter(QStringLiteral("NOPATIENT"))
            .text(50, {QStringLiteral("Nom"), QStringLiteral("Prenom"), QStringLiteral("JeuneFille"),
                       QStringLiteral("Sexe")})
            .datetime({QStringLiteral("Datenaissance")})
            .text(50, {QStringLiteral("NoSecu")})
            .text(10, {QStringLiteral("NumeroChambre"), QStringLiteral("NumeroLit")})
            .datetime({QStringLiteral("DateEntree"), QStringLiteral("DateSortie")})
            .text(50, {QStringLiteral("Medecin")})
            .memo({QStringLiteral("Allergies"), QStringLiteral("Commentaires")})
            .integer({QStringLiteral("NbOrdonnance")})
            .yesno({QStringLiteral("Actif")})
            .integer({QStringLiteral("NOSERVICE")})
            .text(50, {QStringLiteral("Identifiant"), QStringLiteral("Service")})
            .text(255, {QStringLiteral("PHOTO"), QStringLiteral("GUID"), QStringLiteral("Commentairecourt")})
            .integer({QStringLiteral("COULEUR")})
            .datetime({QStringLiteral("DATEPASSAGEMEDECIN")})
            .integer(serie(QStringLiteral("HOR"), 1, 8))
            .longbinary({QStringLiteral("PHOTOPATIENT")})
            .datetime(serie(QStringLiteral("HDIV"), 1, 8))
            .yesno(presence)
            .text(255, {QStringLiteral("MESSAGEALERTE")})
            .index({QStringLiteral("Nom"), QStringLiteral("Prenom")});
    }

    // One row per treatment of a patient.
    s.table(QStringLiteral("T_ORDONNANCE"))
        .counter(QStringLiteral("NOORDO"))
        .integer({QStringLiteral("NoPatient")})
        .text(50, {QStringLiteral("NomPatient")})
        .datetime({QStringLiteral("DateCreation"), QStringLiteral("DateModification")})
        .text(50, {QStringLiteral("NumeroOrdo"), QStringLiteral("Medecin")})
        .yesno({QStringLiteral("Regeneree")})
        .index({QStringLiteral("NoPatient")});

    // One prescribed line.
    s.table(QStringLiteral("T_PRESCRIPTION"))
        .counter(QStringLiteral("NoPrescrip"))
        .integer({QStringLiteral("NoOrdo")})
        .text(50, {QStringLiteral("NumeroOrdo")})
        .integer({QStringLiteral("NoPatient")})
        .text(150, {QStringLiteral("NomPatient")})
        .integer({QStringLiteral("NoMed")})
        .text(150, {QStringLiteral("NomMed")})
        .text(20, {QStringLiteral("CodeCIP")})
        .datetime({QStringLiteral("DateDebut"), QStringLiteral("DateFin")})
        .integer({QStringLiteral("Posologie")})
        .memo({QStringLiteral("CommentaireAuBesoin")})
        .floating(serie(QStringLiteral("QTE"), 1, 8))
        .yesno({QStringLiteral("AUBESOIN"), QStringLiteral("HORSPILULIER")})
        .text(50, {QStringLiteral("NumeroLot")})
        .datetime({QStringLiteral("DatePeremption")})
        .yesno(serie(QStringLiteral("D"), 1, 31, 2))
        .text(50, {QStringLiteral("Remarque"), QStringLiteral("NoChambre")})
        .yesno({QStringLiteral("NONRENOUVELABLE")})
        .integer({QStringLiteral("Ordre"), QStringLiteral("CODAGEPRESCRIPTION")})
        .datetime(serie(QStringLiteral("HEUREDIV"), 1, 4))
        .floating(serie(QStringLiteral("QTEDIV"), 1, 4))
        .integer({QStringLiteral("IDOSIRIS"), QStringLiteral("FREQUENCEJOUR")})
        .text(255, {QStringLiteral("MEDECIN")})
        .smallint({QStringLiteral("INDEXDEBUT")})
        .text(255, {QStringLiteral("DIRECTIVE")})
        .yesno({QStringLiteral("APILER")})
        .datetime({QStringLiteral("DATEVERIFICATION"), QStringLiteral("DATERENOUVELLE")})
        .yesno({QStringLiteral("MANUEL")})
        .text(50, serie(QStringLiteral("NOLOT"), 1, 4))
        .datetime(serie(QStringLiteral("DLU"), 1, 4))
        .integer({QStringLiteral("NBBOITE")})
        .text(255, serie(QStringLiteral("SERIAL"), 1, 5))
        .index({QStringLiteral("NoPatient")});

    // The one row of dossier identity and options.
    s.table(QStringLiteral("T_MISC"))
        .counter(QStringLiteral("NOMISC"))
        .text(50, {QStringLiteral("ResType"), QStringLiteral("ResNom"), QStringLiteral("ResContact"),
                   QStringLiteral("ResTel"), QStringLiteral("ResFax"), QStringLiteral("ResEmail"),
                   QStringLiteral("ResFiness")})
        .memo({QStringLiteral("ResAdresse"), QStringLiteral("ADRESSEPHARMACIE"), QStringLiteral("CHAINENETSOINS")})
        .integer({QStringLiteral("SENSTRANSFERT"), QStringLiteral("METHODETRANSFERT"), QStringLiteral("PROXYPORT"),
                  QStringLiteral("TYPEEXPORT"), QStringLiteral("COULEURDOSSIER"), QStringLiteral("DELAIALERTEOUBLI"),
                  QStringLiteral("SVGNOMMAGE"), QStringLiteral("ENCHAINEMENT"), QStringLiteral("LOGOALVEOLE"),
                  QStringLiteral("LOGOENTETE")})
        .integer(QStringList{QStringLiteral("PPLIBOBS1"), QStringLiteral("PPLIBOBS2")}
                 + serie(QStringLiteral("PPLIBZ"), 1, 7)
                 + QStringList{QStringLiteral("PPLIBALVEOLE"), QStringLiteral("PPPHOTOTETE"),
                               QStringLiteral("PPPHOTOALVEOLE"), QStringLiteral("PPALVEOLEZ1"),
                               QStringLiteral("PPALVEOLEZ2")})
        .text(100, {QStringLiteral("SOURCE"), QStringLiteral("DESTINATION"), QStringLiteral("EMAILENVOI"),
                    QStringLiteral("EMAILRECEPTION"), QStringLiteral("SERVEURFTP"), QStringLiteral("DOSSIERFTP"),
                    QStringLiteral("DOSSIEREXPORT")})
        .text(50, {QStringLiteral("SERVEURSMTP"), QStringLiteral("USERNAMESMTP"), QStringLiteral("PSWSMTP"),
                   QStringLiteral("IDENTIFIANTFTP"), QStringLiteral("PSWFTP"), QStringLiteral("PROXYHOST"),
                   QStringLiteral("PROXYPSW"), QStringLiteral("NOMEXPORT")})
        .text(255, {QStringLiteral("LOGODOSSIER"), QStringLiteral("IDDOSSIER"), QStringLiteral("PHARMACIE"),
                    QStringLiteral("ROBOTFTP"), QStringLiteral("ROBOTIDFTP"), QStringLiteral("TOBOTPSWFTP"),
                    QStringLiteral("VERSIONBDD"), QStringLiteral("TITRE1AVK"), QStringLiteral("TITRE2AVK"),
                    QStringLiteral("IDPHARMACIE"), QStringLiteral("DOSSIERPHOTO")})
        .text(20, {QStringLiteral("ACCREDITATION")})
        .yesno({QStringLiteral("COMPRESSE"), QStringLiteral("DECOMPRESSE"), QStringLiteral("AVECCLIENTMESSAGERIE"),
                QStringLiteral("TRANSFERTPREALABLE"), QStringLiteral("INVSERNOMETETS"), QStringLiteral("PASDEUSER"),
                QStringLiteral("IMPRIMERNOMPHARMACIE"), QStringLiteral("COMPTAGELITERAL"),
                QStringLiteral("IMPRESSIONNB"), QStringLiteral("IMPRIMERCHAMBRESERVICE"),
                QStringLiteral("IMPRIMERDATEPREPARATION"), QStringLiteral("IMPRIMERNAISSANCESEXE"),
                QStringLiteral("IMPRIMERPILULIERVIDE"), QStringLiteral("SUIVIPRISEMEDOC"),
                QStringLiteral("COMPTAGE3QUARTS"), QStringLiteral("NEPASTESTERFINORDO"),
                QStringLiteral("NEPASTESTEROUBLI"), QStringLiteral("SVGDEMANDECONFIRMATION"),
                QStringLiteral("SVGNEPASDEMANDER"), QStringLiteral("PASMAJBCB"), QStringLiteral("RAPPORTSANSLOT"),
                QStringLiteral("EXPORTPDFACTIF")})
        .datetime({QStringLiteral("DATEDERNIERESAUVEGARDE"), QStringLiteral("DATEBCB")});

    // Work table refilled by each print run.
    s.table(QStringLiteral("T_PRINT"))
        .counter(QStringLiteral("NOPRINT"))
        .integer({QStringLiteral("NUMERO")})
        .datetime({QStringLiteral("DATEETIQ")})
        .text(50, QStringList{QStringLiteral("TITRE")} + serie(QStringLiteral("OBS"), 1, 5)
                      + QStringList{QStringLiteral("FILTRE")})
        .text(255, serie(QStringLiteral("OBS"), 6, 8))
        .floating(serie(QStringLiteral("NBCACHET"), 1, 8))
        // Compartment texts: a memo, so that a patient with many lines at one
        // dose time never loses the end of them.
        .memo(serie(QStringLiteral("DETAIL"), 1, 8))
        .floating(serie(QStringLiteral("NBMANUEL"), 1, 8));

    // Drug lines of a T_PRINT row.
    s.table(QStringLiteral("T_DETAILPRINT"))
        .counter(QStringLiteral("NODETAILPRINT"))
        .integer({QStringLiteral("NOPRINT")})
        .text(100, {QStringLiteral("LIBELLE")})
        .yesno({QStringLiteral("HORSPIL"), QStringLiteral("AUBESOIN")})
        .integer({QStringLiteral("NODISTRI")})
        .yesno({QStringLiteral("VALIDE")})
        .floating({QStringLiteral("QTE")})
        .integer({QStringLiteral("NOPAGE")})
        .yesno({QStringLiteral("MANUEL")})
        .index({QStringLiteral("NOPRINT")});

    // One row per printed or exported patient and period.
    s.table(QStringLiteral("T_HISTOIMPRESSION"))
        .counter(QStringLiteral("NOIMPRESSION"))
        .text(100, {QStringLiteral("NOMPATIENT")})
        .datetime({QStringLiteral("DATESEMAINIER"), QStringLiteral("DATEIMPRESSION")})
        .integer({QStringLiteral("NOPATIENT")})
        .yesno({QStringLiteral("MENSUEL")})
        .text(50, {QStringLiteral("PSEUDO")})
        .yesno({QStringLiteral("EXPORT")})
        .integer({QStringLiteral("NBJOUR")})
        .index({QStringLiteral("NOPATIENT")});

    // Audit trail.
    s.table(QStringLiteral("T_trace"))
        .counter(QStringLiteral("NOEVEN"))
        .datetime({QStringLiteral("DATEEVEN")})
        .text(255, {QStringLiteral("LIBELLE"), QStringLiteral("NOMUTIL")})
        .index({QStringLiteral("DATEEVEN")});

    // RemplitBaseVide adds one row here, with Pseudo ADMIN and an empty MotDePasse.
    s.table(QStringLiteral("T_USER"))
        .counter(QStringLiteral("NOUSER"))
        .text(50, {QStringLiteral("Pseudo")})
        .text(128, {QStringLiteral("MotDePasse")})   // salted digest of the password in capitals
        .text(50, {QStringLiteral("Statut")});

    // Sticky notes of the main window.
    s.table(QStringLiteral("T_bulle"))
        .counter(QStringLiteral("NOBULLE"))
        .integer({QStringLiteral("NOUTILISATEUR")})
        .datetime({QStringLiteral("DATEBULLE")})
        .text(255, {QStringLiteral("TITRE")})
        .memo({QStringLiteral("TEXTEBULLE")})
        .integer({QStringLiteral("COULEUR")})
        .smallint({QStringLiteral("MEDICAL")})
        .integer({QStringLiteral("X"), QStringLiteral("Y"), QStringLiteral("WIDTH"), QStringLiteral("HEIGHT")})
        .text(255, {QStringLiteral("NOMCREATEUR")});

    // Its counter carries the same NOSERVICE name as the integer column of T_PATIENT, which also
    // keeps a text Service column of its own.
    s.table(QStringLiteral("T_SERVICE"))
        .counter(QStringLiteral("NOSERVICE"))
        .text(50, {QStringLiteral("LIBELLESERVICE")});

    // Work table of distributed drugs.
    s.table(QStringLiteral("T_LISTEMEDOC"))
        .counter(QStringLiteral("NOLISTE"))
        .text(255, {QStringLiteral("CODECIP"), QStringLiteral("LIBELLE"), QStringLiteral("ASPECT")})
        .memo({QStringLiteral("DETAILPATIENT")});

    // Drug-code replacements applied by the import.
    s.table(QStringLiteral("T_correspondance"))
        .counter(QStringLiteral("NOCORRESPONDANCE"))
        .text(20, {QStringLiteral("CIPORIGINE"), QStringLiteral("CIPDESTINATION")});

    // Study events.
    s.table(QStringLiteral("T_EVENEMENT"))
        .counter(QStringLiteral("NOEVEN"))
        .datetime({QStringLiteral("DATEEVEN")})
        .integer({QStringLiteral("NOPATIENT"), QStringLiteral("TYPEEVEN")})
        .text(255, {QStringLiteral("NOTES"), QStringLiteral("LIBELLETYPE")});

    // Intake follow-up of study patients.
    s.table(QStringLiteral("T_SUIVI"))
        .counter(QStringLiteral("NOSUIVI"))
        .integer({QStringLiteral("NOPATIENT"), QStringLiteral("NOPRESCRIP")})
        .text(255, {QStringLiteral("CODECIP")})
        .datetime({QStringLiteral("DATESUIVI")})
        .integer(serie(QStringLiteral("P"), 1, 8))
        .integer({QStringLiteral("NOCLIENT")})
        .text(255, {QStringLiteral("NOMCLIENT")})
        .memo({QStringLiteral("ACTION")})
        .integer({QStringLiteral("AVANCEMENT")})
        .text(255, {QStringLiteral("CODEUTIL")});

    // One row per study patient.
    s.table(QStringLiteral("T_ETUDEPATIENT"))
        .counter(QStringLiteral("NOETUDEPATIENT"))
        .integer({QStringLiteral("NOETUDE"), QStringLiteral("NOPATIENT"), QStringLiteral("P2DUREE"),
                  QStringLiteral("P1HOSPIT"), QStringLiteral("P1MEDECIN"), QStringLiteral("P1INDESIRABLE"),
                  QStringLiteral("P1Q1"), QStringLiteral("P2Q1"), QStringLiteral("P2Q2"), QStringLiteral("P2Q3"),
                  QStringLiteral("P1APRENDRE"), QStringLiteral("P1PRIS"), QStringLiteral("MOR1Q8"),
                  QStringLiteral("MOR2Q8"), QStringLiteral("SATISFACTION")})
        .integer(serie(QStringLiteral("S"), 1, 16, 2, QStringLiteral("LIVR")))
        .text(255, {QStringLiteral("NOMPATIENT"), QStringLiteral("NOMIDEL"), QStringLiteral("REMARQUE"),
                    QStringLiteral("NOMIDE")})
        .text(255, serie(QStringLiteral("S"), 1, 24, 0, QStringLiteral("AVIS")))
        .datetime({QStringLiteral("P1DATEDEBUT"), QStringLiteral("P2DATEDEBUT")})
        .datetime(serie(QStringLiteral("S"), 1, 16, 2, QStringLiteral("DATE")))
        .yesno({QStringLiteral("P1IDEL"), QStringLiteral("P2IDEL"), QStringLiteral("P175"),
                QStringLiteral("P1CHRONIQUE"), QStringLiteral("P1COGNITIF"), QStringLiteral("P1DOMICILE"),
                QStringLiteral("P1OBSERVANT"), QStringLiteral("SUIVIPARIDE")})
        .yesno(serie(QStringLiteral("MOR1Q"), 1, 7) + serie(QStringLiteral("MOR2Q"), 1, 7))
        .floating({QStringLiteral("MOR1SCORE"), QStringLiteral("MOR2SCORE")})
        .memo({QStringLiteral("P1OBS"), QStringLiteral("P2OBS")});

    // Legacy: the former copy of the drug reference table inside the dossier.
    s.table(QStringLiteral("T_AFFSAPS"))
        .counter(QStringLiteral("NOMEDOC"))
        .text(10, {QStringLiteral("CODECIP")})
        .text(20, {QStringLiteral("CODECIS"), QStringLiteral("CODECIP13"), QStringLiteral("CIP13REMPLACE")})
        .text(100, {QStringLiteral("LIBELLEMEDOC"), QStringLiteral("CONDITIONNEMENT")})
        .text(50, {QStringLiteral("GALENIQUE"), QStringLiteral("VOIE")})
        .yesno({QStringLiteral("ARCHIVE"), QStringLiteral("HORSPILULIER"), QStringLiteral("PERSO"),
                QStringLiteral("AVK"), QStringLiteral("CONTRACEPTIF"), QStringLiteral("FAVORIS")})
        .text(255, {QStringLiteral("COMMENTAIRE"), QStringLiteral("PHOTO"), QStringLiteral("FORME"),
                    QStringLiteral("CODECLASSE"), QStringLiteral("CODECLASSEATC")})
        .integer({QStringLiteral("NOCOULEUR"), QStringLiteral("NOFORME")})
        .longbinary({QStringLiteral("SURPRISE180")})
        .memo({QStringLiteral("ASPECT")})
        .floating({QStringLiteral("QTECOND")});

    // Legacy drug table.
    s.table(QStringLiteral("T_MEDICAMENT"))
        .counter(QStringLiteral("NOMED"))
        .text(100, {QStringLiteral("NomMedicament")})
        .text(20, {QStringLiteral("CodeCIP")})
        .integer({QStringLiteral("MedNoColor"), QStringLiteral("MedNoForme")})
        .yesno({QStringLiteral("HorsPilulier")});

    // Legacy per-drug overrides, read by the drug-base migration.
    s.table(QStringLiteral("T_affsupplement"))
        .counter(QStringLiteral("NOSUPPLEMENT"))
        .text(255, {QStringLiteral("CODECIP"), QStringLiteral("CODECIP13"), QStringLiteral("LIBELLESUBSTITUTION"),
                    QStringLiteral("COMPLEMENT")})
        .yesno({QStringLiteral("HPSUPP"), QStringLiteral("FAVORIS")});

    // Returned by value; SchemaDossier keeps the result in its static.
    return s;
}

} // namespace

const db::Schema &SchemaDossier()
{
    // Function-local static: C++ initialises it once even if first calls race, and every caller
    // shares the same object afterwards.
    static const db::Schema schema = construit();
    return schema;
}

const QStringList &TablesSondees()
{
    // Fifteen tables, spelled with the declaration's own case (T_bulle, T_trace);
    // T_correspondance, T_AFFSAPS, T_MEDICAMENT and T_affsupplement are left out. The list is
    // built once and returned by reference.
    static const QStringList tables{
        QStringLiteral("T_MISC"),          QStringLiteral("T_ORDONNANCE"),      QStringLiteral("T_PATIENT"),
        QStringLiteral("T_PRESCRIPTION"),  QStringLiteral("T_USER"),            QStringLiteral("T_SERVICE"),
        QStringLiteral("T_bulle"),         QStringLiteral("T_HISTOIMPRESSION"), QStringLiteral("T_LISTEMEDOC"),
        QStringLiteral("T_PRINT"),         QStringLiteral("T_DETAILPRINT"),     QStringLiteral("T_ETUDEPATIENT"),
        QStringLiteral("T_EVENEMENT"),     QStringLiteral("T_SUIVI"),           QStringLiteral("T_trace"),
    };
    return tables;
}

// Inserts the first T_MISC row, with only VERSIONBDD given, and the administrator row of T_USER in
// one transaction of its own: if either insert throws, the commit is not reached.
void RemplitBaseVide(db::Connection &c)
{
    db::Transaction t(c);
    // The dossier's data are at the level of the current drug base version.
    c.exec(QStringLiteral("INSERT INTO T_MISC (VERSIONBDD) VALUES (:v)"), {QStringLiteral("180")});
    // The administrator, without password until the pharmacy gives one.
    c.exec(QStringLiteral("INSERT INTO T_USER (Pseudo, MotDePasse, Statut) VALUES (:p, :m, :s)"),
           {QStringLiteral("ADMIN"), QStringLiteral(""), QStringLiteral("2")});
    t.commit();
}

// Works on the temporary path until the final rename; the connection lives in the inner block so
// it is closed before the file is moved.
void EcritBaseVide(const QString &chemin)
{
    // Written beside its final name, then renamed: a half-written template never takes its place.
    const QString provisoire = chemin + QStringLiteral(".tmp");
    // Deletes a temporary file left by an earlier run, so the new base is not created over it.
    QFile::remove(provisoire);
    {
        db::Connection c;
        // Only the temporary path is opened in Create mode; the final path is not opened here.
        c.open(provisoire, db::Connection::Mode::Create);
        // The tables must exist before RemplitBaseVide inserts into T_MISC and T_USER; swapping
        // these two calls would insert into tables not yet created.
        db::createSchema(c, SchemaDossier());
        RemplitBaseVide(c);
        // One plain file, without journal beside it.
        c.scalar(QStringLiteral("PRAGMA journal_mode = DELETE"));
        // In SQLite, VACUUM must run outside any open transaction, and RemplitBaseVide's has
        // already been committed at this point.
        c.exec(QStringLiteral("VACUUM"));
        c.close();
    }
    // QFile::rename refuses to replace an existing file, hence the removal; on failure the
    // temporary copy is deleted and a DbError of kind Other names the path.
    QFile::remove(chemin);
    if (!QFile::rename(provisoire, chemin)) {
        QFile::remove(provisoire);
        throw db::DbError(db::DbError::Kind::Other, QStringLiteral("Impossible d'écrire le fichier « %1 ».").arg(chemin));
    }
}

// The checks run in a fixed order: a missing path throws FileMissing, a zero-byte file throws
// NotADatabase, and then the file is opened for reading and must hold T_MISC, T_PATIENT and
// T_PRESCRIPTION.
void VerifieDossier(const QString &chemin)
{
    const QFileInfo f(chemin);
    // Both NotADatabase throws share this refusal text; the table check adds a detail that names
    // the missing table.
    const QString refus = QStringLiteral("Le fichier « %1 » n'est pas un dossier Velmaquorin : il n'a été ni ouvert "
                                         "ni modifié.")
                              .arg(chemin);
    // A directory at the path also fails isFile and is reported as not found.
    if (!f.isFile())
        throw db::DbError(db::DbError::Kind::FileMissing, QStringLiteral("Le fichier « %1 » est introuvable.").arg(chemin));
    // An empty file would be taken by SQLite for an empty database.
    if (f.size() == 0)
        throw db::DbError(db::DbError::Kind::NotADatabase, refus);
    db::Connection c;
    // Opened with openForReading, not with the Create mode EcritBaseVide uses.
    db::openForReading(c, chemin);
    // Looks each name up in sqlite_master with COLLATE NOCASE, so a table named t_misc also
    // passes; the first table with a zero count ends the check with a throw.
    for (const QString &table : {QStringLiteral("T_MISC"), QStringLiteral("T_PATIENT"), QStringLiteral("T_PRESCRIPTION")})
        if (c.scalar(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = :t "
                                    "COLLATE NOCASE"),
                     {table})
                .toInt() == 0)
            throw db::DbError(db::DbError::Kind::NotADatabase, refus, QStringLiteral("table %1 absente").arg(table));
}
