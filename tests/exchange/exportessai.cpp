/*
 * Builds the export test bench: BancExport fills the dossier with settings and with two patients'
 * prescription lines, each of a kind the exports must handle, and points the export folder at a
 * private directory. When the bench is destroyed, every file left in that folder is checked
 * against the record layout of the export type stored in T_MISC. RecordsEnDefaut holds that layout
 * rule: type 0 means 30 comma-separated fields, type 1 means 17 semicolon-separated fields, and
 * the file must end in CR LF. LitExport applies the same check when a test reads an export back.
 * Historique lists T_HISTOIMPRESSION as text.
 */
#include "exportessai.h"

#include "data/bcb.h"
#include "fixtures/dossiers.h"
#include "platform/db/connection.h"
#include "platform/db/dataset.h"
#include "platform/rtl/cp1252.h"
#include "platform/rtl/format.h"

#include <QDir>
#include <QFile>
#include <QTest>

namespace exportessai {

using essai::Ligne;

BancExport::BancExport()
{
    // Codes in T_BCB are stored scrambled, so both the new CIS code and the CIP in the filter go
    // through EncodeBcb.
    dib = banc.app->ouvreBaseDib();
    // PREVISCAN and the drug without class share a CIS code: PREVISCAN comes first by label.
    for (const QString &cip : {QStringLiteral("3098145"), QStringLiteral("3000011")})
        dib->ADOMyConnection.exec(QStringLiteral("update T_BCB set CODECIS = ? where CODECIP = ?"),
                                  {EncodeBcb(kCis), EncodeBcb(cip)});

    // The settings hold commas and a semicolon, which are the separators of the two formats. A
    // value copied into a record unchanged would change its field count, and the destructor's
    // check would fail.
    essai::Reglage(dm(), QStringLiteral("RESNOM"), QStringLiteral("EHPAD Les Tilleuls, aile nord"));
    essai::Reglage(dm(), QStringLiteral("ACCREDITATION"), QStringLiteral("AC,2024"));
    essai::Reglage(dm(), QStringLiteral("IDDOSSIER"), QStringLiteral("EHP;01"));
    essai::Reglage(dm(), QStringLiteral("DOSSIEREXPORT"), sortie.path());
    essai::Reglage(dm(), QStringLiteral("NOMEXPORT"), QStringLiteral("robot.txt"));

    patientA = banc.patient;
    // The comment holds CR LF, so a value copied raw into an export would split a record across
    // lines and fail the field count.
    dm().ADOConnection1.exec(QStringLiteral("update T_PATIENT set Commentaires = ?, SERVICE = 'Aile B', NumeroLit = '2', "
                                            "MEDECIN = 'Dr Martin' where NOPATIENT = ?"),
                             {QStringLiteral("Allergie: pénicilline, iode\r\nVoir le Dr"), patientA});
    const rtl::TDateTime janvier = rtl::encodeDate(2024, 1, 1);
    // Every line starts on 1 January 2024 unless the case overrides it; `qte` gives the eight
    // quantity slots.
    auto ligne = [&](const QString &nom, const QString &cip, std::array<double, 8> qte) {
        Ligne l;
        l.nom = nom;
        l.cip = cip;
        l.qte = qte;
        l.debut = janvier;
        return l;
    };
    Ligne epsilon = ligne(QStringLiteral("EPSILON SIROP"), QStringLiteral("3400931487166"), {});
    epsilon.aubesoin = true;
    essai::AjouteLigne(dm(), patientA, epsilon);                                          // 1
    Ligne iota = ligne(QStringLiteral("IOTA POMMADE"), QStringLiteral("3400930000115"), {});
    iota.horsPilulier = true;
    essai::AjouteLigne(dm(), patientA, iota);                                             // 2
    Ligne alpha = ligne(QStringLiteral("ALPHA 500, CPR"), QStringLiteral("3400931487166"), {1, 1, 1, 1, 1, 0, 0, 0});
    alpha.debut = Premier;
    alpha.fin = Dernier;
    alpha.indexDebut = 3;
    alpha.heures[0] = rtl::encodeTime(14, 0);
    // The remark carries both separators, like the settings above.
    alpha.remarque = QStringLiteral("Après repas; avec eau, bien");
    const int noAlpha = essai::AjouteLigne(dm(), patientA, alpha);                        // 3
    // DIRECTIVE is not a field of Ligne, so it is set afterwards on the row whose number
    // AjouteLigne returned.
    dm().ADOConnection1.exec(QStringLiteral("update T_PRESCRIPTION set DIRECTIVE = 'Matin et soir' where NOPRESCRIP = ?"),
                             {noAlpha});
    essai::AjouteLigne(dm(), patientA, ligne(QStringLiteral("BETA SACHET"), QStringLiteral("3327291"),
                                             {0.75, 0, 2.25, 0, 0, 0, 0, 0}));            // 4
    essai::AjouteLigne(dm(), patientA, ligne(QStringLiteral("DELTA GEL"), QStringLiteral("3400931487166"),
                                             {0.4, 999, 0, 0, 0, 0, 0, 0}));              // 5
    essai::AjouteLigne(dm(), patientA, ligne(QStringLiteral("GAMMA CPR"), kCis, {1.66, 0, 0, 0, 0, 0, 0, 0}));   // 6
    // Renewed on the 19th while the old line ran to the end of the month:
    // the archived line stops on the day written in it.
    Ligne ancienne = ligne(QStringLiteral("THETA CPR"), QStringLiteral("3400930981452"), {1, 0, 0, 0, 0, 0, 0, 0});
    ancienne.debut = rtl::encodeDate(2024, 3, 1);
    ancienne.fin = rtl::encodeDate(2024, 3, 31);
    ancienne.numeroOrdo = QStringLiteral("18/03/2024");
    essai::AjouteLigne(dm(), patientA, ancienne);                                          // 7
    Ligne nouvelle = ligne(QStringLiteral("THETA CPR"), QStringLiteral("3400930981452"), {1, 0, 0, 0, 0, 0, 0, 0});
    nouvelle.debut = rtl::encodeDate(2024, 3, 19);
    essai::AjouteLigne(dm(), patientA, nouvelle);                                          // 8
    essai::AjouteLigne(dm(), patientA, ligne(QStringLiteral("ZETA CPR"), QStringLiteral("3400930000"),
                                             {1, 0, 0, 0, 0, 0, 0, 0}));                  // 9
    essai::AjouteLigne(dm(), patientA, ligne(QStringLiteral("ETA CPR"), QStringLiteral("9999999"),
                                             {1, 0, 0, 0, 0, 0, 0, 0}));                  // 10
    // Set after all of patient A's lines are added, so every one of them carries this name.
    dm().ADOConnection1.exec(QStringLiteral("update T_PRESCRIPTION set NOMPATIENT = 'DURAND Jean' where NOPATIENT = ?"),
                             {patientA});

    patientB = essai::Patient(dm(), QStringLiteral("MARTIN"), QStringLiteral("Zoé"), QStringLiteral("3"));
    essai::AjouteLigne(dm(), patientB, ligne(QStringLiteral("OMEGA CPR"), QStringLiteral("3400933272913"),
                                             {2, 0, 0, 0, 0, 0, 0, 0}));                  // 11
}

BancExport::~BancExport()
{
    // A missing TYPEEXPORT counts as 0, so without that setting files are checked as type 0.
    const int type =
        dm().ADOConnection1.scalar(QStringLiteral("select coalesce(TYPEEXPORT, 0) from T_MISC")).toInt();
    const QDir dossier(sortie.path());
    // Every file the tests left in the export folder is checked, hidden ones included, and each
    // fault is reported through QTest.
    for (const QString &nom : dossier.entryList(QDir::Files | QDir::Hidden)) {
        QFile f(dossier.filePath(nom));
        // An unreadable file or an unknown type fails outright; only types 0 and 1 have a layout
        // that RecordsEnDefaut can check.
        const QString defaut = !f.open(QIODevice::ReadOnly) ? QStringLiteral("illisible")
            : type != 0 && type != 1                      ? QStringLiteral("écrit pour un format inconnu (%1)").arg(type)
                                                          : RecordsEnDefaut(f.readAll(), type);
        if (!defaut.isEmpty())
            QTest::qFail(qPrintable(nom + QStringLiteral(" : ") + defaut), __FILE__, __LINE__);
    }
    dib.reset();
}

std::vector<PatientCoche> BancExport::coches() const
{
    // The third entry names NOPATIENT 999, which no row of the bench has.
    return {{patientA, QStringLiteral("DURAND Jean (12)")},
            {patientB, QStringLiteral("MARTIN Zoé (3)")},
            {999, QStringLiteral("ABSENT Paul (7)")}};
}

ParametresExport BancExport::parametres(int type)
{
    // The type is stored first, so the ExportPresc built next reads the chosen format.
    essai::Reglage(dm(), QStringLiteral("TYPEEXPORT"), type);
    ExportPresc e(dm(), dib.get());
    return e.Parametres(Premier, Dernier);
}

QByteArray BancExport::Attendu(const QString &nom)
{
    QFile f(QStringLiteral(VELMA_SOURCE_DIR "/tests/exchange/donnees/") + nom);
    // A missing file gives "<absent>" rather than empty bytes, so an empty export cannot match it.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<absent>");
}

QString RecordsEnDefaut(const QByteArray &fichier, int type)
{
    // Any type other than 0 is checked with the type 1 layout.
    const QChar separateur = type == 0 ? QLatin1Char(',') : QLatin1Char(';');
    const int champs = type == 0 ? 30 : 17;
    QStringList defauts;
    // An empty file raises no complaint about its ending.
    if (!fichier.isEmpty() && !fichier.endsWith("\r\n"))
        defauts << QStringLiteral("la dernière ligne ne finit pas par CR LF");
    const QStringList lignes = rtl::fromCp1252Lines(fichier);
    for (qsizetype i = 0; i < lignes.size(); ++i) {
        // Fields are separators plus one: "a,b" gives 2, so a type 0 line needs exactly 29 commas.
        const qsizetype n = lignes[i].split(separateur).size();
        if (n != champs)
            defauts << QStringLiteral("ligne %1 : %2 champs au lieu de %3 : %4").arg(i + 1).arg(n).arg(champs).arg(lignes[i]);
    }
    return defauts.join(QLatin1Char('\n'));
}

QByteArray LitExport(const QString &chemin, int type)
{
    QFile f(chemin);
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray("<absent>");
    const QByteArray octets = f.readAll();
    const QString defaut = RecordsEnDefaut(octets, type);
    // A faulty layout is reported, but the bytes are still returned, so the caller's comparison
    // also runs.
    if (!defaut.isEmpty())
        QTest::qFail(qPrintable(QDir::toNativeSeparators(chemin) + QStringLiteral(" :\n") + defaut), __FILE__, __LINE__);
    return octets;
}

QStringList Historique(db::Connection &c)
{
    QStringList r;
    db::Dataset q(&c);
    // Rows come out in NOIMPRESSION order, one "|"-joined line each, with the week date printed as
    // dd/mm/yyyy.
    q.setSql(QStringLiteral("select NOMPATIENT, NOPATIENT, DATESEMAINIER, MENSUEL, EXPORT, PSEUDO, NBJOUR "
                            "from T_HISTOIMPRESSION order by NOIMPRESSION"));
    q.Open();
    for (q.First(); !q.Eof(); q.Next())
        r << QStringLiteral("%1|%2|%3|%4|%5|%6|%7")
                 .arg(q.FieldByName(QStringLiteral("NOMPATIENT")).asString())
                 .arg(q.FieldByName(QStringLiteral("NOPATIENT")).asInteger())
                 .arg(rtl::FormatDateTime(QStringLiteral("dd/mm/yyyy"),
                                          q.FieldByName(QStringLiteral("DATESEMAINIER")).asDateTime()))
                 .arg(q.FieldByName(QStringLiteral("MENSUEL")).asInteger())
                 .arg(q.FieldByName(QStringLiteral("EXPORT")).asInteger())
                 .arg(q.FieldByName(QStringLiteral("PSEUDO")).asString())
                 .arg(q.FieldByName(QStringLiteral("NBJOUR")).asInteger());
    q.Close();
    return r;
}

} // namespace exportessai
