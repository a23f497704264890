/*
 * Owns the dossier connection and its shared cursors, and runs the dossier's life cycle around
 * them. The constructor binds every cursor to ADOConnection1, names their tables and sets the
 * default hooks: upgrade, restore of a damaged dossier, and stop. Ouvre_BaseSQL creates a missing
 * dossier from the template, then loops over OuvreEtMetANiveau, which calls Sonde to check the
 * file and open the cursors. Each failure that cannot be mended ends in SequenceArret. The windows
 * share the cursors, so Ferme_baseSQL must close them all before the connection closes or another
 * dossier opens. AjoutTrace reuses QTrace, closing it after each line.
 */
#include "data/datamodule1.h"

#include "data/dossierschema.h"
#include "data/tablesposte.h"
#include "data/fichiers.h"
#include "data/globals.h"
#include "data/miseaniveau.h"
#include "data/dosetexts.h"
#include "data/preferences.h"
#include "data/routines.h"
#include "platform/db/databasefile.h"
#include "platform/rtl/datetime.h"
#include "platform/ui/prompts.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace {
const QString kModele = QStringLiteral("Basevide.mdb");
const QString kMarqueBelge = QStringLiteral("BaseBelgique.mdb");
} // namespace

TDatamodule1::TDatamodule1()
{
    // The cursors are connected before any table or query is set. Curseurs is also the list
    // Ferme_baseSQL closes, so a new cursor must be added there to be both connected and closed.
    for (db::Dataset *d : Curseurs())
        d->setConnection(&ADOConnection1);
    ADOmisc.setTable(QStringLiteral("T_MISC"));
    ADOpatient.setTable(QStringLiteral("T_PATIENT"));
    ADOordo.setTable(QStringLiteral("T_ORDONNANCE"));
    ADOprescription.setTable(QStringLiteral("T_PRESCRIPTION"));
    ADOuser.setTable(QStringLiteral("T_USER"));
    ADOservice.setTable(QStringLiteral("T_SERVICE"));
    ADObulle.setTable(QStringLiteral("T_bulle"));
    ADOHistoImpression.setTable(QStringLiteral("T_HISTOIMPRESSION"));
    ADOprint.setTable(QStringLiteral("T_PRINT"));
    ADODetailPrint.setTable(QStringLiteral("T_DETAILPRINT"));
    ADOListePresc.setTable(QStringLiteral("T_LISTEMEDOC"));
    Adolocetudepatient.setTable(QStringLiteral("T_ETUDEPATIENT"));
    ADOlocEve.setTable(QStringLiteral("T_EVENEMENT"));
    ADOlocSuivi.setTable(QStringLiteral("T_SUIVI"));
    ADOOldmedicament.setTable(QStringLiteral("T_MEDICAMENT"));
    ADOOldMedoc.setTable(QStringLiteral("T_AFFSAPS"));
    QTrace.setSql(QStringLiteral("Select * From T_trace\nWhere DateEven >= :d1\nand dateEven <= :d2\norder by dateeven desc"));
    // The upgrade hook wraps MiseANiveauBase; a test or caller may replace or unset it before
    // opening.
    MiseANiveau = [](const QString &modele, const QString &base) { return MiseANiveauBase(modele, base); };
    // The global restore is copied at construction, so setting RestitutionDossierEndommage later
    // does not reach this instance.
    Restitution = RestitutionDossierEndommage;
    ArretProgramme = [] {
        // Without an application object, stopping does nothing and the caller's false return is
        // the only signal.
        if (QCoreApplication::instance())
            QCoreApplication::exit(1);
    };
    DataModuleCreate();
}

TDatamodule1::~TDatamodule1()
{
    Ferme_baseSQL();
}

std::vector<db::Dataset *> TDatamodule1::Curseurs()
{
    return {&ADOmisc, &ADOpatient, &ADOordo, &ADOprescription, &ADOuser, &ADOservice, &ADObulle,
            &ADOHistoImpression, &ADOprint, &ADODetailPrint, &ADOListePresc, &Adolocetudepatient, &ADOlocEve,
            &ADOlocSuivi, &ADOOldmedicament, &ADOOldMedoc, &Qsql, &QTrace};
}

void TDatamodule1::DataModuleCreate()
{
    QString rep = QDir::currentPath();
    // Only one trailing separator is removed. For example, a current folder of "C:/" is recorded
    // as "C:", so later joins add exactly one separator.
    if (rep.endsWith(QLatin1Char('/')) || rep.endsWith(QLatin1Char('\\')))
        rep.chop(1);
    RepApplication = rep;
    // The Belgian mode depends only on the marker file being present; its content is not read.
    BaseBelgique = FichierPresent(RepApplication, kMarqueBelge);
}

QString TDatamodule1::CheminModele()
{
    // RepApplication must already be set by DataModuleCreate; otherwise the template is looked for
    // from an empty folder.
    return TrouveFichier(RepApplication, kModele);
}

void TDatamodule1::SequenceArret()
{
    // The next start asks for a dossier instead of reopening this one.
    ouvredernierdossier = false;
    AncienDossier.clear();
    // The settings are written before the stop, so the cleared last-dossier choice is saved even
    // though the event loop is left next.
    EcritPreferences(Reglages);
    if (ArretProgramme)
        ArretProgramme();
}


bool TDatamodule1::Ouvre_BaseSQL()
{
    // Closing first ensures no cursor keeps rows of the dossier opened before.
    Ferme_baseSQL();
    const QString chemin = CheminBase;

    // Only a missing file leads to creation; an existing file is never overwritten by the
    // template.
    if (!QFileInfo::exists(chemin)) {
        if (!ui::prompts().yesNo(QStringLiteral("Voulez vous créer la base") + chemin + QStringLiteral(" ?"))) {
            ui::prompts().error(QStringLiteral("Impossible de continuer, la base n'est pas lisible"));
            SequenceArret();
            return false;
        }
        // Journal files left beside a deleted dossier of that name belong to
        // it: SQLite would play them into the new one. The copy is written
        // whole under a temporary name, then renamed: a failed copy leaves no
        // partial dossier behind.
        if (!db::removeJournalFiles(chemin) || !CopieFichier(CheminModele(), chemin) || !RetireLectureSeule(chemin)) {
            ui::prompts().error(QStringLiteral("Impossible d'initialiser la base, fonctionnement impossible"));
            SequenceArret();
            return false;
        }
    }

    // The loop runs again only after a retry on a locked dossier or a successful restore; every
    // other issue breaks out to the stop sequence.
    for (;;) {
        // OuvreEtMetANiveau takes three steps: open and check, close, and the optional upgrade. An
        // unset MiseANiveau is passed as an empty function, so no upgrade is tried.
        const OuvertureBase r = OuvreEtMetANiveau(
            [&] {
                // Only a dossier is opened for writing, and so upgraded.
                VerifieDossier(chemin);
                ADOConnection1.open(chemin);
                // A damaged page would end the reading of a cursor early: no
                // window may list a part of the treatments as if it were all.
                const QStringList defauts = db::checkIntegrity(ADOConnection1, false);
                // The faults are joined with " ; " into the error's detail, and the kind Damaged
                // marks the opening as a damaged dossier rather than an unreadable one.
                if (!defauts.isEmpty())
                    throw db::DbError(db::DbError::Kind::Damaged, QStringLiteral("dossier endommagé"),
                                      defauts.join(QStringLiteral(" ; ")));
                return Sonde();
            },
            [&] { Ferme_baseSQL(); },
            MiseANiveau ? std::function<bool()>([&] { return MiseANiveau(CheminModele(), chemin); })
                        : std::function<bool()>());
        switch (r.issue) {
        case OuvertureBase::Issue::Ouverte:
            return true;
        case OuvertureBase::Issue::Verrouillee:
            if (ui::prompts().yesNo(
                    QStringLiteral("Le dossier « %1 » est en cours d'utilisation sur un autre poste de la pharmacie, qui "
                                   "y enregistre des données. Voulez vous réessayer ?")
                        .arg(chemin)))
                continue;
            break;
        case OuvertureBase::Issue::LectureSeule:
            ui::prompts().error(
                QStringLiteral("Le dossier « %1 » est en lecture seule (support protégé en écriture, ou droits "
                               "insuffisants sur le fichier ou sur son dossier) : il ne peut pas être ouvert pour y "
                               "travailler. Copiez-le dans un dossier modifiable pour l'ouvrir.")
                    .arg(chemin));
            break;
        case OuvertureBase::Issue::Endommagee:
            // Thanks to the && short-circuit, Restitution runs only after a yes. An unset hook, a
            // no or a restore that fails all fall through to the stop.
            if (ui::prompts().yesNo(
                    QStringLiteral("Le dossier « %1 » est endommagé : une partie de ses données ne peut plus être lue. "
                                   "Il n'est pas ouvert, pour que personne ne travaille sur des traitements "
                                   "incomplets. Voulez vous le remplacer par une sauvegarde ? (le dossier endommagé "
                                   "est gardé en copie)")
                        .arg(chemin)) &&
                Restitution && Restitution())
                continue;
            break;
        case OuvertureBase::Issue::Illisible:
            ui::prompts().error(r.detail);
            break;
        case OuvertureBase::Issue::MiseANiveauEchouee:
            // The detail is added after " : " only when there is one, so an empty detail leaves
            // the sentence closed.
            ui::prompts().error(QStringLiteral("La mise à niveau de la base « %1 » a échoué%2. La base reste fermée.")
                                    .arg(chemin, r.detail.isEmpty() ? QString() : QStringLiteral(" : ") + r.detail));
            break;
        case OuvertureBase::Issue::NonConforme:
            ui::prompts().error(
                QStringLiteral("La base « %1 » ne peut pas être ouverte%2 : %3. La base reste fermée.")
                    .arg(chemin, r.misANiveau ? QStringLiteral(", même après sa mise à niveau") : QString(), r.detail));
            break;
        }
        SequenceArret();
        return false;
    }
}

QString TDatamodule1::Sonde()
{
    // Every table the shared cursors read must hold its declared columns with
    // their types; T_PRINT.DETAIL1 must also have its full width.
    for (const db::Difference &d : db::compare(ADOConnection1, SchemaDossier(), TablesSondees())) {
        // For example, T_PRINT.DETAIL1 declared wider than in the file fails the check, while the
        // same width gap on any other column is ignored.
        const bool largeurExigee = d.table == QStringLiteral("T_PRINT") && d.expected.name == QStringLiteral("DETAIL1");
        if (d.kind != db::Difference::Kind::OtherWidth || largeurExigee)
            return d.text();
    }
    // The cursors that stay open while the dossier is open.
    for (db::Dataset *d : {&ADOmisc, &ADOordo, &ADOpatient, &ADOprescription, &ADOuser, &ADOservice, &ADObulle})
        d->Open();
    // The others are only read once: their rows are loaded by the windows that use them.
    for (const QString &t : {QStringLiteral("T_HISTOIMPRESSION"), QStringLiteral("T_LISTEMEDOC"),
                             QStringLiteral("T_PRINT"), QStringLiteral("T_DETAILPRINT"),
                             QStringLiteral("T_ETUDEPATIENT"), QStringLiteral("T_EVENEMENT"),
                             QStringLiteral("T_SUIVI"), QStringLiteral("T_trace")})
        ADOConnection1.exec(QStringLiteral("SELECT * FROM %1 LIMIT 0").arg(db::quoteName(t)));
    TablesDuPoste(ADOConnection1);
    // An empty text tells OuvreEtMetANiveau that the file matches and the opening succeeded.
    return QString();
}

void TDatamodule1::Ferme_baseSQL()
{
    // Every cursor of the module is closed: none may keep the rows of a
    // dossier that is no longer open.
    for (db::Dataset *d : Curseurs())
        d->Close();
    ADOConnection1.close();
}

void TDatamodule1::RouvrePatients()
{
    // The cursor is closed before the filter is dropped, so Open loads every row from the file
    // again, not the cached set.
    ADOpatient.Close();
    ADOpatient.setFiltered(false);
    ADOpatient.Open();
}

void TDatamodule1::AjoutTrace(const QString &Libelle)
{
    QString texte = Libelle.left(255);
    // Cutting at 255 UTF-16 units can split a character in two. If the 255th unit is the first
    // half of a pair, it is dropped and 254 units are kept, so no broken character is stored.
    if (texte.size() == 255 && texte.back().isHighSurrogate())
        texte.chop(1);
    QTrace.Close();
    // QTrace must be open to append. Both bounds get the same value, so it loads only the rows at
    // that single date before the new line is added.
    QTrace.setParam(QStringLiteral("d1"), rtl::Date());
    QTrace.setParam(QStringLiteral("d2"), rtl::Date());
    QTrace.Open();
    try {
        QTrace.Append();
        QTrace.FieldByName(QStringLiteral("DATEEVEN")).setValue(rtl::Now());
        QTrace.FieldByName(QStringLiteral("LIBELLE")).setValue(texte);
        QTrace.FieldByName(QStringLiteral("NOMUTIL")).setValue(UtilisateurCourant);
        QTrace.Post();
    } catch (...) {
        // The pending row is cancelled and the cursor closed, so no half-written line stays in
        // QTrace for the next call. The error is then rethrown.
        QTrace.Cancel();
        QTrace.Close();
        throw;
    }
    QTrace.Close();
}

float TDatamodule1::CompteCachet(float ValeurCC)
{
    // The counting switches of the dossier's options row; both off when the
    // dossier is not open.
    bool litteral = false, troisQuarts = false;
    if (ADOmisc.Active() && !ADOmisc.IsEmpty()) {
        litteral = ADOmisc.FieldByName(QStringLiteral("COMPTAGELITERAL")).asBoolean();
        troisQuarts = ADOmisc.FieldByName(QStringLiteral("COMPTAGE3QUARTS")).asBoolean();
    }
    // The :: prefix calls the free function with the same name, not this member again.
    return ::CompteCachet(ValeurCC, litteral, troisQuarts);
}
